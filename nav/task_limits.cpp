/*
 * Converts between the stored task limits (whole feet, tenths of a knot, on/off flags) and what
 * navigation and the limits dialog use. TaskLimitSettings reads and writes its nine keys and
 * derives the limits in force, using the no-limit values for groups that are switched off.
 * TaskLimitsModel turns stored values into the units shown and gives the input ranges for those
 * units. On Accept it converts back, writes the store and publishes the result.
 */
#include "nav/task_limits.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/waypoint_record.h"

namespace nav {
namespace {

// Feet shown in metres: rounded to whole metres.
float FeetToShown(int feet, bool metres) {
    // Metres lose their fraction: 30000 ft shows as 9144 m with the 3.2808 factor the header
    // names, while feet pass through unchanged.
    return metres ? std::round(static_cast<float>(feet) / static_cast<float>(core::kFeetPerMetre))
                  : static_cast<float>(feet);
}

// A shown altitude back in whole feet: x 3.2808 + 0.5, truncated.
int ShownToFeet(float shown, bool metres) {
    const double feet = metres ? shown * core::kFeetPerMetre : shown;
    // Adding 0.5 before truncating rounds non-negative values to nearest, so 9144 m gives 29999.6
    // + 0.5 and comes back as 30000 ft, the value it was shown from.
    return static_cast<int>(feet + 0.5);
}

}  // namespace

TaskLimitSettings TaskLimitSettings::Read(const platform::SettingsStore& store) {
    // The defaults object supplies each key's fallback, so a missing key reads as the
    // fresh-installation value.
    const TaskLimitSettings d;
    return {
        .maxStartSpeed10 =
            store.GetSignedInt(kTaskLimitsSection, "maxStartSpeed10", d.maxStartSpeed10),
        .maxAltOnStart = store.GetSignedInt(kTaskLimitsSection, "MaxAltOnStart", d.maxAltOnStart),
        .maxAltBefore = store.GetSignedInt(kTaskLimitsSection, "MaxAltBefore", d.maxAltBefore),
        .maxAltOnTask = store.GetSignedInt(kTaskLimitsSection, "MaxAltOnTask", d.maxAltOnTask),
        .altMarginBefore =
            store.GetSignedInt(kTaskLimitsSection, "AltMarginBefore", d.altMarginBefore),
        .altMarginOnTask =
            store.GetSignedInt(kTaskLimitsSection, "AltMarginOnTask", d.altMarginOnTask),
        .startLimits = store.GetSignedInt(kTaskLimitsSection, "startLimits", d.startLimits),
        .beforeLimits = store.GetSignedInt(kTaskLimitsSection, "beforeLimits", d.beforeLimits),
        .onTaskLimits = store.GetSignedInt(kTaskLimitsSection, "onTaskLimits", d.onTaskLimits)};
}

void TaskLimitSettings::Write(platform::SettingsStore& store) const {
    store.WriteSignedInt(kTaskLimitsSection, "maxStartSpeed10", maxStartSpeed10);
    store.WriteSignedInt(kTaskLimitsSection, "MaxAltOnStart", maxAltOnStart);
    store.WriteSignedInt(kTaskLimitsSection, "MaxAltBefore", maxAltBefore);
    store.WriteSignedInt(kTaskLimitsSection, "MaxAltOnTask", maxAltOnTask);
    store.WriteSignedInt(kTaskLimitsSection, "AltMarginBefore", altMarginBefore);
    store.WriteSignedInt(kTaskLimitsSection, "AltMarginOnTask", altMarginOnTask);
    store.WriteSignedInt(kTaskLimitsSection, "startLimits", startLimits);
    store.WriteSignedInt(kTaskLimitsSection, "beforeLimits", beforeLimits);
    store.WriteSignedInt(kTaskLimitsSection, "onTaskLimits", onTaskLimits);
}

float TaskLimitSettings::MaxStartSpeedKt() const {
    // Switched off while startLimits is 0; otherwise the default 3000 tenths give 300.0 kt.
    return startLimits != 0 ? static_cast<float>(maxStartSpeed10) / 10.0F : kNoSpeedLimit;
}

float TaskLimitSettings::MaxStartAltitudeFt() const {
    return startLimits != 0 ? static_cast<float>(maxAltOnStart) : kNoAltitudeLimit;
}

float TaskLimitSettings::WarningAltitudeBefore() const {
    // The warning sits one margin below the maximum: 30000 - 200 = 29800 ft with the defaults.
    return beforeLimits != 0 ? static_cast<float>(maxAltBefore - altMarginBefore)
                             : kNoAltitudeLimit;
}

float TaskLimitSettings::WarningAltitudeOnTask() const {
    return onTaskLimits != 0 ? static_cast<float>(maxAltOnTask - altMarginOnTask)
                             : kNoAltitudeLimit;
}

TaskLimitsModel::TaskLimitsModel(const TaskLimitSettings& stored, bool metres,
                                 texts::DisplayUnit speedUnit)
    : metres_(metres), speedUnit_(speedUnit) {
    maxStartAltitude = FeetToShown(stored.maxAltOnStart, metres);
    const float knots = static_cast<float>(stored.maxStartSpeed10) / 10.0F;
    // Shown to one decimal in the speed unit: knots times the unit's factor, scaled by 10, rounded
    // and scaled back, so with factor 1 the default shows as 300.0.
    maxStartSpeed = std::round(knots * speedUnit.factor * 10.0F) / 10.0F;
    maxAltBefore = static_cast<int>(FeetToShown(stored.maxAltBefore, metres));
    maxAltOnTask = static_cast<int>(FeetToShown(stored.maxAltOnTask, metres));
    marginBefore = static_cast<int>(FeetToShown(stored.altMarginBefore, metres));
    marginOnTask = static_cast<int>(FeetToShown(stored.altMarginOnTask, metres));
    startLimits = stored.startLimits;
    beforeLimits = stored.beforeLimits;
    onTaskLimits = stored.onTaskLimits;
}

FloatRange TaskLimitsModel::StartAltitudeRange() const {
    return {0.0F, metres_ ? 10000.0F : 30000.0F};
}
FloatRange TaskLimitsModel::TaskAltitudeRange() const {
    return {0.0F, metres_ ? 20000.0F : 66000.0F};
}
FloatRange TaskLimitsModel::MarginRange() const {
    return {0.0F, metres_ ? 500.0F : 1500.0F};
}
// Only a unit whose factor exceeds 1.5 gets the wider 500 bound.
FloatRange TaskLimitsModel::SpeedRange() const {
    // km/h is the one unit whose numbers run past 300.
    return {0.0F, speedUnit_.factor > 1.5F ? 500.0F : 300.0F};
}

TaskLimitSettings TaskLimitsModel::ToSettings() const {
    // Divides by the same factor and rounds to a tenth of a knot, undoing the constructor's
    // rounding.
    const float knots = std::round(maxStartSpeed / speedUnit_.factor * 10.0F) / 10.0F;
    // The 0.01 stops float error from truncating a value such as 299.99998 tenths to 299, while
    // 300.0 stays 300.
    return {.maxStartSpeed10 = static_cast<int>(knots * 10.0F + 0.01F),
            .maxAltOnStart = ShownToFeet(maxStartAltitude, metres_),
            .maxAltBefore = ShownToFeet(static_cast<float>(maxAltBefore), metres_),
            .maxAltOnTask = ShownToFeet(static_cast<float>(maxAltOnTask), metres_),
            .altMarginBefore = ShownToFeet(static_cast<float>(marginBefore), metres_),
            .altMarginOnTask = ShownToFeet(static_cast<float>(marginOnTask), metres_),
            .startLimits = startLimits,
            .beforeLimits = beforeLimits,
            .onTaskLimits = onTaskLimits};
}

TaskLimitSettings TaskLimitsModel::Accept(platform::SettingsStore& store,
                                          core::SharedValue<TaskLimitSettings>& limits) const {
    const TaskLimitSettings settings = ToSettings();
    // The store is written before the shared value is set, and both get the same values that are
    // returned.
    settings.Write(store);
    limits.Set(settings);
    return settings;
}

}  // namespace nav
