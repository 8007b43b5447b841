#pragma once
// Where the glide panel's values live: loading them for the panel and
// writing back what a step or a tap changed, with the texts and the speed
// to fly that follow. UI thread (the values themselves are shared with the
// fix-processing thread through their atomics and locks).
//
// `manualMacCready` is the MacCready value the pilot set by hand (knots):
// the value in use while automatic MacCready is off. The position page
// owns it. `circling` holds whether MacCready may be and is automatic.

#include "core/settings_values.h"
#include "frame/glide_info_model.h"
#include "glide/glide_state.h"
#include "gps/nav_fix.h"
#include "platform/settings_store.h"
#include "texts/display_texts.h"

namespace frame {

// Where the MacCready, wind and speed-to-fly texts go, the glide state the
// automatic MacCready comes from and the speed to fly goes to, whether
// the speed to fly allows for the wind (the navigation settings'
// "WindCorrection") and the units the texts show.
struct GlideTextTarget {
    texts::DisplayTexts& texts;
    glide::GlideState& glide;
    bool windCorrection = false;
    core::UnitSettings units{};
};

// The values shown: the wind from `windState`, W, B and the glide ratio
// from `polar`.
GlideValues LoadGlideValues(const glide::WindState& windState, float manualMacCready,
                            const core::CirclingSettings& circling,
                            const glide::PolarRecord& polar);
GlideUnits GlideUnitsOf(const core::UnitSettings& units);

// Writes back the parts of values that `change` names (GlideChange bits):
// the manual MacCready, the MacCready in use and its text, the automatic
// flag (saved as "autoSetMacCready" in `store`), the current wind (and, with
// kGlideFormatWind, its texts), W and B with the polar of the target's
// glide state rescaled, the glide ratio; the wind's time, the wind texts and the speed to fly from
// `published`.
void ApplyGlideValues(platform::SettingsStore& store, const GlideTextTarget& target,
                      unsigned change, const GlideValues& values, float& manualMacCready,
                      core::SharedValue<core::CirclingSettings>& circling,
                      const gps::NavSnapshot& published);

// The MacCready in use from the manual value or the automatic one (never
// below 0), its text " %0.1f" in the vario unit, and the speed to fly (with
// the air data of `published`).
void UseMacCready(const GlideTextTarget& target, bool automatic, float manualMacCready,
                  const gps::NavSnapshot& published);

}  // namespace frame
