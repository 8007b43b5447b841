#pragma once
// The start limits and the altitude warnings of a task ("Settings\Task"),
// the values navigation and the map read from them, and what the task
// limits dialog does without its window.
//
// Stored units: altitudes and margins in whole feet, the start speed in
// tenths of a knot. The dialog shows altitudes in the user's altitude unit
// (feet, or metres rounded ×/÷ 3.2808) and the speed in the speed unit.
// UI thread.

#include <cstdint>

#include "core/shared_value.h"
#include "nav/task_limit_settings.h"
#include "nav/task_navigation.h"
#include "platform/settings_store.h"
#include "texts/display_units.h"

namespace nav {

struct FloatRange {
    float minimum;
    float maximum;
};

// The limits dialog's members in the units shown.
class TaskLimitsModel {
  public:
    TaskLimitsModel(const TaskLimitSettings& stored, bool metres, texts::DisplayUnit speedUnit);

    float maxStartAltitude = 0.0F;  // control 1336
    float maxStartSpeed = 0.0F;     // 1337, in the speed unit
    int maxAltBefore = 0;           // 1334
    int maxAltOnTask = 0;           // 1338
    int marginBefore = 0;           // 1335
    int marginOnTask = 0;           // 1339
    int startLimits = 0;            // 1389
    int beforeLimits = 0;           // 1385
    int onTaskLimits = 0;           // 1391

    bool Metres() const { return metres_; }
    const texts::DisplayUnit& SpeedUnit() const { return speedUnit_; }
    // The ranges the dialog enforces, in the units shown.
    FloatRange StartAltitudeRange() const;  // also "before"
    FloatRange TaskAltitudeRange() const;
    FloatRange MarginRange() const;
    FloatRange SpeedRange() const;

    // The values to store for what is shown.
    TaskLimitSettings ToSettings() const;
    // OK: stores the values, writes them and sets them as the limits in
    // force (`limits`, the program's).
    TaskLimitSettings Accept(platform::SettingsStore& store,
                             core::SharedValue<TaskLimitSettings>& limits) const;

  private:
    bool metres_;
    texts::DisplayUnit speedUnit_;
};

}  // namespace nav
