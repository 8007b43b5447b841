#include "app/startup.h"

#include <fcntl.h>

#include <cerrno>

#include <wx/display.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/flarm_binding.h"
#include "app/frame_objects.h"
#include "app/load_reports.h"
#include "app/map_view_links.h"
#include "app/program_links.h"
#include "app/resource_library.h"
#include "app/serial_settings.h"
#include "app/settings_loader.h"
#include "app/show_queue.h"
#include "app/shutdown.h"
#include "app/test_hooks.h"
#include "core/settings_values.h"
#include "core/text_file.h"
#include "fix/fix_commit.h"
#include "fix/fix_processing_thread.h"
#include "fix/position_texts.h"
#include "fix/waypoint_queue_texts.h"
#include "frame/position_view.h"
#include "glide/final_glide.h"
#include "glide/glide_path.h"
#include "glide/heading_wind.h"
#include "glide/lifecycle.h"
#include "glide/modem_event_labels.h"
#include "glide/reachable_outline.h"
#include "glide/settings_values.h"
#include "glide/wind_history.h"
#include "gps/gps_port.h"
#include "gps/port_reader.h"
#include "gps/port_services.h"
#include "gps/settings_values.h"
#include "map/drawing_tables.h"
#include "map/map_module.h"
#include "map/map_view.h"
#include "map/redraw_pacer.h"
#include "map/settings_values.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/lifecycle.h"
#include "nav/olc_settings.h"
#include "nav/task_statistics.h"
#include "nav/team_code.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_store.h"
#include "platform/critical_section.h"
#include "platform/dynamic_library.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/settings_store.h"
#include "platform/ui_post.h"
#include "platform/utf.h"
#include "recorder/flarm_sounds.h"
#include "recorder/igc_header.h"
#include "recorder/logger_declaration.h"
#include "recorder/logger_library.h"
#include "recorder/replay.h"
#include "resources/ids/main_frame.h"
#include "resources/ids/strings.h"
#include "services/module_services.h"
#include "services/sound_queue.h"
#include "services/track_cache.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace app {
namespace {

constexpr std::string_view kStartupSettingsSection = "Settings";
constexpr std::string_view kStartupMiscSection = "Options\\Miscellaneous";
constexpr std::string_view kStartupMapsSection = "Options\\Maps";
using ids::kIdsPortCaption;
using ids::kIdsPortQuestion;

constexpr int kHighestNavDisplay = 2;

// The screen values and the resource bundle.
bool OpenSettingsAndBundle(ProgramState& state) {
    state.screen = ApplyScreenResolution(state.settingsStore);

    auto library = LoadResourceLibrary();
    if (!library) return false;
    state.bundle = std::make_unique<platform::gui::ResourceBundleInstallation>(
        std::make_shared<const platform::gui::ResourceBundle>(std::move(*library)));
    return true;
}

// One instance per user; a later one asks this one to come to the front.
bool TakeInstanceGuard(ProgramState& state) {
    state.instanceGuard = std::make_unique<InstanceGuard>(
        kInstanceGuardName, platform::SettingsStore::DefaultPath(kApplicationName).parent_path());
    if (SingleInstanceGuard(*state.instanceGuard, state.strings) != 0) return false;
    state.instanceGuard->ServeRaiseRequests([] {
        const bool raised =
            platform::SendWindowMessage(platform::kMainFrameWindow, frame::WM_APP_RAISEFRAME)
                .value_or(0) == 1;
        if (raised) test_hooks::Record("raised");
        return raised;
    });
    return true;
}

// The documents folder. A user-dirs.dirs that is there but cannot be read
// (a pipe or a device under its name among the reasons) is named once; the
// folder is then found without it.
std::wstring DocumentsFolderAtStart(const services::StringTable& strings) {
    const platform::DocumentsFolderFound documents = platform::LocateDocumentsFolder();
    if (documents.error) {
        platform::ShowMessageBox(core::FileErrorBox(platform::FromUtf8(documents.userDirs.string()),
                                                    documents.error.value()));
    }
    return services::InitDocumentsFolder(strings, documents.folder);
}

// Team code, destination, display cycle, display texts, folders, the map's
// drawing tables and the FLARM library.
void PrepareSubsystems(platform::SettingsStore& store, ProgramSettings& settings,
                       const services::StringTable& strings, texts::DisplayTexts& texts,
                       gps::GpsPort& port, services::FlarmLibrary& flarm,
                       nav::DestinationState& destination,
                       std::unique_ptr<const map::MapDrawingTables>& mapTables) {
    nav::LoadTeamSettings(settings.nav.team, store, strings);
    {
        const platform::CriticalSectionLock lock(destination.taskLock);
        destination.destination.attachments.Clear();
        destination.activeTaskPoint = nullptr;
    }
    settings.frame.displayCycle.Update(
        [&store](frame::DisplayCycleSettings& s) { LoadShowQueue(store, s.inCycle); });
    settings.core.mapRotation.Update([&store](core::MapRotationSettings& s) {
        s.allowToTog = store.GetSignedInt(kStartupMapsSection, "AllowRotationToTOG", s.allowToTog);
    });
    glide::InitDisplayTexts(texts, settings.core.units.Get(), strings);
    glide::LoadModemEventLabels(store, port.Services());
    settings.core.documentsFolder.Set(DocumentsFolderAtStart(strings));
    mapTables =
        map::CreateMapGdiResources(platform::gui::BundleImage, settings.core.documentsFolder.Get());
    BindFlarmLibrary(flarm, store, port, strings);
}

bool CreateMainFrame(ProgramState& state, frame::ScreenSize screen) {
    // The map's reachable outline takes its point count when it is made.
    state.settings.glide.reachableOutline.Set(
        glide::ReadReachableOutlineSettings(state.settingsStore));
    state.mapDocument = std::make_unique<map::MapDocument>(
        state.settingsStore, state.settings.core, state.settings.map, state.fixObjects.board,
        state.fixObjects.pass, state.tasks.destination, state.navObjects.waypoints, state.strings);
    const fix::FixPath fixes = state.fixObjects.Path(state.navObjects);
    const map::MapViewObjects mapObjects = MapViewObjectsOf(fixes);
    const frame::MapPaneMaker makeMapPane = [&state, mapObjects](wxWindow* parent,
                                                                 const wxPoint& at,
                                                                 const wxSize& size) {
        return new map::CGPSmapView(parent, at, size, *state.mapDocument, state.settings.core,
                                    state.settings.glide, state.settings.map, mapObjects,
                                    state.port, &state.flarm, state.mapTables.get(), state.strings);
    };
    auto window = std::make_unique<frame::CMainFrame>(
        state.settingsStore, state.settings.Frame(state.tasks, state.strings),
        FrameObjectsOf(fixes), makeMapPane, state.port, state.recorder, *state.mapDocument,
        &state.flarm);
    if (!window->LoadFrame(screen)) return false;
    window->SetCloseListener([] { test_hooks::Record("closed"); });
    state.mainFrameWnd = window.release();  // wx owns the window from here
    return true;
}

// The FAI-logger library beside the program, or FLARM's logger: the pilot
// is asked which when both are there.
void BindLogger(recorder::LoggerLibraries& loggers, const services::FlarmLibrary& flarm,
                wxWindow* frame) {
    platform::DynamicLibrary library =
        platform::DynamicLibrary::OpenBesideExecutable(recorder::kLoggerLibraryFile);
    bool flarmChosen = false;
    if (const auto question = recorder::LoggerQuestion(library, flarm))
        flarmChosen = platform::ShowMessageBox(*question, frame) == platform::kIdYes;
    const recorder::LoggerBind bound = loggers.BindLogger(std::move(library), flarmChosen, flarm);
    if (bound.problem) platform::ShowMessageBox(*bound.problem, frame);
}

// The program's folder, the glide and contest tables, the logger and the
// fix records.
void PrepareGpsInput(ProgramState& state) {
    state.settingsStore.WriteString(kStartupSettingsSection, "PathToExe", services::GetExeFolder());
    state.settings.nav.olc.Set(nav::LoadOlcSettings(state.settingsStore));
    // A logger that declares with the port open is told the bundle's revision.
    if (const auto bundle = platform::gui::InstalledBundle(); bundle && bundle->Version())
        state.recorder.loggers.SetBundleRevision(bundle->Version()->revision);
    BindLogger(state.recorder.loggers, state.flarm, state.mainFrameWnd);
    fix::InitGpsData(state.flightLog);
    state.fixObjects.pipeline.Input().flarm = &state.flarm;
    state.fixObjects.pipeline.Input().replayRunning = &state.recorder.replay.RunningFlag();
    state.fixObjects.pass.replayRunning = &state.recorder.replay.RunningFlag();
    // The windows draw at most once a drawing interval; the fixes are told
    // to them at that pace.
    state.fixObjects.pass.viewNotices.SetInterval(map::RedrawPacer::kDefaultIntervalMs);
    state.port.SetInputHandlers(state.fixObjects.pipeline.Handlers());
    LoadSerialSettings(state.settingsStore, state.settings.gps.port);

    if (state.recorder.loggers.BindSensorBox() == recorder::SensorBoxBind::kWrongVersion)
        platform::ShowMessageBox(recorder::WrongSensorBoxVersionBox(), state.mainFrameWnd);
}

// The port and the two GPS threads, once the settings are in force: a
// sentence read before them would be taken with the built-in values (a
// magnetic variation of -999 degrees among them) and kept.
bool StartGpsInput(ProgramState& state) {
    const gps::GpsPortOpenResult port = gps::OpenStoredGpsPort(state.port, state.settings.gps.port);
    platform::ShowMessageBoxes(gps::GpsPortProblemBoxes(state.strings, port.problem));
    if (!port.open) {
        const int answer = platform::ShowMessageBox(
            state.mainFrameWnd, state.strings.Text(kIdsPortQuestion),
            state.strings.Text(kIdsPortCaption),
            platform::mb::kYesNo | platform::mb::kIconHand | platform::mb::kTopmost);
        if (answer == platform::kIdNo) return false;
    }
    state.fixObjects.thread.Start(state.fixObjects.mailbox, state.fixObjects.board,
                                  state.displayTexts, state.tasks, state.fixObjects.glide,
                                  state.settings.FixThread(), state.navObjects.olc,
                                  state.fixObjects.pass);
    return true;
}

// The task file used last. Task activation and navigation steer the task
// statistics worker through its link, which is there before any task is.
void ReadLastTaskFile(const platform::SettingsStore& store, nav::TaskState& tasks,
                      const nav::TaskSettings& settings, std::wstring_view soundFolder,
                      const core::ElevationModelSlot& terrain,
                      const nav::TaskStatsSources& sources) {
    nav::InstallTaskStatistics(tasks, sources);
    const std::wstring file = store.GetString("Options\\TaskFiles", "file", std::wstring_view());
    if (!file.empty()) {
        ReportTaskFileProblem(tasks.strings, file,
                              nav::ReadTaskFile(tasks, file, settings, soundFolder, terrain));
    }
}

// The map's icons, the settings, the last tasks, the glide-mode picture and
// the MacCready text.
void LoadProgramSettings(ProgramState& state) {
    if (map::CGPSmapView* view = state.mainFrameWnd->MapView()) {
        view->SetIconTable(map::LoadMapIconTable(state.screen.resolution));
    }
    LoadSettings(state.settingsStore, state.settings, state.strings, state.displayTexts,
                 state.tasks.destination, state.glide, state.fixObjects.pass.processTime,
                 {state.recorder.engineNoise, state.flightLog.EngineNoise()}, state.mainFrameWnd);
    recorder::SetSoundPaths(state.flarm, state.settings.core.sounds.Get().flarmFolder);
    // The ring of the loaded length, before the port's reader appends to it.
    state.fixObjects.pass.track.TrackCacheAlloc(state.settings.core.trackCache);
    // The map and the navigation stand at the start position until the
    // first fix moves them.
    const core::PositionSettings start = state.settings.core.position.Get();
    gps::PublishStartPosition(state.fixObjects.board, start.initLatitude, start.initLonWest);
    // The loaded variation is the one in use until a receiver reports one.
    state.fixObjects.board.SetVariation(state.settings.gps.variation.Get().variation);
    // The fonts the settings made are the page's from its next paint.
    if (frame::CGPSposView* page = state.mainFrameWnd->PositionView()) page->Refresh(false);
    if (map::CGPSmapView* view = state.mainFrameWnd->MapView()) view->CreateLabelFont();
    const int showMcr =
        state.settingsStore.GetSignedInt(kStartupMiscSection, "ShowMCRwhileCircling", 0);
    state.settings.glide.displayText.Update(
        [showMcr](auto& s) { s.showMcrWhileCircling = showMcr; });
    ReadLastTaskFile(state.settingsStore, state.tasks, state.settings.nav.task.Get(),
                     state.settings.core.soundFolder.Get(), state.terrain,
                     {state.fixObjects.board, state.displayTexts, state.settings.core.navigation,
                      state.glide, state.settings.glide.glide, state.settings.core.units,
                      &state.recorder.replay.RunningFlag()});
    ShowGlideModeButton(state.mainFrameWnd->MapView(), false, state.settings.glide.glide,
                        state.glide.polar);
    const float macCready = state.glide.macCready.load() *
                            texts::ClimbUnit(state.settings.core.units.Get().vario).factor;
    state.displayTexts.MacCreadyText.Set(
        platform::FormatC(L" %0.1f", static_cast<double>(macCready)));
}

// The map file is read by the map reader when it can be opened; a missing
// one is never created here.
void LoadMapAtStartup(map::CGPSmapView* view, const map::MapSettings& settings) {
    if (settings.loadMapAtStartup == 0 || view == nullptr) return;
    const std::wstring name = view->Document().MapFileName();
    const std::string path = platform::ToUtf8(name);
    if (path.empty()) return;
    // A device or a pipe is not waited for: the map's own open names it.
    if (!platform::OpenRegularFile(path, O_RDONLY) && errno != platform::kNotRegularFile &&
        errno != EISDIR) {
        return;
    }
    view->LoadMapFile(name, 1);
}

// The navigation display as it was when "stickyNavDisplay" is on.
void RestoreNavigationDisplay(ProgramState& state) {
    const std::int32_t sticky =
        state.settingsStore.GetSignedInt(kStartupSettingsSection, "stickyNavDisplay", 0);
    const std::int32_t last = state.settingsStore.GetSignedInt(kStartupSettingsSection,
                                      "lastNavDisplaySetting", state.mainFrameWnd->NavDisplay());
    state.mainFrameWnd->RestoreNavDisplay(1);
    if (sticky == 0 || last == 0) return;
    state.mainFrameWnd->SetNavDisplay(std::min(last, kHighestNavDisplay));
    if (state.mainFrameWnd->NavDisplay() > 0) {
        platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_COMMAND,
                                    xrc::main_frame::kSwitchNavDisplay);
    }
}

