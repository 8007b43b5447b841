/*
 * Adapts the real wx main frame to the FrameServices interfaces that FrameCommands uses. Each
 * method reaches into the frame (its document and redraw state, map commands, views, settings,
 * port, recorder and program objects) and forwards to it, adding little logic of its own. Map and
 * position-page calls are dropped when the view in question does not exist. Dialog calls translate
 * wx results into the 1/2 convention, and settings writes go through the shared values'
 * Get/Update. The adapter keeps no state besides the frame it serves, so every answer reflects the
 * frame's objects at the moment of the call.
 */
#include "frame/frame_services_wx.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "core/settings_values.h"
#include "fix/waypoint_queue_texts.h"
#include "frame/flight_log_commands.h"
#include "frame/frame_commands.h"
#include "frame/glide_settings_dialog.h"
#include "frame/gps_port_dialog.h"
#include "frame/main_frame.h"
#include "frame/map_command_target.h"
#include "frame/new_waypoint_dialog.h"
#include "frame/options/options_sheet.h"
#include "frame/position_view.h"
#include "frame/small_dialogs.h"
#include "frame/task_dialog.h"
#include "frame/team_dialog.h"
#include "frame/wind_dialog.h"
#include "glide/polar.h"
#include "glide/settings_values.h"
#include "glide/speed_to_fly_text.h"
#include "glide/wind_estimation.h"
#include "gps/gps_port.h"
#include "gps/nav_fix.h"
#include "gps/port_dialog_model.h"
#include "gps/settings_values.h"
#include "map/alarm_zone_options.h"
#include "map/map_view.h"
#include "nav/destination_queue.h"
#include "nav/waypoint_list.h"
#include "nav/waypoint_map_elements.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/file_dialog.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui_post.h"
#include "recorder/engine_noise_sensor.h"
#include "recorder/flight_log_file.h"
#include "recorder/logger_library.h"
#include "recorder/replay.h"
#include "services/flarm_library.h"
#include "services/flight_log.h"
#include "services/sound_queue.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace frame {
namespace {

// The sensor-box item belongs in sub-menu 2 of the menu bar, at position 3 within it, as
// FrameWindow::AddSensorBoxMenu promises.
constexpr int kMenuSensorBox = 2;
constexpr int kSensorBoxPosition = 3;
// A wx wildcard given as description|pattern pairs: task files first, then all files.
constexpr wchar_t kTaskFileFilter[] = L"Task Files (*.tsk)|*.tsk|All files  (*.*)|*.*";

// Maps any wx result other than OK, such as Cancel or a closed window, to 2, so FrameDialogs
// callers only see 1 or 2.
int DialogResult(int wxResult) { return wxResult == wxID_OK ? 1 : 2; }

}  // namespace

// --- FrameMap.

