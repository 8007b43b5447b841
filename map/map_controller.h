#pragma once
// MapController: what the map window decides, free of wx. It owns the
// view's state (the map file's projection and the view model, what the
// next paint has to draw, the display mode and whether the first fix was
// seen), the timer's duties, the OLC feed, the pointer's taps and drags and
// the map's own buttons, and answers each call with what the window is to
// do: redraw the map, show or hide a control, place the aircraft. A tap is
// looked up here too: the objects it hits and the popup that names them,
// or in the object view the task point's target it moves. The
// window (map_view.h) paints, forwards its events and messages here and
// runs the wx timer; tests drive the controller without a display.
//
// Each call is given what it needs of the fix as one value (MapFixView),
// taken once for the call. UI thread only, except MapViewStatus, which
// other threads read.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/geo_box.h"
#include "core/settings_values.h"
#include "core/waypoint_record.h"
#include "fix/fix_mailbox.h"
#include "glide/thermal_drift.h"
#include "map/map_input_logic.h"
#include "map/map_lists.h"
#include "map/map_redraw_state.h"
#include "map/map_timer_duties.h"
#include "map/map_view_model.h"
#include "map/map_view_rules.h"
#include "map/map_view_settings.h"
#include "map/map_view_status.h"
#include "map/tap_info.h"
#include "mapdata/map_element.h"
#include "mapdata/map_file.h"
#include "nav/task_state.h"
#include "nav/waypoint_store.h"
#include "services/string_table.h"
#include "texts/display_texts.h"

namespace map {

// What the timer reads of the rest of the program; each may be empty (then
// the duty that needs it stays idle). UI thread.
struct MapTimerSources {
    std::function<SpeedDirectorInput()> speedDirector;
    std::function<bool()> circling;
    // The frame's popup: shown, of which kind; show text as kind; hide.
    std::function<PopupState()> popup;
    std::function<void(const std::wstring&, int)> showPopup;
    std::function<void()> hidePopup;
    // The no-fix mark of the position page: set or cleared.
    std::function<void(bool)> setNoFixMark;
    std::function<bool()> noFixMarkSet;
    // A task is flown (nothing without one); map_timer_inputs.h.
    using TaskState = TaskWarningInput;
    std::function<std::optional<TaskState>()> task;
    std::function<std::wstring(const mapdata::CMapElement&)> zoneSound;
    // The OLC's AddOlcPoint.
    std::function<void(const core::WaypointRecord&)> olcPoint;
    // The first fix: the speed-to-fly text, the OLC worker started.
    std::function<void()> firstFix;
    // A new destination: the speed-to-fly text again, and a running OLC
    // search toward the old one abandoned.
    std::function<void()> destinationChanged;
    // A dropped point joined the waypoint list (the list's window redraws).
    std::function<void()> waypointsChanged;
    // The position page shows the moved task point's values.
    std::function<void()> repaintPositionPage;
};

// The fix as one call sees it: the map's position and the published values
// of the same moment.
struct MapFixView {
    core::WaypointRecord position;
    double trackDeg = 0.0;
    bool circling = false;
};

// The frame popup's kind while it shows a tap's object information.
inline constexpr int kObjectInfoPopup = 8;

// What one timer tick is given.
struct TimerTickInput {
    SteadyMs now = 0;
    int periodMs = 400;
    // The fix age the fix thread resets with every fix, in hours.
    double fixAgeHours = 0.0;
    bool gpsLinkLost = false;
    // The published fix's circling (the sources' circling wins when set).
    bool circling = false;
    // The zone the alarm thread reports while its alarm is active.
    const mapdata::CMapElement* alarmedZone = nullptr;
    bool altitudeInMetres = false;
};

// What one timer tick asks of the window.
struct TimerTickResult {
    double fixAgeHours = 0.0;        // to store back
    bool clearPortDataSeen = false;  // the port's data-received flag
    std::optional<bool> backButtonShown;
    std::optional<bool> alarmButtonShown;
    bool placeAircraft = false;  // the sprites follow the fix, or the map recentres
    bool refresh = false;        // the whole window is painted again
};

// What a new fix (WM_USER_MAPNEWFIX) asks of the window.
struct NewFixResult {
    bool drawTrackPoint = false;  // the live track's newest point
    bool refreshPickArrivals = false;
    bool redraw = false;  // the map is drawn anew
    bool placeAircraft = false;
};

// What the first committed fix asks of the window.
enum class FirstFixStep {
    kStarting,        // start-up is not done: the fix is not handled
    kNone,            // handled; nothing to draw (a map is still being read)
    kRedraw,          // the map is drawn anew around the fix
    kOpenDefaultMap,  // no map is open: the default map around the aircraft
};

// A release of the pointer: a tap at a point, or a drag's pan (a map key).
struct PointerRelease {
    std::optional<PixelPoint> tap;
    std::optional<std::intptr_t> pan;  // EncodePan's lParam for kKeyDrag
};

// A tap as the window forwards it, with the settings its look-up reads.
struct TapRequest {
    PixelPoint at;
    bool altitudeInMetres = false;
    bool showEnlarged = false;   // "ShowEnlarged": zones are hit by their enlarged copies
    bool exactSuaCheck = false;  // "exactSuaCheck"
    // The arrival over a picked point from the present fix; may be empty.
    std::function<std::wstring(const core::WaypointRecord&)> arrival;
};

// What a tap asks of the window.
struct TapResult {
    // The tap picked named points: the goto list shows Picked() with its
    // button.
    bool showPickList = false;
    // The task point's target moved (the object view): the map is drawn anew.
    bool redraw = false;
    // The terrain's height under the moved target, feet, for the position
    // page; nothing without a terrain model or a move.
    std::optional<float> terrainFeet;
};

// A row of the goto list: a picked object's position under its name, and
// the arrival over it.
struct PickRow {
    core::WaypointRecord record;
    std::wstring arrival;
};

// What the fix thread's zoom near the destination shows: the target with the
// radius round it and the aircraft, or, for a task point, the zone's box
// (`object`) together with the aircraft at the centre.
struct MapFocusRequest {
    core::WaypointRecord target;
    float radiusKm = 0.0F;
    std::optional<core::GeoBox> object{};
};

// The task statistics start over (the target or the view of the task
// changed); they run again only while a task of `tasks` is flown.
void RestartTaskStatistics(nav::TaskState& tasks);

class MapController {
  public:
    // Reads the circling settings from `coreSettings` and the flown task
    // from `tasks`, writes the drift and destination name texts of `texts`,
    // restarts the thermal's `drift` and centres on it, and searches the
    // symbols of `waypoints` on taps; all outlive it. Its pop-up texts come
    // from `strings`. It shows the map of `model` with the paint state of
    // `redraw` (the map document's, which outlive it) and keeps `status`
    // for the threads and panes that read it.
    MapController(MapViewModel& model, MapRedrawState& redraw,
                  std::shared_ptr<MapViewStatus> status, const core::SettingsValues& coreSettings,
                  texts::DisplayTexts& texts, nav::TaskState& tasks,
                  const nav::WaypointStore& waypoints, glide::ThermalDrift& drift,
                  services::StringTable strings);
    MapController(const MapController&) = delete;
    MapController& operator=(const MapController&) = delete;

