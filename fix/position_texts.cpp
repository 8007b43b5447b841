/*
 * Runs the per-fix text pass. UpdatePositionTexts turns a published fix's value and source masks
 * into a result mask. For a new position, the first-fix logic first decides whether the fix
 * counts; then the pass appends track and trail, checks ground clearance and writes the position
 * lines. A course or speed change writes the speed, speed-to-fly, track and airspeed texts, and
 * may switch the glide display to MacCready, which makes the waypoint-queue step run the final
 * glide again. After the mask is ORed into the pass state, a position pass shows the contest
 * result, follows the task and rebuilds the queue texts; the views are told last.
 */
#include "fix/position_texts.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "core/settings_values.h"
#include "fix/display_links.h"
#include "fix/first_fix.h"
#include "fix/process_time.h"
#include "fix/view_notice_pacer.h"
#include "fix/waypoint_queue_texts.h"
#include "glide/final_glide.h"
#include "glide/glide_context.h"
#include "glide/settings_values.h"
#include "glide/speed_to_fly.h"
#include "gps/gps_fix_record.h"
#include "gps/nav_fix.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/olc_worker.h"
#include "nav/task_model.h"
#include "nav/task_navigation.h"
#include "nav/task_texts.h"
#include "nav/team_code.h"
#include "platform/clock.h"
#include "platform/critical_section.h"
#include "platform/ui_post.h"
#include "services/track_cache.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"
#include "texts/position_lines.h"
#include "texts/queue_texts.h"

