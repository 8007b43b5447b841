/*
 * Checks in one table which map zoom step MapZoomFor picks, near a task point or an approached
 * waypoint. A task point that is entered or stayed in (insideCount 2 or 1) zooms to its radius in
 * mode 2 only when autoZoom is set, and its zone box is passed through. Leaving (negative count)
 * returns the {0, 0} step even with zoom off. A count of 0 gives nothing. Waypoints behave the
 * same way by proximity bits, but need arrival testing on and a radius.
 */
#include "fix/map_zoom_rule.h"

#include <gtest/gtest.h>

#include "nav/waypoint_proximity.h"

namespace fix {
namespace {

// Both bits set means entering; ApproachStart alone is the "band left" row.
constexpr int kEntering = nav::kProximityApproach | nav::kProximityApproachStart;
// The step must carry this box back unchanged.
constexpr core::GeoBox kZoneBox{146.2, -35.4, 146.3, -35.3};

TEST(MapZoomRule, ZoomsInNearATargetOnlyWhenThePilotAsksForIt) {
    // `what` names the row in any failure message.
    struct Case {
        const char* what;
        MapZoomInput in;
        std::optional<MapZoomStep> expected;
    };
    const Case cases[] = {
        {"task point entered, zoom on",
         {.taskPoint = true, .insideCount = 2, .radiusKm = 0.5F, .autoZoom = true},
         MapZoomStep{0.5F, 2}},
        {"task point stayed in, zoom on",
         {.taskPoint = true, .insideCount = 1, .radiusKm = 0.5F, .autoZoom = true},
         MapZoomStep{0.5F, 2}},
        {"task point with its zone's box: the box shown with the aircraft",
         {.taskPoint = true,
          .insideCount = 1,
          .radiusKm = 0.5F,
          .autoZoom = true,
          .zoneBox = kZoneBox},
         MapZoomStep{0.5F, 2, kZoneBox}},
        {"task point entered, zoom off",
         {.taskPoint = true, .insideCount = 2, .radiusKm = 0.5F},
         std::nullopt},
        {"task point stayed in, zoom off",
         {.taskPoint = true, .insideCount = 1, .radiusKm = 0.5F},
         std::nullopt},
        {"task point left, zoom off",
         {.taskPoint = true, .insideCount = -2, .radiusKm = 0.5F},
         MapZoomStep{0.0F, 0}},
        {"task point undecided",
         {.taskPoint = true, .insideCount = 0, .autoZoom = true},
         std::nullopt},
        {"waypoint approached, zoom on",
         {.proximityState = kEntering, .radiusKm = 1.0F, .autoZoom = true},
         MapZoomStep{1.75F, 2}},
        {"waypoint approached, zoom off",
         {.proximityState = kEntering, .radiusKm = 1.0F},
         std::nullopt},
        {"waypoint band left",
         {.proximityState = nav::kProximityApproachStart, .radiusKm = 1.0F, .autoZoom = true},
         MapZoomStep{0.0F, 0}},
        {"waypoint, no arrival test",
         {.proximityState = kEntering, .radiusKm = 1.0F, .autoZoom = true, .arrivalTestOn = false},
         std::nullopt},
        {"waypoint, no radius", {.proximityState = kEntering, .autoZoom = true}, std::nullopt},
    };
    // The optionals are compared whole, so an empty result against a step, or any differing field
    // including the box, fails.
    for (const Case& c : cases)
        EXPECT_EQ(MapZoomFor(c.in), c.expected) << c.what;
}

}  // namespace
}  // namespace fix
