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

// The working memory of PolygonSpans, kept by a caller that fills many
// polygons so that a fill allocates nothing.
struct PolygonSpanScratch {
    // An edge of the fill: the part of the line through (x0, y0) and
    // (x0 + dx, y0 + dy), dy > 0, on the rows from firstRow to before endRow.
    struct Edge {
        std::int64_t x0;
        std::int64_t y0;
        std::int64_t dx;
        std::int64_t dy;
        int firstRow;
        int endRow;
    };
    std::vector<Edge> edges;
    std::vector<const Edge*> active;
    std::vector<int> crossings;
};

// The spans of the polygon's fill inside box, row by row from the top,
// left to right within a row, none empty. The corners must lie within a
// few hundred thousand pixels of the box.
void PolygonSpans(std::span<const FixedPoint> polygon, const PixelRect& box,
                  std::vector<PixelSpan>& spans, PolygonSpanScratch* scratch = nullptr);

}  // namespace platform
