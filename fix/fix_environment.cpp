/*
 * Adapts the published fix board, the logging settings and the wind state to the parser's
 * environment interface. Most values come from the board's current snapshot, read anew on each
 * call. The variation comes from the board and the geoid separation from the logging settings. The
 * wind is worked out afresh from the wind state on each call, and its direction is turned from
 * radians into degrees.
 */
#include "fix/fix_environment.h"

#include <numbers>

#include "glide/current_wind.h"
#include "gps/flight_log_records.h"
#include "gps/nav_fix.h"

namespace fix {
namespace {

constexpr double kEnvironmentDegreesPerRadian = 180.0 / std::numbers::pi;

}  // namespace

// The direction is turned into degrees and narrowed to float; for example, a wind direction of
// pi/2 radians is logged as 90.
gps::LoggedWind CurrentLoggedWind(const glide::WindState& state) {
    const glide::Wind wind = glide::CurrentWind(state);
    return {wind.speed, static_cast<float>(wind.direction * kEnvironmentDegreesPerRadian),
            wind.valid};
}

double PublishedEnvironment::VariationInUse() const {
    return board_.Variation();
}

double PublishedEnvironment::GeoidSeparation() const {
    return log_.Get().geoidSeparation;
}

double PublishedEnvironment::TrueCourse() const {
    return board_.Current()->trackDeg;
}

double PublishedEnvironment::FixTime() const {
    return board_.Current()->fixTimeHours;
}

double PublishedEnvironment::GpsAltitude() const {
    return board_.Current()->gpsAltitude;
}

double PublishedEnvironment::WindSpeed() const {
    return glide::CurrentWind(wind_).speed;
}

double PublishedEnvironment::WindDirection() const {
    return glide::CurrentWind(wind_).direction * kEnvironmentDegreesPerRadian;
}

double PublishedEnvironment::WindCorrectionAngle() const {
    return board_.Current()->windCorrectionAngle;
}

double PublishedEnvironment::DensityFactor() const {
    return board_.Current()->densityFactor;
}

double PublishedEnvironment::AutomaticQnhCorrection() const {
    // Any stored correction not above -9000 returns 0, so no correction is applied.
    const float correction = board_.Current()->autoQnhCorrection;
    return correction > -9000.0F ? correction : 0.0;
}

}  // namespace fix
