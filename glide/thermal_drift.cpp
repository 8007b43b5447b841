/*
 * Counts thermal circles by the track crossing a reference direction, and fits the ground speeds
 * around them by least squares to an air speed plus a wind. Each fix accumulates the normal
 * equations m and r. Each counted circle solves them, shows the drift, may return it as wind,
 * reports the climb since the thermal's entry, decays the sums and moves the reference point to
 * the circle's mean position. ResetDriftEstimate sets the window and counter that UpdateDrift
 * relies on. The other functions clear or read parts of the state under the drift lock.
 */
#include "glide/thermal_drift.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "core/settings_values.h"
#include "core/units.h"
#include "platform/numbers.h"
#include "platform/ui_post.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace glide {
namespace {

// With reference 0 the window runs from low 260 through 0 to high 100; a track more than 100
// degrees away lies outside it.
constexpr double kHalfWindow = 100.0;        // degrees either side of the reference
constexpr float kMinimumGroundSpeed = 3.0F;  // knots
constexpr float kForgetPerCircle = 0.6F;     // the fit's memory of earlier circles
constexpr double kDriftSingular = 1e-12;
constexpr double kDriftDegreesPerRadian = 180.0 / 3.14159265358979323846;

using Matrix3 = std::array<std::array<float, 3>, 3>;
using Vector3 = std::array<float, 3>;

// Example: initCircles 2 starts the counter at -3, so the third counted circle brings it to 0.
int CircleCounterStart(int initCircles) {
    return -1 - initCircles;
}

// x in the half-window from `from` to `to`, across 360 where it wraps.
bool InHalfWindow(double x, double from, double to, bool includeEnd) {
    const bool beforeEnd = includeEnd ? x <= to : x < to;
    // When the half-window wraps (from 260 to 0), x qualifies by either bound: 350 does, 180 does
    // not.
    return from <= to ? x >= from && beforeEnd : x >= from || beforeEnd;
}

// The square root of the air density ratio at the mean altitude k (in
// thousands of feet): climbs measured by the GPS are true, the vario's are
// indicated.
double DensityCorrection(double k) {
    return 1.0 - 0.014633 * k + 5.63038e-5 * k * k;
}

std::optional<Vector3> Solve(const Matrix3& m, const Vector3& r) {
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // The negated test also rejects a NaN determinant. A rejected system leaves the fit, the drift
    // and the text as they were.
    if (!(std::fabs(det) > kDriftSingular)) return std::nullopt;
    // s = adj(M) r / det.
    const std::array<std::array<double, 3>, 3> adjugate{{
        {e * i - f * h, c * h - b * i, b * f - c * e},
        {f * g - d * i, a * i - c * g, c * d - a * f},
        {d * h - e * g, b * g - a * h, a * e - b * d},
    }};
    Vector3 s{};
    for (int row = 0; row < 3; ++row) {
        double sum = 0.0;
        for (int col = 0; col < 3; ++col)
            sum += adjugate[row][col] * r[col];
        s[row] = static_cast<float>(sum / det);
    }
    return s;
}

// The track's unit components in the frame of the wind vectors: north, east.
void AddFitSample(DriftCircles& state, const DriftFix& fix) {
    const double track = fix.trackDegrees / kDriftDegreesPerRadian;
    // The leading 1 makes the first unknown a constant, the air speed. Adding u·uᵀ to m and
    // groundSpeed·u to r builds the normal equations whose solution is the least-squares fit.
    const Vector3 u{1.0F, static_cast<float>(std::cos(track)), static_cast<float>(std::sin(track))};
    for (int row = 0; row < 3; ++row) {
        state.r[row] += fix.groundSpeed * u[row];
        for (int col = 0; col < 3; ++col)
            state.m[row][col] += u[row] * u[col];
    }
}

std::optional<float> ThermalClimb(const DriftCircles& state, const DriftFix& fix) {
    // An entry recorded at this same fix gives equal times and no climb, instead of a division by
    // zero.
    if (!(state.entryTime < fix.time)) return std::nullopt;
    // Altitude change in feet per hour, divided by feet per nautical mile, gives knots. k averages
    // the two altitudes in thousands of feet: (a + b) / 2 / 1000.
    const double feetPerHour = (fix.altitude - state.entryAltitude) / (fix.time - state.entryTime);
    const double k = (state.entryAltitude + fix.altitude) / 2000.0;
    return static_cast<float>(feetPerHour / core::kFeetPerNm * DensityCorrection(k));
}

// Solves the fit; the drift goes to DriftText and, with enough air speed,
// becomes the wind.
std::optional<DriftWind> SolveDrift(texts::DisplayTexts& texts, DriftCircles& state,
                                    const DriftFix& fix, float minimumWindSpeed, int speedUnit) {
    const auto s = Solve(state.m, state.r);
    if (!s) return std::nullopt;  // the previous text stays
    // The ground speed falls by the wind component along the track: the
    // fitted components are minus the wind vector.
    const double x = -(*s)[1];
    const double y = -(*s)[2];
    const double speed = std::hypot(x, y);
    // Degrees in [0, 360), also once narrowed to a float.
    double direction = std::atan2(y, x) * kDriftDegreesPerRadian;
    if (direction < 0.0) direction += 360.0;
    if (static_cast<float>(direction) >= 360.0F) direction = 0.0;
    state.drift = {speed, direction};

    const texts::DisplayUnit unit = texts::SpeedUnit(speedUnit);
    texts.DriftText.Set(platform::FormatC(L"DRFT: %5.1lf%ls %3.0lft", speed * unit.factor,
                                          std::wstring(unit.name).c_str(), direction));
    // The text is already updated. A fitted air speed below the minimum, or NaN, is shown but not
    // returned.
    if (!((*s)[0] >= minimumWindSpeed)) return std::nullopt;
    return DriftWind{static_cast<float>(x), static_cast<float>(y), static_cast<float>(speed),
                     static_cast<float>(direction), fix.time};
}

// One more full circle. True when the map should zoom into the thermal.
bool CompleteCircle(ThermalDrift& drift, texts::DisplayTexts& texts, const DriftFix& fix,
                    const core::CirclingSettings& circling, int initCirclesMacCready,
                    float minimumWindSpeed, int speedUnit, DriftUpdate& update) {
    DriftCircles& state = drift.circles;
    const int counter = ++drift.circleCounter;
    // The first circle completed after ClearThermalEntry records the entry, so the climb is
    // measured from that circle.
    if (!state.entryRecorded) {
        state.entryRecorded = true;
        state.entryTime = fix.time;
        state.entryAltitude = fix.altitude;
    }
    drift.valid = 1;
    // Example: initCircles 2 and initCirclesMacCready 1 give a threshold of 1 - 3 = -2, so the
    // second circle (counter -1) establishes the thermal.
    if (counter > initCirclesMacCready + CircleCounterStart(circling.initCircles))
        drift.thermalEstablished = 1;
    // Only the circle that brings the counter exactly to 0 zooms, so the zoom happens once per
    // reset.
    const bool zoom = counter == 0 && circling.autoZoom != 0;
    if (counter >= 0) update.thermalClimb = ThermalClimb(state, fix);

    // The solve happens before the decay below, so this circle's samples count at full weight.
    update.wind = SolveDrift(texts, state, fix, minimumWindSpeed, speedUnit);

    // Scaling the sums by 0.6 leaves the solution unchanged but weighs each earlier circle's
    // samples by 0.6, then 0.36, as new circles add to them.
    for (auto& row : state.m) {
        for (float& value : row)
            value *= kForgetPerCircle;
    }
    for (float& value : state.r)
        value *= kForgetPerCircle;
    // Without positions since the last count, the previous reference point stays.
    if (state.positionCount > 0) {
        state.referencePoint = {state.latitudeSum / state.positionCount,
                                state.lonWestSum / state.positionCount};
        state.referenceValid = true;
    }
    state.latitudeSum = 0.0;
    state.lonWestSum = 0.0;
    state.positionCount = 0;
    // Disarming requires the track to leave the window again before the next count.
    state.armed = false;
    return zoom;
}

}  // namespace