bool WxFrameServices::Ready() const {
    // The document's MapReady stands for both the map-ready and read-done flags that
    // FrameMap::Ready describes.
    return frame_.Document().MapReady();
}
bool WxFrameServices::FileOpen() const {
    return frame_.MapCommands().FileOpen();
}
bool WxFrameServices::BinaryMapLoaded() const {
    return frame_.MapCommands().BinaryMapLoaded();
}
int WxFrameServices::DisplayMode() const {
    return frame_.MapCommands().DisplayMode();
}
void WxFrameServices::SetDisplayMode(int mode) {
    frame_.MapCommands().SetDisplayMode(mode);
}
void WxFrameServices::SetRelayout(bool on) {
    // Relayout on and off map onto beginning and ending a contents change on the document's redraw
    // state.
    if (on)
        frame_.Document().Redraw().BeginContentsChange();
    else
        frame_.Document().Redraw().EndContentsChange();
}
void WxFrameServices::InvalidateDrawing(bool relayout) {
    // Always clears validity. With relayout it also ends the contents change, which clears the
    // re-layout flag.
    frame_.Document().Redraw().Invalidate();
    if (relayout) frame_.Document().Redraw().EndContentsChange();
}
void WxFrameServices::MarkDrawingValid() {
    frame_.Document().Redraw().Validate();
}
void WxFrameServices::RequestRedraw() {
    // The map view may not exist. Redraw requests are then dropped silently, as are the other
    // view-only calls below.
    if (map::CGPSmapView* view = frame_.MapView()) view->RequestMapRedraw();
}
void WxFrameServices::RenderBackBuffer() {
    frame_.MapCommands().RenderBackBuffer();
}
void WxFrameServices::WaitForMapReady(bool elements, bool drawing) {
    if (map::CGPSmapView* view = frame_.MapView()) view->WaitForMapReady(elements, drawing);
}
void WxFrameServices::LoadMapFile() {
    // The view loads the file name held by the document.
    if (map::CGPSmapView* view = frame_.MapView())
        view->LoadMapFile(frame_.Document().MapFileName(), 0);
}
int WxFrameServices::WaypointElementCount() const {
    // The map elements are counted under the waypoint list's lock, so the size is never read while
    // another holder of that lock changes the list.
    const nav::WaypointStore& waypoints = frame_.Objects().waypoints.nav.waypoints;
    const platform::CriticalSectionLock lock(waypoints.listLock);
    return static_cast<int>(waypoints.mapElements.size());
}
int WxFrameServices::GlideModeImage() const {
    // An atomic read from the shared status.
    return frame_.Document().Status()->glideModeImage.load();
}
void WxFrameServices::SetGlideModeImage(int image) {
    if (map::CGPSmapView* view = frame_.MapView()) view->ShowGlideModeImage(image);
}
void WxFrameServices::RedrawGlideModeButton() {
    frame_.MapCommands().RedrawGlideModeButton();
}
void WxFrameServices::RecomputeReachableOutline() {
    if (map::CGPSmapView* view = frame_.MapView()) view->ReachableOutline().Restart();
}
void WxFrameServices::LayoutButtons() {
    frame_.MapCommands().LayoutButtons(0);
}
void WxFrameServices::ZoomMap(bool in) {
    // The map commands take the direction as an int: 1 to zoom in, 0 to zoom out.
    frame_.MapCommands().ZoomMap(in ? 1 : 0);
}
void WxFrameServices::SetMapRotation(double rotation) {
    frame_.MapCommands().SetMapRotation(rotation);
}
void WxFrameServices::ToggleZoomedMap() {
    frame_.MapCommands().ToggleZoomedMap();
}
void WxFrameServices::CenterOnFix() {
    frame_.MapCommands().CenterMapOnFix();
}
void WxFrameServices::AppendFixMark() {
    frame_.MapCommands().AppendFixMark();
}
void WxFrameServices::SimplifyElements(double tolerance, double second) {
    frame_.MapCommands().SimplifyElements(tolerance, second);
}
void WxFrameServices::ConvertMapRecords() {
    frame_.MapCommands().ConvertMapRecords();
}
void WxFrameServices::ExportBinaryMap() {
    frame_.MapCommands().ExportBinaryMap();
}
void WxFrameServices::ExportBitmap() {
    frame_.MapCommands().ExportBitmap();
}
void WxFrameServices::ChooseElevationModel() {
    frame_.MapCommands().ChooseElevationModel();
}
void WxFrameServices::ChooseOverlayFile() {
    frame_.MapCommands().ChooseOverlayFile();
}
void WxFrameServices::ShowOverlay(bool shown) {
    // Only the status flag is written here; no redraw is requested.
    frame_.Document().Status()->overlayShown = shown;
}
bool WxFrameServices::OverlayHasElements() const {
    return frame_.MapCommands().OverlayHasElements();
}

// --- FramePositionPage.

void WxFrameServices::Redraw() {
    // Nothing is done without a position page. Refresh marks the page dirty and Update paints it
    // immediately rather than on the next idle pass.
    CGPSposView* page = frame_.PositionView();
    if (page == nullptr) return;
    page->Refresh();
    page->Update();
}
void WxFrameServices::SetDestinationName(const std::wstring& name) {
    // The shared text is set before the refresh, so the repaint reads the new name.
    frame_.Objects().texts.DestinationNameText.Set(name);
    if (CGPSposView* page = frame_.PositionView()) page->Refresh();
}
int WxFrameServices::Mode() const {
    const CGPSposView* page = frame_.PositionView();
    // Without a page the mode reads as 0.
    return page != nullptr ? static_cast<int>(page->Mode()) : 0;
}
bool WxFrameServices::PopupIs(std::uintptr_t handle) const {
    // The handle is compared with the popup text control's address. With no popup nothing matches,
    // not even a handle of 0.
    return frame_.PopupText() != nullptr &&
           handle == reinterpret_cast<std::uintptr_t>(frame_.PopupText());
}
void WxFrameServices::HidePopup() { frame_.HidePopup(); }
void WxFrameServices::ShowPopup(const std::wstring& text, int contentKind) {
    frame_.ShowPopup(text, contentKind);
}

