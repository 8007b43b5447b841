/*
 * Reads and writes DestinationState's destination record, taking its task lock only around each
 * access to the state.
 */
#include "nav/current_position.h"

#include "platform/critical_section.h"

namespace nav {

core::WaypointRecord CopyDestination(const DestinationState& state) {
    const platform::CriticalSectionLock lock(state.taskLock);
    return state.destination;
}

bool DestinationIsTaskPoint(const DestinationState& state) {
    const platform::CriticalSectionLock lock(state.taskLock);
    return state.activeTaskPoint != nullptr;
}

void SetDestinationToCurrentPosition(DestinationState& state, const core::WaypointRecord& position,
                                     std::wstring_view name) {
    // The copy and the rename happen before the lock is taken, so the lock covers only the
    // assignment.
    core::WaypointRecord destination = position;
    destination.name.Assign(name);
    const platform::CriticalSectionLock lock(state.taskLock);
    state.destination = destination;
}

}  // namespace nav
