// The wind from the glider's own measurements, by the method chosen.
#include <cmath>
#include <numbers>

#include "fix/commit_steps.h"
#include "glide/current_wind.h"
#include "glide/heading_wind.h"
#include "glide/wind_state.h"
#include "gps/nav_fix.h"
#include "gps/nmea_parser_state.h"
#include "gps/settings_values.h"

namespace fix::commit {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

void TakeWind(gps::GpsFixRecord& fix, const gps::WindRecord& wind) {
    fix.instrumentWind = wind;
    fix.valueMask |= gps::value_bit::kInstrumentWind;
}

// The heading and the ground velocity at two tracks more than the wind
// page's minimum turn ("MinimumTurn", degrees) apart. The first such fix
// always qualifies. Below the wind page's minimum speed ("MinimumSOGstr",
// knots) this and the other methods take no wind.
void HeadingMethod(glide::WindState& windState, gps::GpsFixRecord& fix, CommitState& state,
                   const gps::WindSettings& settings, const CommitInputs& inputs) {
    if (!state.flight.steady || !inputs.published.headingValid || !state.courseValid ||
        !(fix.groundSpeed > settings.minimumSpeed)) {
        return;
    }
    const double minimumTurn = settings.minimumTurn;
    const double course = fix.trueCourse;
    if (state.lastSampleCourse < 0.0) state.lastSampleCourse = minimumTurn + 1.0 + course;
    double turn = std::fabs(std::fmod(state.lastSampleCourse - course, 360.0));
    if (turn > 180.0) turn = 360.0 - turn;
    if (!(turn > minimumTurn)) return;
    const gps::NmeaParserState& parser = inputs.parser;
    const glide::HeadingWindInput input{parser.ground.north, parser.ground.east,
                                        parser.cosHeading,   parser.sinHeading,
                                        fix.trueCourseRad,   fix.gpsAltitude,
                                        fix.fixTime};
    gps::WindRecord wind;
    if (glide::ComputeHeadingWind(windState, input, wind) == glide::kHeadingWindGood)
        TakeWind(fix, wind);
    state.lastSampleCourse = course;
}

// True airspeed and ground velocity into the estimator, which fits the
// wind on its own thread once it has enough new samples.
void AirspeedFit(glide::WindState& windState, const gps::GpsFixRecord& fix,
                 const CommitState& state, const gps::WindSettings& settings,
                 const gps::NavSnapshot& published) {
    if (!published.trueAirspeedValid || !state.courseValid || state.flight.circling ||
        !(fix.trueAirspeed >= settings.minimumSpeed)) {
        return;
    }
    glide::WindSample sample;
    sample.tas = fix.trueAirspeed;
    sample.groundSpeed = fix.groundSpeed;
    sample.track = static_cast<float>(fix.trueCourse);
    sample.altitude = fix.gpsAltitude;
    sample.time = published.fixTimeHours;
    glide::CWindEstimator& estimator = windState.estimator;
    const int kept = estimator.AddWindSample(sample);
    if (kept < estimator.MinPointsInFit() ||
        estimator.NewSamples() < estimator.MinPointsToChange()) {
        return;
    }
    const glide::Wind current = glide::CurrentWind(windState);
    estimator.StartFit(current.valid ? static_cast<float>(current.North()) : 0.0F,
                       current.valid ? static_cast<float>(current.East()) : 0.0F, 0);
}

// The wind is what the air velocity (true heading, true airspeed) lacks of
// the ground velocity: it points to where the wind comes from.
void HeadingAirspeed(gps::GpsFixRecord& fix, const CommitState& state,
                     const gps::WindSettings& settings, const CommitInputs& inputs) {
    const gps::NmeaParserState& parser = inputs.parser;
    const float airspeed = fix.trueAirspeed;
    const gps::NavSnapshot& published = inputs.published;
    if (!state.flight.steady || !published.headingValid || !published.trueAirspeedValid ||
        !state.courseValid || !(airspeed >= settings.minimumSpeed)) {
        return;
    }
    const float north = airspeed * parser.cosHeading - parser.ground.north;
    const float east = airspeed * parser.sinHeading - parser.ground.east;
    const float speedSquared = north * north + east * east;
    const float speed = std::sqrt(speedSquared);
    double direction = std::atan2(east, north) * kDegreesPerRadian;
    if (direction < 0.0) direction += 360.0;
    if (direction >= 360.0) direction = 0.0;
    TakeWind(fix, {north, east, speed, static_cast<float>(direction), speed, speedSquared,
                   fix.gpsAltitude, fix.fixTime});
}

}  // namespace

void UpdateWind(glide::WindState& windState, gps::GpsFixRecord& fix, CommitState& state,
                const gps::WindSettings& wind, const CommitInputs& inputs) {
    const gps::WindMethod method = wind.method;
    if (method == gps::WindMethod::kNone ||
        (fix.sourceMask & static_cast<std::uint32_t>(wind.TriggerMask())) == 0) {
        return;
    }
    switch (method) {
        case gps::WindMethod::kHeading:
            HeadingMethod(windState, fix, state, wind, inputs);
            break;
        case gps::WindMethod::kAirspeedFit:
            AirspeedFit(windState, fix, state, wind, inputs.published);
            break;
        case gps::WindMethod::kHeadingAirspeed:
            HeadingAirspeed(fix, state, wind, inputs);
            break;
        case gps::WindMethod::kNone:
        case gps::WindMethod::kInstrument:  // the instrument sends its own wind
            break;
    }
}

}  // namespace fix::commit
