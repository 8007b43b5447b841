#pragma once
// The fix path's, the navigation's and the recorder's objects a test owns
// and hands the frame, its dialogs and pages, as the program hands its own
// (app/frame_objects.h).

#include "core/settings_values.h"
#include "fix/fix_path.h"
#include "frame/frame_objects.h"
#include "frame/frame_settings.h"
#include "frame/main_frame.h"
#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "gps/gps_port.h"
#include "map/map_document.h"
#include "map/map_view.h"
#include "map/map_view_objects.h"
#include "nav/nav_objects.h"
#include "nav/task_state.h"
#include "platform/settings_store.h"
#include "recorder/recorder_objects.h"
#include "services/flight_log.h"
#include "services/sound_queue.h"

namespace frame {

struct TestObjects {
    // The pipeline reads `coreSettings` and `glideSettings`; the fix path
    // names `tasks`. All outlive the objects.
    TestObjects(core::SettingsValues& coreSettings, const glide::SettingsValues& glideSettings,
                nav::TaskState& tasks)
        : flightLog(coreSettings.log),
          fixes(coreSettings, glideSettings, texts, flightLog, tasks, glide, sounds, terrain,
                settingsStore),
          nav(settingsStore, fixes.board, tasks.destination, coreSettings.earth,
              coreSettings.soundFolder, coreSettings.position, terrain) {}

    // Before the fix objects, which write them.
    texts::DisplayTexts texts;
    glide::GlideState glide;
    services::FlightLog flightLog;
    services::SoundQueue sounds;  // before the fix objects, which play through it
    core::ElevationModelSlot terrain;  // none installed unless a test does
    // In memory; the fix pass, the waypoint store and the optimiser write to it.
    platform::SettingsStore settingsStore{""};
    fix::FixObjects fixes;
    nav::NavObjects nav;  // after the board it reads
    // A replay is stopped before the fix path it plays into goes.
    recorder::RecorderObjects recorder;
    // Last: closed (its reader stopped) before the fix path goes.
    gps::GpsPort port;

    // What the frame and its windows are handed.
    WaypointObjects Waypoints() { return {fixes.board, nav, glide, terrain}; }
    OptionsObjects Options() { return {fixes.board, glide, fixes.mailbox.Qnh(), Waypoints()}; }
    PositionObjects Position() {
        return {fixes.board, fixes.mailbox, texts,  glide,
                fixes.pass,  nav.waypoints, sounds, terrain};
    }
    FlightLogObjects FlightLog() { return {fixes.board, fixes.pipeline, texts, flightLog, glide}; }
    FrameObjects Frame() {
        return {fixes.board, fixes.mailbox, texts,       glide,     fixes.tasks, flightLog,  sounds,
                terrain,     fixes.thread,  Waypoints(), Options(), Position(),  FlightLog()};
    }
    map::MapViewObjects MapView() {
        return {fixes.board, fixes.mailbox, texts,  fixes.tasks, glide,
                nav,         fixes.pass,    sounds, terrain};
    }
    // The map pane over `document`, without FLARM and drawing tables.
    MapPaneMaker MapPane(map::MapDocument& document, const FrameSettings& settings) {
        return
            [this, &document, settings](wxWindow* parent, const wxPoint& at, const wxSize& size) {
                return new map::CGPSmapView(parent, at, size, document, settings.core,
                                            settings.glide, settings.map, MapView(), port, nullptr,
                                            nullptr, settings.strings);
            };
    }
};

}  // namespace frame
