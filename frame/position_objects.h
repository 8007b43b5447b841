#pragma once
// What the position page reads and changes beyond the settings: the
// published fixes, the fix thread's mailbox (the instruments, the untaken
// wind, new-data requests), the display texts it draws and sets, the glide
// state (MacCready, wind, drift, glide paths), the pass's terrain elevation,
// the waypoint store an edited altitude goes to, the sound queue and the
// elevation model the profile is drawn over. The objects outlive the page.

#include "core/elevation_model.h"
#include "fix/fix_mailbox.h"
#include "fix/pass_state.h"
#include "glide/glide_state.h"
#include "gps/nav_fix.h"
#include "nav/waypoint_store.h"
#include "services/sound_queue.h"
#include "texts/display_texts.h"

namespace frame {

struct PositionObjects {
    const gps::NavBoard& board;
    fix::FixMailbox& mailbox;
    texts::DisplayTexts& texts;
    glide::GlideState& glide;
    const fix::PassState& pass;
    nav::WaypointStore& waypoints;
    services::SoundQueue& sounds;
    const core::ElevationModelSlot& terrain;
};

}  // namespace frame
