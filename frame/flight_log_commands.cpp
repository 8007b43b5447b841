/*
 * Wires the main frame's start-log, replay and declare-task menu commands to the recorder: each
 * handler gathers the settings and objects it needs, wraps the dialogs and message boxes as
 * callbacks, and hands them to the recorder's functions. The replay command toggles: a running
 * replay is stopped; otherwise a flight file is chosen, the navigation board is reset to the last
 * position and the replay is started. OnReplayFinished then joins the replay, restores the menu
 * text and writes the speed to fly again. Both declaration paths, the menu command and the task
 * editor's writer, reach the logger through ToLogger.
 */
#include "frame/flight_log_commands.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/thread.h>

#include <cassert>
#include <memory>
#include <optional>
#include <vector>

#include "core/settings_values.h"
#include "core/text_file.h"
#include "frame/frame_commands.h"
#include "frame/igc_header_dialog.h"
#include "frame/task_dialog.h"
#include "glide/speed_to_fly_text.h"
#include "gps/nav_fix.h"
#include "nav/task_model.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/file_dialog.h"
#include "platform/settings_store.h"
#include "recorder/flight_file.h"
#include "recorder/flight_log_file.h"
#include "recorder/logger_declaration.h"
#include "recorder/replay.h"
#include "recorder/settings_values.h"
#include "recorder/task_declaration.h"
#include "resources/ids/strings_recorder.h"