// --- FrameLog.

bool WxFrameServices::IsOpen() const {
    return frame_.Objects().log.IsOpen();
}
int WxFrameServices::Format() const {
    // The log format comes from the core log settings, not from the open log itself; 1 means IGC.
    return frame_.Settings().core.log.Get().format;
}
void WxFrameServices::AppendLine(const std::string& line) {
    frame_.Objects().log.WriteLine(line);
}

// --- FrameClock.

std::int64_t WxFrameServices::NowSeconds() const { return std::time(nullptr); }
double WxFrameServices::FixTimeHours() const {
    // Read from the fix the board currently publishes.
    return frame_.Objects().board.Current()->fixTimeHours;
}
bool WxFrameServices::HaveFix() const {
    // An atomic read of the status's have-fix flag.
    return frame_.Document().Status()->haveFix.load();
}
// Blocks the calling thread, which is the UI thread.
void WxFrameServices::SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// --- FrameBoxes.

int WxFrameServices::Show(const std::wstring& text, const std::wstring& caption, unsigned style) {
    // The message box is parented to the main frame, so it is modal over it.
    return platform::ShowMessageBox(&frame_, text, caption, style);
}

// --- FramePort.

bool WxFrameServices::PortOpen() const {
    return frame_.Port().IsOpen();
}
void WxFrameServices::ClosePort() {
    frame_.Port().CloseGpsPort();
}
// Closing the port stops and joins its reader.
bool WxFrameServices::ReaderRunning() const {
    // No separate reader flag is consulted: an open port is taken as a running reader.
    return frame_.Port().IsOpen();
}
void WxFrameServices::DispatchPending() {
    // A zero-length pump handles the events already pending once and returns.
    platform::gui::ProcessEventsFor(std::chrono::milliseconds(0));
}
void WxFrameServices::OpenPort() {
    // Opens the port with the stored settings, then turns the open result's problem into message
    // boxes using the program's strings.
    platform::ShowMessageBoxes(gps::GpsPortProblemBoxes(
        frame_.Settings().strings,
        gps::OpenStoredGpsPort(frame_.Port(), frame_.Settings().gps.port).problem));
}
void WxFrameServices::Beep() { wxBell(); }

PortDialogValues WxFrameServices::InForce() const {
    // The mode, flag, name and rate come from the stored settings; the baud text comes from the
    // port object.
    const gps::SerialPortSettings port = frame_.Settings().gps.port.Get();
    PortDialogValues values;
    values.nmeaCode = port.nmeaCode;
    values.useRxFlag = port.useRxFlag;
    values.port = port.portName;
    values.baudRate = static_cast<int>(port.baudRate);
    values.baudText = frame_.Port().BaudText();
    return values;
}

void WxFrameServices::SetInForce(const PortDialogValues& values) {
    // One write: the reader's next pass sees the mode, flag, rate and name
    // together.
    frame_.Settings().gps.port.Update([&values](gps::SerialPortSettings& s) {
        // Every write sets the message-length check to 1, whatever the dialog held.
        s.checkMsgLength = 1;
        s.useRxFlag = values.useRxFlag;
        s.nmeaCode = values.nmeaCode;
        s.baudRate = static_cast<std::uint32_t>(values.baudRate);
        s.portName = values.port;
    });
    // The baud text lives on the port, not in the settings, so it is set after the settings write.
    frame_.Port().SetBaudText(values.baudText);
}

// --- FrameDialogs.

bool WxFrameServices::PortSettings(PortDialogValues& values) {
    core::SharedValue<core::LogSettings>& log = frame_.Settings().core.log;
    // The model is seeded from the log settings, units and the passed values; the dialog also gets
    // the stores it writes to.
    gps::GpsPortDialogModel model(log.Get(), Units());
    model.portName = values.port;
    model.baudRate = values.baudRate;
    model.sentenceSet = values.nmeaCode;
    model.useRxFlag = values.useRxFlag;
    CGpsPortDialog dialog(&frame_, frame_.Store(), log, frame_.Settings().gps.port, frame_.Port(),
                          model, frame_.Settings().strings);
    dialog.DoModal();
    const gps::GpsPortDialogModel& result = dialog.Model();
    // When the model's changed flag is unset, values stay untouched and false is returned.
    if (!result.changed) return false;
    values.port = result.portName;
    values.baudRate = result.baudRate;
    // The baud text is rebuilt from the numeric rate, so a rate of 4800 becomes "4800".
    values.baudText = std::to_wstring(result.baudRate);
    values.nmeaCode = result.sentenceSet;
    values.useRxFlag = result.useRxFlag;
    return true;
}

