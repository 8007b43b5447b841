/*
 * Moves the current position to each published fix and looks up the terrain below it. A counter in
 * the pass state skips the first fixes and then announces the first fix to the map. A negative
 * count means fixes are still to be skipped, zero means the next fix announces, and a positive
 * count means the map accepted the announcement.
 */
#include "fix/first_fix.h"

#include <cmath>
#include <optional>

#include "core/elevation_model.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "platform/ui_post.h"

namespace fix {
namespace {

// The published position, and the terrain under it.
core::WaypointRecord MoveCurrentPosition(PassState& pass, const gps::NavSnapshot& published) {
    core::WaypointRecord fix = gps::PositionOf(published);
    const auto model = pass.terrain.Current();
    const std::optional<float> terrain =
        model ? model->GetElevationAt(fix.longitude, fix.latitude) : std::nullopt;
    // A missing model, a point off the grid and a non-finite elevation all leave kUnknownTerrain.
    pass.terrainElevation = terrain && std::isfinite(*terrain) ? *terrain : kUnknownTerrain;
    return fix;
}

void AnnounceFirstFix(PassState& pass, const core::WaypointRecord& position,
                      nav::DestinationState& destination) {
    if (destination.valid.load() == 0) {
        nav::SetDestinationToCurrentPosition(destination, position, L" ???");
        destination.valid = 1;
    }
    // The counter becomes 1 only when the send succeeds. Otherwise it stays 0, and the next fix
    // tries again.
    if (platform::SendWindowMessage(platform::kMapViewWindow, platform::WM_USER_MAPFIXCOMMIT))
        pass.firstFixCounter = 1;
}

}  // namespace

FollowedPosition FollowPublishedPosition(PassState& pass, const gps::NavSnapshot& published,
                                         nav::DestinationState& destination) {
    FollowedPosition followed{MoveCurrentPosition(pass, published), false};
    const int counter = pass.firstFixCounter.load();
    // Starting from -2, the fixes seen at -2 and -1 are skipped, and the third fix sees 0 and
    // announces.
    if (counter < 0) {
        pass.firstFixCounter = counter + 1;
        return followed;
    }
    if (counter == 0) AnnounceFirstFix(pass, followed.position, destination);
    followed.counts = true;
    return followed;
}

void RestartFirstFix(PassState& pass) {
    pass.firstFixCounter = -2;
}

bool FirstFixAnnounced(const PassState& pass) {
    return pass.firstFixCounter.load() > 0;
}

}  // namespace fix
