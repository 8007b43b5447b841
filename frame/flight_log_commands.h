#pragma once
// The main window's flight-log and replay commands: start a log,
// replay a flight (the same item stops a running replay), and the
// replay's end (WM_USER_REPLAYDONE). Also the wx save dialog the recorder
// asks for a log file with. UI thread only.

#include <wx/event.h>

#include <functional>

#include "fix/fix_pipeline.h"
#include "frame/frame_settings.h"
#include "frame/task_dialog.h"
#include "glide/glide_state.h"
#include "gps/gps_port.h"
#include "platform/message_box.h"
#include "recorder/recorder_objects.h"
#include "recorder/settings_values.h"
#include "services/flight_log.h"
#include "services/string_table.h"
#include "texts/display_texts.h"

class wxFrame;

namespace frame {

// The task choice (1 chosen and made current, 2 cancelled; mode 1 at the
// start of a declaration, 0 in its confirmation loop) and the confirmation
// after a declaration (true: OK). The main window's task dialogs fill them;
// without them the current task is taken and every declaration confirmed.
struct DeclarationDialogs {
    std::function<int(int mode)> selectTask;
    std::function<bool()> confirm;
};

// What the log and replay commands read and change beyond the settings;
// the objects outlive the frame.
struct FlightLogObjects {
    gps::NavBoard& board;        // reset to the last position when a replay starts
    fix::FixPipeline& pipeline;  // what a replay fills and commits into
    texts::DisplayTexts& texts;  // the texts a replay writes, the speed to fly at its end
    services::FlightLog& log;    // the log the commands open and declare into
    glide::GlideState& glide;    // the MacCready and polar of that speed to fly
};

// The `settings` and the settings `store` given to these outlive the frame.

// The declare-task command, into the flight log given and to the logger
// bound in `recorder`'s libraries, which talks over `port`; the task is
// chosen and the declaration confirmed in `dialogs`, and the header dialog
// sets `recorder`'s header texts.
void OnDeclareTask(wxFrame& frame, platform::SettingsStore& store, const FrameSettings& settings,
                   services::FlightLog& log, recorder::RecorderObjects& recorder,
                   gps::GpsPort& port, const DeclarationDialogs& dialogs);

// What the task editor's Declare button declares with: the edited task into
// `log` and to the logger bound in `recorder`'s libraries over `port`
// (reopened with the settings' port settings), with the logger id kept in
// `store`; all outlive the writer.
TaskDeclarationWriter MakeTaskDeclarationWriter(platform::SettingsStore& store,
                                                const FrameSettings& settings,
                                                services::FlightLog& log,
                                                recorder::RecorderObjects& recorder,
                                                gps::GpsPort& port);

// Binds the commands to frame's menu and installs the save dialog; the
// replay command runs the recorder's replay into the pipeline of `objects`,
// both outliving the frame, and the logs are opened and declared into its
// flight log and to the recorder's logger over `port`, with `dialogs` (the
// frame's, outliving the binding).
void BindFlightLogCommands(wxFrame& frame, platform::SettingsStore& store,
                           const FrameSettings& settings, FlightLogObjects objects,
                           recorder::RecorderObjects& recorder, gps::GpsPort& port,
                           const DeclarationDialogs& dialogs);

// The start-log command: opens a new log in `log`.
void OnStartLog(platform::SettingsStore& store, const FrameSettings& settings,
                services::FlightLog& log, const recorder::LogWindowHooks& hooks);

// The box the flight log asks and tells through (recorder::LogBox): shown
// on the UI thread, its answer returned.
int ShowLogBox(const platform::MessageBoxRequest& box);

// The replay command: opens a recorded flight (its folder and filter kept
// in `store`) and starts `replay` over it, or stops the replay that runs.
// The replay fills and commits into the pipeline of `objects`, with the
// input settings of `services` (the port's); a UTM text log is read with
// `utm`; the menu item takes its text from `strings`.
void OnReplayFlight(wxFrame& frame, platform::SettingsStore& store,
                    const services::StringTable& strings, const recorder::SettingsValues& settings,
                    const core::UtmParameters& utm, FlightLogObjects objects,
                    recorder::Replay& replay, const gps::PortReaderServices& services);

// WM_USER_REPLAYDONE: the menu item back to "replay" (its text from `strings`), the replay flag off
// and the replay's end steps (circling wind, contest, speed to fly in
// `units`).
void OnReplayFinished(wxFrame& frame, const services::StringTable& strings,
                      FlightLogObjects objects, recorder::Replay& replay, bool windCorrection,
                      const core::UnitSettings& units);

}  // namespace frame
