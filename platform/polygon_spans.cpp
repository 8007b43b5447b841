#include "platform/polygon_spans.h"

#include <algorithm>
#include <climits>
#include <cmath>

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

// An edge going down (y0 < y0 + dy), over the rows [firstRow, endRow).
struct Edge {
    std::int64_t x0;
    std::int64_t y0;
    std::int64_t dx;
    std::int64_t dy;
    int firstRow;
    int endRow;

    // Where the edge crosses row y, as the pixel its crossing (floored to
    // fixed point) rounds to.
    int CrossingPixel(int y) const {
        const std::int64_t x = x0 + FloorDiv((y * kOne + kSample - y0) * dx, dy);
        return PixelOf(x);
    }
};

}  // namespace

FixedPoint ToFixedPoint(double x, double y) {
    return {static_cast<std::int64_t>(std::nearbyint(x * kOne)),
            static_cast<std::int64_t>(std::nearbyint(y * kOne))};
}

void PolygonSpans(std::span<const FixedPoint> polygon, const PixelRect& box,
                  std::vector<PixelSpan>& spans) {
    spans.clear();
    if (polygon.size() < 3 || box.Empty()) return;
    std::vector<Edge> edges;
    edges.reserve(polygon.size());
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        FixedPoint a = polygon[i];
        FixedPoint b = polygon[(i + 1) % polygon.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        const int first = std::max(PixelOf(a.y), box.top);
        const int end = std::min(PixelOf(b.y), box.bottom);
        if (first < end) edges.push_back({a.x, a.y, b.x - a.x, b.y - a.y, first, end});
    }
    if (edges.empty()) return;
    std::ranges::sort(edges, {}, &Edge::firstRow);
    int bottom = 0;
    for (const Edge& e : edges) bottom = std::max(bottom, e.endRow);

    std::vector<const Edge*> active;
    std::vector<int> crossings;
    std::size_t next = 0;
    for (int y = edges.front().firstRow; y < bottom; ++y) {
        std::erase_if(active, [y](const Edge* e) { return e->endRow <= y; });
        while (next < edges.size() && edges[next].firstRow <= y) active.push_back(&edges[next++]);
        crossings.clear();
        for (const Edge* e : active)
            crossings.push_back(std::clamp(e->CrossingPixel(y), box.left, box.right));
        std::ranges::sort(crossings);
        // Inside after an odd number of crossings; a span runs on over a
        // gap of one pixel to the next.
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
                if (start < x) spans.push_back({y, start, x});
                start = INT_MIN;
            }
        }
    }
}

}  // namespace platform
