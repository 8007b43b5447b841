#include "fix/waypoint_queue_texts.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/elevation_model.h"
#include "core/geo_point.h"
#include "core/settings_values.h"
#include "core/waypoint_course.h"
#include "fix/display_links.h"
#include "fix/map_zoom_rule.h"
#include "glide/altitude_required.h"
#include "glide/final_glide.h"
#include "glide/glide_context.h"
#include "glide/glide_path.h"
#include "glide/settings_values.h"
#include "glide/speed_to_fly.h"
#include "glide/speed_to_fly_text.h"
#include "gps/nav_fix.h"
#include "nav/autodetect.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/task_model.h"
#include "nav/task_zone.h"
#include "nav/waypoint_proximity.h"
#include "platform/critical_section.h"
#include "platform/ui_post.h"
#include "resources/ids/main_frame.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"
#include "texts/queue_texts.h"

namespace fix {
namespace {

constexpr int kStateInside = 0x4;
constexpr int kStateChanged = 0x8;
constexpr int kStateChangeMark = 0x1;

// The target as taken under the task lock: where leg 0 ends and, over two legs,
// where the route ends.
struct Target {
    core::WaypointRecord record;
    std::optional<core::WaypointRecord> end;  // two legs: leg 1 ends here
    bool taskPoint = false;
    bool autoDetect = false;
    // Auto-detect: the route's end is the point reached next (its arrival
    // counts), and that point is not a start yet to be given.
    bool arrivalCounts = false;
    // Auto-detect: the ordinal word of the route's end (its queue slot in
    // the low 16 bits, its leg number above), as the main frame takes it.
    int endOrdinal = -1;
    int zoneState = 0;
    int insideCount = 0;
    core::GeoBox zoneBox;  // a task point's zone, which the zoom near it shows
    // In the zone of the task point flown to, or of the point the detected
    // route just passed: every fix is logged meanwhile.
    bool inTurnpointZone = false;

