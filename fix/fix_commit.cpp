/*
 * Commits the pending fix record. It stamps a fix time that runs on across midnight, derives GPS
 * and pressure climbs with their averages, averages an instrument vario, and smooths speed and
 * course. It then runs the circling and wind steps and puts the record into the mailbox. All
 * history lives in CommitState, and the steps depend on their order: climbs and course read the
 * stamped time, and circling reads the course change.
 */
#include "fix/fix_commit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "fix/commit_steps.h"
#include "fix/fix_environment.h"
#include "fix/fix_mailbox.h"
#include "fix/fix_pipeline.h"
#include "glide/polar.h"
#include "gps/flight_log_records.h"
#include "gps/nav_fix.h"
#include "gps/port_reader.h"

namespace fix {

namespace commit {
namespace {

// Converts feet per hour into knots (a nautical mile is about 6076 feet).
constexpr float kKnotsPerFootPerHour = 0.00016458F;
// Altitudes closer in time than this (0.9 s) give no new climb.
constexpr float kMinimumClimbInterval = 0.00025F;
// A time of day that falls by more than this (hours) starts a new day; a
// smaller step back is a glitch of the source, not midnight.
constexpr float kDayRollover = 12.0F;

// Only these sources carry a time of day, so only they restamp the fix time.
constexpr std::uint32_t kTimedSources =
    gps::source_bit::kRmcCourse | gps::source_bit::kGgaPosition | gps::source_bit::kPositionOnly;
constexpr std::uint32_t kCourseSources = gps::source_bit::kRmcCourse | gps::source_bit::kVtg;

// The fix time in hours since the first fix day.
void StampFixTime(gps::GpsFixRecord& fix, CommitState& state) {
    if ((fix.sourceMask & kTimedSources) == 0) return;
    float t = 24.0F * static_cast<float>(state.dayCount) + static_cast<float>(fix.hours) +
              static_cast<float>(fix.minutes) / 60.0F + fix.seconds / 3600.0F;
    // From a last time of 23.99 h, a new 0.01 h is more than 12 hours back, so a day is added and
    // the time becomes 24.01. A step back from 10.5 to 10.4 is kept as it is.
    if (state.lastFixTime >= 0.0F && t < state.lastFixTime - kDayRollover) {
        ++state.dayCount;
        t += 24.0F;
    }
    state.lastFixTime = t;
    fix.fixTime = t;
    fix.valueMask |= gps::value_bit::kFixTime;
}

struct Climb {
    float climb;
    float average;
};

// The climb since the last altitude of the series, when far enough apart in
// time; the average weighs the new climb by its interval over the averaging
// time. An average below noAverageBelow counts as none.
std::optional<Climb> NextClimb(ClimbHistory& history, float altitude, float time,
                               float averagingTime, float noAverageBelow) {
    // An altitude below -9000 means the series has no altitude yet. The first sample only seeds it
    // and gives no climb.
    if (history.altitude < -9000.0F) {
        history = {altitude, time, gps::kNoValue};
        return std::nullopt;
    }
    // Shifting the stored time back a day keeps the interval small across midnight.
    if (time < history.time - kDayRollover) history.time -= 24.0F;
    const float interval = time - history.time;
    // An interval of 0.9 s or less, or a negative one, leaves the history untouched, so the next
    // altitude is measured over a longer span.
    if (!(interval > kMinimumClimbInterval)) return std::nullopt;
    // A gain of 100 ft over 0.001 h is 100000 ft/h, which gives about 16.5 knots.
    const float climb = (altitude - history.altitude) / interval * kKnotsPerFootPerHour;
    float average = climb;
    // With an interval of 0.001 h and the default averaging time of about 0.00556 h, the weight is
    // 0.18 and the average becomes (0.18 × climb + old) / 1.18. Without an earlier average, the
    // climb itself is the average.
    if (history.average >= noAverageBelow) {
        const float weight = interval / averagingTime;
        average = (weight * climb + history.average) / (weight + 1.0F);
    }
    history = {altitude, time, average};
    return Climb{climb, average};
}

void SetVario(gps::GpsFixRecord& fix, float vario, float average, float density) {
    fix.vario = vario * density;
    fix.averageVario = average * density;
    fix.valueMask |= gps::value_bit::kVario | gps::value_bit::kAverageVario;
}

void UpdateClimbs(gps::GpsFixRecord& fix, CommitState& state, const CommitInputs& inputs) {
    const float density = inputs.published.densityFactor;
    if ((fix.valueMask & gps::value_bit::kGpsAltitude) != 0) {
        if (const auto climb = NextClimb(state.gps, fix.gpsAltitude, fix.gpsAltitudeTime,
                                         inputs.averagingTime, -9000.0F)) {
            fix.gpsClimb = climb->climb;
            fix.averagedGpsClimb = climb->average;
        }
    }
    // An instrument that delivers its own vario suppresses the derived one. The GPS climbs above
    // are still computed.
    if (inputs.parser.instruments.vario) return;
    // With pressure source 0, the vario comes from the GPS climb once the GPS series has an
    // average. The pressure series treats averages below -100 as none.
    if (inputs.parser.pressureSource == 0) {
        if ((fix.valueMask & gps::value_bit::kGpsAltitude) != 0 && state.gps.average >= -9000.0F)
            SetVario(fix, fix.gpsClimb, fix.averagedGpsClimb, density);
    } else if ((fix.valueMask & gps::value_bit::kPressureAltitude) != 0) {
        if (const auto climb = NextClimb(state.pressure, fix.pressureAltitude,
                                         fix.pressureAltitudeTime, inputs.averagingTime, -100.0F)) {
            SetVario(fix, climb->climb, climb->average, density);
        }
    }
}

// An instrument that sends a vario but no average of its own.
void AverageInstrumentVario(gps::GpsFixRecord& fix, CommitState& state,
                            const gps::InstrumentFlags& delivered, float averagingTime) {
    if (!delivered.vario || delivered.averageVario || (fix.valueMask & gps::value_bit::kVario) == 0)
        return;
    const float time = fix.instrumentTime;
    // A stored instrument time more than an hour after this one is taken to be from before
    // midnight.
    if (state.lastInstrumentTime > time + 1.0F) state.lastInstrumentTime -= 24.0F;
    // The first vario seeds the average. Later ones count only with a strictly newer time; an
    // equal or older time returns without marking an average.
    if (!state.averageVarioKnown) {
        state.lastAverageVario = fix.vario;
        state.averageVarioKnown = true;
    } else if (time > state.lastInstrumentTime) {
        const float weight = (time - state.lastInstrumentTime) / averagingTime;
        state.lastAverageVario = (weight * fix.vario + state.lastAverageVario) / (weight + 1.0F);
    } else {
        return;
    }
    state.lastInstrumentTime = time;
    fix.averageVario = state.lastAverageVario;
    fix.valueMask |= gps::value_bit::kAverageVario;
}

// Smoothed and averaged speed and course; returns the course change from
// the averaged course, degrees (0 for the first course).
double UpdateCourse(gps::GpsFixRecord& fix, CommitState& state, float averagingTime) {
    state.courseValid = true;
    const float t = fix.fixTime;
    const float speed = fix.groundSpeed;
    if (state.lastCourseTime < 0.0F) {
        state.smoothedSpeed = speed;
    } else {
        // The interval is clamped at 0, so an out-of-order time leaves the smoothed speed
        // unchanged.
        const float interval = std::max(0.0F, t - state.lastCourseTime);
        const float tau = averagingTime;
        state.smoothedSpeed = (interval * speed + state.smoothedSpeed * tau) / (tau + interval);
    }
    state.lastCourseTime = t;
    fix.smoothedGroundSpeed = state.smoothedSpeed;

    if (state.averagedCourse < -900.0) {
        state.averagedCourse = fix.trueCourse;
        state.averagedSpeed = speed;
        return 0.0;
    }
    double course = fix.trueCourse;
    double change = std::fabs(state.averagedCourse - course);
    // From an averaged 350 and a course of 10, the change is 340. The course becomes 370 and the
    // change 20, so the average is (370 + 350) / 2 = 360, folded to 0.
    if (change > 180.0) {
        course += 360.0;
        change = 360.0 - change;
    }
    state.averagedCourse = (course + state.averagedCourse) / 2.0;
    if (state.averagedCourse >= 360.0) state.averagedCourse -= 360.0;
    state.averagedSpeed = (state.averagedSpeed + speed) / 2.0F;
    return change;
}

void HandOver(FixMailbox& mailbox, gps::GpsFixRecord& fix, const gps::NmeaParserState& parser,
              const FlightState& flight, FixMailbox::WakeThread wake) {
    mailbox.Put(fix, {parser.instrumentKind, parser.instruments}, flight, wake);
    // Clearing the masks makes the next commit start with only the values set anew.
    fix.valueMask = 0;
    fix.sourceMask = 0;
}

}  // namespace

float AveragingTime(const glide::PolarSettings& polar) {
    const float tau = polar.varioAverageTime;
    // A setting that is not positive falls back to 20 seconds, expressed in hours.
    return tau > 0.0F ? tau : 20.0F / 3600.0F;
}

}  // namespace commit

void InitGpsData(services::FlightLog& log) {
    log.WriteHeldLine();
    log.SetReceiverDate(0);
}

void FixPipeline::CommitWith(const gps::NavSnapshot& published,
                             const gps::GpsInputSettings& settings, FixMailbox::WakeThread wake) {
    using namespace commit;
    gps::GpsFixRecord& fix = input_.PendingFix;
    CommitState& state = commit_;
    const CommitInputs inputs{input_.parser, published, AveragingTime(glide_.polar.Settings())};
    StampFixTime(fix, state);
    UpdateClimbs(fix, state, inputs);
    AverageInstrumentVario(fix, state, input_.parser.instruments, inputs.averagingTime);
    // Course averaging and circling run only for fixes with a course sentence. The wind step runs
    // on every fix and filters its own inputs.
    if ((fix.sourceMask & kCourseSources) != 0) {
        const double change = UpdateCourse(fix, state, inputs.averagingTime);
        UpdateCircling(texts_, glide_, fix, state, change, settings, coreSettings_.circling.Get(),
                       glideSettings_.thermal.Get().initCirclesMacCready,
                       coreSettings_.units.Get().speed, published);
    }
    UpdateWind(glide_.wind, fix, state, settings.wind, inputs);
    HandOver(mailbox_, fix, input_.parser, state.flight, wake);
}

}  // namespace fix
