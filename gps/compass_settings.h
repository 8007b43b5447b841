#pragma once
// The compass settings ("Settings\Compass"): heading input and the limits
// of steady, straight flight under which heading samples are used.

#include "gps/settings_values.h"
#include "platform/settings_store.h"

namespace gps {

// Reads them from store. A value not stored, or stored without a number,
// keeps its value in `held`; the two tolerances are stored per second and
// held per hour.
CompassSettings ReadCompassSettings(platform::SettingsStore& store,
                                    const CompassSettings& held = {});

// Start-up: reads `store` (the program's) into `settings`.
void LoadCompassSettings(platform::SettingsStore& store,
                         core::SharedValue<CompassSettings>& settings);

}  // namespace gps
