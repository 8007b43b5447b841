#pragma once
// When the map zooms onto the target the glider approaches, and when it
// zooms back: the rule the waypoint-queue step follows after each fix. Pure;
// any thread.
//
// "Zoom in near the waypoint" (AutoZoomWaypoint) is the pilot's choice for
// every target: without it neither a waypoint nor a task point zooms the map
// in. Zooming back to the moving map is always allowed, so that a focus
// left from before the setting changed still ends.

#include <optional>

#include "core/geo_box.h"

namespace fix {

struct MapZoomInput {
    bool taskPoint = false;  // the target is the active task point
    int insideCount = 0;     // its inside counter's result (2, 1, 0, -1, -2)
    int proximityState = 0;  // a waypoint's proximity state bits
    float radiusKm = 0.0F;   // "AutodetectRadius"
    bool autoZoom = false;   // "AutoZoomWaypoint"
    bool arrivalTestOn = true;
    core::GeoBox zoneBox{};  // the task point's zone, degrees (empty: none drawn)
};

struct MapZoomStep {
    float radiusKm = 0.0F;
    int mode = 0;  // 2: onto the target with the radius; 0: back
    // A task point's zone box: shown together with the aircraft, which
    // stays at the centre, in place of the radius round the point (a pilot
    // may enter the box kilometres from the point itself).
    std::optional<core::GeoBox> object{};

    friend bool operator==(const MapZoomStep&, const MapZoomStep&) = default;
};

std::optional<MapZoomStep> MapZoomFor(const MapZoomInput& in);

}  // namespace fix