    const core::WaypointRecord& Final() const { return end ? *end : record; }
};

// At most this many points are passed in one pass.
constexpr int kMaxDetectedSteps = 32;

// What taking the target did to auto-detect mode's route.
struct RouteSteps {
    bool changed = false;  // the route is another than last pass's
    // The glider entered the zone of a point the route then stepped past.
    bool enteredPassedZone = false;
};

bool InCurrentTask(const nav::TaskState& tasks, const nav::CTaskPoint* point) {
    const nav::CTask* task = tasks.current.load();
    if (point == nullptr || task == nullptr) return false;
    return std::any_of(task->points.begin(), task->points.end(),
                       [point](const auto& p) { return p.get() == point; });
}

// In the zone itself, as its test finds the fix: a sector or a cylinder,
// never merely the box around it (which reaches kilometres beyond a sector).
bool InZone(int state) {
    return (state & kStateInside) != 0;
}

// Under the task lock; forgets the passed point once the glider left its zone
// or the point left the task.
bool StillInPassedZone(const nav::TaskState& tasks, const core::WaypointRecord& fix,
                       DetectedRouteMemory& memory) {
    nav::CTaskPoint* passed = std::exchange(memory.passed, nullptr);
    if (!InCurrentTask(tasks, passed)) return false;
    const int state = nav::IsFixInTaskPointZone(passed, nullptr, nav::kZoneSlotQueue, &fix,
                                                tasks.finishPoint.load());
    if (!InZone(state)) return false;
    memory.passed = passed;
    return true;
}

// Auto-detect mode: the zone of the point the route reaches next is tested;
// while the glider is in the zone of a point the route passes (and it is not
// a start yet to be given) the route steps on. Under the task lock. Nothing when
// the route has gone: the prompts are switched on the UI thread, so the mode
// can end between the caller's test and this pass.
std::optional<Target> TakeDetectedTarget(nav::TaskState& tasks, const core::WaypointRecord& fix,
                                         DetectedRouteMemory& memory, RouteSteps& steps) {
    for (int step = 0;; ++step) {
        const nav::DetectedRoute route = nav::CurrentDetectedRoute(tasks);
        nav::CTaskPoint* next = route.Next();
        if (next == nullptr || route.first == nullptr) {
            memory.ForgetRoute();
            return std::nullopt;
        }
        const int state = nav::IsFixInTaskPointZone(next, nullptr, nav::kZoneSlotQueue, &fix,
                                                    tasks.finishPoint.load());
        const bool unstarted = nav::IsUnstartedStart(tasks, *next);
        if (route.TwoLegs() && (state & kStateInside) != 0 && !unstarted &&
            step < kMaxDetectedSteps) {
            nav::StepDetectedPast(tasks, *next);
            memory.passed = next;
            steps.changed = true;
            if ((state & kStateChanged) != 0) steps.enteredPassedZone = true;
            continue;
        }
        Target target;
        target.record = next->QueueRecord();
        if (route.TwoLegs()) target.end = route.first->QueueRecord();
        target.taskPoint = true;
        target.autoDetect = true;
        target.arrivalCounts = !route.TwoLegs() && !unstarted;
        target.endOrdinal = route.first->ordinal;
        target.zoneState = state;
        target.insideCount = next->UpdateInsideCount(fix);
        target.zoneBox = next->box;
        target.inTurnpointZone = InZone(state) || StillInPassedZone(tasks, fix, memory);
        if (route != memory.last) steps.changed = true;
        memory.last = route;
        return target;
    }
}

std::optional<Target> TakeTarget(nav::TaskState& tasks, const core::WaypointRecord& fix,
                                 DetectedRouteMemory& memory, RouteSteps& steps) {
    const platform::CriticalSectionLock lock(tasks.TaskLock);
    if (nav::AutodetectModeOn(tasks)) return TakeDetectedTarget(tasks, fix, memory, steps);
    memory.ForgetRoute();
    const nav::DestinationState& destination = tasks.destination;
    if (destination.valid.load() == 0) return std::nullopt;
    Target target;
    if (auto* point = dynamic_cast<nav::CTaskPoint*>(destination.activeTaskPoint)) {
        target.record = point->QueueRecord();
        target.taskPoint = true;
        target.zoneState = nav::IsFixInTaskPointZone(point, nullptr, nav::kZoneSlotQueue, &fix,
                                                     tasks.finishPoint.load());
        target.insideCount = point->UpdateInsideCount(fix);
        target.zoneBox = point->box;
        target.inTurnpointZone = InZone(target.zoneState);
    } else {
        target.record = destination.destination;
    }
    return target;
}

void SetPrefixFrom(texts::DisplayTexts& texts, const texts::DisplayText& source) {
    texts.DestinationPrefixText.Overwrite(0, source.Get().substr(0, 2), 2);
}

// The way from the glider: leg 0 to the target, over two legs on to the
// route's end. Kilometres.
struct Route {
    int legs = 1;
    float distance0 = 0.0F;
    core::CourseResult course0;
    float distance1 = 0.0F;
    core::CourseResult course1;

