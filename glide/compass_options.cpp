/*
 * Converts the running compass settings to the options page's display units and back. FromRunning
 * scales speeds by the unit's factor, turns the per-hour tolerances into per-second ones and
 * rounds everything to tenths. Apply compares the page with a fresh FromRunning of the same
 * settings, so that fields left untouched keep their exact values. It then puts the settings in
 * force, restarts the heading method and stores the values as text.
 */
#include "glide/compass_options.h"

#include <cmath>

#include "core/settings_values.h"
#include "glide/heading_wind.h"
#include "gps/settings_values.h"
#include "platform/numbers.h"
#include "texts/display_units.h"

namespace glide {
namespace {

constexpr char kCompass[] = "Settings\\Compass";

// Rounds half up to one decimal: 3.14 becomes floor(31.9) / 10 = 3.1.
float Tenths(float value) {
    return std::floor(value * 10.0F + 0.5F) / 10.0F;
}

// Knots, mph and km/h in that order; other indices read as knots.
int UnitIndex(int unit) {
    return unit >= 0 && unit <= 2 ? unit : 0;
}

}  // namespace

CompassOptions CompassOptions::FromRunning(const gps::CompassSettings& running, int speedUnit) {
    CompassOptions o;
    o.speedUnit = UnitIndex(speedUnit);
    o.speedFactor = texts::SpeedUnit(speedUnit).factor;
    o.speedMaximum = Tenths(running.speedMaximum * o.speedFactor);
    o.speedMinimum = Tenths(running.speedMinimum * o.speedFactor);
    // Running tolerances are per hour, so a turn tolerance of 10800 per hour shows as 3.0 per
    // second.
    o.speedTolerance = Tenths(running.speedTolerance * o.speedFactor / 3600.0F);
    o.turnTolerance = Tenths(running.turnTolerance / 3600.0F);
    o.correction = std::floor(running.correction + 0.5F);
    o.hcHdgTrue = running.hcHdgTrue;
    return o;
}

CompassOptions::Range CompassOptions::SpeedMaximumRange() const {
    constexpr Range kRanges[] = {{50.0F, 130.0F}, {55.0F, 150.0F}, {80.0F, 240.0F}};
    // Indexed by speedUnit, which must be 0..2, as FromRunning leaves it.
    return kRanges[speedUnit];
}

CompassOptions::Range CompassOptions::SpeedMinimumRange() const {
    constexpr Range kRanges[] = {{10.0F, 55.0F}, {10.0F, 63.0F}, {15.0F, 100.0F}};
    return kRanges[speedUnit];
}

CompassOptions::Range CompassOptions::SpeedToleranceRange() const {
    constexpr Range kRanges[] = {{0.1F, 5.4F}, {0.1F, 6.2F}, {0.1F, 10.0F}};
    return kRanges[speedUnit];
}

void CompassOptions::Apply(platform::SettingsStore& store,
                           core::SharedValue<gps::CompassSettings>& settings,
                           WindState& wind) const {
    // Fields left as shown keep their unrounded running values.
    gps::CompassSettings s = settings.Get();
    const CompassOptions shown = FromRunning(s, speedUnit);
    // Writes the converted value only when the page value differs from the rounded one shown. A
    // running 85.04 shown as 85.0 and left alone therefore stays 85.04.
    auto pick = [](float& running, float value, float was, float toRunning) {
        if (value != was) running = toRunning;
    };
    pick(s.turnTolerance, turnTolerance, shown.turnTolerance, turnTolerance * 3600.0F);
    pick(s.speedTolerance, speedTolerance, shown.speedTolerance,
         speedTolerance * 3600.0F / speedFactor);
    pick(s.speedMaximum, speedMaximum, shown.speedMaximum, speedMaximum / speedFactor);
    pick(s.speedMinimum, speedMinimum, shown.speedMinimum, speedMinimum / speedFactor);
    pick(s.correction, correction, shown.correction, correction);
    s.hcHdgTrue = hcHdgTrue;
    settings.Set(s);
    // Runs after the new settings are in force, so the heading method restarts under them.
    ResetHeadingWind(wind);

    auto text = [&store](const char* name, const char* format, float value) {
        store.WriteString(kCompass, name, platform::FormatC(format, static_cast<double>(value)));
    };
    // The store holds the running speeds rather than display units, and the tolerances per second.
    text("TurnTolerance", "%2.1f", s.turnTolerance / 3600.0F);
    text("SpeedTolerance", "%3.2f", s.speedTolerance / 3600.0F);
    text("SpeedMaximum", "%2.1f", s.speedMaximum);
    text("SpeedMinimum", "%2.1f", s.speedMinimum);
    text("Correction", "%2.1f", s.correction);
    store.WriteSignedInt(kCompass, "HCHDGtrue", hcHdgTrue);
}

}  // namespace glide
