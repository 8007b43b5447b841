/*
 * Writes the task and leg lines of the position texts. Each line is a label from
 * g_positionTextLabels followed by a distance and either the remaining distance or a speed. Values
 * are multiplied by the chosen unit's factor and followed by its name. WriteTaskText picks between
 * the speed form and the rest form, which WriteTaskTextWithRest also writes directly.
 */
#include "nav/task_texts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "glide/settings_values.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace nav {
namespace {

constexpr std::size_t kTaskLabel = 0;
constexpr std::size_t kLegLabel = 1;

// A non-finite product, such as NaN or infinity, is shown as 0 instead of being formatted as text.
double ShownValue(float value, float factor) {
    const double shown = double{value} * factor;
    return std::isfinite(shown) ? shown : 0.0;
}

}  // namespace

void WriteTaskTextWithRest(texts::DisplayTexts& texts, const CTask& task,
                           const core::UnitSettings& units) {
    const texts::DisplayUnit distance = texts::DistanceUnit(units.dist);
    const std::wstring label = glide::g_positionTextLabels[kTaskLabel].Get();
    const std::wstring unit(distance.name);
    // The rest is clamped at zero when the distance flown exceeds the task total.
    const float rest = std::max(0.0F, task.totalDistance - task.distanceFlown);
    texts.TaskText.Format(L"%ls: %4.0f%ls %5.0f%ls", label.c_str(),
                          ShownValue(task.distanceFlown, distance.factor), unit.c_str(),
                          ShownValue(rest, distance.factor), unit.c_str());
}

void WriteTaskText(texts::DisplayTexts& texts, const CTask& task, bool showsRest,
                   const core::UnitSettings& units) {
    if (showsRest) {
        WriteTaskTextWithRest(texts, task, units);
        return;
    }
    const texts::DisplayUnit distance = texts::DistanceUnit(units.dist);
    const texts::DisplayUnit speed = texts::SpeedUnit(units.speed);
    const std::wstring label = glide::g_positionTextLabels[kTaskLabel].Get();
    texts.TaskText.Format(
        L"%ls: %4.0f%ls %5.1f%ls", label.c_str(), ShownValue(task.distanceFlown, distance.factor),
        std::wstring(distance.name).c_str(), ShownValue(task.taskSpeed, speed.factor),
        std::wstring(speed.name).c_str());
}

void WriteLegText(texts::DisplayTexts& texts, const CTaskPoint* target,
                  const core::UnitSettings& units) {
    const std::wstring label = glide::g_positionTextLabels[kLegLabel].Get();
    // Without a target, the leg line holds only its label.
    if (target == nullptr) {
        texts.LegText.Set(label);
        return;
    }
    const texts::DisplayUnit distance = texts::DistanceUnit(units.dist);
    const texts::DisplayUnit speed = texts::SpeedUnit(units.speed);
    texts.LegText.Format(
        L"%ls: %4.0f%ls %5.1f%ls", label.c_str(),
        ShownValue(target->distanceFlown, distance.factor), std::wstring(distance.name).c_str(),
        ShownValue(target->legSpeed, speed.factor), std::wstring(speed.name).c_str());
}

}  // namespace nav