    float Total() const { return distance0 + distance1; }
};

Route RouteTo(const core::EarthModel& earth, const core::WaypointRecord& fix,
              const Target& target) {
    Route route;
    route.distance0 = earth.CourseAndDistance(fix, target.record, &route.course0);
    if (target.end) {
        route.legs = 2;
        route.distance1 = earth.CourseAndDistance(target.record, *target.end, &route.course1);
    }
    return route;
}

// The route's terrain, sampled into the board's queue route.
struct Terrain {
    glide::RouteTerrainInfo info;
    bool usable = false;
};

glide::GlidePoint PointOf(const core::WaypointRecord& r) {
    return {r.latitude, r.longitude, r.altitude, r.altitudeKnown != 0};
}

void SampleRoute(const core::WaypointRecord& fix, const Target& target, const Route& way,
                 bool wanted, bool useDem, const core::ElevationModelSlot& slot,
                 glide::GlidePathBoard& paths, Terrain& terrain) {
    auto& route = paths.queueRoute;
    route[0].start = {fix.latitude, fix.longitude, fix.altitude, true};
    route[0].length = way.distance0;
    route[0].course = way.course0.trueCourseRad;
    route[1].start = PointOf(target.record);
    route[1].length = way.distance1;
    route[1].course = way.course1.trueCourseRad;
    if (target.end) {
        route[2].start = PointOf(*target.end);
        route[2].length = 0.0F;
    }
    if (!wanted) return;
    const auto model = slot.Current();
    const int status = glide::SampleGlidePath(model.get(), route, way.legs, terrain.info);
    terrain.usable = useDem && status != 0;
}

// The final glide runs again when asked, while a drift estimate exists,
// after the last one failed, and once the glider passed its obstacle.
void RunFinalGlide(const gps::NavSnapshot& published, const glide::GlideContext& context,
                   int& flags, const Route& way, float targetAltitude, float groundClearance,
                   glide::GlideState& glideState, Terrain& terrain) {
    if (!glide::PolarInUse(context.polar)) return;
    const glide::FinalGlideResults last = glideState.finalGlide.Current();
    if (terrain.usable && !context.driftValid && (flags & kQueueRecomputeFinalGlide) == 0 &&
        last.macCready[0] >= 0.0F) {
        for (const float obstacle : last.obstacleToTarget) {
            if (obstacle >= 0.0F && way.Total() < obstacle) flags |= kQueueRecomputeFinalGlide;
        }
    }
    if (!context.driftValid && (flags & kQueueRecomputeFinalGlide) == 0 && last.macCready[0] >= 0.0F)
        return;
    glide::FinalGlideRoute route;
    route.gpsAltitude = published.gpsAltitude;
    route.targetAltitude = targetAltitude;
    route.legCount = way.legs;
    route.distance = {way.distance0, way.distance1};
    route.course = {way.course0.trueCourseRad, way.course1.trueCourseRad};
    route.terrain = terrain.usable ? &terrain.info : nullptr;
    route.paths = &glideState.paths;
    route.groundClearance = groundClearance;
    glide::FinalGlide(context, route, glideState.finalGlide);
}

struct Arrival {
    bool reachable = false;
    float need = 0.0F;
    bool clearanceKnown = false;  // the terrain search ran
    float needAtMiddle = 0.0F;    // two legs: needed where leg 1 starts
};

// Above this a two-leg need is taken as out of reach (feet).
constexpr float kHighestTwoLegNeed = 80000.0F;

// The altitude needed at the glider: over leg 0 only, or over leg 1 first
// and then leg 0 to arrive at leg 1's start with what leg 1 needs. Keeps the
// energy height each computation gives in glideState.
Arrival NeedOverRoute(const gps::NavSnapshot& published, const glide::GlideContext& context,
                      const Route& way, float targetAltitude, float secondLegSpeed, bool useWind,
                      glide::GlideState& glideState) {
    const auto need = [&](float distance, float base, const core::CourseResult& course,
                          float speed) {
        const glide::RequiredAltitude required =
            glide::AltitudeRequired(context, distance, base, course.trueCourseRad,
                                    published.speedKt, published.trackRad, useWind, 0, speed);
        if (required.energyHeight) glideState.EnergyHeight = *required.energyHeight;
        return required.altitude;
    };
    const float speedToFly = glideState.speedToFly.StfSpeed.load();
    if (way.legs == 1) {
        const float altitude = need(way.distance0, targetAltitude, way.course0, speedToFly);
        return {altitude >= 0.0F, altitude};
    }
    const auto inReach = [](float altitude) {
        return altitude >= 0.0F && altitude <= kHighestTwoLegNeed;
    };
    const float middle = need(way.distance1, targetAltitude, way.course1, secondLegSpeed);
    if (!inReach(middle)) return {false, glide::kUnreachable};
    const float altitude =
        need(way.distance0, middle - context.safetyAltitude, way.course0, speedToFly);
    if (!inReach(altitude)) return {false, glide::kUnreachable};
    return {true, altitude, false, middle};
}

// The final glide's own arrival: the altitude needed at its speeds.
float NeedAtFinalGlideSpeeds(const glide::GlideContext& context, const Route& way,
                             float targetAltitude, const glide::FinalGlideResults& results,
                             std::size_t k, bool useWind) {
    if (way.legs == 1) {
        return glide::AltitudeRequiredAtSpeed(context, way.distance0, targetAltitude,
                                              results.speed[k], way.course0.trueCourseRad, useWind);
    }
    const float middle = glide::AltitudeRequiredAtSpeed(context, way.distance1, targetAltitude,
                                                        results.secondLegSpeed[k],
                                                        way.course1.trueCourseRad, useWind);
    if (!(middle > 0.0F)) return glide::kUnreachableAtSpeed;
    return glide::AltitudeRequiredAtSpeed(context, way.distance0, middle - context.safetyAltitude,
                                          results.speed[k], way.course0.trueCourseRad, useWind);
}

Arrival ArrivalAltitude(const gps::NavSnapshot& published, const glide::GlideContext& context,
                        const Route& way, float targetAltitude, float groundClearance,
                        glide::GlideState& glideState, Terrain& terrain, bool useWind) {
    const float gpsAltitude = published.gpsAltitude;
    const std::size_t k = useWind ? 1 : 0;
    glide::FinalGlideResults results = glideState.finalGlide.Current();
    Arrival arrival = NeedOverRoute(published, context, way, targetAltitude,
                                    results.secondLegSpeed[k], useWind, glideState);
    float shortfall = 0.0F;
    if (arrival.reachable && terrain.usable) {
        auto& legs = terrain.info.legs;
        legs[0].plannedAltitude[0] = arrival.need;
        if (way.legs == 2) legs[1].plannedAltitude[0] = arrival.needAtMiddle;
        legs[static_cast<std::size_t>(way.legs)].plannedAltitude[0] =
            targetAltitude + context.safetyAltitude;
        if (glide::FindGlidePathClearance(terrain.info, glideState.paths, true, 0,
                                          gpsAltitude - arrival.need, 0, -1)) {
            arrival.clearanceKnown = true;
            const float clearance = terrain.info.slots[0].minimumClearance;
            if (clearance < groundClearance) shortfall = groundClearance - clearance;
        }
        arrival.need += shortfall;
    }
    arrival.need -= glideState.EnergyHeight.load();
    if (glide::PolarInUse(context.polar) && !context.driftValid) {
        float at = NeedAtFinalGlideSpeeds(context, way, targetAltitude, results, k, useWind);
        if (at > 0.0F) at += shortfall;
        results.arrival[k] = std::isfinite(at) ? at : glide::kUnreachableAtSpeed;
        glideState.finalGlide.Set(results);
    }
    return arrival;
}

// The height the glide uses over each leg: over one leg what is needed
// above the target's altitude and the safety altitude; over two legs what
// leg 0 uses to arrive with leg 1's need, then that need above them.
std::array<float, 2> ProfileMargins(const Arrival& arrival, const Route& way, float targetAltitude,
                                    const glide::GlideContext& context) {
    const float arrivalNeed = way.legs == 2 ? arrival.needAtMiddle : arrival.need;
    const float lastLeg = arrivalNeed - targetAltitude - context.safetyAltitude;
    if (way.legs == 2) return {arrival.need - arrival.needAtMiddle, lastLeg};
    return {lastLeg, 0.0F};
}

// The profile of the terrain ahead for the position page: the samples of
// every leg of the route, one after the other.
void HandProfileToPage(const Terrain& terrain, const Route& way, std::array<float, 2> margins,
                       const DisplayLinks& links, bool driftValid, bool useWind,
                       glide::GlidePathBoard& paths,
                       const glide::FinalGlideBoard& finalGlideBoard) {
    if (!driftValid || !links.ProfileModeOn() || !terrain.usable || !(margins[0] > 0.0F)) return;
    if (way.legs == 2 && !(margins[1] > 0.0F)) return;
    {
        const platform::CriticalSectionLock lock(paths.GlidePathLock);
        glide::ProfileCopy& copy = paths.profile;
        copy.samples = paths.queueRoute[0].samples;
        if (way.legs == 2) {
            const auto& more = paths.queueRoute[1].samples;
            copy.samples.insert(copy.samples.end(), more.begin(), more.end());
        }
        copy.lowest = terrain.info.lowest;
        copy.highest = terrain.info.highest;
        copy.legKm = way.distance0;
        copy.distanceKm = way.Total();
        copy.margins = margins;
        const glide::FinalGlideResults finalGlide = finalGlideBoard.Current();
        const auto slot = static_cast<std::size_t>(useWind ? 1 : 0);
        copy.finalGlideMargins.reset();
        if (finalGlide.macCready[slot] >= 0.0F) {
            copy.finalGlideMargins = std::array{finalGlide.margin1[slot], finalGlide.margin2[slot]};
        }
        copy.ready = true;
    }
    platform::PostWindowMessage(platform::kPosViewWindow, platform::WM_USER_MAPNEWFIX, 1);
}

// Whether moving on from the destination reached leads somewhere still
// ahead: a queue is in use, and its next slot (wrapping round, as the
// next-waypoint command steps) is not a point of the task already reached.
// A waypoint the pilot chose after the task's start stays the destination
// rather than giving way to the start or a turnpoint flown before.
bool NextQueueSlotAhead(const nav::DestinationState& destination) {
    const platform::CriticalSectionLock lock(destination.taskLock);
    const nav::WaypointQueue& queue = destination.queue;
    if (queue.current < 0) return false;
    const int next = queue.current + 1 > queue.highest ? 0 : queue.current + 1;
    const auto* point = dynamic_cast<const nav::CTaskPoint*>(
        queue.slots.at(static_cast<std::size_t>(next)).taskPoint);
    return point == nullptr || !point->IsReached();
}

// Letters, sounds and moving on. False when the step ends here. In
// auto-detect mode the arrival at the route's end is told to the main
// frame with the point's ordinal word, which then takes it as the
// destination; leaving a point moves nothing on.
bool FollowArrival(texts::DisplayTexts& texts, int state, const Target& target, DisplayLinks& links,
                   nav::DestinationState& destination, const core::SoundFiles& sounds) {
    bool moveOn = false;
    bool playLeaving = false;
    bool playArrival = false;
    bool tellArrival = false;
    {
        const std::lock_guard lock(destination.arrivalLock);
        nav::DestinationArrival& arrival = destination.arrival;
        if ((state & kStateInside) == 0) {
            arrival.arrived = false;
            playLeaving = (state & kStateChanged) != 0;
            if (arrival.pending && (state & kStateChangeMark) != 0) {
                arrival.pending = false;
                moveOn = !target.autoDetect;
            }
        } else {
            arrival.arrived = true;
            playArrival = (state & kStateChanged) != 0;
            tellArrival = target.autoDetect && target.arrivalCounts && !arrival.pending;
            arrival.pending = true;
        }
    }
    const bool inside = (state & kStateInside) != 0;
    SetPrefixFrom(texts, inside ? texts.ArrivedPrefixText : texts.ToPrefixText);
    if (playLeaving) links.PlaySound(sounds.to);
    if (playArrival) links.PlaySound(sounds.at);
    if (tellArrival) {
        platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_APP_TASKTARGETSHOWN, 2,
                                    target.endOrdinal);
    }
    if (!moveOn) return true;
    if (NextQueueSlotAhead(destination)) {
        platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_COMMAND,
                                    xrc::main_frame::kNextWaypoint);
    }
    return false;
}

