/*
 * Pairs each finished map canvas with the transform it was drawn with, both kept under one lock so
 * a reader gets matching pixels and transform, and computes where such a canvas lands in a frame
 * shown with a newer transform.
 */
#include "map/map_frame_handover.h"

#include <cmath>
#include <utility>

namespace map {

std::optional<CanvasPlacement> PlaceCanvas(const mapdata::MapDrawState& drawnFor,
                                           const mapdata::MapDrawState& shown) {
    // Only scale and shift can be undone. Differing rotation terms, or a scale that is zero,
    // negative or NaN in either state, give no placement.
    if (drawnFor.r00 != shown.r00 || drawnFor.r01 != shown.r01 || drawnFor.r10 != shown.r10 ||
        drawnFor.r11 != shown.r11 || !(drawnFor.k > 0.0F) || !(shown.k > 0.0F)) {
        return std::nullopt;
    }
    // The point at the frame's centre: where the canvas drew it, and where
    // the frame wants it.
    const mapdata::UnitVector middle = mapdata::ScreenToUnitVector(shown, shown.cx, shown.cy);
    const mapdata::ScreenPoint drawn = mapdata::ProjectToScreen(drawnFor, middle);
    CanvasPlacement placement;
    // Scale and offset carry the drawn centre onto the frame's centre. With drawnFor.k 2 and
    // shown.k 4, a centre drawn at (100, 80) and shown at (120, 90) gives scale 2 and offsets -80
    // and -70.
    placement.scale = static_cast<double>(shown.k) / static_cast<double>(drawnFor.k);
    placement.offsetX = shown.cx - placement.scale * drawn.x;
    placement.offsetY = shown.cy - placement.scale * drawn.y;
    if (!std::isfinite(placement.scale) || !std::isfinite(placement.offsetX) ||
        !std::isfinite(placement.offsetY)) {
        return std::nullopt;
    }
    return placement;
}

std::unique_ptr<platform::Canvas> MapFrameHandover::Publish(
    std::unique_ptr<platform::Canvas> finished, const mapdata::MapDrawState& drawnFor) {
    const std::scoped_lock hold(lock_);
    drawnFor_ = drawnFor;
    return canvases_.Publish(std::move(finished));
}

bool MapFrameHandover::Read(
    const std::function<void(const platform::Image&, const mapdata::MapDrawState&)>& reader) const {
    const std::scoped_lock hold(lock_);
    return canvases_.Read([&](const platform::Image& pixels) { reader(pixels, drawnFor_); });
}

bool MapFrameHandover::Draw(const std::function<void(platform::Canvas&, platform::Point& mark,
                                                     const mapdata::MapDrawState&)>& writer) {
    const std::scoped_lock hold(lock_);
    return canvases_.Draw(
        [&](platform::Canvas& canvas, platform::Point& mark) { writer(canvas, mark, drawnFor_); });
}

}  // namespace map
