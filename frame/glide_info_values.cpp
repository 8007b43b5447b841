/*
 * Moves the glide panel's values between the shared glide state and the panel. LoadGlideValues
 * gathers the wind, the polar factors and the MacCready flags. ApplyGlideValues writes back only
 * the parts that its change bits name. UseMacCready sets the MacCready value in use and refreshes
 * the texts and the speed to fly that depend on it. The wind direction is held in radians and
 * shown in degrees.
 */
#include "frame/glide_info_values.h"

#include <algorithm>
#include <mutex>

#include "core/angles.h"
#include "core/settings_values.h"
#include "glide/current_wind.h"
#include "glide/glide_state.h"
#include "glide/polar.h"
#include "glide/speed_to_fly_text.h"
#include "glide/thermal_average.h"
#include "glide/wind_history.h"
#include "gps/nav_fix.h"
#include "platform/settings_store.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace frame {
namespace {

using core::kRadiansPerDegree;

// Under the wind lock, starts from the current wind so that its other fields are kept. Speed and
// direction are then overwritten, with the direction converted from degrees to radians (90 becomes
// about 1.571), and the wind is marked valid at the published fix time.
void StoreWind(glide::WindState& state, const GlideValues& values,
               const gps::NavSnapshot& published) {
    const std::scoped_lock lock(state.lock);
    glide::Wind wind = glide::CurrentWind(state);
    wind.speed = values.windSpeed;
    wind.direction = values.windDirection * kRadiansPerDegree;
    wind.valid = true;
    wind.time = published.fixTimeHours;
    glide::SetCurrentWind(state, wind);
}

}  // namespace

GlideValues LoadGlideValues(const glide::WindState& windState, float manualMacCready,
                            const core::CirclingSettings& circling,
                            const glide::PolarRecord& polarRecord) {
    GlideValues values;
    values.manualMacCready = manualMacCready;
    // autoMacCready stays empty unless automatic MacCready is allowed; ApplyGlideValues ignores
    // the automatic bit while it is empty.
    if (circling.autoMacCready != 0) values.autoMacCready = circling.autoSetMacCready != 0;
    const glide::Wind wind = glide::CurrentWind(windState);
    values.windSpeed = wind.speed;
    // Converts radians back to degrees for the panel.
    values.windDirection = static_cast<float>(wind.direction / kRadiansPerDegree);
    const glide::PolarSettings polar = polarRecord.Settings();
    values.weightFactor = polar.weightFactor;
    values.bugsFactor = polar.bugsFactor;
    values.glideRatio = polar.inUse.glideRatio;
    return values;
}

GlideUnits GlideUnitsOf(const core::UnitSettings& units) {
    return {units.vario, texts::ClimbUnit(units.vario).factor,
            texts::SpeedUnit(units.speed).factor};
}

void UseMacCready(const GlideTextTarget& target, bool automatic, float manualMacCready,
                  const gps::NavSnapshot& published) {
    // A negative automatic value such as -0.4 is raised to 0.
    const float inUse =
        automatic ? std::max(target.glide.thermals.AutoMacCready.load(), 0.0F) : manualMacCready;
    target.glide.macCready = inUse;
    // The text shows the value multiplied by the climb unit's factor.
    target.texts.MacCreadyText.Format(L" %0.1f",
                                      double{inUse * texts::ClimbUnit(target.units.vario).factor});
    glide::SpeedToFlyText(target.texts, target.glide, inUse, published, target.windCorrection,
                          target.units);
}

void ApplyGlideValues(platform::SettingsStore& store, const GlideTextTarget& target,
                      unsigned change, const GlideValues& values, float& manualMacCready,
                      core::SharedValue<core::CirclingSettings>& circling,
                      const gps::NavSnapshot& published) {
    // The manual value is always kept, but it only becomes the value in use while automatic
    // MacCready is off.
    if ((change & kGlideMacCready) != 0) {
        manualMacCready = values.manualMacCready;
        if (circling.Get().autoSetMacCready == 0)
            UseMacCready(target, false, manualMacCready, published);
    }
    // Updates the shared setting, saves it, and switches the value in use to whichever source the
    // new flag picks.
    if ((change & kGlideAutoMacCready) != 0 && values.autoMacCready) {
        const int autoSet = *values.autoMacCready ? 1 : 0;
        circling.Update([autoSet](auto& s) { s.autoSetMacCready = autoSet; });
        store.WriteInt("Settings", "autoSetMacCready", *values.autoMacCready ? 1U : 0U);
        UseMacCready(target, *values.autoMacCready, manualMacCready, published);
    }
    if ((change & kGlideWind) != 0) StoreWind(target.glide.wind, values, published);
    // Reformats the wind texts and recomputes the speed to fly with the MacCready value already in
    // use.
    if ((change & kGlideFormatWind) != 0) {
        glide::FormatWindText(target.glide.wind, target.texts, published, target.units);
        glide::SpeedToFlyText(target.texts, target.glide, target.glide.macCready.load(), published,
                              target.windCorrection, target.units);
    }
    // A change to W or B rescales the polar, while a glide ratio change alone does not.
    if ((change & kGlidePolar) != 0) {
        target.glide.polar.Change([&](glide::PolarSettings& s) {
            s.weightFactor = values.weightFactor;
            s.bugsFactor = values.bugsFactor;
        });
        target.glide.polar.ScalePolar();
    }
    if ((change & kGlideRatio) != 0) {
        target.glide.polar.Change(
            [&](glide::PolarSettings& s) { s.inUse.glideRatio = values.glideRatio; });
    }
}

}  // namespace frame