    mapdata::CMapFile& MapFile() { return model_.MapFile(); }
    const mapdata::CMapFile& MapFile() const { return model_.MapFile(); }
    MapViewModel& Model() { return model_; }
    const MapViewModel& Model() const { return model_; }
    // What the next paint has to draw.
    MapRedrawState& Redraw() { return redraw_; }
    std::shared_ptr<MapViewStatus> Status() const { return status_; }
    bool HaveFix() const { return status_->haveFix.load(); }
    int DisplayMode() const { return model_.displayMode; }
    MapTimerSources& Sources() { return sources_; }
    const MapTimerSources& Sources() const { return sources_; }

    // The map changed: every layer is drawn anew on the next paint.
    void MapChanged();
    // A whole redraw asked for (unless a partial one is pending).
    void RequestFullRedraw();
    // The window's client area changed: a loaded map is fitted to it again.
    void Resized(ClientSize client);
    // The view's own figures of the window's settings: the zoom factor and
    // the zoomed view's radius and track length.
    void ApplyViewSettings(const MapViewSettings& settings);

    // --- The clock and the sounds (tests put their own in).
    void SetClock(SteadyClock clock) { clock_ = std::move(clock); }
    SteadyMs Now() const { return clock_(); }
    void SetSoundSink(SoundSink* sink) { sound_ = sink; }

    // --- The timer's duties.
    TimerTickResult TimerTick(const TimerTickInput& in);

    // --- Display modes and view operations; each is true when the map is
    // to be drawn anew.
    // Modes 1 and 2 are refused before the first fix; a zoomed map asked
    // for starts the thermal's drift anew from the fix.
    bool SetDisplayMode(int mode, const MapFixView& fix);
    // Mode 2 shows the request's target with its radius round it and the
    // aircraft, or its object together with the aircraft; mode 0 follows
    // the aircraft again
    // (the fix thread's zoom near the destination).
    bool FocusOn(const MapFocusRequest& request, int mode, const MapFixView& fix);
    bool ToggleZoomed(const MapFixView& fix);
    bool Zoom(bool zoomIn);
    bool Flip(const MapFixView& fix);
    // The Flip Map button's icon: north up, track up, or turned by hand.
    int FlipIconIndex() const;
    bool CenterOnFix(const MapFixView& fix);
    // A track to turn to (track up); a negative angle is the Flip Map button.
    bool SetRotation(float angle, const MapFixView& fix);
    // Shows an object's box with the aircraft (mode 3); false when it already shows one.
    bool ShowObject(const core::GeoBox& object, const MapFixView& fix);
    // The moving map again, centred on the aircraft.
    bool ResumeMovingMap(const MapFixView& fix);
    // Circling ended (false) or the thermal is to be zoomed into (true);
    // nothing happens with zoom on circling ("autoZoom") off.
    bool CirclingChanged(bool zoomIn, const MapFixView& fix);
    // A new destination; taskFlown: a task is navigated.
    bool DestinationChanged(bool taskFlown, const MapFixView& fix);
    // Fills the zoomed view's slot around the fix once a map is loaded.
    void PrepareZoomedSlot(const MapFixView& fix);

