#include "nav/current_position.h"

#include "services/shared_locks.h"

namespace nav {

core::WaypointRecord g_mapFix;
core::WaypointRecord g_destination;

core::WaypointRecord CopyMapFix() {
    const platform::CriticalSectionLock lock(services::MapLock);
    return g_mapFix;
}

core::WaypointRecord CopyDestination() {
    const platform::CriticalSectionLock lock(services::TaskLock);
    return g_destination;
}

void ResetCurrentPosition(double latitude, double lonWest) {
    const platform::CriticalSectionLock lock(services::MapLock);
    g_mapFix.latitude = latitude;
    g_mapFix.longitude = lonWest;
    g_mapFix.ComputeUnitVector();
    g_mapFix.altitude = 0.0F;
    g_mapFix.altitudeKnown = false;
    g_mapFix.flags = 0;
}

void MoveCurrentPosition(double latitude, double lonWest) {
    const platform::CriticalSectionLock lock(services::MapLock);
    g_mapFix.latitude = latitude;
    g_mapFix.longitude = lonWest;
    g_mapFix.ComputeUnitVector();
}

void SetDestinationToCurrentPosition(std::wstring_view name) {
    core::WaypointRecord destination = CopyMapFix();
    destination.name.Assign(name);
    const platform::CriticalSectionLock lock(services::TaskLock);
    g_destination = destination;
}

}  // namespace nav
