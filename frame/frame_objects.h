#pragma once
// What the main window reads and changes of the program's objects beyond
// the settings, and the narrower sets it hands its position page, its
// dialogs, the options sheet and the flight-log commands. Start-up builds
// it from the program's fix path and navigation objects, which outlive the
// window. UI thread only.

#include "core/elevation_model.h"
#include "fix/fix_mailbox.h"
#include "fix/fix_processing_thread.h"
#include "frame/flight_log_commands.h"
#include "frame/options/options_sheet.h"
#include "frame/position_objects.h"
#include "frame/waypoint_objects.h"
#include "glide/glide_state.h"
#include "gps/nav_fix.h"
#include "nav/task_state.h"
#include "services/flight_log.h"
#include "services/sound_queue.h"
#include "texts/display_texts.h"

namespace frame {

struct FrameObjects {
    const gps::NavBoard& board;         // the published fixes the commands read
    fix::FixMailbox& mailbox;           // new-data requests, the QNH in force
    texts::DisplayTexts& texts;         // the texts the commands set
    glide::GlideState& glide;           // the polar, wind and MacCready the commands change
    nav::TaskState& tasks;              // the destination queue and the flown task
    services::FlightLog& log;           // written by the commands, closed by the close
    services::SoundQueue& sounds;       // the commands' sounds
    core::ElevationModelSlot& terrain;  // loaded when the window is made
    fix::FixThread& thread;             // stopped by the close

    // The waypoint and task dialogs'; the close stops its optimiser.
    WaypointObjects waypoints;
    OptionsObjects options;      // the options sheet's
    PositionObjects position;    // the position page's
    FlightLogObjects flightLog;  // the flight-log and replay commands'
};

}  // namespace frame
