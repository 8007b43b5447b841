#pragma once
// The fix path's objects, owned together: the board the fix thread
// publishes on (gps::NavBoard), the thread's mailbox, the pipeline that
// commits into it and writes the fixes to the flight log, and the thread.
// The program owns one set (app/) for as long as it runs, beside the
// navigation's objects (nav/nav_objects.h), and builds from a FixPath to
// both the narrower sets each window is handed; a test owns a set of its
// own. The path also names the display texts the fix path writes
// (texts::DisplayTexts), the task state (nav::TaskState) the fix thread's
// pass follows and the windows show, and the glide computer's state
// (glide::GlideState) the path writes and the windows read, and the
// program's sound queue (services::SoundQueue) the pass and the windows
// play their sounds through, which its owner keeps beside the set.

#include "core/elevation_model.h"
#include "core/settings_values.h"
#include "fix/fix_mailbox.h"
#include "fix/fix_pipeline.h"
#include "fix/fix_processing_thread.h"
#include "fix/pass_state.h"
#include "glide/glide_state.h"
#include "gps/nav_fix.h"
#include "nav/nav_objects.h"
#include "nav/task_state.h"
#include "services/flight_log.h"
#include "services/sound_queue.h"
#include "texts/display_texts.h"

namespace fix {

// The fix path's objects and the navigation's, as start-up and the
// program's links take them; the objects outlive them.
// Readers take a const gps::NavBoard& of it; the board is writable for
// the fix thread and a replay's start, which publishes the load values.
struct FixPath {
    gps::NavBoard& board;        // the published fixes
    FixMailbox& mailbox;         // the instruments, the untaken wind, text requests
    FixPipeline& pipeline;       // what a replay fills and commits into
    texts::DisplayTexts& texts;  // what the fix path writes and the windows draw
    services::FlightLog& log;    // where the fixes are logged, opened and closed
    nav::TaskState& tasks;       // the task list, the flown task and its points
    glide::GlideState& glide;    // what the pass leaves for the windows
    FixThread& thread;           // started by start-up, stopped by the close
    nav::NavObjects& nav;        // the waypoints and the optimiser
    PassState& pass;             // the fix thread's pass state, its links and results
    services::SoundQueue& sounds;  // where the pass and the windows play their sounds
    core::ElevationModelSlot& terrain;  // the elevation model, installed by the map
};

struct FixObjects {
    // The pipeline's log lines and circling read `coreSettings` and the
    // lines go to `flightLog`, its thermals read `glideSettings`, and its
    // drift text goes to `displayTexts`, its averages take the vario
    // average time of `glideState`'s polar; all outlive the set. `taskState`
    // and `glideState` outlive the set too, and so does `soundQueue`, which
    // the pass plays its sounds through without an installed link, and
    // `terrainSlot`, the elevation model the pass samples and the windows
    // read and install, and `store`, which the pass writes its process
    // times to.
    FixObjects(core::SettingsValues& coreSettings, const glide::SettingsValues& glideSettings,
               texts::DisplayTexts& displayTexts, services::FlightLog& flightLog,
               nav::TaskState& taskState, glide::GlideState& glideState,
               services::SoundQueue& soundQueue, core::ElevationModelSlot& terrainSlot,
               platform::SettingsStore& store)
        : texts(displayTexts),
          log(flightLog),
          pass(terrainSlot, store, &soundQueue),
          pipeline(coreSettings, glideSettings, displayTexts, glideState, mailbox, board, flightLog,
                   pass),
          glide(glideState),
          tasks(taskState),
          sounds(soundQueue),
          terrain(terrainSlot) {}

    texts::DisplayTexts& texts;
    services::FlightLog& log;
    gps::NavBoard board;
    FixMailbox mailbox;
    PassState pass;  // before the pipeline, which reads it
    FixPipeline pipeline;
    glide::GlideState& glide;
    nav::TaskState& tasks;
    services::SoundQueue& sounds;
    core::ElevationModelSlot& terrain;
    // Last, so it is stopped before what it reads goes.
    FixThread thread;

    // With the navigation's objects, which outlive the path as well.
    FixPath Path(nav::NavObjects& nav) {
        return {board, mailbox, pipeline, texts, log,    tasks,
                glide, thread,  nav,      pass,  sounds, terrain};
    }
};

}  // namespace fix
