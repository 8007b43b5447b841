#include "map/map_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/elevation_model.h"
#include "core/geo_point.h"
#include "core/units.h"
#include "glide/thermal_drift.h"
#include "map/map_sprite.h"
#include "map/waypoint_layer.h"
#include "mapdata/map_draw_state.h"
#include "mapdata/sphere_geometry.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/task_model.h"
#include "nav/task_zone.h"
#include "nav/waypoint_list.h"
#include "platform/critical_section.h"
#include "resources/ids/strings_map.h"

#include "texts/display_texts.h"

namespace map {
namespace {

// How much wider than the zone and the aircraft need the view of a task
// point's zone may grow, as the aircraft closes in, before it is made anew.
constexpr double kFocusSlack = 1.5;

}  // namespace

void RestartTaskStatistics(nav::TaskState& tasks) {
    const auto stats = tasks.StatisticsLink();
    if (!stats) return;
    stats->Stop(true);
    if (tasks.navigationActive.load() != 0) stats->Start(tasks.targetPoint.load());
}

MapController::MapController(MapViewModel& model, MapRedrawState& redraw,
                             std::shared_ptr<MapViewStatus> status,
                             const core::SettingsValues& coreSettings, texts::DisplayTexts& texts,
                             nav::TaskState& tasks, const nav::WaypointStore& waypoints,
                             glide::ThermalDrift& drift, services::StringTable strings)
    : coreSettings_(coreSettings),
      texts_(texts),
      drift_(drift),
      tasks_(tasks),
      waypoints_(waypoints),
      model_(model),
      redraw_(redraw),
      status_(std::move(status)),
      strings_(std::move(strings)) {}

void MapController::MapChanged() {
    model_.backBufferValid = 0;
    redraw_.Invalidate();
}

void MapController::RequestFullRedraw() {
    if (redraw_.RequestFull()) model_.backBufferValid = 0;
}

void MapController::Resized(ClientSize client) {
    model_.client = {client.width, client.height};
    if (model_.mapLoaded == 0) return;
    model_.FitMapScale();
    model_.SetMapMargin(model_.marginFraction);
    model_.PublishMapTransform();
}

void MapController::ApplyViewSettings(const MapViewSettings& settings) {
    model_.zoomFactor = settings.zoomFactor;
    model_.zoomedMapRadius = settings.zoomedMapRadius;
    model_.zoomedTrackPoints = settings.zoomedTrackCacheLength;
}

void MapController::Play(const std::wstring& sound) {
    if (sound_ != nullptr) sound_->Play(sound);
}

// --- The timer's duties.

TimerTickResult MapController::TimerTick(const TimerTickInput& in) {
    TimerTickResult out;
    // 2. Fix age, the no-fix mark and the speed director.
    FixAgeDuty(in, out);
    // 3. The zone alarm.
    const bool soundStarted = ZoneAlarmDuty(in, out);
    // 4. The aircraft, or the recentre.
    out.placeAircraft = !soundStarted && HaveFix() && model_.mapLoaded != 0;
    // 5. The GOTO line to the new destination. (The destination's own
    // sound is played where it is chosen, by the destination listener.)
    if (destinationMoved_.Due(in.now)) out.refresh = HaveFix();
    // 6. The task altitude warning.
    TaskWarningDuty(in.now);
    return out;
}

void MapController::FixAgeDuty(const TimerTickInput& in, TimerTickResult& out) {
    out.fixAgeHours = in.fixAgeHours;
    const bool markSet = sources_.noFixMarkSet && sources_.noFixMarkSet();
    const FixAgeStep step = AdvanceFixAge(out.fixAgeHours, in.periodMs, markSet);
    // While fixes come, the flag tells the back button whether the port
    // has delivered anything since they stopped.
    out.clearPortDataSeen = step.clearDataReceived;
    // The back button is the mark's window: shown with it, hidden with it.
    if (step.clearNoFixMark) {
        out.backButtonShown = false;
        if (sources_.setNoFixMark) sources_.setNoFixMark(false);
    }
    if (step.setNoFixMark) {
        if (!markSet && sources_.setNoFixMark) sources_.setNoFixMark(true);
        out.backButtonShown = true;
    }
    if (sources_.popup && sources_.hidePopup) {
        const PopupState popup = sources_.popup();
        const bool backShown = popup.shown && popup.kind == kGpsLinkPopupKind && !in.gpsLinkLost;
        if (gpsBackNote_.Due(backShown, in.now)) sources_.hidePopup();
    }
    if (step.fixCurrent && sources_.speedDirector) {
        const std::wstring sound =
            SpeedDirectorTick(sources_.speedDirector(), status_->soundHoldOff);
        if (!sound.empty()) Play(sound);
    }
}

bool MapController::ZoneAlarmDuty(const TimerTickInput& in, TimerTickResult& out) {
    ZoneAlarmVerdict verdict;
    const mapdata::CMapElement* zone = in.alarmedZone;
    verdict.active = zone != nullptr;
    if (verdict.active) {
        verdict.zone = reinterpret_cast<std::uintptr_t>(zone);
        // The zone's texts are read only when it is announced anew.
        if (verdict.zone != zoneSeen_ || !zoneAlarm_.ButtonShown()) {
            verdict.popupText = ZoneAlarmText(*zone, in.altitudeInMetres);
            if (sources_.zoneSound) verdict.zoneSound = sources_.zoneSound(*zone);
        }
    }
    const bool circling = sources_.circling ? sources_.circling() : in.circling;
    const ZoneAlarmStep step = zoneAlarm_.Tick(verdict, circling, in.now);
    if (step.showButton) out.alarmButtonShown = true;
    if (step.hideButton) out.alarmButtonShown = false;
    if (step.soundStarted) {
        status_->soundHoldOff = kSoundHoldOffTicks;
        zoneSeen_ = verdict.zone;
        Play(step.sound);
    }
    if (step.showPopup && sources_.showPopup) sources_.showPopup(verdict.popupText, 1);
    if (step.hidePopup) HidePopupOf(1);
    return step.soundStarted;
}

void MapController::TaskWarningDuty(SteadyMs now) {
    if (!sources_.task) return;
    const auto task = sources_.task();
    if (!task) return;
    const PopupState popup = sources_.popup ? sources_.popup() : PopupState{};
    const TaskWarningStep step =
        taskWarning_.Tick(task->altitude, task->beforeStart, task->limits, popup, now);
    if (step.warn) {
        status_->soundHoldOff = kSoundHoldOffTicks;
        Play(kZoneAlarmSound);
        if (sources_.showPopup) sources_.showPopup(strings_.Text(ids::kIdsAboveAltitudeLimit), 2);
    }
    if (step.hidePopup && sources_.hidePopup) sources_.hidePopup();
}

void MapController::HidePopupOf(int kind) {
    if (sources_.popup && sources_.hidePopup && sources_.popup().kind == kind) sources_.hidePopup();
}

void MapController::AlarmAcknowledged(bool alarmActive) {
    zoneAlarm_.ButtonHidden();
    if (!alarmActive) HidePopupOf(1);
}

bool MapController::PressGlideModeButton(bool pressed) {
    const GlideButtonAction action = GlideModeButton(GlideModeImage(), pressed);
    if (action.replayHold) status_->replayHold = *action.replayHold;
    return action.postPolarToggle;
}

// --- Display modes and view operations.

bool MapController::SetDisplayMode(int mode, const MapFixView& fix) {
    if (mode == kZoomedMap && model_.zoomed == 0 && model_.firstFixSeen != 0 &&
        model_.mapLoaded != 0 && model_.displayMode != kFocusObject) {
        // The zoomed map asked for starts the thermal's drift anew from
        // here, as the start of circling does.
        glide::ResetDriftEstimate(drift_, texts_, fix.trackDeg,
                                  coreSettings_.circling.Get().initCircles);
        glide::RestartDriftReference(drift_, fix.position.latitude, fix.position.longitude);
    }
    model_.SetMapDisplayMode(mode, fix.position);
    status_->displayMode = model_.displayMode;
    status_->driftUpdate = model_.displayMode == kZoomedMap;
    return Changed();
}

bool MapController::FocusOn(const MapFocusRequest& request, int mode, const MapFixView& fix) {
    // A task point's zone is asked for again at every fix inside it: while
    // the view still shows the zone and the aircraft, and is not much wider
    // than they need as the aircraft closes in, it stays (the map's margin
    // follows the aircraft), so that the map is not drawn anew for each fix.
    if (mode == kFocusPoint && request.object && model_.displayMode == kFocusPoint &&
        focusReach_ > 0.0) {
        const double reach = ReachOf(*request.object, fix.position);
        if (reach <= 1.0 && reach * kFocusSlack >= focusReach_) return false;
    }
    // Leaving the point's mode first keeps the new view from being saved
    // over by the old one on the way in.
    bool redraw = model_.displayMode == kFocusPoint && SetDisplayMode(kMovingMap, fix);
    focusReach_ = 0.0;
    if (mode != kFocusPoint) return redraw;
    if (request.object) {
        model_.FocusOnObject(*request.object, kFocusPoint, false, fix.position);
    } else {
        // A field the glider approaches is shown with the glider: around
        // the glider alone, the field would lie at the map's edge.
        model_.FocusOnApproach(request.target, fix.position,
                               request.radiusKm / core::f32::kKmPerNm);
    }
    redraw = SetDisplayMode(kFocusPoint, fix) || redraw;
    if (request.object && model_.displayMode == kFocusPoint)
        focusReach_ = ReachOf(*request.object, fix.position);
    return redraw;
}

double MapController::ReachOf(const core::GeoBox& object,
                              const core::WaypointRecord& aircraft) const {
    const mapdata::MapDrawState& state = model_.Published();
    const double halfWidth = (model_.client.width - kButtonColumn) / 2.0;
    const double halfHeight = model_.client.height / 2.0;
    if (!(halfWidth > 0.0 && halfHeight > 0.0)) return 2.0;
    double reach = 0.0;
    const auto take = [&](const core::WaypointRecord& p) {
        const platform::Point at = ProjectToScreenPoint(state, p);
        reach = std::max({reach, std::abs(at.x - kButtonColumn - halfWidth) / halfWidth,
                          std::abs(at.y - halfHeight) / halfHeight});
    };
    take(aircraft);
    for (const double latitude : {object.south, object.north}) {
        for (const double longitude : {object.west, object.east})
            take(core::WaypointRecord(core::LatitudeRadians({latitude, longitude}),
                                      core::LonWestRadians({latitude, longitude}), false));
    }
    return reach;
}

bool MapController::ToggleZoomed(const MapFixView& fix) {
    if (model_.displayMode == kFocusObject) return false;
    return SetDisplayMode(model_.zoomed != 0 ? model_.modeBeforeZoom : kZoomedMap, fix);
}

bool MapController::Zoom(bool zoomIn) {
    model_.ZoomMap(zoomIn);
    return Changed();
}

bool MapController::Flip(const MapFixView& fix) {
    model_.SetMapRotation(-1.0F, fix.position);
    return Changed();
}

int MapController::FlipIconIndex() const {
    return model_.trackUpButton != 0 ? (model_.trackUp != 0 ? 13 : 12) : 0;
}

bool MapController::CenterOnFix(const MapFixView& fix) {
    model_.CenterMapOn(fix.position, false);
    return Changed();
}

bool MapController::SetRotation(float angle, const MapFixView& fix) {
    if (angle < 0.0F) return Flip(fix);
    model_.SetMapRotation(angle, fix.position);
    return Changed();
}

bool MapController::ShowObject(const core::GeoBox& object, const MapFixView& fix) {
    if (model_.displayMode == kFocusObject) return false;
    RestartTaskStatistics(tasks_);
    model_.FocusOnObject(object, kFocusObject, true, fix.position);
    return SetDisplayMode(kFocusObject, fix);
}

bool MapController::ResumeMovingMap(const MapFixView& fix) {
    bool redraw = SetDisplayMode(kMovingMap, fix);
    redraw = CenterOnFix(fix) || redraw;
    RestartTaskStatistics(tasks_);
    return redraw;
}

bool MapController::CirclingChanged(bool zoomIn, const MapFixView& fix) {
    if (coreSettings_.circling.Get().autoZoom == 0) return false;
    if (zoomIn) {
        // The drift estimator asked for the zoom after its circles: it
        // keeps what it measured in them.
        model_.ZoomToFix(fix.position);
        status_->displayMode = model_.displayMode;
        return Changed();
    }
    if (model_.displayMode != kFocusObject && model_.zoomed != 0)
        return SetDisplayMode(model_.modeBeforeZoom, fix);
    return false;
}

// A new destination ends a view focused on a point: the fix thread focuses
// the map on the point the glider approaches and returns to the moving map
// only when it leaves that point, which it no longer watches once the next
// point is the destination (after the last turn point the map would stay
// at the cylinder's scale for the whole final glide). The thermal view
// stays while a task is flown.
bool MapController::DestinationChanged(bool taskFlown, const MapFixView& fix) {
    destinationMoved_.Moved(clock_());
    bool redraw = false;
    const bool focused = model_.displayMode == kFocusPoint ||
                         (model_.zoomed != 0 && model_.modeBeforeZoom == kFocusPoint);
    if (focused || (!taskFlown && model_.displayMode == kZoomedMap)) {
        if (model_.zoomed != 0)
            model_.modeBeforeZoom = kMovingMap;
        else
            redraw = SetDisplayMode(kMovingMap, fix);
    }
    if (sources_.destinationChanged) sources_.destinationChanged();
    return redraw;
}

void MapController::PrepareZoomedSlot(const MapFixView& fix) {
    // Without this the first thermal zoom would restore a slot that was
    // never filled, and the map would collapse into its centre.
    model_.PrepareZoomedSlot(fix.position);
}

// --- Fixes.

FirstFixStep MapController::FixCommitted(const MapFixView& fix) {
    if (starting_) return FirstFixStep::kStarting;
    if (model_.zoomed == 0 && model_.mapLoaded != 0) {
        model_.rotationDeg = 0.0F;
        model_.MapFile().SetRotation(0.0, true);
        model_.SaveViewState(kMovingMap);
    }
    status_->haveFix = true;
    model_.firstFixSeen = 1;
    if (sources_.firstFix) sources_.firstFix();
    if (olcFeed_.HandOver(true, static_cast<std::uint32_t>(clock_())) && sources_.olcPoint)
        sources_.olcPoint(fix.position);
    destinationMoved_.Moved(clock_());
    PrepareZoomedSlot(fix);
    if (!model_.MapFile().IsOpen()) return FirstFixStep::kOpenDefaultMap;
    if (model_.mapLoaded == 0) return FirstFixStep::kNone;
    model_.RestoreViewState(kMovingMap);
    model_.SetMapMargin(model_.marginFraction);
    model_.CenterMapOn(fix.position, false);
    return FirstFixStep::kRedraw;
}

NewFixResult MapController::NewFix(const MapFixView& fix) {
    NewFixResult result;
    if (model_.mapLoaded == 0) return result;
    if (olcFeed_.HandOver(fix.circling, static_cast<std::uint32_t>(clock_())) && sources_.olcPoint)
        sources_.olcPoint(fix.position);
    result.drawTrackPoint = model_.backBufferValid != 0;
    result.refreshPickArrivals = !picked_.empty();
    result.placeAircraft = true;
    return result;
}

bool MapController::TurnWithTrack(float trackDeg, const MapFixView& fix) {
    if (model_.mapLoaded == 0 || model_.centredOnAircraft == 0) return false;
    model_.SetMapRotation(trackDeg, fix.position);
    return Changed();
}

// The aircraft left the drawing area. In the thermal view the map centres
// on the thermal (the last circle's middle) while one is known, so that the
// circles stay in sight, and on the aircraft only when that leaves it out.
bool MapController::RecentreOn(const core::WaypointRecord& fix) {
    const std::optional<glide::DriftReferencePoint> thermal =
        model_.zoomed != 0 ? glide::DriftReference(drift_) : std::nullopt;
    bool centred = false;
    if (thermal) {
        model_.CenterMapOn(core::WaypointRecord(thermal->latitude, thermal->lonWest, false), false);
        const platform::Point at = ProjectToScreenPoint(model_.PublishMapTransform(), fix);
        const platform::PixelRect& r = model_.drawRect;
        centred = at.x >= r.left && at.x <= r.right && at.y >= r.top && at.y <= r.bottom;
    }
    if (!centred) model_.CenterMapOn(fix, false);
    return Changed();
}

// --- Pointer and keys.

PointerRelease MapController::PointerUp(PixelPoint at) {
    PointerRelease release;
    if (IsTap(downPoint_, at))
        release.tap = at;
    else
        release.pan = EncodePan(downPoint_.x - at.x, downPoint_.y - at.y);
    downPoint_ = kNoPress;
    return release;
}

bool MapController::MapKey(int key, std::intptr_t lParam, ClientSize client) {
    if (model_.mapLoaded == 0) return false;
    const auto centre = PanCentre(key, lParam, client.width, client.height);
    if (!centre) return false;
    const mapdata::MapDrawState state = model_.PublishMapTransform();
    const mapdata::UnitVector p = mapdata::ScreenToUnitVector(state, static_cast<float>(centre->x),
                                                              static_cast<float>(centre->y));
    const mapdata::LonLat at = mapdata::UnitVectorToLonLat(p);
    model_.CenterMapOn(core::WaypointRecord(at.lat, at.lon, false), true);
    model_.SetMapMargin(model_.marginFraction);
    model_.centredOnAircraft = 0;
    return true;
}

std::optional<core::WaypointRecord> MapController::TapPosition(PixelPoint at) const {
    if (model_.mapLoaded == 0) return std::nullopt;
    const mapdata::LonLat position = mapdata::UnitVectorToLonLat(mapdata::ScreenToUnitVector(
        model_.Published(), static_cast<float>(at.x), static_cast<float>(at.y)));
    return core::WaypointRecord(position.lat, position.lon, false);
}

TapResult MapController::Tap(const TapRequest& tap, MapLists& lists) {
    const std::optional<core::WaypointRecord> position = TapPosition(tap.at);
    if (!position) return {};
    if (model_.displayMode == kFocusObject) return MoveTaskTarget(*position);
    TapQuery query;
    query.tapX = static_cast<float>(tap.at.x);
    query.tapY = static_cast<float>(tap.at.y);
    query.lonWest = position->longitude;
    query.latitude = position->latitude;
    query.scale = model_.Published().scale;
    query.altitudeInMetres = tap.altitudeInMetres;
    query.showEnlarged = tap.showEnlarged;
    query.exactSuaCheck = tap.exactSuaCheck;
    query.arrival = tap.arrival;
    TapInfo info;
    {
        const std::lock_guard lock(lists.MapLock);
        const platform::CriticalSectionLock waypoints(waypoints_.listLock);
        info = BuildTapInfo(lists, WaypointTapPoints(waypoints_), model_.Published(), query);
    }
    if (!info.text.empty() && sources_.showPopup) sources_.showPopup(info.text, kObjectInfoPopup);
    TapResult result;
    if (info.picked.empty()) return result;
    picked_ = std::move(info.picked);
    result.showPickList = true;
    return result;
}

// A tap in mode 3 moves the destination's task point target there when the
// tap lies in its zone; the task's legs and statistics follow.
TapResult MapController::MoveTaskTarget(const core::WaypointRecord& tapped) {
    TapResult result;
    {
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        auto* point = dynamic_cast<nav::CTaskPoint*>(tasks_.destination.activeTaskPoint);
        nav::CTask* task = tasks_.current.load();
        core::WaypointRecord at = tapped;
        if (point == nullptr || task == nullptr ||
            (nav::IsFixInTaskPointZone(point, nullptr, nav::kZoneSlotMap, &at,
                                       tasks_.finishPoint.load()) &
             nav::kZoneInside) == 0)
            return result;
        point->target.CopyPosition(tapped);
        nav::ComputeTaskLegs(*task, false, true, true);
    }
    result.redraw = true;
    RestartTaskStatistics(tasks_);
    if (const auto terrain = waypoints_.terrain.Current())
        result.terrainFeet = terrain->GetElevationAt(tapped.longitude, tapped.latitude);
    if (sources_.repaintPositionPage) sources_.repaintPositionPage();
    return result;
}

namespace {

core::WaypointRecord NamedRecord(const PickedObject& picked) {
    core::WaypointRecord record = picked.position;
    record.name.Assign(picked.name);
    return record;
}

}  // namespace

std::vector<PickRow> MapController::PickRows() const {
    std::vector<PickRow> rows;
    for (const PickedObject& picked : picked_)
        rows.push_back({NamedRecord(picked), picked.arrival});
    return rows;
}

bool MapController::FlyToPicked(std::size_t row, fix::FixMailbox& mailbox) {
    HidePopupOf(kObjectInfoPopup);
    if (row >= picked_.size()) return false;
    const PickedObject& picked = picked_[row];
    const core::WaypointRecord target = NamedRecord(picked);
    nav::DestinationState& destination = tasks_.destination;
    {
        // The picked object replaces the task as what is flown to.
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        if (destination.activeTaskPoint != nullptr) destination.activeTaskPoint->LeftDestination();
        destination.activeTaskPoint = nullptr;
        destination.destination = target;
        tasks_.navigationActive = 0;
        nav::QueueWaypoint(destination, target, nullptr);
    }
    destination.valid = 1;
    destination.autodetectPrevPrompt = 0;
    destination.autodetectNextPrompt = 0;
    destination.arrivalTestOn = true;
    texts_.DestinationNameText.Set(picked.name);
    // The fix thread is woken only once the task lock is left.
    mailbox.SignalNewGpsData(nav::kNewDataQueue);
    return true;
}

// The arrivals the goto list shows are the glider's from where it is now,
// not from where it was at the tap.
bool MapController::RefreshArrivals(
    const std::function<std::wstring(const core::WaypointRecord&)>& arrival) {
    bool changed = false;
    for (PickedObject& picked : picked_) {
        std::wstring now = arrival(picked.position);
        if (now == picked.arrival) continue;
        picked.arrival = std::move(now);
        changed = true;
    }
    return changed;
}

}  // namespace map