int WxFrameServices::Options(int& lastPage) {
    // lastPage is passed by reference, so the sheet's final page survives for the next opening.
    return DialogResult(RunOptionsSheet(&frame_, lastPage, frame_.Store(), frame_.Settings(),
                                        frame_.Objects().options, frame_.Port(), frame_.Views()));
}

// Mode 1 (a fix is needed) lists the reachable waypoints; mode 0 the list.
int WxFrameServices::TaskList(int mode) {
    TaskDialogOptions options;
    // Any mode other than 1 opens the waypoint list: mode 2 gives the list as well.
    options.mode = mode == 1 ? TaskDialogMode::kReachable : TaskDialogMode::kWaypointList;
    // A copy of the published fix taken at opening; the dialog does not see later fixes.
    options.published = *frame_.Objects().board.Current();
    options.portrait = frame_.Portrait();
    return DialogResult(RunTaskDialog(&frame_, frame_.Store(), frame_.Settings(),
                                      frame_.Objects().waypoints, options));
}

int WxFrameServices::TaskEditor(bool declaring) {
    TaskDialogOptions options;
    options.mode = TaskDialogMode::kEditor;
    options.declaration = declaring;
    options.portrait = frame_.Portrait();
    // The editor is given the frame's declaration writer for the declaring case.
    options.declare = frame_.DeclarationWriter();
    return DialogResult(RunTaskDialog(&frame_, frame_.Store(), frame_.Settings(),
                                      frame_.Objects().waypoints, options));
}

int WxFrameServices::NewWaypoint(bool mapPoint) {
    // A map point comes from the map commands, anything else from the new-waypoint dialog. Either
    // gives the new index or -1.
    return mapPoint ? frame_.MapCommands().NewMapPoint()
                    : RunNewWaypointDialog(&frame_, frame_.Store(), frame_.Settings(),
                                           frame_.Objects().waypoints);
}

int WxFrameServices::Wind() {
    RunWindDialog(&frame_, frame_.Objects().board, frame_.Objects().texts, frame_.Objects().glide,
                  frame_.Settings().core.navigation, frame_.Settings().gps.wind.Get().method,
                  Units(), frame_.Settings().strings);
    // Reported as OK however the dialog was closed.
    return 1;
}

int WxFrameServices::GlideSettings(int& numberedPrompt) {
    return RunGlideSettingsDialog(&frame_, frame_.Store(), frame_.Settings(), numberedPrompt,
                                  frame_.Views());
}

bool WxFrameServices::TeamCode(bool haveFix) {
    // The dialog is handed the destination state, board and terrain, so any change of destination
    // happens inside it. The result here is true in every case.
    RunTeamCodeDialog(&frame_, frame_.Store(), frame_.Settings().nav.team.Get(), haveFix,
                      frame_.Objects().board, frame_.Objects().tasks.destination, Units(),
                      frame_.Objects().terrain);
    return true;
}

// The stored "file" is the whole path of the last task file: the dialog
// offers its name, in the stored folder or else its own.
std::optional<std::wstring> WxFrameServices::ChooseTaskFile(bool save, const std::wstring& folder,
                                                            const std::wstring& file) {
    platform::gui::FileDialogRequest dialog;
    dialog.title = L"Task File";
    dialog.name = file;
    dialog.folder = folder;
    // The documents folder is used only when no folder is stored and the name has no directory.
    // With folder "" and file "a.tsk" it opens in Documents; with file "D:/t/a.tsk" the folder
    // stays empty.
    if (folder.empty() && !dialog.name.has_parent_path()) dialog.folder = platform::DocumentsFolder();
    dialog.wildcard = kTaskFileFilter;
    dialog.save = save;
    dialog.defaultExtension = L"tsk";
    const auto answer = platform::gui::ShowFileDialog(&frame_, dialog);
    // Cancelling gives nullopt; otherwise the full chosen path is returned as a wide string.
    if (!answer) return std::nullopt;
    return answer->path.wstring();
}

// --- FrameRecorder.

