/*
 * Routes the main frame's menu commands, menu-state queries and worker-thread messages to the map,
 * task, glide, recorder, port and dialog services held in s_, and persists changed choices through
 * settings_. Execute handles commands, Update reports each command's menu state, and OnMessage
 * handles posted messages, sending WM_COMMAND back into Execute. Dialog commands open a ModalScope
 * around the dialog so the shared modal flag stays set while it is open, then re-read service
 * state and request redraws. Commands may post further messages instead of calling directly, so
 * some follow-up work runs after the handler returns.
 */
#include "frame/frame_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gps/gps_port.h"
#include "map/map_timer_duties.h"
#include "map/map_view.h"
#include "map/map_view_rules.h"
#include "map/settings_values.h"
#include "nav/destination_queue.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/sys_error.h"
#include "platform/ui_post.h"
#include "resources/ids/strings.h"
#include "resources/ids/strings_files.h"
#include "resources/ids/strings_frame.h"
#include "resources/ids/strings_recorder.h"
#include "texts/display_units.h"

namespace frame {
namespace {

using ids::kIdsFileCannotBeOpened;
using ids::kIdsWaypointFileCaption;
using ids::kIdsFileTypeCaption;
using ids::kIdsBinaryMapText;
using ids::kIdsSystemErrorCaption;
using ids::kIdsHideOverlay;
using ids::kIdsShowOverlay;
using ids::kIdsAltitudeGain;
using ids::kIdsGpsLost;
using ids::kIdsGpsBack;

// Style for every error box here: stop icon, kept above other windows.
constexpr unsigned kErrorBox = platform::mb::kIconHand | platform::mb::kTopmost;

// Two accepted position marks must be at least this many clock seconds apart.
constexpr int kMarkDebounceSeconds = 3;
// After a system error box, further system errors within this many seconds are dropped.
constexpr int kSystemErrorQuietSeconds = 300;
// Upper bound on waiting for the port reader to stop after a close; the 1000 ms sleep before it
// does not count.
constexpr int kReopenWaitSeconds = 5;
constexpr int kReopenCloseSleepMs = 1000;
constexpr int kReopenRoundSleepMs = 10;
constexpr int kLoaderPollMs = 100;
constexpr double kEarthRadiusKm = 6371.0;
constexpr double kSimplifySecond = 0.0078480616;
constexpr int kPopupAltitudeGain = 4;
// Sent as wParam to the position view for the two task-point tap commands.
constexpr std::uintptr_t kTapPassed = 19;
constexpr std::uintptr_t kTapSkipped = 15;

// Glide-mode button pictures.
constexpr int kPictureFixed = map::kGlideReplayRunning;

// Formats at most 127 wide characters; swprintf returns a negative count when the text does not
// fit or formatting fails, and that case yields an empty string instead of a cut-off one.
template <typename... Args>
std::wstring Format(const wchar_t* format, Args... args) {
    wchar_t buffer[128];
    const int n = std::swprintf(buffer, std::size(buffer), format, args...);
    return n < 0 ? std::wstring() : std::wstring(buffer, static_cast<std::size_t>(n));
}

}  // namespace

// Pairs each window event, command id, menu-update id or custom message with the name of its
// handler; the same handler name can appear for several update ids, as OnUpdateMapCommands does
// for five of them.
const std::array<MessageTableEntry, kMessageTableSize> kFrameMessageTable{{
    {EntryKind::kWindow, 0, "OnCreate"},
    {EntryKind::kCommand, cmd::kPortSettings, "OnPortSettings"},
    {EntryKind::kCommand, cmd::kOptions, "OnOptions"},
    {EntryKind::kCommand, cmd::kOpenWaypointFile, "OnOpenWaypointFile"},
    {EntryKind::kCommand, cmd::kTaskDialogMode1, "OnTaskDialogMode1"},
    {EntryKind::kCommand, cmd::kTaskDialogMode0, "OnTaskDialogMode0"},
    {EntryKind::kCommand, cmd::kLoadMap, "OnLoadMap"},
    {EntryKind::kCommand, cmd::kCenterOnFix, "OnCenterOnFix"},
    {EntryKind::kCommand, cmd::kZoomIn, "OnZoomIn"},
    {EntryKind::kCommand, cmd::kZoomOut, "OnZoomOut"},
    {EntryKind::kCommand, cmd::kShiftMap, "OnShiftMap"},
    {EntryKind::kCommand, cmd::kMarkPosition, "OnMarkPosition"},
    {EntryKind::kCommand, cmd::kToggleZoomedMap, "OnToggleZoomedMap"},
    {EntryKind::kCommand, cmd::kReopenPort, "OnReopenPort"},
    {EntryKind::kCommand, cmd::kNewMapPoint, "OnNewWaypoint32800"},
    {EntryKind::kCommand, cmd::kNewWaypoint, "OnNewWaypoint32801"},
    {EntryKind::kCommand, cmd::kSelectTask, "OnSelectTask"},
    {EntryKind::kCommand, cmd::kConvertMapRecords, "OnConvertMapRecords"},
    {EntryKind::kWindow, 0, "OnDestroy"},
    {EntryKind::kCommand, cmd::kReplayFlight, "OnReplayFlight"},
    {EntryKind::kCommand, cmd::kStopReplay, "OnStopReplay"},
    {EntryKind::kWindow, 0, "OnClose"},
    {EntryKind::kCommand, cmd::kDeclareTask, "OnDeclareTask"},
    {EntryKind::kCommand, cmd::kSwitchNavDisplay, "OnSwitchNavDisplay"},
    {EntryKind::kCommand, cmd::kSaveTaskFile, "OnSaveTaskFile"},
    {EntryKind::kCommand, cmd::kLoadTaskFile, "OnLoadTaskFile"},
    {EntryKind::kCommand, cmd::kGlideSettings, "OnGlideSettings"},
    {EntryKind::kCommand, cmd::kExportBinaryMap, "OnExportBinaryMap"},
    {EntryKind::kWindow, 0, "OnMove"},
    {EntryKind::kWindow, 0, "OnKillFocus"},
    {EntryKind::kWindow, 0, "OnSetFocus"},
    {EntryKind::kCommand, cmd::kStartLog, "OnStartLog"},
    {EntryKind::kCommand, cmd::kRestartTimer, "OnRestartTimer"},
    {EntryKind::kCommand, cmd::kNextWaypoint, "OnNextWaypoint"},
    {EntryKind::kCommand, cmd::kPreviousWaypoint, "OnPreviousWaypoint"},
    {EntryKind::kCommand, cmd::kWindDialog, "OnWindDialog"},
    {EntryKind::kCommand, cmd::kNothing, "OnCommand32826"},
    {EntryKind::kCommand, cmd::kHelp, "OnHelp"},
    {EntryKind::kCommand, cmd::kToggleUsePolar, "OnToggleUsePolar"},
    {EntryKind::kCommand, cmd::kElevationModel, "OnElevationModel"},
    {EntryKind::kCommand, cmd::kExportBitmap, "OnExportBitmap"},
    {EntryKind::kUpdate, cmd::kExportBitmap, "OnUpdateMapCommands"},
    {EntryKind::kMessage, msg::kReplayFinished, "OnReplayFinished"},
    {EntryKind::kMessage, msg::kHidePopup, "OnHidePopup"},
    {EntryKind::kCommand, cmd::kSensorBox, "OnCommand32819"},
    {EntryKind::kMessage, msg::kTeamCode, "OnTeamCode"},
    {EntryKind::kCommand, cmd::kRescaleMap, "OnRescaleMapElements"},
    {EntryKind::kUpdate, cmd::kRescaleMap, "OnUpdateMapCommands"},
    {EntryKind::kMessage, msg::kWaypointsLoaded, "OnWaypointsLoaded"},
    {EntryKind::kUpdate, cmd::kToggleUsePolar, "OnUpdateUsePolar"},
    {EntryKind::kUpdate, cmd::kNewWaypoint, "OnUpdateFixCommands"},
    {EntryKind::kUpdate, cmd::kTaskDialogMode1, "OnUpdateFixCommands"},
    {EntryKind::kUpdate, cmd::kTaskDialogMode0, "OnUpdateFixCommands"},
    {EntryKind::kUpdate, cmd::kExportBinaryMap, "OnUpdateMapCommands"},
    {EntryKind::kUpdate, cmd::kConvertMapRecords, "OnUpdateMapCommands"},
    {EntryKind::kUpdate, cmd::kNewMapPoint, "OnUpdateMapCommands"},
    {EntryKind::kUpdate, cmd::kMarkPosition, "OnUpdateMarkPosition"},
    {EntryKind::kMessage, msg::kSensorBox, "OnSensorBoxMessage"},
    {EntryKind::kMessage, msg::kAppMessage8, "OnAppMessage8"},
    {EntryKind::kMessage, msg::kSystemError, "OnShowSystemError"},
    {EntryKind::kMessage, msg::kRedrawMapBuffer, "OnRedrawMapBuffer"},
    {EntryKind::kMessage, msg::kPlaySound, "OnPlaySound"},
    {EntryKind::kMessage, msg::kAltitudeOffset, "OnAltitudeOffset"},
    {EntryKind::kMessage, msg::kWindEstimate, "OnWindEstimate"},
    {EntryKind::kMessage, msg::kAutodetectUpdate, "OnAutodetectUpdate"},
    {EntryKind::kMessage, msg::kWaveInData, "OnWaveInData"},
    {EntryKind::kCommand, cmd::kOverlay, "OnCommand32830"},
    {EntryKind::kCommand, cmd::kOverlayFile, "OnOverlayFile"},
    {EntryKind::kUpdate, cmd::kOverlay, "OnUpdateCommand32830"},
    {EntryKind::kCommand, cmd::kTaskPointTap19, "OnTaskPointTap19"},
    {EntryKind::kUpdate, cmd::kTaskPointTap19, "OnUpdateTaskPointTap19"},
    {EntryKind::kCommand, cmd::kTaskPointTap15, "OnTaskPointTap15"},
    {EntryKind::kUpdate, cmd::kTaskPointTap15, "OnUpdateTaskPointTap15"},
    {EntryKind::kCommand, cmd::kInsertIntoTask, "OnInsertIntoTask"},
    {EntryKind::kUpdate, cmd::kInsertIntoTask, "OnUpdateInsertIntoTask"},
}};

std::wstring FormatElapsed(double hours, bool inMinutes) {
    if (!inMinutes) return Format(L"%04.2fh", hours);
    // Rounded to whole minutes first, so 0.9999 h reads 1h00, never 0h60.
    const long total = std::lround(std::max(hours, 0.0) * 60.0);
    return Format(L"%2ldh%02ld", total / 60, total % 60);
}

// Wraps only at the ends instead of taking a modulus: with highest 3, stepping +1 from 3 gives 0
// and stepping -1 from 0 gives 3.
int StepQueueIndex(int current, int highest, int delta) {
    int next = current + delta;
    if (next > highest) next = 0;
    if (next < 0) next = highest;
    return next;
}

// Marks a command's modal dialog for its lifetime (the views ignore taps
// meanwhile).
class FrameCommands::ModalScope {
  public:
    // Sets the flag on construction and clears it on destruction, so early returns and exceptions
    // inside the dialog also clear it; copying is deleted so the flag is cleared once per scope.
    explicit ModalScope(FrameCommands& owner) : owner_(owner) { owner_.SetModal(1); }
    ~ModalScope() { owner_.SetModal(0); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

  private:
    FrameCommands& owner_;
};

// Keeps references to the settings store and the frame's fixed values, so both must outlive this
// object.
FrameCommands::FrameCommands(FrameServices services, platform::SettingsStore& settings,
                             const FrameSettings& values)
    : s_(services), settings_(settings), values_(values) {}

void FrameCommands::SetModal(int open) {
    modalDialogOpen_ = open;
}

// Returns false only for ids it does not know, leaving them to the caller; kNothing and kSensorBox
// are consumed with no action.
bool FrameCommands::Execute(int command) {
    switch (command) {
        case cmd::kPortSettings: OnPortSettings(); break;
        case cmd::kOptions: OnOptions(); break;
        case cmd::kOpenWaypointFile: OnOpenWaypointFile(); break;
        case cmd::kTaskDialogMode1: OnTaskDialog(1); break;
        case cmd::kTaskDialogMode0: OnTaskDialog(0); break;
        case cmd::kLoadMap: OnLoadMap(); break;
        case cmd::kCenterOnFix: s_.map.CenterOnFix(); break;
        case cmd::kZoomIn: s_.map.ZoomMap(true); break;
        case cmd::kZoomOut: s_.map.ZoomMap(false); break;
        case cmd::kShiftMap: s_.map.SetMapRotation(-1.0); break;
        case cmd::kMarkPosition: OnMarkPosition(); break;
        case cmd::kToggleZoomedMap: s_.map.ToggleZoomedMap(); break;
        case cmd::kReopenPort: ReopenGpsPort(); break;
        case cmd::kNewMapPoint: OnNewMapPoint(); break;
        case cmd::kNewWaypoint: OnNewWaypoint(); break;
        case cmd::kSelectTask: SelectTask(true); break;
        case cmd::kConvertMapRecords: s_.map.ConvertMapRecords(); break;
        case cmd::kReplayFlight: s_.recorder.ReplayFlight(); break;
        case cmd::kStopReplay: OnStopReplay(); break;
        case cmd::kDeclareTask: s_.recorder.DeclareTask(); break;
        case cmd::kSwitchNavDisplay: s_.window.SwitchNavDisplay(); break;
        case cmd::kSaveTaskFile: OnSaveTaskFile(); break;
        case cmd::kLoadTaskFile: OnLoadTaskFile(); break;
        case cmd::kGlideSettings: OnGlideSettings(); break;
        case cmd::kExportBinaryMap: s_.map.ExportBinaryMap(); break;
        case cmd::kStartLog: s_.recorder.StartLog(); break;
        case cmd::kRestartTimer: OnRestartTimer(); break;
        case cmd::kNextWaypoint: OnStepWaypoint(+1); break;
        case cmd::kPreviousWaypoint: OnStepWaypoint(-1); break;
        case cmd::kWindDialog: OnWindDialog(); break;
        case cmd::kNothing: break;
        case cmd::kHelp: {
            const ModalScope modal(*this);
            s_.window.ShowHelp();
            break;
        }
        case cmd::kToggleUsePolar: OnToggleUsePolar(); break;
        case cmd::kElevationModel: s_.map.ChooseElevationModel(); break;
        case cmd::kExportBitmap: s_.map.ExportBitmap(); break;
        case cmd::kSensorBox: break;
        case cmd::kRescaleMap: OnRescaleMap(); break;
        case cmd::kOverlay: OnOverlay(); break;
        case cmd::kOverlayFile: s_.map.ChooseOverlayFile(); break;
        case cmd::kTaskPointTap19:
        case cmd::kTaskPointTap15: OnTaskPointTap(command); break;
        case cmd::kInsertIntoTask:
            OnInsertIntoTask();
            break;
        default: return false;
    }
    return true;
}

// The first member follows whether the needed data is ready; the second is set only for the polar
// toggle, and only when a polar is both available and in use. Unlisted ids get a value-initialised
// state.
UiState FrameCommands::Update(int command) const {
    switch (command) {
        case cmd::kExportBitmap:
        case cmd::kRescaleMap:
        case cmd::kExportBinaryMap:
        case cmd::kConvertMapRecords:
        case cmd::kNewMapPoint:
            return {s_.map.Ready(), false};
        case cmd::kMarkPosition:
            return {s_.map.Ready() && s_.tasks.LoaderIdle(), false};
        case cmd::kNewWaypoint:
        case cmd::kTaskDialogMode1:
        case cmd::kTaskDialogMode0:
            return {s_.tasks.WaypointFileOpen() && s_.tasks.LoaderIdle(), false};
        case cmd::kToggleUsePolar: {
            const bool available = s_.glide.PolarAvailable();
            return {available, available && s_.glide.UsePolar()};
        }
        case cmd::kOverlay:
            return {s_.map.OverlayHasElements(), false};
        case cmd::kTaskPointTap19:
        case cmd::kTaskPointTap15:
            return {TapEnabled(command), false};
        case cmd::kInsertIntoTask:
            return {s_.tasks.SelectedWaypointInsertable(), false};
        default:
            return {};
    }
}

// --- Dialog commands.

void FrameCommands::OnPortSettings() {
    // Starts from the settings in force, not the stored ones, so the dialog opens on what the port
    // is using.
    PortDialogValues values = s_.port.InForce();
    // With the receive-flag input the dialog shows the stored flag, which
    // that input switches off while it runs.
    if (values.nmeaCode == 3) {
        values.useRxFlag = static_cast<int>(settings_.GetInt("NMEA", "UseRxFlag", 0));
    }
    bool changed = false;
    {
        ModalScope modal(*this);
        changed = s_.dialogs.PortSettings(values);
    }
    if (changed) {
        // Written only when the dialog reports a change; a cancelled dialog leaves the store and
        // the port untouched.
        settings_.WriteInt("NMEA", "CheckMsgLength", 1);
        settings_.WriteSignedInt("NMEA", "UseRxFlag", values.useRxFlag);
        PortDialogValues inForce = values;
        // The store keeps the user's receive-flag choice, but with input code 3 the port is always
        // run with the flag off.
        if (values.nmeaCode == 3) inForce.useRxFlag = 0;
        settings_.WriteSignedInt("NMEA", "NMEA_code", values.nmeaCode);
        settings_.WriteString("NMEA", "Baud_RateStr", std::wstring_view(values.baudText));
        settings_.WriteString("NMEA", "Port", std::wstring_view(values.port));
        s_.port.SetInForce(inForce);
        ReopenGpsPort();
    }
    // Redraw is requested even when nothing changed, to repaint what the dialog covered.
    s_.map.RequestRedraw();
}

void FrameCommands::OnOptions() {
    // Values are captured before the dialog so the effects of the user's changes can be detected
    // afterwards.
    const bool alarmCheck = s_.glide.AlarmZoneCheck();
    const float alarmMargin = s_.glide.AlarmZoneMargin();
    const int logInterval = s_.glide.LogInterval();
    const bool flarm = s_.recorder.FlarmBound();
    const int climbDisplay = flarm ? s_.recorder.FlarmClimbDisplay() : 0;
    {
        ModalScope modal(*this);
        s_.dialogs.Options(lastOptionsPage);
    }
    s_.glide.SetMacCreadyText();
    s_.position.Redraw();
    const bool alarmNow = s_.glide.AlarmZoneCheck();
    if (alarmNow != alarmCheck || (alarmNow && s_.glide.AlarmZoneMargin() != alarmMargin)) {
        s_.map.InvalidateDrawing(false);
    }
    s_.map.RequestRedraw();
    // Logging starts only when the interval moves from 0 to 1 or more with no log open; the
    // command is posted, so it runs after this handler returns.
    if (!s_.log.IsOpen() && logInterval == 0 && s_.glide.LogInterval() >= 1) {
        s_.window.Post(platform::kMainFrameWindow, platform::WM_COMMAND, cmd::kStartLog, 0);
    }
    if (flarm) {
        const int climbNow = s_.recorder.FlarmClimbDisplay();
        // The FLARM climb-display line goes only into an open log of format 1, and only when that
        // setting flipped in the dialog.
        if (climbNow != climbDisplay && s_.log.IsOpen() && s_.log.Format() == 1) {
            s_.log.AppendLine(climbNow != 0 ? "LXKV FLARM CLIMB RATE DISPLAY ENABLED\r\n"
                                            : "LXKV FLARM CLIMB RATE DISPLAY DISABLED\r\n");
        }
    }
}

void FrameCommands::OnOpenWaypointFile() {
    // A running loader is told to abort and polled every 100 ms with no time limit; the abort flag
    // is cleared afterwards so the next load is not cancelled at once.
    if (!s_.tasks.LoaderIdle()) {
        s_.tasks.SetLoaderAbort(true);
        while (!s_.tasks.LoaderIdle()) s_.clock.SleepMs(kLoaderPollMs);
        s_.tasks.SetLoaderAbort(false);
    }
    bool open = false;
    {
        ModalScope modal(*this);
        open = s_.tasks.OpenWaypointFile();
    }
    if (!open) {
        s_.boxes.Show(values_.strings.Text(kIdsFileCannotBeOpened),
                      values_.strings.Text(kIdsWaypointFileCaption), kErrorBox);
    }
    // The name is stored even when opening failed, so the store follows whatever name the task
    // service now reports.
    settings_.WriteString("Settings", "WaypointFile",
                          std::wstring_view(s_.tasks.WaypointFileName()));
    s_.map.RequestRedraw();
}

void FrameCommands::OnTaskDialog(int mode) {
    // Mode 1 needs a GPS fix; without one only a redraw is requested.
    if (mode == 1 && !s_.clock.HaveFix()) {
        s_.map.RequestRedraw();
        return;
    }
    if (s_.tasks.EnsureWaypointFileOpen()) {
        const int elementsBefore = s_.map.WaypointElementCount();
        {
            ModalScope modal(*this);
            s_.dialogs.TaskList(mode);
        }
        // Only mode 0 compares waypoint element counts, rebuilding the drawing when the dialog
        // added or removed elements.
        if (mode == 0 && s_.map.WaypointElementCount() != elementsBefore) {
            s_.map.InvalidateDrawing(true);
        }
        s_.glide.ClearDestinationReached();
        s_.glide.RequestNavigationValues();
    }
    s_.map.RequestRedraw();
}

void FrameCommands::OnNewMapPoint() {
    if (!s_.map.Ready()) return;
    // Map points cannot be added to a binary map, so an error box is shown and nothing else
    // changes.
    if (s_.map.BinaryMapLoaded()) {
        s_.boxes.Show(values_.strings.Text(kIdsBinaryMapText),
                      values_.strings.Text(kIdsFileTypeCaption), kErrorBox);
        return;
    }
    // Relayout is flagged and the map is awaited before the dialog edits map elements.
    s_.map.SetRelayout(true);
    s_.map.WaitForMapReady(true, true);
    {
        ModalScope modal(*this);
        s_.dialogs.NewWaypoint(true);
    }
    s_.map.InvalidateDrawing(true);
    s_.map.RequestRedraw();
}

void FrameCommands::OnNewWaypoint() {
    if (s_.tasks.EnsureWaypointFileOpen()) {
        int added = -1;
        {
            ModalScope modal(*this);
            added = s_.dialogs.NewWaypoint(false);
        }
        // A negative result means no waypoint was added, so the drawing is kept.
        if (added >= 0) s_.map.InvalidateDrawing(true);
    }
    s_.map.RequestRedraw();
}

void FrameCommands::OnWindDialog() {
    {
        ModalScope modal(*this);
        s_.dialogs.Wind();
    }
    s_.glide.RequestNavigationValues();
    s_.map.RecomputeReachableOutline();
    s_.map.RequestRedraw();
}

void FrameCommands::OnGlideSettings() {
    // Marked valid before the dialog, so only what the dialog itself invalidates is redrawn later.
    s_.map.MarkDrawingValid();
    {
        ModalScope modal(*this);
        s_.dialogs.GlideSettings(autodetectNumbered);
    }
    s_.glide.RequestNavigationValues();
    // While the button shows kPictureFixed it is left alone; otherwise it is updated to match the
    // new polar and speed settings.
    if (s_.map.GlideModeImage() != kPictureFixed) {
        s_.map.SetGlideModeImage(GlideModePicture());
        s_.map.RedrawGlideModeButton();
    }
    s_.map.RequestRedraw();
}

std::intptr_t FrameCommands::OnTeamCode() {
    {
        ModalScope modal(*this);
        s_.dialogs.TeamCode(s_.clock.HaveFix());
    }
    s_.glide.ClearDestinationReached();
    s_.glide.RequestNavigationValues();
    s_.map.RequestRedraw();
    return 0;
}

int FrameCommands::SelectTask(bool clearOnCancel) {
    // Display mode 3 skips the editor and returns 2 without touching the modal flag.
    if (s_.map.DisplayMode() == 3) return 2;
    const bool navigationBefore = s_.tasks.NavigationActive();
    // Set and cleared by hand rather than through ModalScope; the clear happens after the map has
    // been rendered.
    SetModal(1);
    const int result = s_.dialogs.TaskEditor(declareMode != 0);
    const bool ok = result == 1;
    if (ok && s_.tasks.EditedTaskValid()) {
        s_.tasks.ActivateEditedTask();
    } else if (clearOnCancel) {
        s_.tasks.CancelTaskSelection();
    }
    // The map is rebuilt when the editor confirmed with result 1 or when navigation was switched
    // on or off meanwhile; otherwise only the back buffer is re-rendered.
    RenderMapNow(ok || s_.tasks.NavigationActive() != navigationBefore);
    SetModal(0);
    return result;
}

// --- Queue stepping.

void FrameCommands::OnStepWaypoint(int delta) {
    // Nothing is done without a queue index, or while navigation shows the destination prompt, so
    // a pending prompt is not bypassed.
    if (s_.tasks.QueueIndex() < 0) return;
    if (s_.tasks.NavigationActive() && s_.tasks.Destination().PromptShown()) return;
    s_.glide.ClearDestinationReached();
    s_.glide.CopyToPrefix();
    const std::wstring name = s_.tasks.StepQueue(delta);
    s_.position.SetDestinationName(name);
    s_.glide.RequestNavigationValues();
    // The map view is told of the change only when the queue has more than one slot.
    if (s_.tasks.QueueHighest() > 0) {
        s_.window.Post(platform::kMapViewWindow, platform::WM_USER_DESTINATION_CHANGED, 2, 0);
    }
}

// --- Other commands.

void FrameCommands::OnLoadMap() {
    // Loading switches to display mode 0 first; relayout is held on only while the file loads.
    if (s_.map.DisplayMode() != 0) s_.map.SetDisplayMode(0);
    s_.map.SetRelayout(true);
    s_.map.LoadMapFile();
    s_.map.SetRelayout(false);
    s_.map.InvalidateDrawing(false);
    s_.map.RequestRedraw();
}

void FrameCommands::OnMarkPosition() {
    const std::int64_t now = s_.clock.NowSeconds();
    // Tried at t=100 and accepted, a tap at t=102 is ignored (2 < 3) and one at t=103 is accepted.
    // The time is stamped before the fix check, so a tap without a fix also starts the quiet
    // window.
    if (now - lastMarkTime_ < kMarkDebounceSeconds) return;
    lastMarkTime_ = now;
    if (!s_.clock.HaveFix()) return;
    s_.map.AppendFixMark();
}

void FrameCommands::ReopenGpsPort() {
    // A reopen runs the pending events while it waits; a reopen asked for
    // meanwhile would fight it for the exclusive port.
    if (reopening_) return;
    // Cleared only at the end, after the port is open again.
    reopening_ = true;
    if (s_.port.PortOpen()) {
        s_.port.ClosePort();
        // When the port was closed, no wait happens and it is simply opened.
        s_.clock.SleepMs(kReopenCloseSleepMs);
        const std::int64_t until = s_.clock.NowSeconds() + kReopenWaitSeconds;
        // Pending events keep being handled every 10 ms while the reader shuts down, for at most 5
        // s after the sleep.
        while (s_.port.ReaderRunning() && s_.clock.NowSeconds() < until) {
            s_.port.DispatchPending();
            s_.clock.SleepMs(kReopenRoundSleepMs);
        }
    }
    // Opened and beeped whether or not the reader stopped within the wait.
    s_.port.OpenPort();
    s_.port.Beep();
    reopening_ = false;
}

int FrameCommands::GlideModePicture() const {
    return map::GlideModePicture(s_.glide.UsePolar(), s_.glide.ConstantGlideSpeed());
}

void FrameCommands::OnStopReplay() {
    s_.recorder.StopReplay();
    s_.map.SetGlideModeImage(GlideModePicture());
    s_.map.RedrawGlideModeButton();
}

void FrameCommands::OnToggleUsePolar() {
    if (!s_.glide.PolarAvailable()) return;
    const bool on = !s_.glide.UsePolar();
    s_.glide.SetUsePolar(on);
    // Read before the toggle, so both the picture update and the button redraw follow the state
    // before this call.
    const bool fixedPicture = s_.map.GlideModeImage() == kPictureFixed;
    // Switching the polar off resets the best-glide value.
    if (!on) s_.glide.ResetBestGlide();
    if (!fixedPicture) s_.map.SetGlideModeImage(GlideModePicture());
    s_.glide.RequestNavigationValues();
    s_.map.RecomputeReachableOutline();
    settings_.WriteInt("Settings\\Polars", "UsePolar", on ? 1 : 0);
    if (!fixedPicture) s_.map.RedrawGlideModeButton();
    s_.glide.RecomputeSpeedToFlyText();
}

void FrameCommands::OnRescaleMap() {
    s_.map.SetRelayout(true);
    s_.map.WaitForMapReady(true, false);
    const double distanceKm = values_.map.map.Get().mapSimplifyDistance;
    // Dividing by the Earth radius turns the distance in km into an angle in radians, e.g. 6.371
    // km gives 0.001.
    s_.map.SimplifyElements(distanceKm / kEarthRadiusKm, kSimplifySecond);
    s_.map.SetRelayout(false);
    s_.map.InvalidateDrawing(false);
    s_.map.RequestRedraw();
}

void FrameCommands::OnRestartTimer() {
    // A negative start means the timer is not running, so there is nothing to restart.
    if (timer_.start < 0.0) return;
    timer_.start = timer_.mark = s_.clock.FixTimeHours();
    timer_.elapsed = 0.0;
    s_.glide.SetElapsedTimeText(FormatElapsed(timer_.elapsed, s_.glide.TimeInMinutes()));
    s_.position.Redraw();
}

std::wstring FrameCommands::FormatTimeToGo() {
    if (timer_.start < 0.0) return {};
    const double now = s_.clock.FixTimeHours();
    // Calls alternate: when mark equals start, mark moves to now and zero elapsed is shown; on the
    // next call mark returns to start and now minus start is shown.
    if (timer_.mark == timer_.start) {
        timer_.mark = now;
        timer_.elapsed = 0.0;
    } else {
        timer_.mark = timer_.start;
        timer_.elapsed = now - timer_.start;
    }
    std::wstring text = FormatElapsed(timer_.elapsed, s_.glide.TimeInMinutes());
    s_.glide.SetElapsedTimeText(text);
    return text;
}

void FrameCommands::OnOverlay() {
    const bool wasShown = overlayShown_;
    // The flag lives only in this object and starts from its initial value; the map is told the
    // new state right away.
    overlayShown_ = !overlayShown_;
    s_.map.ShowOverlay(overlayShown_);
    // The menu offers the opposite action: after hiding, the label reads "show", and after
    // showing, it reads "hide".
    s_.window.SetMenuLabel(cmd::kOverlay,
                           values_.strings.Text(wasShown ? kIdsShowOverlay : kIdsHideOverlay));
    s_.window.Post(platform::kMapViewWindow, platform::WM_APP_MAPREDRAW, 0, 1);
}

bool FrameCommands::TapEnabled(int command) const {
    // Both tap commands need active navigation and a current task.
    if (!s_.tasks.NavigationActive() || !s_.tasks.HasCurrentTask()) return false;
    if (command == cmd::kTaskPointTap19) {
        // The 19 tap also needs a tappable active point and a position-view mode other than 1.
        return s_.tasks.ActivePointTappable() && s_.position.Mode() != 1;
    }
    // The 15 tap needs a selected queue slot that holds no task point.
    return !s_.tasks.SelectedSlotHasTaskPoint();
}

// The selected queue slot's waypoint joins the flown task before its
// finish (or as its new finish, by the task settings) and becomes the
// destination.
void FrameCommands::OnInsertIntoTask() {
    if (!s_.tasks.SelectedWaypointInsertable()) return;
    s_.tasks.InsertSelectedWaypointIntoTask();
    RenderMapNow(true);
}

void FrameCommands::RenderMapNow(bool taskChanged) {
    // Invalidating first makes the back-buffer render rebuild the drawing rather than reuse it.
    if (taskChanged) s_.map.InvalidateDrawing(false);
    s_.map.RenderBackBuffer();
    s_.map.RequestRedraw();
}

void FrameCommands::OnTaskPointTap(int command) {
    if (!TapEnabled(command)) return;
    // Re-checks TapEnabled, since the command can arrive without the menu having been updated.
    s_.window.Post(platform::kPosViewWindow, platform::WM_APP_REPLAYTAP,
                   command == cmd::kTaskPointTap19 ? kTapPassed : kTapSkipped, 0);
}

void FrameCommands::OnSaveTaskFile() {
    if (!s_.tasks.TaskListEmpty()) ChooseAndUseTaskFile(true);
}

void FrameCommands::OnLoadTaskFile() {
    if (!s_.tasks.CurrentTaskAdopted()) ChooseAndUseTaskFile(false);
}

void FrameCommands::ChooseAndUseTaskFile(bool save) {
    // Defaults are an empty folder and the file name "ListOfTasks".
    const std::wstring folder = settings_.GetString("Options\\TaskFiles", "Directory", L"");
    const std::wstring file = settings_.GetString("Options\\TaskFiles", "file", L"ListOfTasks");
    std::optional<std::wstring> path;
    {
        ModalScope modal(*this);
        path = s_.dialogs.ChooseTaskFile(save, folder, file);
    }
    // A cancelled chooser changes nothing, not even the stored folder.
    if (!path) return;
    if (save)
        s_.tasks.SaveTaskFile(*path);
    else
        s_.tasks.LoadTaskFile(*path);
    // Stores the path up to and including its last '/'; a path with no '/' makes rfind return
    // npos, npos + 1 wraps to 0, and the stored folder is empty. The "file" key gets the full
    // path.
    settings_.WriteString("Options\\TaskFiles", "Directory",
                          std::wstring_view(path->substr(0, path->rfind(L'/') + 1)));
    settings_.WriteString("Options\\TaskFiles", "file", std::wstring_view(*path));
    s_.map.RequestRedraw();
}

// --- Worker messages.

std::intptr_t FrameCommands::OnMessage(const platform::WindowMessage& message) {
    // Return values differ by message: some handlers return 1 on handling, others always 0.
    switch (message.message) {
        case msg::kHidePopup: return OnHidePopup(message.wParam);
        case msg::kReplayFinished: s_.recorder.ReplayFinished(); return 0;
        // std::any_cast on a pointer gives null when the payload holds another type or nothing, so
        // the boxes are shown only when the loader attached them.
        case msg::kWaypointsLoaded:
            // The loader's reports on the file come with the message.
            if (const auto* reports =
                    std::any_cast<std::vector<platform::MessageBoxRequest>>(&message.payload))
                platform::ShowMessageBoxes(*reports);
            return OnWaypointsLoaded();
        case msg::kSensorBox:
            if (s_.recorder.SensorBoxBound() && message.wParam == 0) s_.window.AddSensorBoxMenu();
            return 1;
        case msg::kAppMessage8: return 1;
        case msg::kSystemError: return OnShowSystemError(static_cast<int>(message.lParam));
        case msg::kRedrawMapBuffer:
            // Only bit 0 of lParam asks for a re-render; the message is acknowledged either way.
            if ((message.lParam & 1) != 0) {
                s_.map.RenderBackBuffer();
                s_.map.RequestRedraw();
            }
            return 1;
        case msg::kPlaySound:
            if (const auto* file = std::any_cast<std::wstring>(&message.payload)) {
                s_.glide.PlaySound(*file);
            }
            return 1;
        case msg::kAltitudeOffset: {
            // The sound travels with the message when the sender names one.
            const auto* sound = std::any_cast<std::wstring>(&message.payload);
            return OnAltitudeOffset(message.wParam, message.lParam,
                                    sound != nullptr ? *sound : altitudeGainSound);
        }
        case msg::kWindEstimate: return s_.glide.AcceptWindEstimate(message.payload) ? 1 : 0;
        case msg::kAutodetectUpdate: return OnAutodetectUpdate(message.wParam, message.lParam);
        case msg::kTeamCode: return OnTeamCode();
        case msg::kWaveInData: s_.recorder.WaveInData(message.wParam, message.lParam); return 1;
        // lParam 1 shows the lost-link text, any other value the link-back text.
        case platform::WM_APP_GPSLINK: return OnGpsLink(message.lParam);
        case platform::WM_APP_GPSPORTPROBLEM:
            platform::ShowMessageBoxes(gps::GpsPortProblemBoxes(
                values_.strings,
                {static_cast<gps::GpsPortStep>(message.wParam), static_cast<int>(message.lParam)}));
            return 1;
        // Posted commands, such as the start-log command from OnOptions, come back through here
        // into Execute.
        case platform::WM_COMMAND: Execute(static_cast<int>(message.wParam)); return 0;
        default: return 0;
    }
}

std::intptr_t FrameCommands::OnHidePopup(std::uintptr_t handle) {
    // Hidden only when the handle names the popup currently shown, so a stale request cannot hide
    // a newer popup.
    if (s_.position.PopupIs(handle)) s_.position.HidePopup();
    return 0;
}

std::intptr_t FrameCommands::OnWaypointsLoaded() {
    s_.tasks.WaypointsLoaded();
    if (s_.map.WaypointElementCount() > 0) s_.map.InvalidateDrawing(true);
    s_.map.RequestRedraw();
    return 1;
}

std::intptr_t FrameCommands::OnShowSystemError(int error) {
    // The first error is always shown; after one shown at t=1000, another at t=1300 is dropped
    // (300 <= 300) and one at t=1301 opens a new box.
    const std::int64_t now = s_.clock.NowSeconds();
    // The time is taken before the box shows, so reports that arrive while
    // it is open do not stack further boxes.
    if (systemErrorShown_ && now - lastSystemErrorTime_ <= kSystemErrorQuietSeconds) return 0;
    systemErrorShown_ = true;
    lastSystemErrorTime_ = now;
    s_.boxes.Show(platform::SystemErrorText(error), values_.strings.Text(kIdsSystemErrorCaption),
                  kErrorBox);
    return 1;
}

std::intptr_t FrameCommands::OnGpsLink(std::intptr_t link) {
    // Shown on the main screen, whatever page is up: no fix arrives while
    // the port is lost.
    s_.position.ShowPopup(values_.strings.Text(link == 1 ? kIdsGpsLost : kIdsGpsBack),
                          map::kGpsLinkPopupKind);
    return 1;
}

std::intptr_t FrameCommands::OnAltitudeOffset(std::uintptr_t speedTenths, std::intptr_t gainFeet,
                                              const std::wstring& sound) {
    // An empty sound name plays nothing; the popup still shows.
    if (!sound.empty()) s_.glide.PlaySound(sound);
    std::wstring text = values_.strings.Text(kIdsAltitudeGain) + L"\r\n";
    const core::UnitSettings units = s_.glide.Units();
    // With metre units, a gain of 1000 ft gives 1000 / 3.2808 = 304.8, shown as " +305m "; a zero
    // gain adds no altitude part.
    if (gainFeet != 0) {
        // One rounding: "%.0f" of the metres.
        text += units.alt != 0
                    ? Format(L" +%.0fm ", static_cast<double>(gainFeet) / 3.2808)
                    : Format(L" +%dft ", static_cast<int>(gainFeet));
    }
    if (speedTenths != 0) {
        const texts::DisplayUnit speed = texts::SpeedUnit(units.speed);
        // speedTenths 25 means 2.5 in base units, then scaled by the display unit's factor and
        // printed with one decimal.
        text += Format(L" +%0.1f%ls ", static_cast<double>(speedTenths) / 10.0 * speed.factor,
                       std::wstring(speed.name).c_str());
    }
    s_.position.ShowPopup(text, kPopupAltitudeGain);
    return 1;
}

std::intptr_t FrameCommands::OnAutodetectUpdate(std::uintptr_t which, std::intptr_t point) {
    // Both prompts are held by the destination object and read with load(), so they can be shared
    // with other threads.
    auto& prev = s_.tasks.Destination().autodetectPrevPrompt;
    auto& next = s_.tasks.Destination().autodetectNextPrompt;
    switch (which) {
        // which 0 toggles the next prompt while navigation runs and the detected next point
        // qualifies; turning it on clears the previous prompt and sets numbered autodetect text.
        // Otherwise the next prompt is cleared.
        case 0:
            if (s_.tasks.NavigationActive() && s_.tasks.DetectedNextQualifies()) {
                next = next.load() != 0 ? 0 : 1;
                if (next.load() != 0) {
                    prev = 0;
                    autodetectNumbered = 1;
                    s_.glide.UpdateAutodetectText(true);
                }
                s_.position.Redraw();
            } else {
                next = 0;
            }
            return 0;
        // which 1 toggles the previous prompt once the task has started; turning it on clears the
        // next prompt, and the numbered flag is set only when the target has a further leg.
        case 1:
            if (s_.tasks.TaskStarted() && s_.tasks.NavigationActive()) {
                prev = prev.load() != 0 ? 0 : 1;
                if (prev.load() != 0) {
                    next = 0;
                    if (s_.tasks.TargetHasNextLeg()) autodetectNumbered = 1;
                    s_.glide.UpdateAutodetectText(autodetectNumbered != 0);
                }
                s_.position.Redraw();
            } else {
                prev = 0;
            }
            return 0;
        case 2:
            // which 2 acts only while a prompt is up: it clears both and selects the queue slot
            // holding the given point.
            if (prev.load() == 0 && next.load() == 0) return 0;
            prev = 0;
            next = 0;
            s_.tasks.SelectQueueSlotOfPoint(point);
            s_.position.Redraw();
            return 0;
        default:
            return 0;
    }
}

}  // namespace frame
