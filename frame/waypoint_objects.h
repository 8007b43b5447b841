#pragma once
// What the waypoint and task dialogs read and change beyond the settings:
// the published fixes (the glider's position and the variation), the
// navigation's objects (the waypoint store and the map point file, which
// the dialogs change), the glide state the reachable list's glides start
// from, and the elevation model new points and glides are measured on. The
// objects outlive every dialog handed them. UI thread only.

#include "core/elevation_model.h"
#include "glide/glide_state.h"
#include "gps/nav_fix.h"
#include "nav/nav_objects.h"

namespace frame {

struct WaypointObjects {
    const gps::NavBoard& board;
    nav::NavObjects& nav;
    const glide::GlideState& glide;
    const core::ElevationModelSlot& terrain;
};

}  // namespace frame
