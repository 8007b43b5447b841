#pragma once
// What the map window reads and changes of the program's objects beyond
// the settings: the published fixes (their age the timer moves on), the fix
// thread's mailbox (a picked destination), the texts and task state the
// controller writes, the glide state the arrivals and the reachable outline
// start from, the waypoints, the fix thread's pass state (the track and the
// trail the window draws), the sound queue the controller plays through and
// the elevation model. Start-up builds it from the program's fix path and
// navigation objects, which outlive the window. UI thread only.

#include "core/elevation_model.h"
#include "fix/fix_mailbox.h"
#include "fix/pass_state.h"
#include "glide/glide_state.h"
#include "gps/nav_fix.h"
#include "nav/nav_objects.h"
#include "nav/task_state.h"
#include "services/sound_queue.h"
#include "texts/display_texts.h"

namespace map {

struct MapViewObjects {
    gps::NavBoard& board;               // the published fixes, aged by the timer
    fix::FixMailbox& mailbox;           // where a picked destination goes
    texts::DisplayTexts& texts;         // the texts the controller sets
    nav::TaskState& tasks;              // the destination queue and the flown task
    glide::GlideState& glide;           // the glide paths, wind and drift drawn
    nav::NavObjects& nav;               // the waypoints drawn and picked
    fix::PassState& pass;               // the track and the trail drawn
    services::SoundQueue& sounds;       // the controller's sounds
    core::ElevationModelSlot& terrain;  // the arrivals' and the outline's terrain
};

}  // namespace map
