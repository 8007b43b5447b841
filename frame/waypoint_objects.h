#pragma once
// What the waypoint and task dialogs read and change beyond the settings:
// the published fixes (the glider's position and the variation), the
// navigation's objects (the waypoint store and the map point file, which
// the dialogs change), the glide state the reachable list's glides start
// from, and the elevation model new points and glides are measured on. The
// objects outlive every dialog handed them. UI thread only.

#include "core/elevation_model.h"
#include "fix/fix_path.h"
#include "glide/glide_state.h"
#include "gps/nav_fix.h"
#include "nav/nav_objects.h"

namespace frame {

struct WaypointObjects {
    const gps::NavBoard& board;
    nav::NavObjects& nav;
    const glide::GlideState& glide;
    const core::ElevationModelSlot& terrain;

    // The parts of the program's fix path the dialogs read.
    static WaypointObjects Of(const fix::FixPath& fixes) {
        return {fixes.board, fixes.nav, fixes.glide, fixes.terrain};
    }
};

}  // namespace frame