void WxFrameServices::StartLog() {
    // Starting the log runs with the recorder's log hooks.
    OnStartLog(frame_.Store(), frame_.Settings(), frame_.Objects().log, frame_.Recorder().logHooks);
}
void WxFrameServices::ReplayFlight() {
    OnReplayFlight(frame_, frame_.Store(), frame_.Settings().strings, frame_.Settings().recorder,
                   frame_.Settings().core.position.Get().utm, frame_.Objects().flightLog,
                   frame_.Recorder().replay, frame_.Port().Services());
}
void WxFrameServices::ReplayFinished() {
    // The replay summary uses the wind-correction flag and units read at this moment.
    OnReplayFinished(frame_, frame_.Settings().strings, frame_.Objects().flightLog,
                     frame_.Recorder().replay, WindCorrection(), Units());
}
void WxFrameServices::StopReplay() {
    frame_.Recorder().replay.Stop();
}
void WxFrameServices::DeclareTask() {
    OnDeclareTask(frame_, frame_.Store(), frame_.Settings(), frame_.Objects().log,
                  frame_.Recorder(), frame_.Port(), frame_.Declarations());
}
bool WxFrameServices::SensorBoxBound() const {
    // Bound means the logger library has the sensor box loaded.
    return frame_.Recorder().loggers.SensorBoxLoaded();
}
bool WxFrameServices::FlarmBound() const { return FlarmPresent(); }
// The scope operator reaches the library function rather than this member of the same name.
int WxFrameServices::FlarmClimbDisplay() const { return ::FlarmClimbDisplay(); }
void WxFrameServices::WaveInData(std::uintptr_t device, std::intptr_t buffer) {
    // The stall report gets the flight log and the engine-noise on flag in force.
    recorder::OnEngineNoiseStall(frame_.Objects().log, device, buffer,
                                 frame_.Settings().recorder.engineNoise.Get().on);
}

// --- FrameGlide.

