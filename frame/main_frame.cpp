#include "frame/main_frame.h"

#include <cassert>

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <any>
#include <bit>
#include <chrono>
#include <numbers>
#include <string>
#include <thread>
#include <utility>

#include "fix/fix_processing_thread.h"
#include "frame/bounded_wait.h"
#include "frame/flight_log_commands.h"
#include "frame/frame_commands.h"
#include "frame/frame_services_wx.h"
#include "frame/frame_tasks.h"
#include "frame/notes_controls.h"
#include "frame/options/view_link.h"
#include "frame/position_view.h"
#include "frame/small_dialogs.h"
#include "frame/static_splitter.h"
#include "frame/team_dialog.h"
#include "frame/wind_dialog.h"
#include "glide/lifecycle.h"
#include "glide/thermal_drift.h"
#include "glide/wind_estimation.h"
#include "gps/gps_port.h"
#include "gps/nav_fix.h"
#include "map/elevation_file.h"
#include "map/map_view.h"
#include "nav/olc_worker.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/native_realize.h"
#include "platform/gui/resource_bundle.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/thread_role.h"
#include "platform/ui_post.h"
#include "recorder/engine_noise_sensor.h"
#include "recorder/flight_log_file.h"
#include "recorder/igc_header.h"
#include "recorder/logger_library.h"
#include "recorder/replay.h"
#include "recorder/settings_values.h"
#include "resources/ids/main_frame.h"
#include "resources/ids/strings.h"
#include "services/flarm_library.h"
#include "services/flight_log.h"

namespace frame {
namespace {

using namespace std::chrono_literals;

using ids::kIdsElevationCaption;
using ids::kIdsElevationDataUnmappable;
using ids::kIdsElevationHeaderUnreadable;
using ids::kIdsMainWindowTitle;
using ids::kIdsResimplifyMap;

constexpr int kResimplifyMenuPosition = 5;
constexpr int kPortraitPositionExtra = 25;
using xrc::main_frame::kAbout;
using xrc::main_frame::kDeclareTask;
using xrc::main_frame::kExit;
using xrc::main_frame::kMainWindow;
using xrc::main_frame::kReplayFlight;
using xrc::main_frame::kStartLog;
constexpr int kPageProfileMode = 2;

// Key codes the map window takes with WM_USER_MAPKEY.
constexpr std::uintptr_t kVkLeft = 0x25;
constexpr std::uintptr_t kVkUp = 0x26;
constexpr std::uintptr_t kVkRight = 0x27;
constexpr std::uintptr_t kVkDown = 0x28;

void ReadIgcHeaderTexts(const platform::SettingsStore& settings,
                        recorder::IgcHeaderTexts& headerTexts) {
    struct Field {
        recorder::IgcHeaderText text;
        const char* name;
        std::size_t maxLength;
    };
    constexpr Field kFields[] = {
        {recorder::kIgcPilot, "PLT", 78},
        {recorder::kIgcGliderId, "GID", 30},
        {recorder::kIgcGliderType, "GTY", 30},
        {recorder::kIgcFlightType, "FTY", 30},
        {recorder::kIgcCompetitionClass, "CCL", 30},
        {recorder::kIgcCompetitionId, "CID", 30},
    };
    for (const Field& field : kFields) {
        const std::wstring text = settings.GetString("IGCHeaders", field.name, L"Unknown");
        headerTexts[field.text].Set(text.substr(0, field.maxLength));
    }
    headerTexts[recorder::kIgcSpare].Set(L"Unknown");
}

void LoadElevationModel(const services::StringTable& strings, const std::wstring& headerFile,
                        core::ElevationModelSlot& slot) {
    const auto box = [&strings](unsigned textId) {
        platform::ShowMessageBox(nullptr, strings.Text(textId), strings.Text(kIdsElevationCaption),
                                 platform::mb::kIconHand | platform::mb::kTopmost);
    };
    switch (map::LoadElevationModel(headerFile, slot)) {
        case map::ElevationLoad::kHeaderUnreadable:
            box(kIdsElevationHeaderUnreadable);
            break;
        case map::ElevationLoad::kDataUnmappable:
            box(kIdsElevationDataUnmappable);
            break;
        case map::ElevationLoad::kNoFile:
        case map::ElevationLoad::kLoaded:
            break;
    }
}

void PostMapKey(std::uintptr_t key) {
    platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_USER_MAPKEY, key, 1);
}

// The popup grows (down, then up where its window ends) until every line of
// its text shows, the lines the box wraps counted; it never shrinks below
// the size its window gave it.
void FitPopupToText(wxTextCtrl& popup) {
    wxClientDC dc(&popup);
    dc.SetFont(popup.GetFont());
    const int width = std::max(popup.GetClientSize().x - 8, 1);
    int rows = 0;
    for (int i = 0; i < popup.GetNumberOfLines(); ++i) {
        const int textWidth = dc.GetTextExtent(popup.GetLineText(i)).x;
        rows += std::max(1, (textWidth + width - 1) / width);
    }
    const wxSize room = popup.GetParent()->GetClientSize();
    const wxRect now = popup.GetRect();
    const int frame = popup.GetSize().y - popup.GetClientSize().y;
    const int height =
        std::min(std::max(now.height, rows * dc.GetCharHeight() + frame + 8), room.y);
    popup.SetSize(now.x, std::max(0, std::min(now.y, room.y - height)), now.width, height);
}

}  // namespace