// radius: "AutodetectRadius", km.
void SteerZoom(const Target& target, int state, float radius, bool autoZoom, bool arrivalTestOn,
               DisplayLinks& links) {
    if (links.MapZoomFixed()) return;
    const std::optional<MapZoomStep> step = MapZoomFor({.taskPoint = target.taskPoint,
                                                        .insideCount = target.insideCount,
                                                        .proximityState = state,
                                                        .radiusKm = radius,
                                                        .autoZoom = autoZoom,
                                                        .arrivalTestOn = arrivalTestOn,
                                                        .zoneBox = target.zoneBox});
    if (step) links.ZoomMap(target.record, *step);
}

double FoldDegrees(double degrees) {
    return std::remainder(degrees, 360.0);
}

// The pass's target. None ends the step: the first leg is forgotten and
// the glider is in no turnpoint's zone. Entering the zone of a point passed
// plays the arrival sound; a changed route recomputes the final glide
// (`flags`) and the speed-to-fly text.
std::optional<Target> PassTarget(texts::DisplayTexts& texts, int& flags, const FixView& view,
                                 nav::TaskState& tasks, DetectedRouteMemory& route,
                                 glide::GlideState& glideState,
                                 const QueueTextSettings& queueSettings, PassState& pass,
                                 DisplayLinks& links) {
    RouteSteps steps;
    std::optional<Target> target = TakeTarget(tasks, view.position, route, steps);
    if (!target) {
        glideState.paths.queueRouteFirstLegKm = -1.0F;
        pass.inTurnpointZone = false;
        return std::nullopt;
    }
    pass.inTurnpointZone = target->inTurnpointZone;
    if (steps.enteredPassedZone) links.PlaySound(queueSettings.sounds.at);
    if (steps.changed) {
        flags |= kQueueRecomputeFinalGlide;
        glide::SpeedToFlyText(texts, glideState, glideState.macCready.load(), view.Nav(),
                              queueSettings.navigation.windCorrection != 0, queueSettings.units);
    }
    return target;
}

