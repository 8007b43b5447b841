/*
 * Folds each finished thermal's climb into a running mean whose older weight decays, then keeps
 * it, clamped at zero, as the automatic MacCready value. The average can also set the MacCready
 * value in use and the speed to fly, and it always updates the climb text.
 */
#include "glide/thermal_average.h"

#include <cmath>

#include "core/settings_values.h"
#include "glide/glide_state.h"
#include "glide/speed_to_fly_text.h"
#include "platform/numbers.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace glide {

float ThermalAverageDecay(int averageNthermals) {
    if (averageNthermals <= 1) return 0.0F;
    // Example: averageNthermals 3 gives exp(-0.5) ≈ 0.607, so each earlier thermal keeps about 61%
    // of its weight.
    return static_cast<float>(std::exp(-1.0 / (averageNthermals - 1.0)));
}

float CommitThermalClimb(texts::DisplayTexts& texts, GlideState& glide, int averageNthermals,
                         bool autoSetMacCready, const gps::NavSnapshot& fix, bool windCorrection,
                         const core::UnitSettings& units) {
    ThermalAverages& thermals = glide.thermals;
    const float weight = thermals.ThermalWeight * ThermalAverageDecay(averageNthermals);
    float average = 0.0F;
    {
        const platform::CriticalSectionLock lock(texts.DisplayTextLock);
        // The lock makes the average and its weight change as one. Example: weight 2 (after
        // decay), average 2 kt, last climb 5 kt gives (4 + 5) / 3 = 3 kt, and the weight becomes
        // 3.
        average = (weight * thermals.ThermalAverage + thermals.LastThermalClimb) / (1.0F + weight);
        thermals.ThermalAverage = average;
        thermals.ThermalWeight = weight + 1.0F;
    }
    // A sinking average gives MacCready 0, and the text shows T:0.0 instead of a negative climb.
    const float autoMacCready = average < 0.0F ? 0.0F : average;
    thermals.AutoMacCready = autoMacCready;

    const float climbFactor = texts::ClimbUnit(units.vario).factor;
    if (autoSetMacCready) {
        glide.macCready = autoMacCready;
        texts.MacCreadyText.Set(
            platform::FormatC(L" %0.1f", static_cast<double>(autoMacCready * climbFactor)));
        SpeedToFlyText(texts, glide, autoMacCready, fix, windCorrection, units);
    }
    texts.ThermalClimbText.Set(
        average < 0.0F ? std::wstring(L"T:0.0")
                       : platform::FormatC(L"T:%0.1f", static_cast<double>(average * climbFactor)));
    return average;
}

}  // namespace glide
