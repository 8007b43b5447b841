#pragma once
// The speed to fly toward where the glider is going, and its display text.

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "core/settings_values.h"
#include "gps/nav_fix.h"
#include "texts/display_texts.h"

namespace glide {

struct GlideState;

// Speed to fly toward the destination (or the first detected waypoint), and
// on the leg after the next detected waypoint; knots. Written by
// SpeedToFlyText, read by the queue texts, the map and the position page.
struct SpeedToFlySpeeds {
    std::atomic<float> StfSpeed{0.0F};
    std::atomic<float> StfNextLegSpeed{0.0F};
};

// Where the glider is going, as the navigation sees it at one moment.
struct SpeedToFlyCourses {
    // Auto-detect mode: a detected-waypoint display is on, a first detected
    // waypoint exists and the task is navigated.
    bool autoDetect = false;
    bool twoLegs = false;  // auto-detect over two legs
    // Radians true. Outside auto-detect mode: from the position to the
    // destination, none without a valid destination. In auto-detect mode:
    // from the position to the second detected waypoint with two legs, else
    // to the first.
    std::optional<double> course;
    // Two legs: from the second detected waypoint to the first.
    double nextLegCourse = 0.0;
};

// The navigation installs the source at start-up; it answers nothing while
// the program has no fix (and nothing is computed then).
using SpeedToFlyCourseSource = std::function<std::optional<SpeedToFlyCourses>()>;

// Where SpeedToFlyText asks for the courses (glide::GlideState holds one).
// Any thread: its own lock, a leaf, guards the source, which is called
// after the lock is released.
class SpeedToFlyCourseLink {
  public:
    void Set(SpeedToFlyCourseSource source);
    bool Installed() const;
    // Nothing without a source.
    std::optional<SpeedToFlyCourses> Courses() const;

  private:
    mutable std::mutex mutex_;
    SpeedToFlyCourseSource source_;
};

void SetSpeedToFlyCourseSource(GlideState& glide, SpeedToFlyCourseSource source);
bool SpeedToFlyCourseSourceInstalled(const GlideState& glide);

// Recomputes glide.speedToFly (both speeds in auto-detect mode) for macCready,
// toward the courses of glide.speedToFlyCourses; outside
// auto-detect mode also texts.SpeedToFlyValueText: "v:%01.0f" and the speed
// unit, with '>' as second character while a valid wind is allowed for, or
// "v: ---" below 1 kt. The air data are those of `fix`; the wind is allowed
// for with windCorrection (the navigation settings' "WindCorrection"); the
// speed is shown in the speed unit of `units`.
void SpeedToFlyText(texts::DisplayTexts& texts, GlideState& glide, float macCready,
                    const gps::NavSnapshot& fix, bool windCorrection,
                    const core::UnitSettings& units);

}  // namespace glide