DriftUpdate UpdateDrift(ThermalDrift& drift, texts::DisplayTexts& texts, const DriftFix& fix,
                        const core::CirclingSettings& circling, int initCirclesMacCready,
                        float minimumWindSpeed, int speedUnit) {
    DriftUpdate update;
    // The negated test also skips NaN speeds. Below 3 kt nothing changes, not even the position
    // sums.
    if (!(fix.groundSpeed >= kMinimumGroundSpeed)) return update;
    bool zoom = false;
    {
        const platform::CriticalSectionLock lock(drift.lock);
        DriftCircles& state = drift.circles;
        const double track = fix.trackDegrees;
        const bool below = InHalfWindow(track, state.low, state.reference, false);
        const bool above = InHalfWindow(track, state.reference, state.high, true);

        bool counts = false;
        // A crossing counts unless the last one went the other way. Turning back across the
        // reference therefore does not count, while continued circling in one direction does.
        if (state.wasBelow && above) {
            counts = state.lastDirection != 1;
            state.lastDirection = -1;
        } else if (state.wasAbove && below) {
            counts = state.lastDirection != -1;
            state.lastDirection = 1;
        }
        if (counts && state.armed)
            zoom = CompleteCircle(drift, texts, fix, circling, initCirclesMacCready,
                                  minimumWindSpeed, speedUnit, update);

        state.wasBelow = below;
        state.wasAbove = above;
        // Example: with reference 0, a track of 180 lies in neither half and arms the next count.
        if (!below && !above) state.armed = true;

        // These sums are added after any reset in CompleteCircle, so the crossing fix belongs to
        // the next circle's mean position.
        state.latitudeSum += fix.latitude;
        state.lonWestSum += fix.lonWest;
        ++state.positionCount;
        // The fit ignores samples until the counter reaches -1. With initCircles N, that skips the
        // first N counted circles.
        if (drift.circleCounter >= -1) AddFitSample(state, fix);
    }
    // The message is posted after the lock is released.
    if (zoom)
        platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_APP_CIRCLING, 0, 1);
    return update;
}

