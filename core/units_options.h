#pragma once
// The units options page ("Options\Units") edits a copy of the running unit
// settings and writes it back whole: to `running` (the program's), where the
// displays' copy of the altitude unit follows "Alt", and to the settings
// store. Without wx; UI thread only.

#include "core/settings_values.h"
#include "platform/settings_store.h"

namespace core {

void ApplyUnitSettings(UnitSettings units, SharedValue<UnitSettings>& running,
                       platform::SettingsStore& store);

}  // namespace core
