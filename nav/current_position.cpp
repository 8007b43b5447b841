#include "nav/current_position.h"

#include "services/shared_locks.h"

namespace nav {

core::WaypointRecord g_destination;

core::WaypointRecord CopyDestination() {
    const platform::CriticalSectionLock lock(services::TaskLock);
    return g_destination;
}

void SetDestinationToCurrentPosition(const core::WaypointRecord& position, std::wstring_view name) {
    core::WaypointRecord destination = position;
    destination.name.Assign(name);
    const platform::CriticalSectionLock lock(services::TaskLock);
    g_destination = destination;
}

}  // namespace nav
