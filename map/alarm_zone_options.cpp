/*
 * Converts the alarm-zone settings between their stored form (feet, nautical miles, QNH in inches)
 * and the whole numbers the options page shows, and writes edits back. FromRunning builds the page
 * values from the running settings, the last typed QNH and the unit choices. The page keeps an
 * unedited copy as `shown`, and Apply compares against it so that only fields the user changed are
 * converted back; the others keep their unrounded running values. Apply then updates the shared
 * settings, hands a changed QNH with its correction to the fix thread, rebuilds zones after a
 * guard change and saves to the settings store.
 */
#include "map/alarm_zone_options.h"

#include <cmath>
#include <utility>

#include "core/settings_values.h"
#include "core/units.h"
#include "gps/settings_values.h"
#include "map/settings_values.h"
#include "platform/numbers.h"

namespace map {
namespace {

constexpr char kSection[] = "Settings\\AlarmZones";
// Hectopascals per inch of mercury; multiplied by 10 it scales inches to the page's tenths of hPa.
constexpr float kHpaPerInch = 33.863635F;

// Rounds half up to a whole unit: 12.5 gives 13, 12.4 gives 12.
float Whole(float value) {
    return std::floor(value + 0.5F);
}

}  // namespace

// A quadratic in the offset from 29.92 inHg: 29.92 gives 0, while 30.92 gives d = 1 and (15.6928 -
// 923.516) * 1, about -907.8 ft.
float QnhCorrectionFeet(float qnhInches) {
    const float d = qnhInches - 29.92F;
    return (d * 15.6928F - 923.516F) * d;
}

AlarmZoneOptions AlarmZoneOptions::FromRunning(const AlarmZoneSettings& running,
                                               const core::AltitudeWarningSettings& altitudes,
                                               const gps::QnhHandOver& typedQnh,
                                               const core::UnitSettings& units) {
    AlarmZoneOptions o;
    // Unit codes as read here: any altitude unit of 1 or more shows metres, only distance unit 2
    // shows metres (otherwise feet), and only pressure unit 1 shows hectopascals.
    o.metres = units.alt >= 1;
    o.horMetres = units.dist == 2;
    o.hectopascal = units.pressure == 1;
    const float inches = typedQnh.Inches();
    // 29.92 inHg shows as 2992, or as 29.92 * 33.863635 * 10, rounded to 10132, in hectopascal
    // mode.
    o.qnh = static_cast<int>(std::lround(inches * (o.hectopascal ? kHpaPerInch * 10.0F : 100.0F)));
    // Stored altitudes are in feet; dividing by feet per metre gives metres when that unit is
    // shown.
    const float altFactor = o.metres ? 1.0F / core::f32::kFeetPerMetre : 1.0F;
    o.transitionAltitude = Whole(altitudes.transitionAltitude * altFactor);
    o.altGuardAbove = Whole(running.altGuardAbove * altFactor);
    o.altGuardBelow = Whole(running.altGuardBelow * altFactor);
    // The guard is stored in nautical miles and is shown in whole metres, or in whole feet by a
    // further feet-per-metre factor.
    o.horGuard = Whole(running.horGuardNm * core::f32::kMetresPerNm *
                       (o.horMetres ? 1.0F : core::f32::kFeetPerMetre));
    o.exactSuaCheck = running.exactSuaCheck;
    o.showEnlarged = running.showEnlarged;
    o.pressureAltForZones = running.pressureAltForZones;
    o.permanentSuaAlarmOff = running.permanentSuaAlarmOff;
    o.permanentSuaAlarmOffNoDisplay = running.permanentSuaAlarmOffNoDisplay;
    return o;
}

AlarmZoneOptions::Range AlarmZoneOptions::QnhRange() const {
    // In the page's QNH units these are 948.0 to 1084.0 hPa, or 28.00 to 32.00 inHg.
    return hectopascal ? Range{9480.0F, 10840.0F} : Range{2800.0F, 3200.0F};
}
AlarmZoneOptions::Range AlarmZoneOptions::TransitionRange() const {
    return {0.0F, metres ? 10000.0F : 30000.0F};
}
AlarmZoneOptions::Range AlarmZoneOptions::GuardAboveRange() const {
    return {0.0F, metres ? 2000.0F : 6600.0F};
}
AlarmZoneOptions::Range AlarmZoneOptions::GuardBelowRange() const {
    return {0.0F, metres ? 1000.0F : 3300.0F};
}
AlarmZoneOptions::Range AlarmZoneOptions::HorGuardRange() const {
    return {0.0F, horMetres ? 4000.0F : 13200.0F};
}

void AlarmZoneOptions::Apply(platform::SettingsStore& store, const AlarmZoneOptions& shown,
                             core::SharedValue<AlarmZoneSettings>& settings,
                             core::SharedValue<core::AltitudeWarningSettings>& altitudes,
                             gps::QnhHandOver& typedQnh,
                             const std::function<void()>& rebuildZones) const {
    // A QNH left as shown keeps the correction the fix thread found.
    if (qnh != shown.qnh) {
        // Undoes the scaling of FromRunning: 10132 in hectopascal mode gives about 29.92 inHg,
        // 2992 otherwise gives 29.92.
        const float inches = static_cast<float>(qnh) / (hectopascal ? kHpaPerInch * 10.0F : 100.0F);
        typedQnh.Type(inches, QnhCorrectionFeet(inches));
    }
    // Fields left as shown keep their unrounded running values.
    const float toFeet = metres ? core::f32::kFeetPerMetre : 1.0F;
    // Exact float equality is valid here because an untouched value is the same Whole result
    // FromRunning produced; an edited value is converted to feet.
    auto feet = [toFeet](float value, float was, float running) {
        return value == was ? running : value * toFeet;
    };
    const float transition =
        feet(transitionAltitude, shown.transitionAltitude, altitudes.Get().transitionAltitude);
    AlarmZoneSettings applied = settings.Get();
    applied.altGuardAbove = feet(altGuardAbove, shown.altGuardAbove, applied.altGuardAbove);
    applied.altGuardBelow = feet(altGuardBelow, shown.altGuardBelow, applied.altGuardBelow);
    const bool guardChanged = horGuard != shown.horGuard;
    if (guardChanged) {
        // Undoes the nautical-mile scaling of FromRunning; an unchanged guard keeps its stored,
        // unrounded nautical-mile value.
        applied.horGuardNm =
            horGuard / (horMetres ? core::f32::kMetresPerNm
                                  : core::f32::kMetresPerNm * core::f32::kFeetPerMetre);
    }
    applied.exactSuaCheck = exactSuaCheck;
    applied.showEnlarged = showEnlarged;
    applied.pressureAltForZones = pressureAltForZones;
    applied.permanentSuaAlarmOff = permanentSuaAlarmOff;
    applied.permanentSuaAlarmOffNoDisplay = permanentSuaAlarmOffNoDisplay;

    // Only the transition altitude of the shared altitude settings is replaced; their other fields
    // stay as they are.
    altitudes.Update(
        [transition](core::AltitudeWarningSettings& s) { s.transitionAltitude = transition; });
    // The page owns every field, so the whole struct goes back at once; the
    // rebuild reads the new guard.
    settings.Set(applied);
    if (guardChanged && rebuildZones) rebuildZones();

    // Float settings are stored as text in the given printf-style format.
    auto writeText = [&store](const char* name, const char* format, float value) {
        store.WriteString(kSection, name, platform::FormatC(format, static_cast<double>(value)));
    };
    store.WriteSignedInt(kSection, "exactSuaCheck", exactSuaCheck);
    writeText("transitionAltitude", "%.1f", transition);
    writeText("AltGuardAbove", "%.1f", applied.altGuardAbove);
    writeText("AltGuardBelow", "%.1f", applied.altGuardBelow);
    // Five decimals keep the nautical-mile guard near the value just set, where the foot values
    // need only one.
    writeText("HorGuard", "%.5f", applied.horGuardNm);
    store.WriteSignedInt(kSection, "ShowEnlarged", showEnlarged);
    store.WriteSignedInt(kSection, "PressureAltForZones", pressureAltForZones);
    store.WriteSignedInt(kSection, "PermanentSUAalarmOff", permanentSuaAlarmOff);
    store.WriteSignedInt(kSection, "PermanentSUAalarmOffnoDisplay", permanentSuaAlarmOffNoDisplay);
}

}  // namespace map
