// Circling, straight and steady flight, and the drift update while circling.
#include <cmath>

#include "fix/commit_steps.h"
#include "glide/glide_state.h"
#include "glide/heading_wind.h"
#include "glide/settings_values.h"
#include "glide/thermal_drift.h"
#include "gps/nav_fix.h"
#include "gps/settings_values.h"
#include "platform/ui_post.h"

namespace fix::commit {
namespace {

// Circling starts only above this ground speed, knots.
constexpr float kCirclingSpeed = 10.0F;

// Runs only when the flight changes into circling. The drift estimate starts over from this fix's
// course and position, and the position page gets WM_APP_CIRCLING with 1 as its last argument.
void StartCircling(texts::DisplayTexts& texts, glide::ThermalDrift& drift,
                   const gps::GpsFixRecord& fix, const core::CirclingSettings& circling) {
    glide::ResetDriftEstimate(drift, texts, fix.trueCourse, circling.initCircles);
    glide::RestartDriftReference(drift, fix.latitude, fix.longitude);
    glide::ClearThermalEntry(drift);
    platform::PostWindowMessage(platform::kPosViewWindow, platform::WM_APP_CIRCLING, 0, 1);
}

// The position page's first argument says whether the thermal was climbed: a thermal climb is
// published and the drift reports the thermal as established. The map gets zeros.
void EndCircling(glide::GlideState& glide, FlightState& flight, const gps::NavSnapshot& published) {
    glide::ThermalDrift& drift = glide.drift;
    const bool thermalClimbed = published.thermalClimbKnown && drift.thermalEstablished.load() != 0;
    platform::PostWindowMessage(platform::kPosViewWindow, platform::WM_APP_CIRCLING,
                                thermalClimbed ? 1 : 0, 0);
    platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_APP_CIRCLING, 0, 0);
    drift.thermalEstablished = 0;
    flight.circling = false;
    ++flight.circlingEnds;
    // exchange clears the valid flag and returns its old value in one step, so the heading wind is
    // reset once for each drift estimate that had become valid.
    if (drift.valid.exchange(0) != 0) glide::ResetHeadingWind(glide.wind);
}

void TestCircling(texts::DisplayTexts& texts, glide::GlideState& glide,
                  const gps::GpsFixRecord& fix, CommitState& state, double courseChange,
                  float interval, const gps::GpsInputSettings& settings,
                  const core::CirclingSettings& circling, const gps::NavSnapshot& published) {
    const gps::CompassSettings& compass = settings.compass;
    // The tolerances are rates. Each one is multiplied by the interval since the previous fix, so
    // a longer gap allows a proportionally larger course change or speed difference before the
    // flight stops counting as straight or steady.
    const double turnLimit = interval * static_cast<double>(compass.turnTolerance);
    const bool straight = courseChange < turnLimit;
    const float speed = fix.groundSpeed;
    // Steady needs straight flight, a ground speed strictly inside the compass band, and a speed
    // close to the averaged speed.
    const bool steady = straight && compass.speedMinimum < speed && speed < compass.speedMaximum &&
                        std::fabs(speed - state.averagedSpeed) < interval * compass.speedTolerance;
    FlightState& flight = state.flight;
    flight.straight = straight;
    flight.steady = steady;

    const float t = fix.fixTime;
    // A course change at or below the circling rate counts as not turning. Circling ends only once
    // thermalSearchTime has passed since the last turning fix. With a last turn at 10.000 h and a
    // search time of 0.01 h, circling ends at the first non-turning fix at or after 10.010 h.
    if (courseChange <= interval * static_cast<double>(settings.fix.minCirclingRate)) {
        if (t >= state.lastTurnTime + settings.fix.thermalSearchTime && flight.circling)
            EndCircling(glide, flight, published);
        return;
    }
    state.lastTurnTime = t;
    // Every turning fix refreshes lastTurnTime, but circling starts only above 10 knots. A turn at
    // 8 knots keeps an existing circling alive without starting one.
    if (speed > kCirclingSpeed) {
        if (!flight.circling) StartCircling(texts, glide.drift, fix, circling);
        flight.circling = true;
    }
}

void UpdateDrift(texts::DisplayTexts& texts, glide::ThermalDrift& drift, gps::GpsFixRecord& fix,
                 const core::CirclingSettings& circling, int initCirclesMacCready,
                 float minimumWindSpeed, int speedUnit) {
    const glide::DriftUpdate update =
        glide::UpdateDrift(drift, texts,
                           {fix.trueCourse, fix.groundSpeed, fix.latitude, fix.longitude,
                            fix.gpsAltitude, fix.fixTime},
                           circling, initCirclesMacCready, minimumWindSpeed, speedUnit);
    // Only the values the drift update produced are written, and each one is marked with its value
    // bit.
    if (update.thermalClimb) {
        fix.thermalClimb = *update.thermalClimb;
        fix.valueMask |= gps::value_bit::kThermalClimb;
    }
    if (update.wind) {
        const glide::DriftWind& wind = *update.wind;
        // The layout matches the heading-airspeed wind: components, speed, direction, speed again,
        // its square, this fix's GPS altitude and the drift's own time.
        fix.instrumentWind = {wind.x,          wind.y,
                              wind.speed,      wind.directionDegrees,
                              wind.speed,      wind.speed * wind.speed,
                              fix.gpsAltitude, wind.time};
        fix.valueMask |= gps::value_bit::kInstrumentWind;
    }
}

}  // namespace

void UpdateCircling(texts::DisplayTexts& texts, glide::GlideState& glide, gps::GpsFixRecord& fix,
                    CommitState& state, double courseChange, const gps::GpsInputSettings& settings,
                    const core::CirclingSettings& circling, int initCirclesMacCready, int speedUnit,
                    const gps::NavSnapshot& published) {
    const float t = fix.fixTime;
    // The test needs a previous fix time that is set and earlier than this one. The first fix, a
    // time of 0, and a repeated or backward time are skipped, so the interval is always positive.
    if (state.previousFixTime > 0.0F && state.previousFixTime < t)
        TestCircling(texts, glide, fix, state, courseChange, t - state.previousFixTime, settings,
                     circling, published);
    state.previousFixTime = t;
    // The drift updates on every fix when driftEveryFix is set, otherwise only while circling. It
    // runs after the test, so the fix that starts circling already updates the drift.
    if (settings.driftEveryFix || state.flight.circling)
        UpdateDrift(texts, glide.drift, fix, circling, initCirclesMacCready,
                    settings.wind.minimumSpeed, speedUnit);
}

}  // namespace fix::commit
