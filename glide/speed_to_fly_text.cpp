/*
 * Works out the speed to fly toward the courses the navigation supplies and, outside auto-detect
 * mode, the text that shows it. SpeedToFlyCourseLink keeps the course source behind its own mutex,
 * and GlideState reaches it through SetSpeedToFlyCourseSource and SpeedToFlyCourseSourceInstalled.
 * SpeedToFlyText takes one snapshot of the courses per call, builds a glide context from the fix,
 * and stores the results in the atomic speeds of glide.speedToFly.
 */
#include "glide/speed_to_fly_text.h"

#include <mutex>
#include <string>
#include <utility>

#include "core/settings_values.h"
#include "glide/glide_state.h"
#include "glide/speed_to_fly.h"
#include "platform/numbers.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace glide {
namespace {

// The negated comparison sends NaN as well as speeds below 1 kt to the dashes. Index 1 is the ':'
// of "v:", so a speed of 62 with a valid wind allowed for reads "v>62" followed by the unit name.
std::wstring FormatSpeedText(float speed, bool windAllowedFor, int speedUnit) {
    if (!(speed >= 1.0F)) return L"v: ---";
    const texts::DisplayUnit unit = texts::SpeedUnit(speedUnit);
    std::wstring text = platform::FormatC(L"v:%01.0f%ls", static_cast<double>(speed * unit.factor),
                                          std::wstring(unit.name).c_str());
    if (windAllowedFor) text[1] = L'>';
    return text;
}

}  // namespace

void SpeedToFlyCourseLink::Set(SpeedToFlyCourseSource source) {
    const std::lock_guard lock(mutex_);
    source_ = std::move(source);
}

bool SpeedToFlyCourseLink::Installed() const {
    const std::lock_guard lock(mutex_);
    return static_cast<bool>(source_);
}

// The source is copied under the lock and called after the lock is released, so the lock stays a
// leaf and a slow source holds up no other caller.
std::optional<SpeedToFlyCourses> SpeedToFlyCourseLink::Courses() const {
    SpeedToFlyCourseSource source;
    {
        const std::lock_guard lock(mutex_);
        source = source_;
    }
    if (!source) return std::nullopt;
    return source();
}

void SetSpeedToFlyCourseSource(GlideState& glide, SpeedToFlyCourseSource source) {
    glide.speedToFlyCourses.Set(std::move(source));
}

bool SpeedToFlyCourseSourceInstalled(const GlideState& glide) {
    return glide.speedToFlyCourses.Installed();
}

void SpeedToFlyText(texts::DisplayTexts& texts, GlideState& glide, float macCready,
                    const gps::NavSnapshot& fix, bool windCorrection,
                    const core::UnitSettings& units) {
    SpeedToFlySpeeds& speeds = glide.speedToFly;
    const auto courses = glide.speedToFlyCourses.Courses();
    if (!courses) return;
    // The speeds to fly read the polar, the wind and the air data alone.
    const GlideContext context = CurrentGlideContext(glide, GlideSettings{}, fix);

    // Without a course, the speed is the one for course 0 with the wind ignored. Only this branch
    // sets the display text.
    if (!courses->autoDetect) {
        const float speed =
            courses->course
                ? SpeedToFlyForCourse(context, *courses->course, macCready, windCorrection).speed
                : SpeedToFlyForCourse(context, 0.0, macCready, false).speed;
        speeds.StfSpeed = speed;
        texts.SpeedToFlyValueText.Set(
            FormatSpeedText(speed, context.wind.valid && windCorrection, units.speed));
        return;
    }
    // In auto-detect mode no text is written, and a speed whose course is missing keeps its
    // previous value.
    if (courses->twoLegs) {
        speeds.StfNextLegSpeed =
            SpeedToFlyForCourse(context, courses->nextLegCourse, macCready, windCorrection).speed;
    }
    if (courses->course) {
        speeds.StfSpeed =
            SpeedToFlyForCourse(context, *courses->course, macCready, windCorrection).speed;
    }
}

}  // namespace glide
