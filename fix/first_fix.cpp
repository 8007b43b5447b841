#include "fix/first_fix.h"

#include <atomic>
#include <cmath>
#include <optional>

#include "core/elevation_model.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "platform/ui_post.h"

namespace fix {
namespace {

// Fixes still to skip (below 0), 0 until the map has the first fix, then 1.
std::atomic<int> g_firstFixCounter{-2};

// The published position, and the terrain under it.
core::WaypointRecord MoveCurrentPosition(const gps::NavSnapshot& published) {
    core::WaypointRecord fix = gps::PositionOf(published);
    const auto model = core::CurrentElevationModel();
    const std::optional<float> terrain =
        model ? model->GetElevationAt(fix.longitude, fix.latitude) : std::nullopt;
    g_terrainElevation = terrain && std::isfinite(*terrain) ? *terrain : kUnknownTerrain;
    return fix;
}

void AnnounceFirstFix(const core::WaypointRecord& position, nav::DestinationState& destination) {
    if (destination.valid.load() == 0) {
        nav::SetDestinationToCurrentPosition(destination, position, L" ???");
        destination.valid = 1;
    }
    if (platform::SendWindowMessage(platform::kMapViewWindow, platform::WM_USER_MAPFIXCOMMIT))
        g_firstFixCounter = 1;
}

}  // namespace

FollowedPosition FollowPublishedPosition(const gps::NavSnapshot& published,
                                         nav::DestinationState& destination) {
    FollowedPosition followed{MoveCurrentPosition(published), false};
    const int counter = g_firstFixCounter.load();
    if (counter < 0) {
        g_firstFixCounter = counter + 1;
        return followed;
    }
    if (counter == 0) AnnounceFirstFix(followed.position, destination);
    followed.counts = true;
    return followed;
}

void RestartFirstFix() {
    g_firstFixCounter = -2;
}

bool FirstFixAnnounced() {
    return g_firstFixCounter.load() > 0;
}

}  // namespace fix