bool WxFrameServices::PolarAvailable() const {
    // Both polar answers read the in-use polar at the time of the call.
    return frame_.Objects().glide.polar.InUse().valid;
}
bool WxFrameServices::UsePolar() const {
    return frame_.Objects().glide.polar.InUse().usePolar;
}
void WxFrameServices::SetUsePolar(bool on) {
    // Changing through the callback touches only the usePolar flag of the in-use polar.
    frame_.Objects().glide.polar.Change(
        [on](glide::PolarSettings& polar) { polar.inUse.usePolar = on; });
}
// The glide computer keeps no cached best-glide values of its own here.
void WxFrameServices::ResetBestGlide() {}
bool WxFrameServices::ConstantGlideSpeed() const {
    // The stored int is nonzero for true.
    return frame_.Settings().glide.glide.Get().useConstantGlideSpeed != 0;
}
void WxFrameServices::RequestNavigationValues() {
    // Only raises the queue new-data request in the mailbox; the values are computed by whoever
    // waits on it, not here.
    frame_.Objects().mailbox.SignalNewGpsData(nav::kNewDataQueue);
}
void WxFrameServices::ClearDestinationReached() {
    // Resets the waypoint-queue texts for the destination state.
    fix::ResetWaypointQueueTexts(frame_.Objects().texts, frame_.Objects().tasks.destination);
}
void WxFrameServices::RecomputeSpeedToFlyText() {
    // The text uses a single atomic MacCready snapshot and the currently published fix.
    glide::SpeedToFlyText(frame_.Objects().texts, frame_.Objects().glide,
                          frame_.Objects().glide.macCready.load(),
                          *frame_.Objects().board.Current(), WindCorrection(), Units());
}
void WxFrameServices::SetMacCreadyText() {
    // The MacCready value is scaled by the climb unit's factor and printed with a leading space
    // and one decimal: 2.0 with factor 1 gives " 2.0".
    frame_.Objects().texts.MacCreadyText.Format(
        L" %0.1f", static_cast<double>(frame_.Objects().glide.macCready.load() *
                                       texts::ClimbUnit(Units().vario).factor));
}
void WxFrameServices::CopyToPrefix() {
    texts::DisplayTexts& texts = frame_.Objects().texts;
    const std::wstring to = texts.ToPrefixText.Get();
    std::wstring prefix = texts.DestinationPrefixText.Get();
    // At most the first two characters are copied, and the prefix is extended when shorter. "Ab"
    // over "XYZ" gives "AbZ", over "X" gives "Ab", and an empty To text leaves the prefix as it
    // was.
    for (std::size_t i = 0; i < 2 && i < to.size(); ++i) {
        if (i < prefix.size()) prefix[i] = to[i];
        else prefix.push_back(to[i]);
    }
    texts.DestinationPrefixText.Set(prefix);
}
void WxFrameServices::SetElapsedTimeText(const std::wstring& text) {
    frame_.Objects().texts.FlightTimeText.Set(text);
}
bool WxFrameServices::WindCorrection() const {
    // Read afresh from the settings on each call; several glide calls below pass it on.
    return frame_.Settings().core.navigation.Get().windCorrection != 0;
}
bool WxFrameServices::AlarmZoneCheck() const {
    return frame_.Settings().map.alarmZones.Get().exactSuaCheck != 0;
}
float WxFrameServices::AlarmZoneMargin() const {
    const FrameSettings& settings = frame_.Settings();
    // Full alarm options are built from the zone settings, altitude warnings, the mailbox's QNH
    // and units, and only the horizontal guard is kept.
    return map::AlarmZoneOptions::FromRunning(settings.map.alarmZones.Get(),
                                              settings.core.altitudeWarnings.Get(),
                                              frame_.Objects().mailbox.Qnh(), Units())
        .horGuard;
}
int WxFrameServices::LogInterval() const {
    return frame_.Settings().core.log.Get().interval;
}
bool WxFrameServices::TimeInMinutes() const {
    return frame_.Settings().gps.fix.Get().timeInMinutes != 0;
}
core::UnitSettings WxFrameServices::Units() const {
    // A copy of the unit settings as they stand now, so one text is formatted with one set of
    // units.
    return frame_.Settings().core.units.Get();
}
void WxFrameServices::PlaySound(const std::wstring& file) {
    services::SoundQueue& sounds = frame_.Objects().sounds;
    // Queued to play asynchronously as a file name, under the queue's own sound lock.
    sounds.PlaySoundAsync(file, services::SND_ASYNC | services::SND_FILENAME, &sounds.SoundLock(),
                          3000);
}
bool WxFrameServices::AcceptWindEstimate(const std::any& estimate) {
    // The pointer form of any_cast gives null for an empty value or another type; such an estimate
    // is refused with false.
    const auto* wind = std::any_cast<glide::WindEstimate>(&estimate);
    return wind != nullptr &&
           glide::OnWindEstimate(frame_.Objects().texts, frame_.Objects().glide, *wind,
                                 *frame_.Objects().board.Current(), WindCorrection(), Units());
}
void WxFrameServices::UpdateAutodetectText(bool numbered) {
    // Qualified with the namespace so the free function is called, not this member of the same
    // name.
    frame::UpdateAutodetectText(frame_.Objects().texts, frame_.Objects().tasks, numbered);
}

// --- FrameWindow.

void WxFrameServices::Post(platform::WindowId window, unsigned message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
    platform::PostWindowMessage(window, message, wParam, lParam);
}

void WxFrameServices::SetMenuLabel(int command, const std::wstring& label) {
    wxMenuBar* menus = frame_.GetMenuBar();
    // Command ids are converted to wx ids. With no menu bar, or no item with that id, the label is
    // left alone.
    const int id = platform::gui::WxIdFromCommand(command);
    if (menus != nullptr && menus->FindItem(id) != nullptr) menus->SetLabel(id, label);
}

void WxFrameServices::AddSensorBoxMenu() {
    wxMenu* menu = frame_.GetSubMenuAt(kMenuSensorBox);
    // No sub-menu at that index means there is nothing to add to.
    if (menu == nullptr) return;  // no such menu: nothing to add to
    const int id = platform::gui::WxIdFromCommand(cmd::kSensorBox);
    // Only position 3 is checked for the item, so repeated calls leave a single entry there.
    if (menu->GetMenuItemCount() > kSensorBoxPosition &&
        menu->FindItemByPosition(kSensorBoxPosition)->GetId() == id) {
        return;
    }
    // Short menus get the item at their end: a menu of 2 items receives it at position 2.
    const std::size_t position = std::min<std::size_t>(kSensorBoxPosition, menu->GetMenuItemCount());
    menu->Insert(position, id, L"FSB...");
}

// Forwarded to the frame's own switch handler.
void WxFrameServices::SwitchNavDisplay() { frame_.OnSwitchNavDisplay(); }
void WxFrameServices::ShowHelp() {
    // The help page is parented to the main frame.
    ShowHelpPage(&frame_);
}

}  // namespace frame
