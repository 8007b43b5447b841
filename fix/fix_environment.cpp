#include "fix/fix_environment.h"

#include <numbers>

#include "glide/current_wind.h"
#include "gps/flight_log_records.h"
#include "gps/nav_fix.h"
#include "gps/nmea_environment.h"

namespace fix {
namespace {

constexpr double kEnvironmentDegreesPerRadian = 180.0 / std::numbers::pi;

// The parser's view of the published values.
class PublishedEnvironment final : public gps::NmeaEnvironment {
  public:
    double TrueCourse() const override { return gps::CurrentNav()->trackDeg; }
    double FixTime() const override { return gps::CurrentNav()->fixTimeHours; }
    double GpsAltitude() const override { return gps::CurrentNav()->gpsAltitude; }
    double WindSpeed() const override { return glide::CurrentWind().speed; }
    double WindDirection() const override {
        return glide::CurrentWind().direction * kEnvironmentDegreesPerRadian;
    }
    double WindCorrectionAngle() const override { return gps::CurrentNav()->windCorrectionAngle; }
    double DensityFactor() const override { return gps::CurrentNav()->densityFactor; }
    // No correction until the calibration has found one.
    double AutomaticQnhCorrection() const override {
        const float correction = gps::CurrentNav()->autoQnhCorrection;
        return correction > -9000.0F ? correction : 0.0;
    }
};

const PublishedEnvironment g_publishedEnvironment;

gps::LoggedWind CurrentLoggedWind() {
    const glide::Wind wind = glide::CurrentWind();
    return {wind.speed, static_cast<float>(wind.direction * kEnvironmentDegreesPerRadian),
            wind.valid};
}

}  // namespace

void InstallFixEnvironment() {
    gps::SetNmeaEnvironment(&g_publishedEnvironment);
    gps::SetLoggedWindSource(&CurrentLoggedWind);
}

}  // namespace fix