CMainFrame::CMainFrame(platform::SettingsStore& store, const FrameSettings& programSettings,
                       FrameObjects objects, MapPaneMaker makeMapPane, gps::GpsPort& port,
                       recorder::RecorderObjects& recorder, map::MapDocument& mapDocument,
                       const services::FlarmLibrary* flarm)
    : store_(store),
      settings_(programSettings),
      objects_(objects),
      makeMapPane_(std::move(makeMapPane)),
      port_(port),
      recorder_(recorder),
      mapDocument_(mapDocument),
      flarm_(flarm),
      views_(std::make_unique<ViewLink>(store)) {
    startSettings_ = ReadMainFrameSettings(store_);
    ReadIgcHeaderTexts(store_, recorder_.igcHeaderTexts);
    LoadElevationModel(settings_.strings, startSettings_.demHeaderFile, objects_.terrain);
}

CMainFrame::~CMainFrame() {
    registration_.Reset();
    // Here rather than at the destroy event, which the base class sends
    // once this object's members are gone.
    if (port_.IsOpen()) port_.CloseGpsPort();
    commands_.reset();
    tasks_.reset();
    services_.reset();
    recorder_.loggers.FreeLogger();
}

void CMainFrame::SetViews(std::unique_ptr<ViewLink> link) {
    assert(platform::OnUiThread());
    views_ = link ? std::move(link) : std::make_unique<ViewLink>(store_);
}

bool CMainFrame::LoadFrame(ScreenSize screen) {
    assert(platform::OnUiThread());
    posViewHeight = 100;
    posViewWidth = 240;
    if (!Create(nullptr, wxID_ANY, settings_.strings.Text(kIdsMainWindowTitle), wxPoint(0, 0),
                wxSize(screen.width, screen.height), wxDEFAULT_FRAME_STYLE)) {
        return false;
    }
    if (const auto bundle = platform::gui::InstalledBundle()) SetIcon(bundle->Icon(kMainWindow));
    // The splitter covers the client area, and the frame is painted behind
    // every paint of the map and the position page: no erasing, whose
    // drawing context looks the frame's font and colours up in the theme.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CreateBars();
    // Hiding the toolbar is for hand-held screens; here it stays.
    store_.GetInt("Settings", "AllowHideToolBar", 0);
    CreateClient(screen);
    // Laid out at the screen's size before the first Show(), not in a
    // placeholder width while a window manager tells its decorations.
    platform::gui::RealizeBeforeShow(*this);

    BindFlightLogCommands(*this, store_, settings_, objects_.flightLog, recorder_, port_,
                          declarationDialogs_);
    declarationWriter_ =
        MakeTaskDeclarationWriter(store_, settings_, objects_.log, recorder_, port_);
    BindCommands();
    // Its menus and tools take their state from update-UI events.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_DESTROY, &CMainFrame::OnDestroyWindow, this);
    registration_ = platform::gui::WindowRegistration(
        platform::kMainFrameWindow, *this,
        [this](const platform::WindowMessage& message) { return OnWindowMessage(message); });
    return true;
}

