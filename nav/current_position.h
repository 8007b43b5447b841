#pragma once
// The destination (DestinationState::destination in nav/destination_queue.h):
// a copy of it, whether it is a task point, and setting it to the current
// position.
//
// The record is read and written only under the task lock (TaskState::TaskLock). The
// aircraft's position is the published snapshot's (gps::PositionOf).
// Positions are in radians, longitude positive west.

#include <string_view>

#include "core/waypoint_record.h"
#include "nav/destination_queue.h"

namespace nav {

// A copy taken under the task lock (TaskState::TaskLock).
core::WaypointRecord CopyDestination(const DestinationState& state);

// Whether the destination stands for a task point (a point of the task the
// queue was filled from) rather than a waypoint gone to: read under the
// task lock.
bool DestinationIsTaskPoint(const DestinationState& state);

// The destination becomes a copy of `position` (the current position),
// named name.
void SetDestinationToCurrentPosition(DestinationState& state, const core::WaypointRecord& position,
                                     std::wstring_view name);

}  // namespace nav
