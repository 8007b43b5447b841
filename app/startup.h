#pragma once
// The flight computer's start-up: from the settings store and the resource
// bundle through the single-instance guard, the FLARM library, the main
// window, the GPS port and the worker threads to the first map redraw.
//
// Everything start-up takes that shut-down (app/shutdown.h) gives back
// is held in a ProgramState, which lives as long as the wx application.

// wx/weakref.h uses std::is_base_of without including its header.
#include <type_traits>

#include <wx/weakref.h>

#include <functional>
#include <memory>

#include "app/port_services.h"
#include "app/program_settings.h"
#include "app/single_instance.h"
#include "core/elevation_model.h"
#include "fix/fix_path.h"
#include "frame/main_frame.h"
#include "glide/glide_state.h"
#include "gps/gps_port.h"
#include "map/drawing_tables.h"
#include "map/map_document.h"
#include "map/map_module.h"
#include "nav/task_state.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/ui_bridge.h"
#include "platform/settings_store.h"
#include "recorder/recorder_objects.h"
#include "services/flarm_library.h"
#include "services/flight_log.h"
#include "services/sound_queue.h"
#include "services/string_table.h"
#include "texts/display_texts.h"

namespace app {

// The application name: the settings' key and every box's default caption.
inline constexpr char kApplicationName[] = "KOR_VAN WinCE";

// What start-up settles about the screen before the windows are made.
struct ScreenValues {
    // The screen-resolution class the map's icons are sized for.
    int resolution = 0;
    // The map's three drawing sizes, in strict order.
    map::MapDrawingSizes drawingSizes;
};

struct ProgramState {
    // The settings store, opened from the user's settings file as the state
    // is made; every part that reads or writes settings is handed it. First,
    // so it is destroyed last.
    platform::SettingsStore settingsStore{platform::SettingsStore::DefaultPath(kApplicationName)};
    // Before everything else: everything below reads it.
    ProgramSettings settings;
    // The string table: the texts of the installed resource bundle (empty
    // until start-up installs it). Handed to whatever looks texts up.
    const services::StringTable strings{&platform::gui::BundleString};
    // The terrain elevation model: the map's loader installs it, the fix
    // path, the waypoint and task readers, the glide outline and the windows
    // read it. Before all of them.
    core::ElevationModelSlot terrain;
    ScreenValues screen;
    // The sound queue, its lock and its threads: start-up opens it, shut-down
    // stops and joins it. Before everything that plays sounds (the fix path
    // and, through it, the frame and its windows).
    services::SoundQueue sounds;
    std::unique_ptr<platform::gui::ScopedUiBridge> uiBridge;
    // The installed bundle; its revision (the fourth number of its
    // version) is platform::gui::InstalledBundle()->Version()->revision.
    std::unique_ptr<platform::gui::ResourceBundleInstallation> bundle;
    std::unique_ptr<InstanceGuard> instanceGuard;
    // The FLARM library, bound by start-up and let go by shut-down: before
    // the fix path, whose port reader hands it FLARM's sentences, the
    // recorder, whose logger may be FLARM's, and the frame, which opens its
    // traffic window and stops its threads.
    services::FlarmLibrary flarm;
    // The texts of the flight displays: every writer (the fix path, the
    // task navigation and statistics, the frame's commands) and every
    // window that draws them is handed this one. Before the task state, whose
    // statistics worker writes it, the fix path and the frame, which write
    // and read it.
    texts::DisplayTexts displayTexts;
    // The flight log: its file, digest and lock. Before the fix path and
    // the port services, which write into it, and the frame, which opens
    // and closes it.
    services::FlightLog flightLog{settings.core.log, strings};
    // The task's state: the task list, the edited and the flown task, its
    // zones and statistics. Before the fix path, which names it, and the
    // frame, whose windows read it; the task lock (nav::TaskState::TaskLock) guards it.
    nav::TaskState tasks{strings};
    // The glide computer's run-time state: the speed to fly, the thermal
    // averages, the glide display mode and what the terrain searches and
    // the final glide leave. Before the fix path, which writes it, and the
    // frame, whose windows and dialogs read and write it.
    glide::GlideState glide;
    // The fix path: the board of published fixes, the fix thread's mailbox
    // and the pipeline (the port reader's step and the replay's), which
    // reads the settings and logs the fixes. Before the frame, whose
    // windows read them, and the port services.
    fix::FixObjects fixObjects{settings.core, settings.glide, displayTexts, flightLog,    tasks,
                               glide,         sounds,         terrain,      settingsStore};
    // The waypoints and the optimiser, which read the board; after it, so
    // that the loader and the optimiser's workers end before it goes. The
    // fix thread feeds the optimiser: shut-down stops it before either goes.
    nav::NavObjects navObjects{settingsStore,
                               fixObjects.board,
                               tasks.destination,
                               settings.core.earth,
                               settings.core.soundFolder,
                               settings.core.position,
                               terrain,
                               strings};
    // The logger libraries, the engine-noise sensor and the replay: after
    // the fix path, the texts, the flight log and the settings, which they
    // use, so that they are stopped before those go; before the port
    // services, which ask whether a sensor box is bound. The frame's log and
    // replay commands and the map's links are handed it.
    recorder::RecorderObjects recorder{strings};
    ProgramPortServices portServices{
        fixObjects.board, settings.gps,     settings.core.documentsFolder,
        flightLog,        recorder.loggers, settingsStore};
    // The GPS port and its reader, which uses the port services and hands
    // its sentences to the fix path: after them, so that it is closed (its
    // reader stopped) before they go. The frame, its windows and the logger
    // declaration are handed it; shut-down closes it.
    gps::GpsPort port{portServices};
    // The map's pens, symbols, track colours and wind arrows: made before the
    // frame, whose map window and new-map-point dialog draw with them, and
    // freed after the map's threads have ended.
    std::unique_ptr<const map::MapDrawingTables> mapTables;
    // The map: its file, elements, read and alarm threads. Made before the
    // frame, whose map window shows it and whose commands change it, from
    // the loaded settings; after the fix path and the waypoints, which its
    // threads and commands use, so that its threads end before they go.
    std::unique_ptr<map::MapDocument> mapDocument;
    // Owned by wx once created; null again once wx destroyed it.
    wxWeakRef<frame::CMainFrame> mainFrameWnd;
    // Set by shut-down when a worker did not end in its time: what it uses
    // is then left alone and the process ends without cleaning up.
    bool workersLeftRunning = false;
};

// The screen the main window is laid out for: the display's size.
frame::ScreenSize MainScreenSize();

// Runs the start-up steps in order. False when start-up ended early (no
// resource bundle, another instance runs, no main window, no GPS port and
// the user chose to stop, or `terminationRequested` said so between two
// steps); what was taken has then been given back, once the main window
// stands through its own close (which closes a flight log and stops the
// workers started so far).
bool InitInstance(ProgramState& state, frame::ScreenSize screen,
                  const std::function<bool()>& terminationRequested);

// The screen-resolution settings in `store`: "Resolution" is read but the resolution
// class is 0, and the map's drawing sizes are put in order.
ScreenValues ApplyScreenResolution(const platform::SettingsStore& store);

}  // namespace app