void CMainFrame::CreateBars() {
    wxXmlResource& resources = *wxXmlResource::Get();
    if (wxMenuBar* menus = resources.LoadMenuBar(std::to_string(kMainWindow))) SetMenuBar(menus);
    if (wxToolBar* tools = resources.LoadToolBar(this, std::to_string(kMainWindow)))
        SetToolBar(tools);
}

void CMainFrame::CreateClient(ScreenSize screen) {
    portrait_ = IsPortraitScreen(screen.width, screen.height);
    if (portrait_) posViewHeight += kPortraitPositionExtra;
    const int positionLength = portrait_ ? posViewHeight : posViewWidth;
    splitter_ = new CStaticSplitter(this, portrait_, positionLength);

    const wxSize client = GetClientSize();
    const PaneLayout layout =
        SplitClientArea(portrait_, client.x, client.y, posViewHeight, posViewWidth);
    const auto at = [](const platform::PixelRect& r) { return wxPoint(r.left, r.top); };
    const auto size = [](const platform::PixelRect& r) { return wxSize(r.Width(), r.Height()); };
    auto* position = new frame::CGPSposView(splitter_, at(layout.position), size(layout.position),
                                            store_, settings_, objects_.position);
    map::CGPSmapView* mapView = makeMapPane_(splitter_, at(layout.map), size(layout.map));
    splitter_->SetPanes(mapView, position);

    mapView_ = mapView;
    // Both panes are children of the splitter and go together.
    position->SetMapLink(FrameMapLink(*mapView, objects_.board));
    posView = position;
    popupText_ = &position->NotesWindow();
    const std::wstring fontFamily = settings_.core.fontFamily.Get();
    notes_.push_back(std::make_unique<ColorEdit>(position->NotesWindow(),
                                                 platform::kMainFrameWindow, fontFamily, store_));
    notes_.push_back(std::make_unique<ColorEdit>(mapView->NotesWindow(), platform::kMainFrameWindow,
                                                 fontFamily, store_));
    position->SetFrame(this);
    // The flight-time field's tap starts and stops the frame's stopwatch.
    position->onFlightTimeFormat = [this] {
        if (commands_ != nullptr) commands_->FormatTimeToGo();
    };
    mapView->SetFrame(this);

    glide::SetWindEstimatorWindow(objects_.glide.wind, platform::kMainFrameWindow);
    glide::LoadWindEstimatorSettings(objects_.glide.wind, store_);
    InsertResimplifyItem();
}

template <class Event>
void CMainFrame::BindCommandRange(const wxEventTypeTag<Event>& type, std::vector<int> commands,
                                  std::function<void(int, Event&)> handle) {
    if (commands.empty()) return;
    std::ranges::sort(commands);
    // Moved commands lie below the others as wx ids.
    std::vector<int> ids(commands.size());
    std::ranges::transform(commands, ids.begin(), platform::gui::WxIdFromCommand);
    const auto [first, last] = std::ranges::minmax(ids);
    Bind(
        type,
        [commands = std::move(commands), handle = std::move(handle)](Event& event) {
            const int command = platform::gui::CommandFromWxId(event.GetId());
            if (std::ranges::binary_search(commands, command)) {
                handle(command, event);
            } else {
                event.Skip();
            }
        },
        first, last);
}

