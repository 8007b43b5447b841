/*
 * Plays a recorded flight on a worker thread: each record the file parses is built into the
 * pipeline's pending fix by a ReplayFixBuilder and committed, then the map is asked to redraw and
 * Pace waits before the next record. Start gives the file to the thread's closure, clears the
 * commit and log-line state and runs ReplayThreadProc, which loops until the file has no more
 * records or Stop clears running_. The map hooks and the step lists are shared with the UI thread
 * under mutex_ and are copied out before they are called. The started_ and ended_ counters let the
 * window tell whether its replay is the latest one to finish.
 */
#include "recorder/replay.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/angles.h"
#include "core/settings_values.h"
#include "core/units.h"
#include "gps/flight_log_records.h"
#include "gps/gps_fix_record.h"
#include "gps/nav_fix.h"
#include "platform/thread_priority.h"
#include "platform/thread_role.h"
#include "platform/ui_post.h"
#include "platform/worker_thread.h"
#include "recorder/settings_values.h"
#include "texts/display_texts.h"

namespace recorder {
namespace {

using namespace std::chrono_literals;

using core::kRadiansPerDegree;
// Turns an angle on the sphere in radians into nautical miles, so that radians per hour in Fill
// become knots.
constexpr double kKnotsPerRadianHour = 6371.0 / core::kKmPerNm;
constexpr int kReplayExitCode = 11;
constexpr int kBelowNormalSteps = 5;
constexpr auto kFixPause = 10ms;
constexpr auto kPausedPoll = 100ms;
// Pace starts from this delay and divides it by 1.1 on each fix down to kShortestDelayMs: 500,
// 454, 412 and so on, which takes about forty fixes.
constexpr int kStartDelayMs = 500;
constexpr int kShortestDelayMs = 10;

// std::fmod keeps the sign of its argument, so negative results are shifted up into [0, 360): -30
// gives 330, and 720 gives 0.
double Normalised(double degrees) {
    const double value = std::fmod(degrees, 360.0);
    return value < 0.0 ? value + 360.0 : value;
}

// Maps an angle into [-180, 180): 190 gives Normalised(370) - 180, which is -170.
double Within180(double degrees) {
    const double value = Normalised(degrees + 180.0) - 180.0;
    return value;
}

// Longitudes are west-positive throughout. Degrees and minutes come from the absolute values, and
// the letter carries the sign: latitude -33.5 gives 33 degrees, 30 minutes, 'S'.
void SetPosition(gps::GpsFixRecord& fix, const FlightRecord& record) {
    fix.latitude = record.latitude * kRadiansPerDegree;
    fix.longitude = record.lonWest * kRadiansPerDegree;
    const double lat = std::fabs(record.latitude);
    const double lon = std::fabs(record.lonWest);
    fix.latDegrees = std::floor(lat);
    fix.latMinutes = (lat - fix.latDegrees) * 60.0;
    fix.lonDegrees = std::floor(lon);
    fix.lonMinutes = (lon - fix.lonDegrees) * 60.0;
    fix.latLetter = record.latitude >= 0.0 ? 'N' : 'S';
    fix.lonLetter = record.lonWest >= 0.0 ? 'W' : 'E';
}

// The record's time of day and its fix time (hours, days counted in), and
// its altitude above the geoid.
void SetTimeAndAltitude(gps::GpsFixRecord& fix, const CFlightType& file, double time,
                        float geoidFeet) {
    // lastTime is in hours of the day: 13.5 becomes 48600 s, which gives 13 h, 30 min and 0 s.
    const double seconds = file.lastTime * 3600.0;
    fix.hours = static_cast<std::int32_t>(seconds / 3600.0);
    fix.minutes = static_cast<std::int32_t>(std::fmod(seconds, 3600.0) / 60.0);
    fix.seconds = static_cast<float>(std::fmod(seconds, 60.0));
    // The commit stamps the fix time only for a receiver's sentences: the
    // replay gives its own, so that the clock, the climbs and the circling
    // follow the replayed flight.
    fix.fixTime = static_cast<float>(time);
    fix.valueMask |= gps::value_bit::kFixTime;
    // The geoid separation is subtracted, so the value is the altitude above the geoid. The
    // position and altitude bits are set even when hasAltitude is false; only gpsAltitudeValid
    // shows that.
    fix.gpsAltitude = static_cast<float>(file.altitude - geoidFeet);
    fix.gpsAltitudeValid = file.hasAltitude ? 1 : 0;
    fix.valueMask |= gps::value_bit::kPosition | gps::value_bit::kGpsAltitude;
}

// The compass heading and the airspeed, when the record has them.
void SetInstruments(gps::GpsFixRecord& fix, const FlightRecord& record, const CFlightType& file) {
    if (record.hasCompass) {
        fix.magneticHeading = static_cast<float>(Normalised(file.compass));
        fix.valueMask |= gps::value_bit::kHeading;
    }
    if (record.hasAirspeed) {
        fix.trueAirspeed = file.trueAirspeed;
        fix.sourceMask |= gps::source_bit::kAirspeed;
        fix.valueMask |= gps::value_bit::kTrueAirspeed;
    }
}

}  // namespace

void ReplayFixBuilder::Fill(const FlightRecord& record, const CFlightType& file,
                            gps::GpsFixRecord& fix, float geoidFeet, bool useGpsVariation,
                            double variationInUse) {
    SetPosition(fix, record);

    // Adding the days keeps the time rising across midnight: day 1 at 0.1 h gives 24.1, which is
    // later than 23.9 on day 0.
    const double time = file.lastTime + 24.0 * file.dayCount;
    // Negating the west-positive longitude gives east, and scaling by cos(latitude) makes x and y
    // equal distances on the sphere. The course and speed below are measured on this flat grid.
    const double x = -fix.longitude * std::cos(fix.latitude);
    const double y = fix.latitude;
    const double variation = variationInUse;
    if (record.hasSpeed) {
        fix.groundSpeed = static_cast<float>(file.speed);
        fix.trueCourse = file.trueTrack;
        // Without the GPS variation, the magnetic course is the true course minus the variation in
        // use (east positive): true 10 with variation 15 gives Normalised(-5), which is 355.
        if (!useGpsVariation) {
            fix.magneticCourse = Normalised(file.trueTrack - variation);
        } else {
            fix.magneticCourse = file.magneticTrack;
            // True 5 with magnetic 355 gives Within180(-350), a variation of 10.
            fix.variation = Within180(file.trueTrack - file.magneticTrack);
        }
    } else if (havePrevious_) {
        const double d = std::hypot(x - previousX_, y - previousY_);
        const double hours = time - previousTime_;
        // With no movement, or with time that did not advance, speed and course are left as the
        // pending fix already had them.
        if (d > 0.0 && hours > 0.0) {
            fix.groundSpeed = static_cast<float>(kKnotsPerRadianHour * d / hours);
            double course =
                std::acos(std::clamp((y - previousY_) / d, -1.0, 1.0)) / kRadiansPerDegree;
            if (x < previousX_) course = 360.0 - course;
            fix.trueCourse = course;
            fix.magneticCourse = Normalised(course - variation);
        }
    } else {
        fix.groundSpeed = 0.0F;
        fix.trueCourse = 0.0;
        fix.magneticCourse = 0.0;
    }
    fix.trueCourseRad = fix.trueCourse * kRadiansPerDegree;
    fix.courseUpdated = 1;
    fix.sourceMask |= gps::source_bit::kVtg;
    fix.valueMask |= gps::value_bit::kCourseAndSpeed | gps::value_bit::kVariation;
    // The previous point is kept even when the record carried its own speed, so a later record
    // without one measures from here.
    havePrevious_ = true;
    previousX_ = x;
    previousY_ = y;
    previousTime_ = time;
    SetTimeAndAltitude(fix, file, time, geoidFeet);
    SetInstruments(fix, record, file);
}

void ShowReplayPlaceholders(texts::DisplayTexts& texts, const core::UnitSettings& units) {
    texts.TrackText.Set(L"  --   ");
    texts.GroundSpeedText.Set(L"  --     ");
    texts.AirspeedText.Set(L"I:--  ");
    texts.AirMassStfText.Set(L"F:--  ");
    texts.GroundStfText.Set(L"S:--  ");
    texts.SpeedToFlyValueText.Set(L"v:--- ");
    texts.WindText.Set(L" Wnd:    unknown");
    texts.AltitudeThousandsText.Set(L" -- kF");
    texts.ResetOlcDistanceText(units);
    texts.FlightLevelText.Set(L"fl:---");
    texts.TemperatureText.Set(L"  20C");
}

// Join waits up to the default limit; a thread that has already stopped is only reaped.
Replay::~Replay() {
    if (ThreadRunning()) Stop();
    Join();
}

ReplayMapHooks Replay::MapHooks() const {
    const std::lock_guard lock(mutex_);
    return mapHooks_;
}

void Replay::SetMapHooks(ReplayMapHooks hooks) {
    const std::lock_guard lock(mutex_);
    mapHooks_ = std::move(hooks);
}

void Replay::AddStartStep(std::function<void()> step) {
    const std::lock_guard lock(mutex_);
    startSteps_.push_back(std::move(step));
}

void Replay::AddEndStep(std::function<void()> step) {
    const std::lock_guard lock(mutex_);
    endSteps_.push_back(std::move(step));
}

// The steps are run outside the lock on a copy. A step can therefore call AddStartStep, AddEndStep
// or SetMapHooks, which take the same non-recursive mutex, without deadlocking.
void Replay::RunSteps(std::mutex& mutex, const std::vector<std::function<void()>>& steps) {
    std::vector<std::function<void()>> copy;
    {
        const std::lock_guard lock(mutex);
        copy = steps;
    }
    for (const auto& step : copy)
        step();
}

void Replay::RunStartSteps() const {
    RunSteps(mutex_, startSteps_);
}

void Replay::RunEndSteps() const {
    RunSteps(mutex_, endSteps_);
}

// Sleeps the pace between fixes while a pace is set; a pause restarts the
// pace slow. A replay runs as fast as it can until the pilot first pauses
// it: that pause sets the pace, so that the playback then holds, and on
// play starts again slow and speeds up.
void Replay::Pace(int& delayMs) {
    assert(role_.Held());
    const ReplayMapHooks hooks = MapHooks();
    const auto paused = [&hooks] { return hooks.paused && hooks.paused(); };
    // While unpaced, a fix returns at once unless the map is paused now. The first pause switches
    // pacing on for the rest of this replay; Start sets it back to -1.
    if (pacing_.load() <= 0) {
        if (!paused()) return;
        pacing_ = 1;
    }
    // Polls every 100 ms and restarts the delay at its slow value each time. Checking running_
    // lets Stop end a replay that is paused.
    while (paused() && running_.load()) {
        std::this_thread::sleep_for(kPausedPoll);
        delayMs = kStartDelayMs;
    }
    // The integer division truncates: 11 / 1.1 gives 10, after which the delay stays at 10 ms.
    if (delayMs > kShortestDelayMs) delayMs = static_cast<int>(delayMs / 1.1);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
}

int Replay::ReplayThreadProc(CFlightType& file, fix::FixPipeline& pipeline,
                             texts::DisplayTexts& texts,
                             const core::SharedValue<RecorderSettings>& settings,
                             const gps::PortReaderServices& services) {
    // Held until Give below; Pace asserts it.
    role_.Take();
    ShowReplayPlaceholders(texts, pipeline.Units());
    ReplayFixBuilder builder;
    int delayMs = kStartDelayMs;
    while (running_.load()) {
        // Converted into hours, as the file's times are: the default 4 s is about 0.00111 h. It is
        // read for each record, so a new interval applies from the next record on.
        file.minimumStep = settings.Get().fileReplayInterval / 3600.0;
        const std::optional<FlightRecord> record = file.ParseRecord();
        // A record that fails to parse or the end of the file ends the replay the same way as Stop
        // does.
        if (!record) break;
        const gps::GpsInputSettings input = services.InputSettings();
        pipeline.CommitReplayed(
            [&](gps::GpsFixRecord& pending) {
                builder.Fill(*record, file, pending, pipeline.LogSettings().geoidSeparation,
                             input.variation.useGpsVariation != 0, pipeline.VariationInUse());
            },
            input);
        std::this_thread::sleep_for(kFixPause);
        if (const ReplayMapHooks hooks = MapHooks(); hooks.redraw) hooks.redraw();
        Pace(delayMs);
    }
    // ended_ takes started_'s value before the notice is posted, so LastEnded is already true when
    // the window handles that notice.
    file.CloseFile();
    role_.Give();
    ended_ = started_.load();
    // The exchange reads and clears the close's flag in one step, so the next replay starts with
    // its notice switched on.
    if (!closing_.exchange(false)) {
        platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_USER_REPLAYDONE, 0, 0);
    }
    return kReplayExitCode;
}