namespace fix {
namespace {

// The low-altitude counter drops to this value on every fix at or above the warning height. Low
// fixes then count it up through 0 on the fifth fix in a row: -4, -3, -2, -1, 0. From
// kLowAltitudeStart no warning can sound until the glider has once been above the warning height.
constexpr int kLowAltitudeRearmed = -5;

bool HasPositionBits(std::uint32_t mask, std::uint32_t bits) {
    return (mask & bits) != 0;
}

// Copies the source bits listed in position_bit into the result, and reports 0x800 as 0x40.
// Example: source 0x900 keeps 0x100, then adds 0x40, giving 0x140.
std::uint32_t MovedSourceBits(std::uint32_t source) {
    constexpr std::uint32_t kMoved = 0x100 | 0x200 | 0x1000 | 0x2000 | 0x4000 | 0x8000;
    std::uint32_t moved = source & kMoved;
    if (HasPositionBits(source, 0x40 | 0x800)) moved |= 0x40;
    return moved;
}

void UpdateVarioBar(PassState& pass, const gps::NavSnapshot& published) {
    const float climb = published.vario;
    // Rounds the climb to a whole value and shifts it by 10, so -10..+10 maps to cells 0..20; a
    // non-finite climb lands in the middle cell. The index doubles the cell and adds 1 when the
    // average beats the current climb. Example: climb 2.4, average 3 gives floor(2.9)+10 = 12,
    // then 2*12+1 = 25.
    const double cell = std::isfinite(climb) ? std::floor(climb + 0.5) + 10.0 : 10.0;
    const int clamped = static_cast<int>(std::clamp(cell, 0.0, 20.0));
    pass.varioBarIndex = 2 * clamped + (published.averageVario > climb ? 1 : 0);
}

// The stored point carries its colour index, which the map's track uses.
void AppendToTrack(services::TrackCache& track, const core::WaypointRecord& position,
                   int colourIndex, const core::TrackCacheSettings& cache) {
    track.TrackCacheAppend(
        {position.x, position.y, position.z, static_cast<std::uint32_t>(colourIndex), 0},
        cache.saveInterval);
}

// Height above the terrain, the low-altitude warning and its text.
void WatchGroundClearance(texts::DisplayTexts& texts, PassState& pass,
                          const gps::NavSnapshot& published, float gearWarnAt, int altitudeUnit,
                          const std::wstring& warningSound) {
    const float terrain = pass.terrainElevation.load();
    const float altitude = published.gpsAltitude;
    // Without a GPS altitude, a known terrain height or a finite altitude, only the placeholder
    // text is written. The height above terrain and the counter keep their last values.
    if (published.gpsAltitudeValid == 0 || terrain == kUnknownTerrain || !std::isfinite(altitude)) {
        texts.GroundClearanceText.Set(L"G: ?? ");
        return;
    }
    // Clamped at 0, so a GPS altitude below the sampled terrain reads as ground level.
    const float height = std::max(0.0F, altitude - terrain);
    pass.heightAboveTerrain = height;
    int counter = 0;
    {
        const std::lock_guard lock(pass.memoryLock);
        int& c = pass.memory.lowAltitudeCounter;
        // Counts low fixes in a row and otherwise re-arms. The min caps the count at
        // kLowAltitudeStart, so a long low flight cannot overflow it.
        c = height < gearWarnAt ? c + 1 : kLowAltitudeRearmed;
        c = std::min(c, PassMemory::kLowAltitudeStart);
        counter = c;
    }
    // Sounds only at counts 0, 10 and 30, the 5th, 15th and 35th low fix in a row, with the count
    // carried in the message. The post happens after memoryLock is released.
    if (counter == 0 || counter == 10 || counter == 30) {
        platform::WindowMessage message{platform::kMainFrameWindow, platform::WM_APP_PLAYSOUND, 0,
                                        counter, warningSound};
        platform::PostWindowMessage(std::move(message));
    }
    const texts::AltitudeUnit unit = texts::AltitudeUnitOf(altitudeUnit);
    texts.GroundClearanceText.Set(L"G:" + platform::FormatC(unit.format, height * unit.factor,
                                                            std::wstring(unit.name).c_str()));
}

// What a pass tells the windows: a replay hands the map each fix and waits
// until it has taken it; live fixes go through the pass's pacer.
void TellViews(const ViewNotice& notice, bool replaying, PassState& pass, DisplayLinks& links) {
    // In a replay the map's new-fix message is sent rather than posted, and the rest of the notice
    // also skips the pacer and goes out at once.
    if (replaying) {
        if (notice.mapFix)
            platform::SendWindowMessage(platform::kMapViewWindow, platform::WM_USER_MAPNEWFIX);
        ViewNotice rest = notice;
        rest.mapFix = false;
        GiveViewNotice(rest, links);
        return;
    }
    // Live fixes hand the notice to the pacer with the steady clock. Views are told only when the
    // pacer returns a due notice.
    if (const auto due = pass.viewNotices.Offer(notice, platform::SteadyMilliseconds()))
        GiveViewNotice(*due, links);
}

void WritePositionLines(texts::DisplayTexts& texts, const core::WaypointRecord& position,
                        const core::PositionSettings& settings) {
    // UTM takes precedence over decimal minutes; with neither set, degrees-minutes-seconds is
    // used. When formatting yields nothing, both lines keep their previous text.
    texts::PositionForm form = texts::PositionForm::kDegreesMinutesSeconds;
    if (settings.useUtm != 0) {
        form = texts::PositionForm::kUtm;
    } else if (settings.decimalMinutes != 0) {
        form = texts::PositionForm::kDecimalMinutes;
    }
    if (const auto lines =
            texts::FormatPositionLines(position.latitude, position.longitude, form, settings.utm)) {
        texts.LatitudeText.Set(lines->latitude);
        texts.LongitudeText.Set(lines->longitude);
    }
}

void WriteGroundStf(texts::DisplayTexts& texts, const gps::NavSnapshot& published,
                    const glide::GlideContext& context, bool useWind, int speedUnit) {
    // Without a valid polar, or when the result is not finite, the previous speed-to-fly text
    // stays.
    if (!context.polar.valid) return;
    const glide::SpeedToFly stf =
        glide::SpeedToFlyForCourse(context, published.trackRad, 0.0F, useWind);
    if (!std::isfinite(stf.speed)) return;
    const texts::DisplayUnit unit = texts::SpeedUnit(speedUnit);
    std::wstring text =
        platform::FormatC(L"S:%01.0f%ls", stf.speed * unit.factor, std::wstring(unit.name).c_str());
    // The character after 'S' becomes '>' only when wind correction is on and the wind is valid,
    // so "S:95" becomes "S>95".
    if (useWind && context.wind.valid) text[1] = L'>';
    texts.GroundStfText.Set(text);
}

// While circling in a drift estimate the glide display shows the MacCready
// form. True when the final glide must run again for it.
bool SwitchToMacCreadyWhileCircling(const gps::NavSnapshot& published,
                                    const glide::GlideContext& context, bool useWind, bool showMcr,
                                    glide::GlideState& glide, bool destinationSet) {
    const glide::FinalGlideBoard& finalGlide = glide.finalGlide;
    // All of these must hold: circling, the show-MacCready option set, a valid drift, the mode not
    // already MacCready, a polar in use and a destination set.
    if (!published.circling || !showMcr || !context.driftValid ||
        glide.displayMode.load() == texts::kGlideModeMacCready ||
        !glide::PolarInUse(context.polar) || !destinationSet) {
        return false;
    }
    const std::size_t slot = useWind ? 1 : 0;
    // Slot 1 holds the wind-corrected arrival and slot 0 the other. A NaN arrival fails this test,
    // and so does a negative one. Once the mode is switched, later passes return false at the mode
    // check.
    if (!(finalGlide.Current().arrival[slot] >= 0.0F)) return false;
    glide.displayMode = texts::kGlideModeMacCready;
    return true;
}

void RotateMapToTrack(PassState& pass, const gps::NavSnapshot& published,
                      const core::MapRotationSettings& rotation) {
    if (rotation.allowToTog == 0 || !published.straightFlight) return;
    const double track = published.trackDeg;
    {
        const std::lock_guard lock(pass.memoryLock);
        double& last = pass.memory.lastMapHeading;
        // Before the first heading is stored (below 0), any track goes through. After that,
        // std::remainder gives the signed difference in -180..180, so 350 to 10 degrees is a
        // 20-degree turn. The stored heading is replaced, and the map told, only when the turn
        // exceeds minimumAngle.
        if (last >= 0.0) {
            const double turned = std::fabs(std::remainder(track - last, 360.0));
            if (!(turned > rotation.minimumAngle)) return;
        }
        last = track;
    }
    // The map turns to the track it is given, in whole degrees.
    const auto wholeDegrees = static_cast<std::intptr_t>(std::lround(track)) % 360;
    platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_USER_MAPNEWFIX, 1,
                                wholeDegrees);
}

void WriteTrackText(texts::DisplayTexts& texts, const gps::NavSnapshot& published,
                    const DisplayLinks& links, int mode, int altitudeUnit) {
    if (links.CourseUpHoldsTrackText()) return;
    // Mode 0 shows the true track with a 't'. Mode 1 shows the magnetic course, and so does mode 2
    // while no heading is valid. Any other case leaves the text as it was.
    if (mode == 0) {
        texts.TrackText.Format(L" %3.0lft ", published.trackDeg);
    } else if (mode == 1 || (mode == 2 && !published.headingValid)) {
        texts.TrackText.Format(L" %3.0lf%lc ", published.magneticCourse,
                               texts::CourseLetter(altitudeUnit));
    }
}

// The indicated airspeed the publication derived from the ground speed.
void WriteAirspeed(texts::DisplayTexts& texts, const gps::NavSnapshot& published, int speedUnit) {
    // Skipped when an instrument supplies the airspeed, or when the ground speed times the density
    // factor is not finite.
    if (published.instrumentAirspeed || !std::isfinite(published.speedKt * published.densityFactor))
        return;
    const texts::DisplayUnit unit = texts::SpeedUnit(speedUnit);
    texts.AirspeedText.Format(L"I:%01.0f%ls", published.indicatedAirspeed * unit.factor,
                              std::wstring(unit.name).c_str());
}

// True when the final glide must run again.
bool WriteSpeedTexts(texts::DisplayTexts& texts, PassState& pass, const gps::NavSnapshot& published,
                     const DisplayLinks& links, const FixPassSettings& settings,
                     glide::GlideState& glide, const nav::DestinationState& destination) {
    const texts::DisplayUnit unit = texts::SpeedUnit(settings.units.speed);
    const float speed = published.speedKt;
    // A non-finite ground speed leaves the old text.
    if (std::isfinite(speed))
        texts.GroundSpeedText.Format(L"%5.1f%ls", speed * unit.factor,
                                     std::wstring(unit.name).c_str());
    const glide::GlideContext context =
        glide::CurrentGlideContext(glide, settings.glide, published);
    const core::NavigationSettings& navigation = settings.navigation;
    const bool useWind = navigation.windCorrection != 0;
    WriteGroundStf(texts, published, context, useWind, settings.units.speed);
    // Its result is the pass's only reason to ask the queue step for a new final glide.
    const bool recompute = SwitchToMacCreadyWhileCircling(
        published, context, useWind, settings.display.showMcrWhileCircling != 0, glide,
        destination.valid.load() != 0);
    RotateMapToTrack(pass, published, settings.mapRotation);
    WriteTrackText(texts, published, links, navigation.togString, settings.units.alt);
    WriteAirspeed(texts, published, settings.units.speed);
    return recompute;
}

void ShowOlcResult(texts::DisplayTexts& texts, nav::OlcState& olc, int distanceUnit) {
    // The contest text changes only when TakeNewOlcResult returns a finite value.
    const std::optional<float> km = nav::TakeNewOlcResult(olc);
    if (!km || !std::isfinite(*km)) return;
    const texts::DisplayUnit unit = texts::DistanceUnit(distanceUnit);
    texts.OlcDistanceText.Format(L"D: %01.0f%ls", *km * unit.factor,
                                 std::wstring(unit.name).c_str());
}

void FollowTask(texts::DisplayTexts& texts, nav::TaskState& tasks,
                const gps::NavSnapshot& published, const core::WaypointRecord& position,
                const nav::NavigationSettings& settings) {
    // Task navigation off returns before TaskLock is taken. Otherwise the current task and the
    // target are read and used while the lock is held.
    if (tasks.navigationActive.load() == 0) return;
    const platform::CriticalSectionLock lock(tasks.TaskLock);
    nav::CTask* task = tasks.current.load();
    if (task == nullptr || tasks.targetPoint.load() == nullptr) return;
    nav::UpdateTaskNavigation(texts, tasks, task, &position, published.fixTimeHours, published,
                              settings);
    nav::WriteTaskText(texts, *task, tasks.textShowsRest.load() != 0, settings.units);
    nav::WriteLegText(texts, tasks.targetPoint.load(), settings.units);
}

// The new position `here`: the vario bar, the track and the live trail, the
// ground clearance, the own team code and the position lines; the map is
// to show the fix.
void ShowPosition(texts::DisplayTexts& texts, PassState& pass, const gps::NavSnapshot& published,
                  const core::WaypointRecord& here, const FixPassSettings& settings,
                  ViewNotice& notice) {
    UpdateVarioBar(pass, published);
    // One colour index serves both the stored track and the live trail, so the two are drawn
    // alike.
    const int colourIndex = services::TrackColourIndex(published.averageVario, published.vario);
    AppendToTrack(pass.track, here, colourIndex, settings.trackCache);
    WatchGroundClearance(texts, pass, published, settings.altitudes.gearWarnAt, settings.units.alt,
                         settings.sounds.gw);
    notice.mapFix = true;
    pass.trail.Add({here.x, here.y, here.z, colourIndex});
    // The position page's profile takes the course in radians.
    if (published.straightFlight) notice.straightCourse = static_cast<float>(published.trackRad);
    if (auto code = nav::ComputeOwnTeamCode(settings.team, here.longitude, here.latitude))
        texts.OwnTeamCodeText.Set(std::move(*code));
    WritePositionLines(texts, here, settings.position);
}

}  // namespace