// Every command of the message table goes to the commands, and every item
// with an update handler takes its state from them. The flight-log commands
// keep the bindings that come with their save dialog. Each kind is one
// binding over the range of its ids, which passes on the ids it does not
// hold: a binding per command made the frame's event search walk every one
// of them for each window's update event, each time the program went idle.
void CMainFrame::BindCommands() {
    services_ = std::make_unique<WxFrameServices>(*this);
    tasks_ = std::make_unique<ProgramFrameTasks>(settings_.nav.task, settings_.core.units,
                                                 objects_.texts, settings_.tasks,
                                                 objects_.waypoints.nav.waypoints);
    commands_ = std::make_unique<FrameCommands>(services_->Services(*tasks_), store_, settings_);
    std::vector<int> executed;
    std::vector<int> updated;
    for (const MessageTableEntry& entry : kFrameMessageTable) {
        const int command = static_cast<int>(entry.id);
        if (entry.kind == EntryKind::kCommand) {
            if (command != cmd::kStartLog && command != cmd::kReplayFlight &&
                command != cmd::kDeclareTask) {
                executed.push_back(command);
            }
        } else if (entry.kind == EntryKind::kUpdate) {
            updated.push_back(command);
        }
    }
    BindCommandRange<wxCommandEvent>(
        wxEVT_MENU, std::move(executed),
        [this](int command, wxCommandEvent&) { commands_->Execute(command); });
    BindCommandRange<wxUpdateUIEvent>(wxEVT_UPDATE_UI, std::move(updated),
                                      [this](int command, wxUpdateUIEvent& event) {
                                          const UiState state = commands_->Update(command);
                                          event.Enable(state.enabled);
                                          if (event.IsCheckable()) event.Check(state.checked);
                                      });
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            ShowAboutBox(this, settings_.strings, recorder_.loggers.LoggerType(), portrait_);
        },
        platform::gui::WxIdFromCommand(kAbout));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, platform::gui::WxIdFromCommand(kExit));
    // A declaration chooses its task in the task editor (a cancel keeps the
    // flown task) and is confirmed in its own dialog.
    declarationDialogs_ = {[this](int /*mode*/) {
                               commands_->declareMode = 1;
                               const int result = commands_->SelectTask(false);
                               commands_->declareMode = 0;
                               return result;
                           },
                           [this] { return ConfirmDeclaration(this); }};
}

void CMainFrame::InsertResimplifyItem() {
    wxMenu* first = GetSubMenuAt(0);
    if (first == nullptr) return;
    const auto position = std::min<std::size_t>(kResimplifyMenuPosition, first->GetMenuItemCount());
    first->Insert(position, platform::gui::WxIdFromCommand(kCommandResimplifyMap),
                  settings_.strings.Text(kIdsResimplifyMap));
}

wxMenu* CMainFrame::GetSubMenuAt(int index) const {
    const wxMenuBar* menus = GetMenuBar();
    if (menus == nullptr || index < 0 || static_cast<std::size_t>(index) >= menus->GetMenuCount()) {
        return nullptr;
    }
    return menus->GetMenu(static_cast<std::size_t>(index));
}

NavDisplayArea CMainFrame::NavArea() const {
    const wxSize client = splitter_ != nullptr ? splitter_->GetClientSize() : GetClientSize();
    return {portrait_, client.y, client.x, posViewHeight, posViewWidth};
}

void CMainFrame::ApplyNavLayout(const NavDisplayLayout& layout) {
    store_.WriteSignedInt("Settings", "lastNavDisplaySetting", layout.stored);
    navDisplay_ = layout.state;
    positionLayoutWord = layout.layoutWord;
    if (layout.origins) rowOrigins = *layout.origins;
    fieldRows = FieldRowsFor(rowOrigins);
    if (splitter_ != nullptr) splitter_->SetPaneLengths(layout.mapLength, layout.positionLength);
    mapDocument_.Redraw().Invalidate();
    if (posView != nullptr) {
        posView->SetRowOrigins({rowOrigins.upper, rowOrigins.lower}, positionLayoutWord);
        posView->Refresh();
    }
}