void ShowDestinationDistance(texts::DisplayTexts& texts, float distanceKm,
                             const core::UnitSettings& units) {
    const texts::DisplayUnit unit = texts::DistanceUnit(units.dist);
    texts.DestinationDistanceText.Format(L"%03.1f%ls", double{distanceKm * unit.factor},
                                         std::wstring(unit.name).c_str());
}

// The zone state of a task point, or the proximity of a waypoint, whose
// test may change `distance`.
int TargetState(const Target& target, DetectedRouteMemory& route, const core::WaypointRecord& fix,
                const QueueTextSettings& queueSettings, float& distance) {
    if (target.taskPoint) return target.zoneState;
    return nav::UpdateProximityState(route.proximity, queueSettings.earth, fix, target.record,
                                     distance, queueSettings.glide.autodetectRadius,
                                     queueSettings.navigation.autoZoomWaypoint != 0);
}

// The route's end altitude; -1 when it is not known.
float TargetAltitude(const Target& target) {
    const core::WaypointRecord& routeEnd = target.Final();
    return routeEnd.altitudeKnown ? routeEnd.altitude : -1.0F;
}

// Samples the terrain under the route into `terrain`, runs the final glide
// and works out the arrival; the terrain profile goes to the position page.
Arrival GlideOverRoute(const FixView& view, const Target& target, const Route& way,
                       const glide::GlideContext& context, int flags, glide::GlideState& glideState,
                       const QueueTextSettings& queueSettings, const PassState& pass,
                       const DisplayLinks& links, Terrain& terrain) {
    const glide::GlideSettings& settings = queueSettings.glide;
    const bool useDem = settings.useDemInfo != 0;
    const bool useWind = queueSettings.navigation.windCorrection != 0;
    const gps::NavSnapshot& published = view.Nav();
    const bool sample = published.gpsAltitudeValid != 0 && (useDem || context.driftValid);
    SampleRoute(view.position, target, way, sample, useDem, pass.terrain, glideState.paths,
                terrain);
    const float targetAltitude = TargetAltitude(target);
    RunFinalGlide(published, context, flags, way, targetAltitude, settings.groundClearAltitude,
                  glideState, terrain);
    const Arrival arrival =
        ArrivalAltitude(published, context, way, targetAltitude, settings.groundClearAltitude,
                        glideState, terrain, useWind);
    HandProfileToPage(terrain, way, ProfileMargins(arrival, way, targetAltitude, context), links,
                      context.driftValid, useWind, glideState.paths, glideState.finalGlide);
    return arrival;
}

