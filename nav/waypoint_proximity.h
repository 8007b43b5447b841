#pragma once
// How close the aircraft is to a target, as the waypoint-queue texts track
// it from fix to fix: outside or inside a radius, just entered or just left,
// and (with "AutoZoomWaypoint") an approach band just outside the radius.

#include "core/waypoint_course.h"
#include "core/waypoint_record.h"

namespace nav {

// State bits.
inline constexpr int kProximityOutside = 2;
inline constexpr int kProximityInside = 4;
inline constexpr int kProximityChange = 8 | 1;      // just entered or just left
inline constexpr int kProximityApproachStart = 16;  // the approach band was entered or left
inline constexpr int kProximityApproach = 32;       // within the band (radius + 0.5)
inline constexpr int kProximityApproachEdge = 64;   // in the band's outer part
// The band's width beyond the radius, in distance units; its outer part
// reaches 1.5 times as far.
inline constexpr float kApproachMargin = 0.5F;

// What UpdateProximityState keeps from one fix to the next. Its one user
// (the fix-processing thread's waypoint-queue step) owns it.
struct ProximityState {
    // The last state computed.
    int state = 0;
    // The course from the current position to the last target.
    core::CourseResult course;
};

// The state that follows `previous` at `distance` from a target with the
// given radius.
int NextProximityState(int previous, float distance, float radius, bool approachBand);

// The distance from `position` (the current position) to `target` on
// `earth` (into distance, the course into proximity.course) and the state that follows
// proximity.state, which it becomes. The band is used with approachBand
// (the navigation settings' "AutoZoomWaypoint").
int UpdateProximityState(ProximityState& proximity, const core::EarthModel& earth,
                         const core::WaypointRecord& position, const core::WaypointRecord& target,
                         float& distance, float radius, bool approachBand);

}  // namespace nav
