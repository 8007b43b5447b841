#include "nav/current_position.h"

#include "services/shared_locks.h"

namespace nav {

core::WaypointRecord CopyDestination(const DestinationState& state) {
    const platform::CriticalSectionLock lock(services::TaskLock);
    return state.record;
}

void SetDestinationToCurrentPosition(DestinationState& state, const core::WaypointRecord& position,
                                     std::wstring_view name) {
    core::WaypointRecord destination = position;
    destination.name.Assign(name);
    const platform::CriticalSectionLock lock(services::TaskLock);
    state.record = destination;
}

}  // namespace nav
