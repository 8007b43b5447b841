#include "platform/polygon_spans.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace platform {
namespace {

constexpr std::int64_t kOne = 256;     // fixed-point units per pixel
constexpr std::int64_t kSample = 127;  // where in its pixel a row is sampled

// Largest integer not above a / b (b > 0).
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return q - ((a % b) < 0 ? 1 : 0);
}

// The pixel a fixed-point coordinate rounds to, halves down.
int PixelOf(std::int64_t v) { return static_cast<int>(FloorDiv(v + kSample, kOne)); }

// Truncating a * b / c, as cairo cuts an edge at the limit box.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    return a * b / c;
}

using FillEdge = PolygonSpanScratch::Edge;

// Where the edge crosses row y, as the pixel its crossing (floored to
// fixed point) rounds to.
int CrossingPixel(const FillEdge& e, int y) {
    if (e.dx == 0) return PixelOf(e.x0);
    const std::int64_t x = e.x0 + FloorDiv((y * kOne + kSample - e.y0) * e.dx, e.dy);
    return PixelOf(x);
}

// The edges of a polygon, each cut at the sides of the box as cairo cuts
// it: what lies beyond a side runs down that side instead.
class FillEdgeList {
  public:
    FillEdgeList(const PixelRect& box, std::vector<FillEdge>& edges)
        : left_(box.left * kOne),
          right_(box.right * kOne),
          top_(box.top * kOne),
          bottom_(box.bottom * kOne),
          rowTop_(box.top),
          rowBottom_(box.bottom),
          edges_(edges) {}

    // The edge from a down to b (a.y < b.y).
    void Add(FixedPoint a, FixedPoint b) {
        if (a.y >= bottom_ || b.y <= top_) return;
        std::int64_t from = std::max(a.y, top_);
        const std::int64_t to = std::min(b.y, bottom_);
        const std::int64_t low = std::min(a.x, b.x);
        const std::int64_t high = std::max(a.x, b.x);
        if (left_ <= low && high <= right_) {
            Line(a, b, from, to);
        } else if (high <= left_) {
            Side(left_, from, to);
        } else if (right_ <= low) {
            Side(right_, from, to);
        } else if (a.x <= b.x) {  // down to the right
            std::int64_t leftY = from;
            if (low < left_) {
                leftY = YForX(a, b, left_);
                if (XForY(a, b, leftY) < left_) ++leftY;
            }
            leftY = std::min(leftY, to);
            if (from < leftY) {
                Side(left_, from, leftY);
                from = leftY;
            }
            std::int64_t rightY = to;
            if (high > right_) {
                rightY = YForX(a, b, right_);
                if (XForY(a, b, rightY) > right_) --rightY;
            }
            rightY = std::max(rightY, from);
            if (from < rightY) {
                Line(a, b, from, rightY);
                from = rightY;
            }
            if (from < to) Side(right_, from, to);
        } else {  // down to the left
            std::int64_t rightY = from;
            if (high > right_) {
                rightY = YForX(a, b, right_);
                if (XForY(a, b, rightY) > right_) ++rightY;
            }
            rightY = std::min(rightY, to);
            if (from < rightY) {
                Side(right_, from, rightY);
                from = rightY;
            }
            std::int64_t leftY = to;
            if (low < left_) {
                leftY = YForX(a, b, left_);
                if (XForY(a, b, leftY) < left_) --leftY;
            }
            leftY = std::max(leftY, from);
            if (from < leftY) {
                Line(a, b, from, leftY);
                from = leftY;
            }
            if (from < to) Side(left_, from, to);
        }
    }

  private:
    static std::int64_t YForX(FixedPoint a, FixedPoint b, std::int64_t x) {
        if (x == a.x) return a.y;
        if (x == b.x) return b.y;
        return a.y + MulDiv(x - a.x, b.y - a.y, b.x - a.x);
    }
    static std::int64_t XForY(FixedPoint a, FixedPoint b, std::int64_t y) {
        if (y == a.y) return a.x;
        if (y == b.y) return b.x;
        return a.x + MulDiv(y - a.y, b.x - a.x, b.y - a.y);
    }
    void Line(FixedPoint a, FixedPoint b, std::int64_t from, std::int64_t to) {
        const int first = std::max(PixelOf(from), rowTop_);
        const int end = std::min(PixelOf(to), rowBottom_);
        if (first < end) edges_.push_back({a.x, a.y, b.x - a.x, b.y - a.y, first, end});
    }
    void Side(std::int64_t x, std::int64_t from, std::int64_t to) {
        Line({x, top_}, {x, bottom_}, from, to);
    }