bool Replay::Start(std::unique_ptr<CFlightType> file, fix::FixPipeline& pipeline,
                   texts::DisplayTexts& texts, const core::SharedValue<RecorderSettings>& settings,
                   const gps::PortReaderServices& services) {
    assert(platform::OnUiThread());
    // A replay that is still playing is not replaced. JoinFor(0) then reaps a finished thread
    // without waiting.
    if (thread_.Running()) return false;
    thread_.JoinFor(0);
    running_ = true;
    pacing_ = -1;
    // Counting the start before the thread runs makes LastEnded false as soon as Start returns.
    ++started_;
    // The closure holds the file through this shared pointer, so the file lives as long as the
    // thread's body.
    std::shared_ptr<CFlightType> owned(std::move(file));
    return thread_.Start([this, owned, &pipeline, &texts, &settings, &services](std::stop_token) {
        // The commit state and the log lines are reset on the replay thread itself, before its
        // first record.
        platform::LowerThisThreadPriority(kBelowNormalSteps);
        pipeline.ResetCommit();
        pipeline.ResetLogLines();
        ReplayThreadProc(*owned, pipeline, texts, settings, services);
    });
}

bool Replay::LastEnded() const {
    return ended_.load() == started_.load();
}

bool Replay::ThreadRunning() const {
    return thread_.Running();
}

// Returns the flag's previous value; the thread notices the change only before its next record or
// during a pause poll.
bool Replay::Stop() {
    return running_.exchange(false);
}

bool Replay::Join() {
    assert(platform::OnUiThread());
    return thread_.JoinFor(platform::WorkerThread::kDefaultStopLimitMs);
}

}  // namespace recorder
