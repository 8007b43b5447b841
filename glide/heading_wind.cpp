/*
 * Solves the wind from pairs of moments by the heading method. Each call reduces its moment to a
 * line, which is the heading unit vector and the part of the ground velocity across it, and stores
 * that line in one of two slots under the wind state's lock. The two stored lines are then
 * intersected, and Fill writes speed, direction in degrees, components, altitude and time into the
 * wind record.
 */
#include "glide/heading_wind.h"

#include <cmath>
#include <numbers>

#include "glide/wind_state.h"

namespace glide {
namespace {

constexpr double kHeadingTwoPi = 2.0 * std::numbers::pi;
constexpr double kParallel = 1e-7;
constexpr float kNearlyParallel = 0.87F;

// Empty slots fill a first, then b. After that, the slot whose track is nearer (anti)parallel to
// the new one (the larger |cos| of the difference) is replaced, and b is replaced on a tie.
// Example: with a at 0, b at pi/2 and a new line at 0.1, the values are 0.995 against 0.0998, so a
// gives way.
void Store(HeadingWindLines& lines, const HeadingWindLine& line) {
    if (lines.a.Empty()) {
        lines.a = line;
    } else if (lines.b.Empty()) {
        lines.b = line;
    } else if (std::fabs(std::cos(lines.a.track - line.track)) <=
               std::fabs(std::cos(lines.b.track - line.track))) {
        lines.b = line;
    } else {
        lines.a = line;
    }
}

// fmod keeps the sign of its argument, so a negative result is lifted by 2 pi: -pi/2 becomes 3
// pi/2, and every result lies in [0, 2 pi).
double IntoTurn(double angle) {
    angle = std::fmod(angle, kHeadingTwoPi);
    return angle < 0.0 ? angle + kHeadingTwoPi : angle;
}

void Fill(gps::WindRecord& wind, double speed, double direction, const HeadingWindInput& input) {
    wind.speed = wind.speedAgain = static_cast<float>(speed);
    wind.speedSquared = static_cast<float>(speed * speed);
    wind.direction = static_cast<float>(direction * 180.0 / std::numbers::pi);
    // A direction that rounds up to 360 in float, or is not a number, is stored as 0.
    if (!(wind.direction < 360.0F)) wind.direction = 0.0F;
    wind.x = static_cast<float>(speed * std::cos(direction));
    wind.y = static_cast<float>(speed * std::sin(direction));
    wind.altitude = input.altitude;
    wind.time = input.time;
}

// The direction of (wx, wy) by its cosine, snapped at the axes.
double DirectionOf(double wx, double wy, double speed) {
    if (speed <= 0.1) return 0.0;
    const double q = wx / speed;
    double direction = 0.0;
    // Near the axes acos is bypassed, since a q rounded just past 1 would give a non-number.
    if (q > 0.9999) {
        direction = 0.0;
    } else if (q < -0.9999) {
        direction = std::numbers::pi;
    } else {
        direction = std::acos(q);
        if (wy < 0.0) direction = -direction;
    }
    return IntoTurn(direction);
}

}  // namespace

int ComputeHeadingWind(WindState& state, const HeadingWindInput& input, gps::WindRecord& wind) {
    const float along = input.groundNorth * input.cosHeading + input.groundEast * input.sinHeading;
    const HeadingWindLine line{input.track, input.cosHeading, input.sinHeading,
                               input.groundNorth - along * input.cosHeading,
                               input.groundEast - along * input.sinHeading};

    const platform::CriticalSectionLock lock(state.lock);
    HeadingWindLines& lines = state.headingLines;
    Store(lines, line);
    const HeadingWindLine& a = lines.a;
    const HeadingWindLine& b = lines.b;
    if (b.Empty()) {
        wind.x = wind.y = wind.speed = wind.direction = wind.speedAgain = wind.speedSquared = 0.0F;
        return kHeadingWindFirstLine;
    }
    const double a2 = a.LengthSquared();
    const double b2 = b.LengthSquared();
    // c is the cross product of the two perpendiculars. The test scales with their squared
    // lengths, so it does not depend on how strong the wind is.
    const double c = double{a.py} * b.px - double{a.px} * b.py;
    // Also catches two lines without length (no wind across either
    // heading), where the ratio itself would be 0 / 0.
    if (!(std::fabs(c) > kParallel * (a2 + b2))) {
        const double speed = std::sqrt(a2);
        Fill(wind, speed, IntoTurn(a.track - std::numbers::pi), input);
        return kHeadingWindParallel;
    }
    // With its sign reversed, (wx, wy) is the vector whose dot product with each perpendicular
    // equals that perpendicular's squared length.
    const double wx = (a2 * b.py - b2 * a.py) / c;
    const double wy = (b2 * a.px - a2 * b.px) / c;
    const double speed = std::sqrt(wx * wx + wy * wy);
    Fill(wind, speed, DirectionOf(wx, wy, speed), input);
    // 0.87 is about cos 30 degrees; the wind record is filled either way.
    return std::fabs(a.hx * b.hx + a.hy * b.hy) > kNearlyParallel ? kHeadingWindNearlyParallel
                                                                  : kHeadingWindGood;
}

void ResetHeadingWind(WindState& state) {
    const platform::CriticalSectionLock lock(state.lock);
    state.headingLines = {};
}

}  // namespace glide