void CMainFrame::RestoreNavDisplay(int fromCommand) {
    assert(platform::OnUiThread());
    ApplyNavLayout(RestoreNavLayout(NavArea(), navDisplay_, fromCommand != 0));
}

void CMainFrame::ShowPopup(const std::wstring& text, int contentKind) {
    assert(platform::OnUiThread());
    if (popupText_ == nullptr) return;
    popupText_->SetValue(text);
    FitPopupToText(*popupText_);
    popupText_->Show();
    popupContentKind = contentKind;
}

void CMainFrame::HidePopup() {
    assert(platform::OnUiThread());
    if (popupText_ != nullptr) popupText_->Hide();
    popupContentKind = 0;
}

void CMainFrame::SaveNavDisplay() {
    assert(platform::OnUiThread());
    const bool shown = popupText_ != nullptr && popupText_->IsShown();
    wxTextCtrl* mapNotes = mapView_ != nullptr ? &mapView_->NotesWindow() : nullptr;
    if (popupText_ != nullptr && popupText_ != mapNotes && mapNotes != nullptr) {
        mapNotes->SetValue(popupText_->GetValue());
    }
    if (popupText_ != nullptr) popupText_->Hide();
    if (mapNotes != nullptr) popupText_ = mapNotes;
    ApplyNavLayout(SaveNavLayout(NavArea(), navDisplay_));
    if (popupText_ != nullptr) popupText_->Show(shown);
}

void CMainFrame::OnSwitchNavDisplay() {
    assert(platform::OnUiThread());
    if (navDisplay_ != kNavAlternate) {
        const bool shown = popupText_ != nullptr && popupText_->IsShown();
        wxTextCtrl* pageNotes = posView != nullptr ? &posView->NotesWindow() : nullptr;
        if (popupText_ != nullptr && popupText_ != pageNotes && pageNotes != nullptr) {
            pageNotes->SetValue(popupText_->GetValue());
            popupText_->Hide();
        }
        RestoreNavDisplay(1);
        if (pageNotes != nullptr) popupText_ = pageNotes;
        if (popupText_ != nullptr) popupText_->Show(shown);
    } else {
        SaveNavDisplay();
    }
    if (services_ == nullptr) return;
    services_->LayoutButtons();
    // The profile view of the page draws the drift, or the course without it.
    if (navDisplay_ != kNavFullMap && services_->Mode() == kPageProfileMode) {
        if (objects_.glide.drift.valid.load() != 0) {
            platform::PostWindowMessage(platform::kPosViewWindow, platform::WM_USER_MAPNEWFIX, 1,
                                        0);
        } else {
            const auto course =
                static_cast<float>(objects_.board.Current()->trackDeg * std::numbers::pi / 180.0);
            platform::PostWindowMessage(
                platform::kPosViewWindow, platform::WM_USER_MAPNEWFIX, 0,
                static_cast<std::intptr_t>(std::bit_cast<std::uint32_t>(course)));
        }
    }
}

void CMainFrame::SetLoggerToNmeaMode(const recorder::LoggerLibraries& loggers, gps::GpsPort& port) {
    if (!loggers.LoggerBound() || !port.IsOpen() || (loggers.LoggerType() & 0xFF) != 4) {
        return;
    }
    port.WriteGpsPortByte(0x03);
    std::this_thread::sleep_for(5000ms);
    for (const char c : std::string_view("NMEA\r"))
        port.WriteGpsPortByte(static_cast<std::uint8_t>(c));
}

void CMainFrame::SetMapCommands(std::unique_ptr<MapCommandTarget> target) {
    assert(platform::OnUiThread());
    mapCommands_ = target != nullptr ? std::move(target) : std::make_unique<MapCommandTarget>();
}

