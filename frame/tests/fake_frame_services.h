/*
 * Stands in for every interface the frame's commands act on with one object, so a test sees a
 * command's whole effect as one ordered list of calls. Queries return public fields the test set
 * beforehand, and actions only log, except where the real part would change what a later query
 * reads. In those cases the fake updates the field too: closing the port, setting port values, the
 * options and task-list dialogs, aborting the loader, the glide image and the polar switch. All
 * wide text goes through Narrow before logging, so each entry stays a single comparable line.
 */
#pragma once
// Fakes of everything the frame's commands act on: each call is written to
// one log as "Part.Call(args)", and the state the commands read is plain
// fields a test sets.

#include <string>
#include <vector>

#include "frame/frame_services.h"
#include "glide/wind_estimation.h"

namespace frame::testing {

// Implements all eleven frame interfaces on one set of fields, so a change made through one
// interface is seen by queries of another.
class FakeFrame : public FrameMap,
                        public FramePositionPage,
                        public FrameLog,
                        public FrameClock,
                        public FrameBoxes,
                        public FramePort,
                        public FrameDialogs,
                        public FrameRecorder,
                        public FrameTasks,
                        public FrameGlide,
                        public FrameWindow {
  public:
    // Every slot refers to this same object, so the fake must outlive any FrameCommands built from
    // the result.
    FrameServices Services() {
        return {*this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this};
    }
    void Call(std::string text) { calls.push_back(std::move(text)); }

    // Tests clear this between steps so that each check sees only the calls of one command.
    std::vector<std::string> calls;

    // --- State read by the commands.
    bool mapReady = true, fileOpen = true, binaryMap = false, overlayElements = true;
    // TaskList copies elementsAfterDialog into waypointElements; equal values model a dialog that
    // left the waypoint list as it was, and different values model a changed list.
    int displayMode = 0, waypointElements = 4, glideImage = 6, positionMode = 0;
    int elementsAfterDialog = 4;
    bool logOpen = false;
    int logFormat = 1;
    // Whole seconds; SleepMs advances it so that waits built on sleeping end.
    std::int64_t now = 1000;
    double fixHours = 10.5;
    bool haveFix = true;
    bool portOpen = true, readerRunning = false;
    // What the port reports as in force; SetInForce overwrites it, so a test can read back what a
    // command settled on.
    PortDialogValues port{0, 0, L"/dev/ttyUSB0", 4800, L"4800"};
    // PortSettings answers with this, standing for whether the dialog reported a change.
    bool portChanged = true;
    // 1 stands for OK; most dialogs return it unchanged, while NewWaypoint and TeamCode derive
    // their answer from whether it is 1.
    int dialogResult = 1;
    std::optional<std::wstring> taskFile = L"/home/p/tasks/a.tsk";
    bool sensorBox = true, flarm = false;
    // Options copies the After values into the current ones, modelling settings changed inside the
    // dialog.
    int flarmClimb = 0, flarmClimbAfter = 0;
    bool waypointFile = true, loaderIdle = true, openWaypointOk = true;
    int queueIndex = 0, queueHighest = 2;
    // Declared before destination because destination is built on it; reversing the two would hand
    // destination a lock not yet constructed.
    platform::CriticalSection taskLock;
    nav::DestinationState destination{taskLock};  // its auto-detect prompts
    bool navigation = false, started = false, currentTask = false, adopted = false;
    bool tappable = true, slotHasPoint = false, detectedQualifies = true, targetNextLeg = true,
         insertable = false;
    bool editedValid = true, taskListEmpty = false;
    bool polarAvailable = true, usePolar = true, constantSpeed = false;
    bool alarmCheck = false;
    float alarmMargin = 100.0F;
    int logInterval = 0, logIntervalAfter = 0;
    bool inMinutes = true;
    core::UnitSettings units{.speed = 2, .alt = 1};  // km/h, metres
    bool acceptWind = true;
    // PopupIs is true only for this handle.
    std::uintptr_t popupHandle = 77;

    // FrameMap.
    bool Ready() const override { return mapReady; }
    bool FileOpen() const override { return fileOpen; }
    bool BinaryMapLoaded() const override { return binaryMap; }
    int DisplayMode() const override { return displayMode; }
    void SetDisplayMode(int mode) override { Call("Map.SetDisplayMode(" + std::to_string(mode) + ")"); }
    void SetRelayout(bool on) override { Call(std::string("Map.SetRelayout(") + (on ? "1)" : "0)")); }
    void InvalidateDrawing(bool relayout) override {
        Call(std::string("Map.InvalidateDrawing(") + (relayout ? "relayout)" : ")"));
    }
    void MarkDrawingValid() override { Call("Map.MarkDrawingValid"); }
    void RequestRedraw() override { Call("Map.RequestRedraw"); }
    void RenderBackBuffer() override { Call("Map.RenderBackBuffer"); }
    // std::to_string of a bool gives "1" or "0".
    void WaitForMapReady(bool e, bool d) override {
        Call("Map.WaitForMapReady(" + std::to_string(e) + "," + std::to_string(d) + ")");
    }
    void LoadMapFile() override { Call("Map.LoadMapFile"); }
    int WaypointElementCount() const override { return waypointElements; }
    int GlideModeImage() const override { return glideImage; }
    void SetGlideModeImage(int image) override {
        glideImage = image;
        Call("Map.SetGlideModeImage(" + std::to_string(image) + ")");
    }
    void RedrawGlideModeButton() override { Call("Map.RedrawGlideModeButton"); }
    void RecomputeReachableOutline() override { Call("Map.RecomputeReachableOutline"); }
    void LayoutButtons() override { Call("Map.LayoutButtons"); }
    void ZoomMap(bool in) override { Call(std::string("Map.ZoomMap(") + (in ? "1)" : "0)")); }
    void SetMapRotation(double r) override { Call("Map.SetMapRotation(" + std::to_string(r) + ")"); }
    void ToggleZoomedMap() override { Call("Map.ToggleZoomedMap"); }
    void CenterOnFix() override { Call("Map.CenterOnFix"); }
    void AppendFixMark() override { Call("Map.AppendFixMark"); }
    void SimplifyElements(double t, double s) override {
        char text[96];
        // Fixed precision keeps small tolerances intact in the log; std::to_string would print
        // only six decimals.
        std::snprintf(text, sizeof text, "Map.SimplifyElements(%.9f,%.10f)", t, s);
        Call(text);
    }
    void ConvertMapRecords() override { Call("Map.ConvertMapRecords"); }
    void ExportBinaryMap() override { Call("Map.ExportBinaryMap"); }
    void ExportBitmap() override { Call("Map.ExportBitmap"); }
    void ChooseElevationModel() override { Call("Map.ChooseElevationModel"); }
    void ChooseOverlayFile() override { Call("Map.ChooseOverlayFile"); }
    void ShowOverlay(bool shown) override { Call(shown ? "Map.ShowOverlay" : "Map.HideOverlay"); }
    bool OverlayHasElements() const override { return overlayElements; }

    // FramePositionPage.
    void Redraw() override { Call("Position.Redraw"); }
    void SetDestinationName(const std::wstring& name) override {
        Call("Position.SetDestinationName(" + Narrow(name) + ")");
    }
    int Mode() const override { return positionMode; }
    bool PopupIs(std::uintptr_t handle) const override { return handle == popupHandle; }
    void HidePopup() override { Call("Position.HidePopup"); }
    void ShowPopup(const std::wstring& text, int kind) override {
        Call("Position.ShowPopup(" + Narrow(text) + "," + std::to_string(kind) + ")");
    }

    // FrameLog.
    bool IsOpen() const override { return logOpen; }
    int Format() const override { return logFormat; }
    void AppendLine(const std::string& line) override {
        // Drops the last two characters, so a line ending in a two-character terminator is logged
        // without it.
        Call("Log.AppendLine(" + line.substr(0, line.size() - 2) + ")");
    }

    // FrameClock.
    std::int64_t NowSeconds() const override { return now; }
    double FixTimeHours() const override { return fixHours; }
    bool HaveFix() const override { return haveFix; }
    void SleepMs(int ms) override {
        // Integer division: 999 ms adds nothing, 2500 ms adds 2 s.
        now += ms / 1000;
        Call("Clock.SleepMs(" + std::to_string(ms) + ")");
    }

    // FrameBoxes.
    int Show(const std::wstring& text, const std::wstring& caption, unsigned style) override {
        Call("Boxes.Show(" + Narrow(text) + "|" + Narrow(caption) + "|" + std::to_string(style) +
             ")");
        // Every box reads as answered with 1.
        return 1;
    }

    // FramePort.
    bool PortOpen() const override { return portOpen; }
    void ClosePort() override {
        // Cleared so that a later PortOpen in the same command sees the port closed.
        portOpen = false;
        Call("Port.Close");
    }
    bool ReaderRunning() const override { return readerRunning; }
    void DispatchPending() override { Call("Port.DispatchPending"); }
    void OpenPort() override { Call("Port.Open"); }
    void Beep() override { Call("Port.Beep"); }
    PortDialogValues InForce() const override { return port; }
    void SetInForce(const PortDialogValues& v) override {
        port = v;
        Call("Port.SetInForce(" + std::to_string(v.nmeaCode) + "," + std::to_string(v.useRxFlag) +
             "," + Narrow(v.port) + ")");
    }

    // FrameDialogs.
    bool PortSettings(PortDialogValues& v) override {
        // Logs the values handed in, which lets a test check what the command offered the dialog;
        // v itself is not changed.
        Call("Dialogs.PortSettings(" + std::to_string(v.nmeaCode) + "," +
             std::to_string(v.useRxFlag) + ")");
        return portChanged;
    }
    int Options(int& page) override {
        Call("Dialogs.Options(" + std::to_string(page) + ")");
        // The page argument is logged but left as it is.
        logInterval = logIntervalAfter;
        flarmClimb = flarmClimbAfter;
        return dialogResult;
    }
    int TaskList(int mode) override {
        Call("Dialogs.TaskList(" + std::to_string(mode) + ")");
        waypointElements = elementsAfterDialog;
        return dialogResult;
    }
    int TaskEditor(bool declaring) override {
        Call("Dialogs.TaskEditor(" + std::to_string(declaring) + ")");
        return dialogResult;
    }
    int NewWaypoint(bool mapPoint) override {
        Call("Dialogs.NewWaypoint(" + std::to_string(mapPoint) + ")");
        // 3 on OK, -1 otherwise.
        return dialogResult == 1 ? 3 : -1;
    }
    int Wind() override {
        Call("Dialogs.Wind");
        return dialogResult;
    }
    int GlideSettings(int& /*numberedPrompt*/) override {
        Call("Dialogs.GlideSettings");
        return dialogResult;
    }
    bool TeamCode(bool fix) override {
        Call("Dialogs.TeamCode(" + std::to_string(fix) + ")");
        return dialogResult == 1;
    }
    std::optional<std::wstring> ChooseTaskFile(bool save, const std::wstring& folder,
                                               const std::wstring& file) override {
        Call("Dialogs.ChooseTaskFile(" + std::to_string(save) + "," + Narrow(folder) + "," +
             Narrow(file) + ")");
        return taskFile;
    }

    // FrameRecorder.
    void StartLog() override { Call("Recorder.StartLog"); }
    void WaveInData(std::uintptr_t d, std::intptr_t b) override {
        Call("Recorder.WaveInData(" + std::to_string(d) + "," + std::to_string(b) + ")");
    }
    void ReplayFlight() override { Call("Recorder.ReplayFlight"); }
    void ReplayFinished() override { Call("Recorder.ReplayFinished"); }
    void StopReplay() override { Call("Recorder.StopReplay"); }
    void DeclareTask() override { Call("Recorder.DeclareTask"); }
    bool SensorBoxBound() const override { return sensorBox; }
    bool FlarmBound() const override { return flarm; }
    int FlarmClimbDisplay() const override { return flarmClimb; }

    // FrameTasks.
    bool WaypointFileOpen() const override { return waypointFile; }
    bool EnsureWaypointFileOpen() override {
        Call("Tasks.EnsureWaypointFileOpen");
        return waypointFile;
    }
    bool LoaderIdle() const override { return loaderIdle; }
    void SetLoaderAbort(bool on) override {
        Call("Tasks.SetLoaderAbort(" + std::to_string(on) + ")");
        // Aborting makes the loader idle at once, so a command waiting for idleness does not loop;
        // turning the abort off leaves it as it was.
        if (on) loaderIdle = true;
    }
    bool OpenWaypointFile() override {
        Call("Tasks.OpenWaypointFile");
        return openWaypointOk;
    }
    std::wstring WaypointFileName() const override { return L"/home/p/wp.dat"; }
    void WaypointsLoaded() override { Call("Tasks.WaypointsLoaded"); }
    nav::DestinationState& Destination() override { return destination; }
    int QueueIndex() const override { return queueIndex; }
    std::wstring StepQueue(int delta) override {
        Call("Tasks.StepQueue(" + std::to_string(delta) + ")");
        // The answer is the same for any delta.
        return L"Next";
    }
    int QueueHighest() const override { return queueHighest; }
    void SelectQueueSlotOfPoint(std::intptr_t point) override {
        Call("Tasks.SelectQueueSlotOfPoint(" + std::to_string(point) + ")");
    }
    bool NavigationActive() const override { return navigation; }
    bool TaskStarted() const override { return started; }
    bool HasCurrentTask() const override { return currentTask; }
    bool CurrentTaskAdopted() const override { return adopted; }
    bool ActivePointTappable() const override { return tappable; }
    bool SelectedSlotHasTaskPoint() const override { return slotHasPoint; }
    bool DetectedNextQualifies() const override { return detectedQualifies; }
    bool TargetHasNextLeg() const override { return targetNextLeg; }
    bool SelectedWaypointInsertable() const override { return insertable; }
    void InsertSelectedWaypointIntoTask() override { Call("Tasks.InsertSelectedWaypointIntoTask"); }
    bool EditedTaskValid() const override { return editedValid; }
    void ActivateEditedTask() override { Call("Tasks.ActivateEditedTask"); }
    void CancelTaskSelection() override { Call("Tasks.CancelTaskSelection"); }
    bool TaskListEmpty() const override { return taskListEmpty; }
    void SaveTaskFile(const std::wstring& path) override {
        Call("Tasks.SaveTaskFile(" + Narrow(path) + ")");
    }
    void LoadTaskFile(const std::wstring& path) override {
        Call("Tasks.LoadTaskFile(" + Narrow(path) + ")");
    }

    // FrameGlide.
    bool PolarAvailable() const override { return polarAvailable; }
    bool UsePolar() const override { return usePolar; }
    void SetUsePolar(bool on) override {
        // Stored so that a later UsePolar reflects the switch.
        usePolar = on;
        Call("Glide.SetUsePolar(" + std::to_string(on) + ")");
    }
    void ResetBestGlide() override { Call("Glide.ResetBestGlide"); }
    bool ConstantGlideSpeed() const override { return constantSpeed; }
    void RequestNavigationValues() override { Call("Glide.RequestNavigationValues"); }
    void ClearDestinationReached() override { Call("Glide.ClearDestinationReached"); }
    void RecomputeSpeedToFlyText() override { Call("Glide.RecomputeSpeedToFlyText"); }
    void SetMacCreadyText() override { Call("Glide.SetMacCreadyText"); }
    void CopyToPrefix() override { Call("Glide.CopyToPrefix"); }
    void SetElapsedTimeText(const std::wstring& text) override {
        Call("Glide.SetElapsedTimeText(" + Narrow(text) + ")");
    }
    bool AlarmZoneCheck() const override { return alarmCheck; }
    float AlarmZoneMargin() const override { return alarmMargin; }
    int LogInterval() const override { return logInterval; }
    bool TimeInMinutes() const override { return inMinutes; }
    core::UnitSettings Units() const override { return units; }
    void PlaySound(const std::wstring& file) override {
        Call("Glide.PlaySound(" + Narrow(file) + ")");
    }
    bool AcceptWindEstimate(const std::any& estimate) override {
        // any_cast on a pointer yields null when the any is empty or holds another type, so only a
        // WindEstimate record counts, and it is accepted only while acceptWind is set.
        const auto* wind = std::any_cast<glide::WindEstimate>(&estimate);
        Call(std::string("Glide.AcceptWindEstimate(") + (wind != nullptr ? "record" : "none") +
             ")");
        return wind != nullptr && acceptWind;
    }
    void UpdateAutodetectText(bool /*numbered*/) override { Call("Glide.UpdateAutodetectText"); }

    // FrameWindow.
    void Post(platform::WindowId window, unsigned message, std::uintptr_t w,
              std::intptr_t l) override {
        char text[96];
        // %ju and %jd need uintmax_t and intmax_t, hence the casts; the message number is printed
        // in hex.
        std::snprintf(text, sizeof text, "Window.Post(%d,0x%X,%ju,%jd)", window, message,
                      static_cast<std::uintmax_t>(w), static_cast<std::intmax_t>(l));
        Call(text);
    }
    void SetMenuLabel(int command, const std::wstring& label) override {
        Call("Window.SetMenuLabel(" + std::to_string(command) + "," + Narrow(label) + ")");
    }
    void AddSensorBoxMenu() override { Call("Window.AddSensorBoxMenu"); }
    void SwitchNavDisplay() override { Call("Window.SwitchNavDisplay"); }
    void ShowHelp() override { Call("Window.ShowHelp"); }

    // Writes CR and LF as the two-character escapes \r and \n and turns any character at or above
    // 0x80 into '?', so "A\r\nB" logs as A\r\nB on one line.
    static std::string Narrow(const std::wstring& text) {
        std::string out;
        for (const wchar_t c : text) {
            if (c == L'\r') out += "\\r";
            else if (c == L'\n') out += "\\n";
            else out += static_cast<char>(c < 0x80 ? c : '?');
        }
        return out;
    }
};

}  // namespace frame::testing
