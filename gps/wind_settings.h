#pragma once
// The wind settings ("Settings\Winds"): how and when the wind is estimated.
// The wind-trigger mask is not stored: WindSettings::TriggerMask derives it.

#include "gps/settings_values.h"
#include "platform/settings_store.h"

namespace gps {

// Reads them from store; a value not stored keeps its value in `held`.
// "MinimumSOGstr" is read as text, or else the older integer "MinimumSOG";
// "MinimumTurn" is held to 5..90. Unless the method is the instrument's
// own wind, a "ComputeOn" other than -1..2 becomes 0 and is written back.
WindSettings ReadWindSettings(platform::SettingsStore& store, const WindSettings& held = {});

// Start-up: reads `store` (the program's) into `settings`.
void LoadWindSettings(platform::SettingsStore& store, core::SharedValue<WindSettings>& settings);

}  // namespace gps