// The glide mode of the texts: the terrain mode needs the terrain in use,
// or the altitude mode becomes the pilot's choice, and the route's terrain
// sampled, or this pass shows the altitude mode.
int QueueGlideMode(glide::GlideState& glideState, bool useDem, bool terrainUsable) {
    int mode = glideState.displayMode.load();
    if (mode == texts::kGlideModeTerrain && !useDem) {
        glideState.displayMode = texts::kGlideModeAltitude;
        mode = texts::kGlideModeAltitude;
    }
    if (mode == texts::kGlideModeTerrain && !terrainUsable) mode = texts::kGlideModeAltitude;
    return mode;
}

// The final glide's values for the wind slot in use, and the units.
void AddFinalGlideAndUnits(texts::QueueTextInput& in, const glide::FinalGlideResults& finalGlide,
                           std::size_t k, const core::UnitSettings& units) {
    in.finalGlideMc = finalGlide.macCready[k];
    in.finalGlideSpeed = finalGlide.speed[k];
    in.finalGlideSpeed2 = finalGlide.secondLegSpeed[k];
    in.finalGlideArrival = finalGlide.arrival[k];
    in.distanceUnit = units.dist;
    in.altitudeUnit = units.alt;
    in.speedUnit = units.speed;
    in.climbUnit = units.vario;
}

