/*
 * Fits a longitude/latitude box into a pixel area and maps positions into it: FitViewTransform
 * picks one scale, narrows longitude by the cosine of the middle latitude, and stores the
 * north-west corner and centring offsets that LatLonToScreen applies, with latitude flipped so
 * north is up.
 */
#include "tools/brisvel/view_transform.h"

#include <algorithm>
#include <cmath>

namespace brisvel {
namespace {

// Keeps far-off points drawable without overflowing an int.
int Truncate(double value) {
    return static_cast<int>(std::clamp(std::trunc(value), -1e8, 1e8));
}

}  // namespace

void FitViewTransform(ViewTransform& t, const core::GeoBox& box, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const double minX = box.west, minY = box.south, maxX = box.east, maxY = box.north;
    const double c = std::cos((minY + maxY) * 0.00872665);
    const double spanX = std::fabs(maxX - minX);
    const double spanY = std::fabs(maxY - minY);
    const double dx = spanX / width;
    const double dy = spanY / height;
    if (dx == 0.0 || dy == 0.0 || !std::isfinite(dx) || !std::isfinite(dy) || c <= 0.0) return;
    // The height-limited scale is kept only if the box's width then fits. E.g. a 2°×1° box in
    // 400×400 with c = 1: 1/dy = 400 would make it 800 px wide, so s = 1/(dx·c) = 200.
    const double s = spanX * (1.0 / dy) * c <= width ? 1.0 / dy : 1.0 / (dx * c);
    t.scaleX = static_cast<float>(s * c);
    t.scaleY = static_cast<float>(s);
    t.offsetX = Truncate((width - spanX * s * c) * 0.5);
    t.offsetY = Truncate((height - spanY * s) * 0.5);
    t.x0 = minX;
    t.y0 = maxY;
}

ScreenPoint LatLonToScreen(double x, double y, const ViewTransform& t) {
    return {Truncate((x - t.x0) * t.scaleX + 0.5) + t.offsetX, Truncate(-(y - t.y0) * t.scaleY + 0.5) + t.offsetY};
}

}  // namespace brisvel
