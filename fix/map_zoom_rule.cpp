/*
 * Chooses the map's zoom step after a fix. A task point zooms in on an inside count of 1 or 2,
 * only with auto-zoom, and zooms back on -1 or -2 either way. A waypoint zooms in on approach and
 * back once only its approach-start bit is set, and needs auto-zoom, the arrival test and a
 * positive radius.
 */
#include "fix/map_zoom_rule.h"

#include "nav/waypoint_proximity.h"

namespace fix {

std::optional<MapZoomStep> MapZoomFor(const MapZoomInput& in) {
    if (in.taskPoint) {
        if (in.insideCount == 1 || in.insideCount == 2) {
            if (!in.autoZoom) return std::nullopt;
            if (in.zoneBox.IsEmpty()) return MapZoomStep{in.radiusKm, 2};
            return MapZoomStep{in.radiusKm, 2, in.zoneBox};
        }
        if (in.insideCount == -1 || in.insideCount == -2) return MapZoomStep{0.0F, 0};
        return std::nullopt;
    }
    if (!in.autoZoom || !in.arrivalTestOn || !(in.radiusKm > 0.0F)) return std::nullopt;
    if ((in.proximityState & nav::kProximityApproach) == nav::kProximityApproach &&
        (in.proximityState & nav::kProximityApproachStart) != 0) {
        return MapZoomStep{1.5F * nav::kApproachMargin + in.radiusKm, 2};
    }
    if ((in.proximityState & nav::kProximityApproachStart) != 0) return MapZoomStep{0.0F, 0};
    return std::nullopt;
}

}  // namespace fix