// In the terrain mode: the conflict and the lowest clearance found.
void AddTerrain(texts::QueueTextInput& in, const Terrain& terrain, const Arrival& arrival) {
    if (in.mode != texts::kGlideModeTerrain) return;
    const glide::RouteTerrainInfo::Slot& found = terrain.info.slots[0];
    in.clearanceKnown = arrival.clearanceKnown;
    in.conflictDistanceKm = found.conflictDistance;
    in.lowestAltitude = in.gpsAltitude + found.minimumClearance - arrival.need;
    in.lowestDistanceKm = found.lowestDistance;
}

// What the bearing, required-glide and destination-line texts are made of.
struct QueueTextParts {
    int mode = texts::kGlideModeAltitude;
    const Target& target;
    const Route& way;
    float distanceKm = 0.0F;
    const Arrival& arrival;
    const Terrain& terrain;
    const glide::GlideContext& context;
    const gps::NavSnapshot& published;
};

texts::QueueTextInput QueueTextInputOf(const QueueTextParts& parts,
                                       const texts::DisplayTexts& texts,
                                       const glide::GlideState& glideState,
                                       const QueueTextSettings& queueSettings) {
    const bool useWind = queueSettings.navigation.windCorrection != 0;
    const glide::DisplayTextSettings& display = queueSettings.display;
    texts::QueueTextInput in;
    in.mode = parts.mode;
    in.reachable = parts.arrival.reachable;
    in.need = parts.arrival.need;
    in.targetAltitudeKnown = parts.target.Final().altitudeKnown;
    in.autoDetect = parts.target.autoDetect;
    in.distanceKm = parts.distanceKm;
    in.magneticBearing = parts.way.course0.MagneticDeg(queueSettings.variation);
    in.relative = useWind && parts.context.wind.valid;
    in.relativeBearing = FoldDegrees(parts.way.course0.trueCourseDeg - parts.published.trackDeg);
    in.turnLeft = static_cast<wchar_t>(display.goLeft);
    in.turnRight = static_cast<wchar_t>(display.goRight);
    in.gpsAltitude = parts.published.gpsAltitude;
    in.showDifference = queueSettings.glide.showAltitudeDifference != 0;
    in.energyHeight = glideState.EnergyHeight.load();
    AddFinalGlideAndUnits(in, glideState.finalGlide.Current(), useWind ? 1 : 0,
                          queueSettings.units);
    AddTerrain(in, parts.terrain, parts.arrival);
    in.glidePrefix = texts.GlidePrefixText.Get();
    return in;
}

