#pragma once
// The pixels an even-odd polygon fill covers without antialiasing, row by
// row, as cairo's fill sets them: corners taken to 1/256 pixel (rounded to
// the nearest, ties to even), each row sampled 127/256 below its top, a
// crossing at or left of a pixel's centre (ties to the left) starting or
// ending a span there, and the gap of one pixel between two spans of a row
// filled. Exact for a polygon that lies across the whole width of no limit
// cairo clips to, i.e. whose corners all lie within `box` horizontally.
// Pure function; any thread.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/drawing_tools.h"

namespace platform {

struct FixedPoint {
    std::int64_t x;  // 1/256 pixel
    std::int64_t y;
};

FixedPoint ToFixedPoint(double x, double y);

struct PixelSpan {
    int y;
    int left;   // first pixel
    int right;  // one past the last
};

// The spans of the polygon's fill inside box, row by row from the top,
// left to right within a row, none empty. The corners must lie within a
// few hundred thousand pixels of the box.
void PolygonSpans(std::span<const FixedPoint> polygon, const PixelRect& box,
                  std::vector<PixelSpan>& spans);

}  // namespace platform
