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

std::mutex g_sourceMutex;
SpeedToFlyCourseSource g_source;

std::optional<SpeedToFlyCourses> Courses() {
    SpeedToFlyCourseSource source;
    {
        const std::lock_guard lock(g_sourceMutex);
        source = g_source;
    }
    if (!source) return std::nullopt;
    return source();
}

std::wstring FormatSpeedText(float speed, bool windAllowedFor, int speedUnit) {
    if (!(speed >= 1.0F)) return L"v: ---";
    const texts::DisplayUnit unit = texts::SpeedUnit(speedUnit);
    std::wstring text = platform::FormatC(L"v:%01.0f%ls", static_cast<double>(speed * unit.factor),
                                          std::wstring(unit.name).c_str());
    if (windAllowedFor) text[1] = L'>';
    return text;
}

}  // namespace

void SetSpeedToFlyCourseSource(SpeedToFlyCourseSource source) {
    const std::lock_guard lock(g_sourceMutex);
    g_source = std::move(source);
}

bool SpeedToFlyCourseSourceInstalled() {
    const std::lock_guard lock(g_sourceMutex);
    return static_cast<bool>(g_source);
}

void SpeedToFlyText(texts::DisplayTexts& texts, GlideState& glide, float macCready,
                    const gps::NavSnapshot& fix, bool windCorrection,
                    const core::UnitSettings& units) {
    SpeedToFlySpeeds& speeds = glide.speedToFly;
    const auto courses = Courses();
    if (!courses) return;
    const GlideContext context = CurrentGlideContext(fix);

    if (!courses->autoDetect) {
        const float speed =
            courses->course
                ? SpeedToFlyForCourse(context, *courses->course, macCready, windCorrection).speed
                : SpeedToFlyForCourse(context, 0.0, macCready, false).speed;
        speeds.speed = speed;
        texts.SpeedToFlyValueText.Set(
            FormatSpeedText(speed, context.wind.valid && windCorrection, units.speed));
        return;
    }
    if (courses->twoLegs) {
        speeds.nextLegSpeed =
            SpeedToFlyForCourse(context, courses->nextLegCourse, macCready, windCorrection).speed;
    }
    if (courses->course) {
        speeds.speed =
            SpeedToFlyForCourse(context, *courses->course, macCready, windCorrection).speed;
    }
}

}  // namespace glide
