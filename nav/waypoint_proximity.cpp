/*
 * Derives, fix by fix, a bit set saying where the aircraft stands against a target's radius and
 * approach band.
 */
#include "nav/waypoint_proximity.h"

#include "core/settings_values.h"

namespace nav {

int NextProximityState(int previous, float distance, float radius, bool approachBand) {
    int state = 0;
    // A distance exactly at the radius counts as outside. A change bit is set only when the
    // previous state was on the other side, so a first state of 0 reports no change.
    if (distance >= radius) {
        state = (previous & kProximityInside) != 0 ? kProximityChange | kProximityOutside
                                                   : kProximityOutside;
    } else {
        state = (previous & kProximityOutside) != 0 ? kProximityChange | kProximityInside
                                                    : kProximityInside;
    }
    if (!approachBand) return state;

    // With radius 2, distances under 2.5 are in the band and 2.5 to 2.75 is its edge. The start
    // bit marks reaching the inner part from outside or from the edge, and going past 2.75.
    const float near = radius + kApproachMargin;
    const float far = radius + 1.5F * kApproachMargin;
    const bool wasApproaching = (previous & kProximityApproach) != 0;
    if (distance < near) {
        state |= kProximityApproach;
        if (!wasApproaching || (previous & kProximityApproachEdge) != 0) {
            state |= kProximityApproachStart;
        }
    } else if (distance <= far) {
        state |= kProximityApproach | kProximityApproachEdge;
    } else if (wasApproaching) {
        state |= kProximityApproachStart;
    }
    return state;
}

int UpdateProximityState(ProximityState& proximity, const core::EarthModel& earth,
                         const core::WaypointRecord& position, const core::WaypointRecord& target,
                         float& distance, float radius, bool approachBand) {
    distance = earth.CourseAndDistance(position, target, &proximity.course);
    proximity.state = NextProximityState(proximity.state, distance, radius, approachBand);
    return proximity.state;
}

}  // namespace nav