    // --- Fixes.
    // The end of start-up: the first-fix handler runs from now on.
    void StartupDone() { starting_ = false; }
    FirstFixStep FixCommitted(const MapFixView& fix);
    // rotation: the message's wParam was 1 (a track to turn to, trackDeg).
    NewFixResult NewFix(const MapFixView& fix);
    // A track to turn to, from the fix thread: only while the map follows
    // the aircraft.
    bool TurnWithTrack(float trackDeg, const MapFixView& fix);
    // The aircraft left the drawing area: the map centres on it again, or
    // on the thermal in the thermal view.
    bool RecentreOn(const core::WaypointRecord& fix);

    // --- Pointer and keys.
    void PointerDown(PixelPoint at) { downPoint_ = at; }
    PointerRelease PointerUp(PixelPoint at);
    // The map key's pan: true when the map moved (and is drawn anew).
    bool MapKey(int key, std::intptr_t lParam, ClientSize client);
    // A tap's map position (radians, longitude west) on the published
    // transform; nothing without a map.
    std::optional<core::WaypointRecord> TapPosition(PixelPoint at) const;
    // A tap: in the object view (mode 3) it moves the destination's task
    // point target there when it lies in the point's zone; otherwise the
    // named points and zones within reach are looked up in `lists` and the
    // waypoints' elements (under MapListLock and the store's list lock), their
    // information goes to the frame's popup (kObjectInfoPopup) and the
    // named points become Picked(). Nothing without a map.
    TapResult Tap(const TapRequest& tap, MapLists& lists);
    // The objects of the last tap, as copies.
    const std::vector<PickedObject>& Picked() const { return picked_; }
    // What the goto list shows of them.
    std::vector<PickRow> PickRows() const;
    // A row of the goto list was chosen: its object becomes the
    // destination in place of the task, and the fix thread is asked through
    // `mailbox` for the new values. False for a row past the list. The
    // object's information leaves the popup either way.
    bool FlyToPicked(std::size_t row, fix::FixMailbox& mailbox);
    void ClearPicked() { picked_.clear(); }
    // The rows' arrivals from the present fix; true when one changed.
    bool RefreshArrivals(const std::function<std::wstring(const core::WaypointRecord&)>& arrival);

    // --- The map's buttons.
    // The glide-mode button's picture (map_view_rules.h's kGlide...).
    int GlideModeImage() const { return status_->glideModeImage.load(); }
    void SetGlideModeImage(int image) { status_->glideModeImage.store(image); }
    // A press or release of it; true when the polar's use is to be switched.
    bool PressGlideModeButton(bool pressed);
    // The pilot closed the map's information with its Close button.
    void CloseInfo() { infoClosed_ = true; }
    bool InfoClosed() const { return infoClosed_; }
    // The alarm's acknowledge button was used; alarmActive: the alarm
    // thread still reports one.
    void AlarmAcknowledged(bool alarmActive);
    // The popup goes when it still shows what `kind` put there.
    void HidePopupOf(int kind);

  private:
    void FixAgeDuty(const TimerTickInput& in, TimerTickResult& out);
    bool ZoneAlarmDuty(const TimerTickInput& in, TimerTickResult& out);
    void TaskWarningDuty(SteadyMs now);
    void Play(const std::wstring& sound);
    TapResult MoveTaskTarget(const core::WaypointRecord& tapped);
    // How far out the farthest of the aircraft and the corners of `object`
    // lies on the map as it is shown: its share of the way from the map's
    // middle to its edge (above 1: out of view).
    double ReachOf(const core::GeoBox& object, const core::WaypointRecord& aircraft) const;
    // True once when the model asked for a redraw since the last call.
    bool Changed() { return model_.TakeRedrawRequest(); }

    const core::SettingsValues& coreSettings_;
    texts::DisplayTexts& texts_;
    glide::ThermalDrift& drift_;
    nav::TaskState& tasks_;
    const nav::WaypointStore& waypoints_;
    MapViewModel& model_;
    MapRedrawState& redraw_;
    std::shared_ptr<MapViewStatus> status_;
    bool starting_ = true;
    bool infoClosed_ = false;
    PixelPoint downPoint_ = kNoPress;
    // The reach (ReachOf) of the object the map last focused on, just after;
    // 0 while it shows none.
    double focusReach_ = 0.0;
    std::vector<PickedObject> picked_;

    SteadyClock clock_ = SteadyNow;
    SoundSink* sound_ = nullptr;
    MapTimerSources sources_;
    const services::StringTable strings_;
    ZoneAlarmAnnouncer zoneAlarm_;
    DestinationMoved destinationMoved_;
    GpsBackNote gpsBackNote_;
    TaskAltitudeWarning taskWarning_;
    OlcFeed olcFeed_;
    std::uintptr_t zoneSeen_ = 0;
};

}  // namespace map
