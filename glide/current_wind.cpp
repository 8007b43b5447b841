/*
 * Guards the shared current wind with the wind state's lock, so readers get a copy. It also
 * converts winds between vector, radian and degree record forms.
 */
#include "glide/current_wind.h"

#include <numbers>

#include "glide/wind_state.h"

namespace glide {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

}  // namespace

Wind CurrentWind(const WindState& state) {
    const platform::CriticalSectionLock lock(state.lock);
    return state.current;
}

void SetCurrentWind(WindState& state, const Wind& wind) {
    const platform::CriticalSectionLock lock(state.lock);
    state.current = wind;
}

Wind WindFromVector(double north, double east) {
    Wind wind;
    wind.speed = static_cast<float>(std::hypot(north, east));
    if (wind.speed > 0.0F) {
        double direction = std::atan2(east, north);
        // atan2 gives (-pi, pi]; adding 2 pi can round a tiny negative angle up to exactly 2 pi,
        // which the next line folds to 0.
        if (direction < 0.0) direction += kTwoPi;
        wind.direction = direction < kTwoPi ? direction : 0.0;
    }
    // A zero vector still gives a valid, calm wind.
    wind.valid = true;
    return wind;
}

gps::WindRecord ToWindRecord(const Wind& wind) {
    double degrees = wind.direction * kDegreesPerRadian;
    float direction = static_cast<float>(degrees);
    // This test also catches NaN, which fails the < comparison.
    if (!(direction < 360.0F) || direction < 0.0F) direction = 0.0F;
    return {static_cast<float>(wind.North()),
            static_cast<float>(wind.East()),
            wind.speed,
            direction,
            wind.speed,
            wind.SpeedSquared(),
            wind.altitude,
            wind.time};
}

Wind FromWindRecord(const gps::WindRecord& record) {
    // A wind read back from a record is always marked valid.
    return {record.speed, record.direction / kDegreesPerRadian, true, record.altitude, record.time};
}

}  // namespace glide
