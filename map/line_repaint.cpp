#include "map/line_repaint.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace map {
namespace {

struct CutLine {
    double x0, y0, x1, y1;
};

// The part of the line inside the rectangle (Liang-Barsky), or nothing.
std::optional<CutLine> CutLineTo(CutLine line, double left, double top, double right,
                                 double bottom) {
    const double dx = line.x1 - line.x0;
    const double dy = line.y1 - line.y0;
    double enter = 0.0;
    double leave = 1.0;
    const std::pair<double, double> edges[] = {
        {-dx, line.x0 - left}, {dx, right - line.x0}, {-dy, line.y0 - top}, {dy, bottom - line.y0}};
    for (const auto& [p, q] : edges) {
        if (p == 0.0) {
            if (q < 0.0) return std::nullopt;
            continue;
        }
        const double t = q / p;
        if (p < 0.0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) return std::nullopt;
    }
    return CutLine{line.x0 + enter * dx, line.y0 + enter * dy, line.x0 + leave * dx,
                   line.y0 + leave * dy};
}

}  // namespace

std::vector<platform::PixelRect> LineRepaintRects(platform::Point from, platform::Point to,
                                                  const platform::PixelRect& area, int margin) {
    std::vector<platform::PixelRect> rects;
    if (area.Empty()) return rects;
    const auto cut =
        CutLineTo({double(from.x), double(from.y), double(to.x), double(to.y)}, area.left - margin,
                  area.top - margin, area.right + margin, area.bottom + margin);
    if (!cut) return rects;
    // A piece s pixels long on the line's longer axis, the line rising
    // `slope` pixels a pixel on the other, is repainted as a box of
    // (s + pen) x (slope * s + pen) pixels: the fewest a pixel of length at
    // s = pen / sqrt(slope). A flat or steep line is one band little wider
    // than its pen; pieces shorter than kShortest would add more boxes than
    // they save pixels.
    constexpr double kShortest = 16.0;
    const double wide = std::abs(cut->x1 - cut->x0);
    const double high = std::abs(cut->y1 - cut->y0);
    const double span = std::max(wide, high);
    const double slope = span > 0.0 ? std::min(wide, high) / span : 0.0;
    const double pen = 2.0 * margin + 1.0;
    const double length = slope > 0.0 ? std::max(kShortest, pen / std::sqrt(slope)) : span;
    const int pieces = length > 0.0 ? std::max(1, static_cast<int>(std::ceil(span / length))) : 1;
    for (int i = 0; i < pieces; ++i) {
        const double a = static_cast<double>(i) / pieces;
        const double b = static_cast<double>(i + 1) / pieces;
        const double xa = cut->x0 + a * (cut->x1 - cut->x0);
        const double ya = cut->y0 + a * (cut->y1 - cut->y0);
        const double xb = cut->x0 + b * (cut->x1 - cut->x0);
        const double yb = cut->y0 + b * (cut->y1 - cut->y0);
        const platform::PixelRect piece{
            std::max(area.left, static_cast<int>(std::floor(std::min(xa, xb))) - margin),
            std::max(area.top, static_cast<int>(std::floor(std::min(ya, yb))) - margin),
            std::min(area.right, static_cast<int>(std::ceil(std::max(xa, xb))) + margin + 1),
            std::min(area.bottom, static_cast<int>(std::ceil(std::max(ya, yb))) + margin + 1)};
        if (!piece.Empty()) rects.push_back(piece);
    }
    return rects;
}

}  // namespace map
