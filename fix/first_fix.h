#pragma once
// The current-position record follows the published fix, and the map
// learns of the first fix once.
//
// The first two fixes with a position are skipped (the receiver's first
// positions are often off); at the third the current position becomes the
// destination when none is set, and the map window is sent
// WM_USER_MAPFIXCOMMIT. A map window that is not there yet gets it with the
// next fix.
//
// With the position, the terrain elevation under it is looked up (under the
// elevation model's own lock) and left in the pass state's
// terrainElevation (kUnknownTerrain outside the elevation grid or without
// one). The count of fixes skipped is the pass state's too.

#include "fix/fix_view.h"
#include "fix/pass_state.h"
#include "nav/destination_queue.h"

namespace fix {

// What FollowPublishedPosition did: the current-position record as it
// moved it, and whether the fix counts (false while the first fixes are
// skipped: the position texts wait until it is true).
struct FollowedPosition {
    core::WaypointRecord position;
    bool counts = false;
};

// After each published fix with a new position or altitude (the
// fix-processing thread, holding no lock): the current position is
// gps::PositionOf(published), and the terrain under it is looked up; at the
// first fix it becomes `destination` when none is set.
FollowedPosition FollowPublishedPosition(PassState& pass, const gps::NavSnapshot& published,
                                         nav::DestinationState& destination);

// The next fix counts as the first again (a replay starts).
void RestartFirstFix(PassState& pass);

// The map has been told of the first fix.
bool FirstFixAnnounced(const PassState& pass);

}  // namespace fix