void ResetDriftEstimate(ThermalDrift& drift, texts::DisplayTexts& texts, double trackDegrees,
                        int initCircles) {
    const platform::CriticalSectionLock lock(drift.lock);
    DriftCircles& state = drift.circles;
    state.reference = trackDegrees;
    // Example: track 50 gives low 310 and high 150, wrapped into [0, 360).
    state.low = trackDegrees - kHalfWindow;
    if (state.low < 0.0) state.low += 360.0;
    state.high = trackDegrees + kHalfWindow;
    if (state.high >= 360.0) state.high -= 360.0;
    drift.circleCounter = CircleCounterStart(initCircles);
    state.lastDirection = 0;
    state.wasBelow = false;
    state.wasAbove = false;
    state.armed = false;
    state.drift = {};
    drift.valid = 0;
    state.m = {};
    state.r = {};
    texts.DriftText.Set(L"DRFT:  ---   ---");
}

void RestartDriftReference(ThermalDrift& drift, double latitude, double lonWest) {
    const platform::CriticalSectionLock lock(drift.lock);
    DriftCircles& state = drift.circles;
    state.latitudeSum = 0.0;
    state.lonWestSum = 0.0;
    state.positionCount = 0;
    state.referencePoint = {latitude, lonWest};
    // The point stays invalid until a completed circle replaces it with its mean position.
    state.referenceValid = false;
}

void ClearThermalEntry(ThermalDrift& drift) {
    const platform::CriticalSectionLock lock(drift.lock);
    // Only the flag is cleared; the entry time and altitude are overwritten at the next completed
    // circle.
    drift.circles.entryRecorded = false;
}

std::optional<DriftReferencePoint> DriftReference(const ThermalDrift& drift) {
    const platform::CriticalSectionLock lock(drift.lock);
    const DriftCircles& state = drift.circles;
    if (!state.referenceValid) return std::nullopt;
    return state.referencePoint;
}

DriftEstimate CurrentDrift(const ThermalDrift& drift) {
    const platform::CriticalSectionLock lock(drift.lock);
    return drift.circles.drift;
}

}  // namespace glide