    std::int64_t left_;
    std::int64_t right_;
    std::int64_t top_;
    std::int64_t bottom_;
    int rowTop_;
    int rowBottom_;
    std::vector<FillEdge>& edges_;
};

// The polygon's edges cut to box, sorted by their first row; returns the
// row below the last any of them reaches.
int CollectEdges(std::span<const FixedPoint> polygon, const PixelRect& box,
                 std::vector<FillEdge>& edges) {
    edges.clear();
    edges.reserve(polygon.size() + 4);
    FillEdgeList list(box, edges);
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        FixedPoint a = polygon[i];
        FixedPoint b = polygon[(i + 1) % polygon.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        list.Add(a, b);
    }
    if (edges.empty()) return 0;
    std::ranges::sort(edges, {}, &FillEdge::firstRow);
    int bottom = 0;
    for (const FillEdge& e : edges)
        bottom = std::max(bottom, e.endRow);
    return bottom;
}

// The columns spans may cover: the polygon's extent, rounded out to whole
// pixels (an edge's crossing on a row it barely reaches may lie beyond
// it), within box.
std::pair<int, int> SpanColumns(std::span<const FixedPoint> polygon, const PixelRect& box) {
    std::int64_t lowX = polygon.front().x;
    std::int64_t highX = lowX;
    for (const FixedPoint p : polygon) {
        lowX = std::min(lowX, p.x);
        highX = std::max(highX, p.x);
    }
    return {std::max(box.left, static_cast<int>(FloorDiv(lowX, kOne))),
            std::min(box.right, static_cast<int>(-FloorDiv(-highX, kOne)))};
}

// Row y's spans from its sorted crossings: inside after an odd number of
// crossings; a span runs on over a gap of one pixel to the next.
void AppendRowSpans(const std::vector<int>& crossings, int y, int xMin, int xMax,
                    std::vector<PixelSpan>& spans) {
    int start = INT_MIN;
    bool inside = false;
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        const int x = crossings[i];
        inside = !inside;
        if (inside) {
            if (start == INT_MIN) start = x;
            continue;
        }
        const int following = i + 1 < crossings.size() ? crossings[i + 1] : INT_MAX;
        if (following > x + 1) {
            const int from = std::max(start, xMin);
            const int to = std::min(x, xMax);
            if (from < to) spans.push_back({y, from, to});
            start = INT_MIN;
        }
    }
}

}  // namespace

FixedPoint ToFixedPoint(double x, double y) {
    return {static_cast<std::int64_t>(std::nearbyint(x * kOne)),
            static_cast<std::int64_t>(std::nearbyint(y * kOne))};
}

void PolygonSpans(std::span<const FixedPoint> polygon, const PixelRect& box,
                  std::vector<PixelSpan>& spans, PolygonSpanScratch* scratch) {
    spans.clear();
    if (polygon.size() < 3 || box.Empty()) return;
    PolygonSpanScratch own;
    PolygonSpanScratch& work = scratch != nullptr ? *scratch : own;
    std::vector<FillEdge>& edges = work.edges;
    const int bottom = CollectEdges(polygon, box, edges);
    if (edges.empty()) return;
    const auto [xMin, xMax] = SpanColumns(polygon, box);

    std::vector<const FillEdge*>& active = work.active;
    std::vector<int>& crossings = work.crossings;
    active.clear();
    std::size_t next = 0;
    for (int y = edges.front().firstRow; y < bottom; ++y) {
        std::erase_if(active, [y](const FillEdge* e) { return e->endRow <= y; });
        while (next < edges.size() && edges[next].firstRow <= y) active.push_back(&edges[next++]);
        crossings.clear();
        for (const FillEdge* e : active)
            crossings.push_back(CrossingPixel(*e, y));
        std::ranges::sort(crossings);
        AppendRowSpans(crossings, y, xMin, xMax, spans);
    }
}

}  // namespace platform
