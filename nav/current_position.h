#pragma once
// The destination.
//
// g_destination is the waypoint flown to; read and write it only under
// services::TaskLock. The aircraft's position is the published snapshot's
// (gps::PositionOf). Positions are in radians, longitude positive west.

#include <string_view>

#include "core/waypoint_record.h"

namespace nav {

extern core::WaypointRecord g_destination;

// A copy taken under services::TaskLock.
core::WaypointRecord CopyDestination();

// The destination becomes a copy of `position` (the current position),
// named name.
void SetDestinationToCurrentPosition(const core::WaypointRecord& position, std::wstring_view name);

}  // namespace nav