// The braces follow QueueTextSettings' member order, so they must change together with that
// struct.
QueueTextSettings QueueTextSettingsOf(const FixPassSettings& settings) {
    return {settings.navigation, settings.display, settings.glide,         settings.earth,
            settings.units,      settings.sounds,  settings.variationInUse};
}

std::uint32_t UpdatePositionTexts(texts::DisplayTexts& texts, const FixChanges& changes,
                                  std::shared_ptr<const gps::NavSnapshot> snapshot, bool replaying,
                                  const FixPassSettings& settings, nav::TaskState& tasks,
                                  DetectedRouteMemory& route, glide::GlideState& glideState,
                                  nav::OlcState& olc, PassState& pass) {
    assert(pass.role.Held());
    const auto start = ProcessTimeStatistics::Clock::now();
    // The result starts with the moved source bits, so a pass with no value bits can still return
    // non-zero.
    std::uint32_t result = MovedSourceBits(changes.sourceMask);
    // A GPS altitude change alone also counts as a position pass.
    const bool position = HasPositionBits(changes.valueMask,
                                          gps::value_bit::kPosition | gps::value_bit::kGpsAltitude);
    const bool speed = HasPositionBits(changes.valueMask, gps::value_bit::kCourseAndSpeed);
    // One links object is held for the whole pass, so the speed texts, the redraw test and the
    // notices all use the same one.
    const std::shared_ptr<DisplayLinks> links = pass.links.Current();
    // The reference is taken before the pointer moves into view, which then owns the snapshot and
    // keeps the reference valid.
    const gps::NavSnapshot& published = *snapshot;

    FixView view{std::move(snapshot), {}};
    ViewNotice notice;
    if (position) {
        FollowedPosition followed = FollowPublishedPosition(pass, published, tasks.destination);
        // While early fixes are skipped, the pass returns 0 at once. Nothing reaches
        // positionTextsMask, no view is told and no time is recorded.
        if (!followed.counts) return 0;
        view.position = std::move(followed.position);
        ShowPosition(texts, pass, published, view.position, settings, notice);
        result |= position_bit::kPosition;
    }
    bool recompute = false;
    if (speed) {
        recompute = WriteSpeedTexts(texts, pass, published, *links, settings, glideState,
                                    tasks.destination);
        result |= position_bit::kSpeedAndCourse;
    }
    if (HasPositionBits(changes.valueMask,
                        gps::value_bit::kGpsAltitude | gps::value_bit::kPressureAltitude))
        result |= position_bit::kOtherValues;
    // ORed rather than stored, so bits the position page has not yet taken survive until it clears
    // them.
    pass.positionTextsMask.fetch_or(result);

    if (position) {
        ShowOlcResult(texts, olc, settings.units.dist);
        // The task is followed only when the position itself changed, not on a GPS altitude change
        // alone.
        if (HasPositionBits(changes.valueMask, gps::value_bit::kPosition))
            FollowTask(texts, tasks, published, view.position, settings.task);
        UpdateWaypointQueueTexts(texts, recompute ? kQueueRecomputeFinalGlide : 0, view, tasks,
                                 route, glideState, QueueTextSettingsOf(settings), pass);
    }
    // A pass with only altitude bits never asks for a repaint.
    notice.repaintPage = (position || speed) && links->RedrawWanted(result);
    TellViews(notice, replaying, pass, *links);

    // Passes before the first fix is announced stay out of the statistics.
    if (FirstFixAnnounced(pass)) {
        const auto end = ProcessTimeStatistics::Clock::now();
        pass.processTime.Add(std::chrono::duration<double, std::milli>(end - start).count(), end);
    }
    return result;
}

void ResetPositionTexts(PassState& pass) {
    const std::lock_guard lock(pass.memoryLock);
    // The counter returns to kLowAltitudeStart and the heading to none. The next straight-flight
    // track is therefore posted, and no warning sounds until a fix above the warning height.
    pass.memory = PassMemory{};
}

void FlushProcessTimeStatistics(PassState& pass) {
    assert(pass.role.Held());
    pass.processTime.Flush();
}

}  // namespace fix
