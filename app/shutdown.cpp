/*
 * Ends the program in two phases. ExitInstance marks the program as stopping, drops the main
 * window and the links between subsystems, and then StopWorkers asks every background worker to
 * end and waits for each within a time limit. FreeResources releases what the workers used only
 * once all of them have ended; otherwise workersLeftRunning is set and nothing is freed, so a
 * thread still running never meets released objects. ExitInstance returns 0 either way.
 */
#include "app/shutdown.h"

#include "app/flarm_binding.h"
#include "app/program_links.h"
#include "fix/fix_processing_thread.h"
#include "glide/glide_path.h"
#include "glide/lifecycle.h"
#include "gps/gps_port.h"
#include "gps/nav_fix.h"
#include "gps/port_reader.h"
#include "gps/port_services.h"
#include "gps/raw_capture.h"
#include "map/map_module.h"
#include "map/map_view.h"
#include "nav/lifecycle.h"
#include "nav/olc_worker.h"
#include "nav/task_activation.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_loader.h"
#include "nav/waypoint_store.h"
#include "platform/ui_post.h"
#include "recorder/logger_library.h"
#include "services/sound_queue.h"

namespace app {
namespace {

constexpr std::uint32_t kFixThreadStopLimitMs = 20000;
constexpr std::uint32_t kWaypointLoaderStopLimitMs = 20000;
constexpr std::uint32_t kSmallThreadStopLimitMs = 2000;

// Asks every worker to stop, then waits for each; true when all ended.
bool StopWorkers(ProgramState& state) {
    // The stop requests come first, so the waypoint loader and the replay already wind down while
    // the fix thread is being waited for.
    state.navObjects.waypoints.loader.RequestStop();
    nav::StopTaskStatistics(state.displayTexts, state.tasks);
    state.recorder.replay.Stop();
    if (state.port.IsOpen()) state.port.CloseGpsPort();

    // Each later wait is written before `&& stopped` so that it still runs after an earlier one
    // has timed out. The fix thread and the waypoint loader get 20 s each and the smaller threads
    // 2 s.
    bool stopped = state.fixObjects.thread.Stop(kFixThreadStopLimitMs);
    if (state.instanceGuard) {
        stopped = state.instanceGuard->StopServing(kSmallThreadStopLimitMs) && stopped;
    }
    stopped = nav::StopOlcThreadsAndWait(state.navObjects.olc, kSmallThreadStopLimitMs) && stopped;
    stopped = state.sounds.Stop() && stopped;
    stopped = state.recorder.replay.Join() && stopped;
    stopped = state.navObjects.waypoints.loader.Stop(kWaypointLoaderStopLimitMs) && stopped;
    return stopped;
}

// What the stopped workers used, in the order start-up took it.
void FreeResources(ProgramState& state) {
    glide::FreeWindResults(state.glide.wind);
    state.mapTables.reset();
    nav::DeleteCopiedCurrentTask(state.tasks);
    nav::ClearTaskZoneElements(state.tasks);
    state.port.Capture().SetOn(false);
    state.port.Capture().OpenRawDataLog(
        state.settings.core.documentsFolder.Get());  // closes the file
    nav::CloseWaypoints(state.navObjects.waypoints, 0);
    state.bundle.reset();
    UnbindFlarmLibrary(state.flarm);
    state.recorder.loggers.FreeSensorBox();
    state.port.SetInputHandlers({});
}

}  // namespace

int ExitInstance(ProgramState& state) {
    platform::SetProgramStopping(true);
    // A window left over from a start-up that ended early goes first.
    delete state.mainFrameWnd.get();
    state.mainFrameWnd = nullptr;
    RemoveProgramLinks(state.fixObjects.pass, state.tasks, state.navObjects, state.recorder,
                       state.glide);
    if (!StopWorkers(state)) {
        state.workersLeftRunning = true;
        return 0;
    }
    FreeResources(state);
    return 0;
}

}  // namespace app
