#pragma once
// A generated text map for the render benchmark and the render's pixel
// tests: `records` elements of every kind (lines of eight points, labels,
// zones with their outlines, and circles) spread over 100 x 100 cells of
// 1.2' from 46N 7E, the cells filled row by row, wrapping after 10,000
// records.

#include <string>

namespace test_support {

std::string GeneratedMapText(int records);

// The region map's side in seconds of arc unless one is given: 2 degrees.
inline constexpr int kRegionSideSeconds = 2 * 3600;

// A generated map laid out as a region's map is, for the render benchmark:
// `records` elements over a square of `side` seconds of arc about 47N 8E
// (46N..48N, 7E..9E by default), none repeating another. Towns
// gather in a few thousand clusters, each with a name of its own; roads
// wander from town to town with 3 to 24 points and several pens, drawn as
// lines (their type is no palette number, which would fill them); zones
// have 4 to 16 corners, their own colours and floors, most of them
// small and one in forty wide; circles lie about
// the towns. The same records give the same text every time.
std::string GeneratedRegionMapText(int records, int side = kRegionSideSeconds);

// "d,m,s,d,m,s," of the k-th point of the element in cell i % 10000.
std::string GeneratedMapPoint(int i, int k);

}  // namespace test_support
