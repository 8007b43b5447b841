/*
 * Swaps whole immutable snapshots on the board under a lock held only for the swap. It also turns
 * a published snapshot into a waypoint record with its unit vector, and publishes a start position
 * through Change before any fix.
 */
#include "gps/nav_fix.h"

#include <mutex>

namespace gps {
std::shared_ptr<const NavSnapshot> NavBoard::Current() const {
    const std::lock_guard lock(mutex_);
    return snapshot_;
}

std::shared_ptr<const NavSnapshot> NavBoard::Publish(NavSnapshot snapshot) {
    // The new snapshot is built before the lock is taken, so readers wait only for the pointer
    // swap.
    const auto made = std::make_shared<const NavSnapshot>(std::move(snapshot));
    std::shared_ptr<const NavSnapshot> next = made;
    {
        const std::lock_guard lock(mutex_);
        snapshot_.swap(next);
    }
    // The snapshot replaced goes with `next`, outside the lock, unless a
    // reader still holds it.
    return made;
}

core::WaypointRecord PositionOf(const NavSnapshot& published) {
    core::WaypointRecord position;
    position.latitude = published.latRad;
    position.longitude = published.lonRad;
    position.ComputeUnitVector();
    position.altitude = published.gpsAltitude;
    // A value of -1, an altitude made from the pressure altitude, also counts as known here.
    position.altitudeKnown = published.gpsAltitudeValid != 0;
    return position;
}

void PublishStartPosition(NavBoard& board, double latitude, double lonWest) {
    board.Change([latitude, lonWest](NavSnapshot& next) {
        next.latRad = latitude;
        next.lonRad = lonWest;
    });
}

}  // namespace gps