// The waypoint file, loaded in the background.
void OpenLastWaypointFile(const platform::SettingsStore& store, nav::WaypointStore& waypoints) {
    std::wstring path =
        store.GetString(kStartupSettingsSection, "WaypointFile", std::wstring_view());
    waypoints.fileName.Set(path);
    if (!path.empty())
        platform::ShowMessageBoxes(
            nav::OpenWaypointFile(waypoints, path, false, true, true).reports);
}

// The first redraw draws the whole map.
void RequestFirstRedraw(map::CGPSmapView* view) {
    if (view == nullptr) return;
    view->Document().Redraw().Forget();
    view->RequestMapRedraw();
}

// The window shown, then what needs it: the map, the sound queue, the
// navigation display, the waypoints, the flight log and the first redraw.
void ShowAndFinish(ProgramState& state) {
    state.mainFrameWnd->Show();
    state.mainFrameWnd->Update();
    map::CGPSmapView* view = state.mainFrameWnd->MapView();
    LoadMapAtStartup(view, state.settings.map.map.Get());
    const std::wstring loggerId = recorder::MakeLoggerIdFromOwner(state.settingsStore);
    state.flightLog.Names().Update(
        [&loggerId](services::LogNames& names) { names.loggerId = loggerId; });
    state.sounds.InitSoundQueue();
    RestoreNavigationDisplay(state);
    OpenLastWaypointFile(state.settingsStore, state.navObjects.waypoints);
    if (state.settings.core.log.Get().interval > 0) {
        platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_COMMAND,
                                    xrc::main_frame::kStartLog);
    }
    RequestFirstRedraw(view);
    // From here the map handles committed fixes.
    if (view != nullptr) view->StartupDone();
}

}  // namespace

