#pragma once
// The thermal drift estimator: while the glider circles, it counts full
// circles by the track crossing a reference direction, measures the climb
// of the thermal since its first circle, and fits the ground speed around
// the circle to a constant air speed plus a drift vector, the wind.
//
// The fix commit (port reader or replay thread) feeds every circling fix
// through UpdateDrift; the map view and the position page reset the thermal
// on the UI thread. The program owns one ThermalDrift (glide::GlideState)
// and hands it to each; a test owns its own.

#include <array>
#include <atomic>
#include <optional>

#include "core/settings_values.h"
#include "platform/critical_section.h"
#include "texts/display_texts.h"

namespace glide {

// What the estimator needs of one fix.
struct DriftFix {
    double trackDegrees = 0.0;  // true, [0, 360)
    float groundSpeed = 0.0F;   // knots
    double latitude = 0.0;      // radians
    double lonWest = 0.0;       // radians, positive west
    float altitude = 0.0F;      // feet
    float time = 0.0F;          // fix time, hours
};

// A drift fit good enough to be the wind. x and y point to where the wind
// comes from: x = north = speed cos(direction), y = east = speed sin(direction).
struct DriftWind {
    float x = 0.0F;
    float y = 0.0F;
    float speed = 0.0F;             // knots
    float directionDegrees = 0.0F;  // [0, 360), where the wind comes from
    float time = 0.0F;              // fix time of the estimate, hours
};

struct DriftReferencePoint {
    double latitude;
    double lonWest;
};

struct DriftEstimate {
    double speed = 0.0;             // knots
    double directionDegrees = 0.0;  // where the air comes from
};

// The circle count's window around the reference direction, the thermal's
// entry, the position sums of the circle flown and the drift fit.
struct DriftCircles {
    double reference = 0.0;  // degrees
    double low = 0.0;
    double high = 0.0;
    int lastDirection = 0;  // of the last crossing: +1, -1, 0
    bool wasBelow = false;
    bool wasAbove = false;
    bool armed = false;  // the track has left the window since the last count
    bool entryRecorded = false;
    float entryTime = 0.0F;
    float entryAltitude = 0.0F;
    double latitudeSum = 0.0;
    double lonWestSum = 0.0;
    int positionCount = 0;
    DriftReferencePoint referencePoint{0.0, 0.0};
    bool referenceValid = false;
    std::array<std::array<float, 3>, 3> m{};
    std::array<float, 3> r{};
    DriftEstimate drift;
};

// The thermal drift estimator's state. Any thread: `lock` (the drift lock, a
// recursive critical section) guards `circles`; the flags are atomics.
struct ThermalDrift {
    mutable platform::CriticalSection lock;
    DriftCircles circles;  // under lock
    // The circle counter; starts at -1 - "InitCircles" (the settings loader
    // sets it, ResetDriftEstimate restarts it).
    std::atomic<int> circleCounter{-1};
    // A drift estimate exists for this thermal (set at each completed
    // circle, cleared by the fix commit when circling ends).
    std::atomic<int> valid{0};
    // The thermal has lasted more than "initCirclesMacCready" counted circles.
    std::atomic<int> thermalEstablished{0};
};

// What a fix gives the fix record back.
struct DriftUpdate {
    std::optional<float> thermalClimb;  // knots, since the thermal's first circle
    std::optional<DriftWind> wind;
};

// Per fix while circling (or while the map shows the thermal); nothing
// happens below 3 kt ground speed. The thermal counts as established after
// more than initCirclesMacCready ("initCirclesMacCready") counted circles
// past the start `circling` gives, and the first counted circle zooms the
// map into the thermal when `circling` says so. A
// drift fit whose mean air speed is below minimumWindSpeed (knots, the wind
// page's "MinimumSOGstr") is shown, in speed unit `speedUnit`, but not
// given back as wind.
DriftUpdate UpdateDrift(ThermalDrift& drift, texts::DisplayTexts& texts, const DriftFix& fix,
                        const core::CirclingSettings& circling, int initCirclesMacCready,
                        float minimumWindSpeed, int speedUnit);

// A new thermal, or a reset by the pilot: the reference direction becomes
// the track, the circle counter its start value (-1 - initCircles, the
// circling settings' "InitCircles"), the fit and the drift are cleared and
// texts.DriftText shows "DRFT:  ---   ---".
void ResetDriftEstimate(ThermalDrift& drift, texts::DisplayTexts& texts, double trackDegrees,
                        int initCircles);

// Clears the position sums and takes the position as the drift reference,
// not yet valid.
void RestartDriftReference(ThermalDrift& drift, double latitude, double lonWest);

// The next completed circle records the thermal's entry time and altitude
// (the fix commit calls this on entering circling).
void ClearThermalEntry(ThermalDrift& drift);

// The mean position of the last completed circle, once there is one.
std::optional<DriftReferencePoint> DriftReference(const ThermalDrift& drift);

// The last drift solution (zero after a reset).
DriftEstimate CurrentDrift(const ThermalDrift& drift);

}  // namespace glide