bool CMainFrame::TryBefore(wxEvent& event) {
    // A command queued before the close (the flight log's start that
    // start-up posts) would reopen what the close has just closed.
    if (closing_ && event.GetEventType() == wxEVT_MENU) return true;
    return wxFrame::TryBefore(event);
}

std::intptr_t CMainFrame::OnWindowMessage(const platform::WindowMessage& message) {
    assert(platform::OnUiThread());
    switch (message.message) {
        case WM_APP_RAISEFRAME:
            Show();
            Iconize(false);
            Raise();
            return 1;
        case platform::WM_COMMAND: {
            // A command posted as if chosen from the menu.
            wxCommandEvent command(
                wxEVT_MENU, platform::gui::WxIdFromCommand(static_cast<int>(message.wParam)));
            command.SetEventObject(this);
            GetEventHandler()->QueueEvent(command.Clone());
            return 0;
        }
        default:
            return commands_ != nullptr ? commands_->OnMessage(message) : 0;
    }
}

void CMainFrame::OnCharHook(wxKeyEvent& event) {
    const bool popupShown = popupText_ != nullptr && popupText_->IsShown();
    switch (event.GetKeyCode()) {
        case WXK_UP:
        case WXK_DOWN:
            if (popupShown) {
                popupText_->ScrollLines(event.GetKeyCode() == WXK_UP ? -2 : 2);
            } else {
                PostMapKey(event.GetKeyCode() == WXK_UP ? kVkUp : kVkDown);
            }
            break;
        case WXK_LEFT:
            PostMapKey(kVkLeft);
            break;
        case WXK_RIGHT:
            PostMapKey(kVkRight);
            break;
        default:
            break;
    }
    event.Skip();
}

void CMainFrame::OnClose(wxCloseEvent& /*event*/) {
    assert(platform::OnUiThread());
    if (closing_) return;
    closing_ = true;
    {
        // What the workers save as they stop goes to the disk in one write
        // of the settings file, not one for each value.
        const platform::SettingsStore::Batch saved(store_);
        StopWorkers();
    }
    if (closeListener_) closeListener_();
    Destroy();
}

// The close, in this order: the flight log, the reachable outline, the map
// reader and timer, a replay, the GPS port, the waits for the map reader and
// the replay, the contest worker, the fix-processing thread, the FLARM
// library's threads, the sound capture, and the wind estimator's settings.
void CMainFrame::StopWorkers() {
    // Workers waiting for this thread are let go from here on.
    platform::SetProgramStopping(true);
    if (objects_.log.IsOpen()) recorder::CloseFlightLog(objects_.log, ShowLogBox);

    map::CGPSmapView* mapView = mapView_;
    if (mapView != nullptr) {
        mapView->ReachableOutline().StopThread(10);
        mapView->KillMapTimer();
    }
    mapDocument_.StopMapRead();
    recorder::Replay& replay = recorder_.replay;
    replay.MarkClosing(replay.Stop());
    if (port_.IsOpen()) port_.CloseGpsPort();

    // A replay clears its closing flag when it ends.
    WaitWhileBusy(
        [&document = mapDocument_, &replay] { return replay.Closing() || !document.MapReadDone(); },
        20s, 30ms);
    replay.Join();
    nav::StopOlcThreadsAndWait(objects_.waypoints.nav.olc, 20000);
    objects_.thread.Stop(20000);
    if (FlarmPresent() && flarm_ != nullptr && flarm_->entryPoints.terminateThreads != nullptr) {
        flarm_->entryPoints.terminateThreads(nullptr);
    }
    recorder::CWaveRecorder& capture = recorder_.engineNoise.Recorder();
    if (capture.IsOpen()) capture.Close(150);
    glide::SaveWindEstimatorSettings(objects_.glide.wind, store_);
}

void CMainFrame::OnDestroyWindow(wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == this) {
        registration_.Reset();
    }
    event.Skip();
}

}  // namespace frame
