/*
 * Converts the running wind-computation settings to the options dialog's values and back.
 * FromRunning turns the minimum speed into display units rounded to tenths. Apply writes the
 * options under "Settings\Winds" and sets the running settings, resetting the heading wind for
 * methods 2 and 3. TriggerChoicesFor gives, per method, which triggers may be chosen and the one
 * selected.
 */
#include "glide/wind_options.h"

#include <cmath>

#include "glide/heading_wind.h"
#include "gps/settings_values.h"
#include "platform/numbers.h"
#include "texts/display_units.h"

namespace glide {
namespace {

constexpr char kWinds[] = "Settings\\Winds";

// Floors, so 5 knots with factor 1.852 gives 92.6, then 92, then 9.2.
float CutToTenths(float knots, float factor) {
    return std::floor(knots * 10.0F * factor) / 10.0F;
}

}  // namespace

WindOptions WindOptions::FromRunning(const gps::WindSettings& running, int speedUnit) {
    WindOptions o;
    o.speedUnit = speedUnit;
    o.speedFactor = texts::SpeedUnit(speedUnit).factor;
    o.minimumTurn = static_cast<int>(running.minimumTurn);
    o.method = static_cast<int>(running.method);
    o.computeOn = running.computeOn;
    // Rounds half up to tenths: 10 with factor 1.15078 gives 115.078 + 0.5, floored to 115, so
    // 11.5.
    o.minimumSpeed = std::floor(running.minimumSpeed * o.speedFactor * 10.0F + 0.5F) / 10.0F;
    return o;
}

float WindOptions::SpeedMinimum() const {
    return CutToTenths(5.0F, speedFactor);
}

float WindOptions::SpeedMaximum() const {
    return CutToTenths(50.0F, speedFactor);
}

void WindOptions::Apply(platform::SettingsStore& store,
                        core::SharedValue<gps::WindSettings>& running, WindState& wind) const {
    gps::WindSettings s = running.Get();
    // Compared with the running value shown the same way, so an untouched field never replaces the
    // stored minimum with a rounded round trip.
    if (minimumSpeed != FromRunning(s, speedUnit).minimumSpeed) s.minimumSpeed = minimumSpeed / speedFactor;

    store.WriteSignedInt(kWinds, "MinimumTurn", minimumTurn);
    store.WriteSignedInt(kWinds, "Method", method);
    store.WriteSignedInt(kWinds, "ComputeOn", computeOn);
    // The minimum is stored as text with one decimal, in the stored unit, not the display unit.
    store.WriteString(kWinds, "MinimumSOGstr",
                      platform::FormatC("%.1f", static_cast<double>(s.minimumSpeed)));

    s.minimumTurn = static_cast<float>(minimumTurn);
    s.method = static_cast<gps::WindMethod>(method);
    if (method == 2 || method == 3) ResetHeadingWind(wind);
    s.computeOn = computeOn;
    // Method 5 forces computeOn -1. For any other method a negative value becomes 0, and a value
    // above 2 becomes 0 and is rewritten in the store.
    if (method == 5) {
        s.computeOn = -1;
    } else if (s.computeOn < 0) {
        s.computeOn = 0;
    } else if (s.computeOn > 2) {
        s.computeOn = 0;  // no such trigger: each position, as the loader makes it
        store.WriteInt(kWinds, "ComputeOn", 0);
    }
    // The trigger mask follows from the method and the trigger.
    running.Set(s);
}

// Method 2 offers triggers 0 and 2, so any nonzero computeOn selects 2. Method 4 offers all three,
// with a negative value becoming 0. Methods outside 0..4 offer none and keep computeOn.
TriggerChoices TriggerChoicesFor(int method, int computeOn) {
    switch (method) {
        case 0:
        case 1: return {{true, false, false}, 0};
        case 2: return {{true, false, true}, computeOn == 0 ? 0 : 2};
        case 3: return {{true, true, false}, computeOn == 0 ? 0 : 1};
        case 4: return {{true, true, true}, computeOn < 0 ? 0 : computeOn};
        default: return {{false, false, false}, computeOn};
    }
}

}  // namespace glide