frame::ScreenSize MainScreenSize() {
    const wxRect screen = wxDisplay(0U).GetGeometry();
    return {screen.width, screen.height};
}

ScreenValues ApplyScreenResolution(const platform::SettingsStore& store) {
    store.GetSignedInt(kStartupSettingsSection, "Resolution", 1);
    ScreenValues screen;
    screen.resolution = 0;
    map::OrderMapDrawingSizes(screen.drawingSizes);
    return screen;
}

bool InitInstance(ProgramState& state, frame::ScreenSize screen,
                  const std::function<bool()>& terminationRequested) {
    platform::SetProgramStopping(false);
    platform::SetDefaultCaption(platform::FromUtf8(kApplicationName));
    // Asked to end before anything was taken: nothing to give back.
    if (terminationRequested() || !OpenSettingsAndBundle(state)) return false;
    const auto abandon = [&state] {
        ExitInstance(state);
        return false;
    };
    // A termination asked for during a step ends start-up after it: nothing
    // more is started that the close would then have to wait for.
    const auto terminated = [&state, &terminationRequested] {
        if (!terminationRequested()) return false;
        if (state.mainFrameWnd != nullptr) state.mainFrameWnd->Close(true);
        return true;
    };
    if (terminated() || !TakeInstanceGuard(state)) return abandon();
    ReportSettingsSaveFailures(state.strings, state.settingsStore,
                               ReportSettingsProblem(state.strings, state.settingsStore));
    PrepareSubsystems(state.settingsStore, state.settings, state.strings, state.displayTexts,
                      state.port, state.flarm, state.tasks.destination, state.mapTables);
    if (terminated() || !CreateMainFrame(state, screen) || terminated()) return abandon();
    state.portServices.WatchMap(state.mapDocument->Status());
    InstallProgramLinks(state.mainFrameWnd, state.settings, state.fixObjects.Path(state.navObjects),
                        state.recorder);
    PrepareGpsInput(state);
    if (terminated()) return abandon();
    LoadProgramSettings(state);
    // The port question is cancelled by a termination: that ends start-up.
    if (terminated() || !StartGpsInput(state) || terminated()) return abandon();
    ShowAndFinish(state);
    return true;
}

}  // namespace app