namespace frame {
namespace {

using ids::kIdsReplayFlight;
using ids::kIdsStopReplay;

// The pair order fixes the stored indices: text first (1), IGC second (2), in both filter strings.
constexpr char kLogFilters[] = "Text logs (*.gps)|*.gps|IGC logs (*.igc)|*.igc|All files (*.*)|*.*";
constexpr char kFlightFilters[] =
    "KOR_VAN files (*.gps)|*.gps|IGC files (*.igc)|*.igc|All files (*.*)|*.*";
constexpr int kTextFlightFilter = 1;  // counted from 1, as stored
constexpr int kIgcFlightFilter = 2;

// The file dialogs count filters from 1, the toolkit from 0. The name
// comes back as typed: the log gives it the extension of its format.
std::optional<recorder::LogSaveAnswer> ShowSaveDialog(wxWindow* parent,
                                                      const recorder::LogSaveRequest& request) {
    // Example: a request with filterIndex 2 opens the dialog at toolkit index 1, the IGC pair, and
    // a returned index 0 becomes 1 again.
    platform::gui::FileDialogRequest dialog;
    dialog.title = request.title;
    dialog.folder = request.folder;
    dialog.name = request.name;
    dialog.wildcard = kLogFilters;
    dialog.filterIndex = request.filterIndex - 1;
    dialog.save = true;
    const auto answer = platform::gui::ShowFileDialog(parent, dialog);
    // Cancel gives no answer, so the recorder saves nothing.
    if (!answer) return std::nullopt;
    return recorder::LogSaveAnswer{answer->path, answer->filterIndex + 1};
}

// Opens the flight to replay through the open dialog; null when cancelled
// or unreadable. The dialog starts in the folder a flight was last chosen
// from, else (or when that is gone) where the logs are written, and until a
// filter was chosen, with the filter of the logs written (IGC when igcLogs).
std::unique_ptr<recorder::CFlightType> OpenFlightFile(wxWindow* parent,
                                                      platform::SettingsStore& settings,
                                                      bool igcLogs,
                                                      std::wstring_view documentsFolder,
                                                      const core::UtmParameters& utm) {
    platform::gui::FileDialogRequest dialog;
    dialog.title = "Flight File";
    dialog.folder = settings.GetString("Settings", "FlightFileFolder", std::wstring_view(L""));
    // Appending an empty component gives the log folder a trailing separator, marking it as a
    // folder; it is the start when the stored folder is empty or gone.
    dialog.name = recorder::LogFolder(settings, documentsFolder) / "";
    dialog.wildcard = kFlightFilters;
    // Example: with igcLogs and no stored index, 2 - 1 = 1 selects the IGC pair.
    const int logFilter = igcLogs ? kIgcFlightFilter : kTextFlightFilter;
    dialog.filterIndex =
        static_cast<int>(settings.GetInt("Settings", "ReplayFileIndex", logFilter)) - 1;
    const auto answer = platform::gui::ShowFileDialog(parent, dialog);
    if (!answer) return nullptr;
    // Stored only after a choice, so a cancelled dialog keeps the earlier folder and filter; the
    // index goes back to counting from 1.
    settings.WriteSignedInt("Settings", "ReplayFileIndex", answer->filterIndex + 1);
    settings.WriteString("Settings", "FlightFileFolder",
                         (answer->path.parent_path() / "").wstring());
    auto file = std::make_unique<recorder::CFlightType>();
    // Set before Open, since a UTM text log is read with these parameters.
    file->utmParameters = utm;
    if (file->Open(answer->path)) return file;
    // A failed Open with OpenError 0 shows no box; only a nonzero error is reported.
    if (file->OpenError() != 0)
        platform::ShowMessageBox(core::FileErrorBox(answer->path.wstring(), file->OpenError()));
    return nullptr;
}

void SetReplayItem(wxFrame& frame, const services::StringTable& strings, bool running) {
    wxMenuBar* menus = frame.GetMenuBar();
    if (menus == nullptr) return;
    // A frame without a menu bar, or a menu without the replay item, is left as it is.
    wxMenuItem* item = menus->FindItem(platform::gui::WxIdFromCommand(cmd::kReplayFlight));
    if (item != nullptr)
        item->SetItemLabel(strings.Text(running ? kIdsStopReplay : kIdsReplayFlight));
}

// The declaration to the logger bound in `recorder`'s libraries, with its
// header texts and the logger id kept in `store`, over `port`, opened again
// with the settings in `portSettings`, in the units of `units`; all outlive
// it.
recorder::LoggerDeclaration ToLogger(const recorder::RecorderObjects& recorder,
                                     platform::SettingsStore& store, gps::GpsPort& port,
                                     core::SharedValue<gps::SerialPortSettings>& portSettings,
                                     const core::SharedValue<core::UnitSettings>& units) {
    // The callback keeps only references, so every argument must outlive the returned declaration;
    // each call declares one task.
    return [&recorder, &store, &port, &portSettings, &units](const nav::CTask& task) {
        return recorder::DeclareToBoundLogger(recorder.loggers, store, recorder.igcHeaderTexts,
                                              task, port, portSettings, units);
    };
}

// The navigation state a replay starts from. The aircraft stays where it
// was until the replay's first position comes.
void ResetForReplay(gps::NavBoard& board, const recorder::Replay& replay) {
    // The snapshot is taken before Reset so that its position survives the reset and becomes the
    // published start position.
    const std::shared_ptr<const gps::NavSnapshot> last = board.Current();
    board.Reset();
    gps::PublishStartPosition(board, last->latRad, last->lonRad);
    replay.RunStartSteps();
}

}  // namespace

TaskDeclarationWriter MakeTaskDeclarationWriter(platform::SettingsStore& store,
                                                const FrameSettings& settings,
                                                services::FlightLog& log,
                                                recorder::RecorderObjects& recorder,
                                                gps::GpsPort& port) {
    // Each write builds its logger callback again from the settings' port and units; the flags
    // passed to WriteTaskDeclaration are fixed here.
    return {.write =
                [&store, &log, &recorder, &port, &settings](const nav::CTask& task) {
                    recorder::WriteTaskDeclaration(
                        log, task, false, 1,
                        ToLogger(recorder, store, port, settings.gps.port, settings.core.units));
                },
            .igcLogOpen =
                [&log] {
                    // IgcOpen is read only while the log's file lock is held.
                    const platform::CriticalSectionLock lock(log.FileLock());
                    return log.IgcOpen();
                },
            .loggerBound = [&loggers = recorder.loggers] { return loggers.LoggerBound(); }};
}

void BindFlightLogCommands(wxFrame& frame, platform::SettingsStore& store,
                           const FrameSettings& settings, FlightLogObjects objects,
                           recorder::RecorderObjects& recorder, gps::GpsPort& port,
                           const DeclarationDialogs& dialogs) {
    // The save dialog hook holds the frame by reference and parents each dialog to it.
    recorder.logHooks.SetSaveDialog([&frame](const recorder::LogSaveRequest& request) {
        return ShowSaveDialog(&frame, request);
    });
    services::FlightLog& log = objects.log;
    frame.Bind(
        wxEVT_MENU,
        [&store, &settings, &log, &recorder](wxCommandEvent&) {
            OnStartLog(store, settings, log, recorder.logHooks);
        },
        platform::gui::WxIdFromCommand(cmd::kStartLog));
    frame.Bind(
        wxEVT_MENU,
        [&frame, &store, &settings, objects, &replay = recorder.replay, &port](wxCommandEvent&) {
            OnReplayFlight(frame, store, settings.strings, settings.recorder,
                           settings.core.position.Get().utm, objects, replay, port.Services());
        },
        platform::gui::WxIdFromCommand(cmd::kReplayFlight));
    frame.Bind(
        wxEVT_MENU,
        [&frame, &store, &settings, &log, &recorder, &port, &dialogs](wxCommandEvent&) {
            OnDeclareTask(frame, store, settings, log, recorder, port, dialogs);
        },
        platform::gui::WxIdFromCommand(cmd::kDeclareTask));
}

int ShowLogBox(const platform::MessageBoxRequest& box) {
    assert(wxIsMainThread());  // the log asks and tells only from the UI thread
    return platform::ShowMessageBox(box);
}

void OnStartLog(platform::SettingsStore& store, const FrameSettings& settings,
                services::FlightLog& log, const recorder::LogWindowHooks& hooks) {
    // The menu command passes 0, 0 where the declaration's log start passes 1, 1.
    recorder::StartFlightLog(log, store, hooks, 0, 0, settings.recorder.recorder.Get(),
                             settings.core.position.Get(), settings.recorder.engineNoise.Get(),
                             settings.core.documentsFolder.Get(), ShowLogBox);
}

void OnDeclareTask(wxFrame& frame, platform::SettingsStore& store, const FrameSettings& settings,
                   services::FlightLog& log, recorder::RecorderObjects& recorder,
                   gps::GpsPort& port, const DeclarationDialogs& dialogs) {
    assert(wxIsMainThread());
    recorder::DeclarationSteps steps;
    nav::TaskState& tasks = settings.tasks;
    steps.selectTask = [&tasks, &dialogs](int mode) {
        if (dialogs.selectTask) return dialogs.selectTask(mode);
        // Without a task dialog, mode 1 takes the current task when there is one (1) and otherwise
        // cancels (2); mode 0 always gives 2.
        return mode == 1 && tasks.current.load() != nullptr ? 1 : 2;
    };
    steps.currentTask = [&tasks]() -> const nav::CTask* { return tasks.current.load(); };
    steps.taskNavigated = [&tasks] { return tasks.navigationActive.load() != 0; };
    steps.headerDialog = [&frame, &store, &settings, &log,
                          &recorder]() -> std::optional<std::vector<std::wstring>> {
        CIGCHeaderDlg dialog(&frame, store, recorder.igcHeaderTexts, settings.strings,
                             [&log] { return log.Now(); });
        // The modal dialog runs to its end here; anything but OK yields no lines.
        if (dialog.DoModal() != wxID_OK) return std::nullopt;
        return dialog.Lines();
    };
    // Without a confirmation dialog every declaration counts as confirmed.
    steps.confirm = [&dialogs] { return dialogs.confirm ? dialogs.confirm() : true; };
    steps.startLog = [&store, &settings, &log, &recorder] {
        return recorder::StartFlightLog(
            log, store, recorder.logHooks, 1, 1, settings.recorder.recorder.Get(),
            settings.core.position.Get(), settings.recorder.engineNoise.Get(),
            settings.core.documentsFolder.Get(), ShowLogBox);
    };
    steps.tell = ShowLogBox;
    // Built with the same arguments as the task editor's writer, so both reach the logger alike.
    steps.declareToLogger = ToLogger(recorder, store, port, settings.gps.port, settings.core.units);
    steps.engineNoise = settings.recorder.engineNoise.Get();
    recorder::DeclareTask(log, store, steps);
}

void OnReplayFlight(wxFrame& frame, platform::SettingsStore& store,
                    const services::StringTable& strings, const recorder::SettingsValues& settings,
                    const core::UtmParameters& utm, FlightLogObjects objects,
                    recorder::Replay& replay, const gps::PortReaderServices& services) {
    // A second click on the same item stops the replay that runs; the item's text is set back in
    // OnReplayFinished.
    if (replay.ThreadRunning()) {
        replay.Stop();
        return;
    }
    // The map's refusesReplay hook, when set and true, stops the command before any dialog opens.
    if (const auto refuses = replay.MapHooks().refusesReplay; refuses && refuses()) return;
    // A replay that is no longer running is joined before a new file is chosen.
    replay.Join();
    std::unique_ptr<recorder::CFlightType> file = OpenFlightFile(
        &frame, store, objects.log.Settings().Get().Igc(), services.DocumentsFolder(), utm);
    if (!file) return;
    // The board is reset only once a file has opened, so a cancelled or unreadable choice leaves
    // navigation as it was.
    ResetForReplay(objects.board, replay);
    SetReplayItem(frame, strings, true);
    replay.Start(std::move(file), objects.pipeline, objects.texts, settings.recorder, services);
}

void OnReplayFinished(wxFrame& frame, const services::StringTable& strings,
                      FlightLogObjects objects, recorder::Replay& replay, bool windCorrection,
                      const core::UnitSettings& units) {
    // The end of an earlier replay, told after a new one started.
    if (!replay.LastEnded()) return;
    // The replay is joined before its end steps run here on the UI thread.
    replay.Join();
    SetReplayItem(frame, strings, false);
    replay.Stop();
    replay.RunEndSteps();
    // The speed to fly is written again from the current MacCready and the newest snapshot on the
    // board.
    glide::SpeedToFlyText(objects.texts, objects.glide, objects.glide.macCready.load(),
                          *objects.board.Current(), windCorrection, units);
    // The frame is redrawn with the texts written at the replay's end.
    frame.Refresh();
}

}  // namespace frame