void SetQueueTexts(texts::DisplayTexts& texts, const texts::QueueTextInput& in) {
    const texts::QueueTexts queueTexts = texts::FormatQueueTexts(in);
    texts.BearingText.Set(queueTexts.bearing);
    texts.RequiredGlideText.Set(queueTexts.requiredGlide);
    texts.DestinationLineText.Set(queueTexts.destinationLine);
}

}  // namespace

void UpdateWaypointQueueTexts(texts::DisplayTexts& texts, int flags, const FixView& view,
                              nav::TaskState& tasks, DetectedRouteMemory& route,
                              glide::GlideState& glideState, const QueueTextSettings& queueSettings,
                              PassState& pass) {
    assert(pass.role.Held());
    const std::shared_ptr<DisplayLinks> links = pass.links.Current();
    const std::optional<Target> target =
        PassTarget(texts, flags, view, tasks, route, glideState, queueSettings, pass, *links);
    if (!target) return;
    const core::WaypointRecord& fix = view.position;
    const Route way = RouteTo(queueSettings.earth, fix, *target);
    float distance = way.Total();
    glideState.paths.queueRouteFirstLegKm = way.distance0;
    ShowDestinationDistance(texts, distance, queueSettings.units);
    const int state = TargetState(*target, route, fix, queueSettings, distance);

    const glide::GlideSettings& settings = queueSettings.glide;
    const glide::GlideContext context =
        glide::CurrentGlideContext(glideState, settings, view.Nav());
    Terrain terrain;
    const Arrival arrival = GlideOverRoute(view, *target, way, context, flags, glideState,
                                           queueSettings, pass, *links, terrain);
    const bool arrivalTestOn = tasks.destination.arrivalTestOn.load();
    if ((target->autoDetect || arrivalTestOn) &&
        !FollowArrival(texts, state, *target, *links, tasks.destination, queueSettings.sounds))
        return;
    SteerZoom(*target, state, settings.autodetectRadius,
              queueSettings.navigation.autoZoomWaypoint != 0, arrivalTestOn, *links);

    const int mode = QueueGlideMode(glideState, settings.useDemInfo != 0, terrain.usable);
    SetQueueTexts(texts, QueueTextInputOf(
                             {mode, *target, way, distance, arrival, terrain, context, view.Nav()},
                             texts, glideState, queueSettings));
    if ((flags & kQueueInvalidatePage) != 0 && !links->ProfileModeOn())
        links->InvalidatePositionPage();
}

void ResetWaypointQueueTexts(texts::DisplayTexts& texts, nav::DestinationState& destination) {
    {
        const std::lock_guard lock(destination.arrivalLock);
        destination.arrival = nav::DestinationArrival{};
    }
    SetPrefixFrom(texts, texts.ToPrefixText);
}

bool DestinationReached(const nav::DestinationState& destination) {
    const std::lock_guard lock(destination.arrivalLock);
    return destination.arrival.arrived;
}

}  // namespace fix
