#pragma once
// The start limits and the altitude warnings of a task ("Settings\Task"),
// the values navigation and the map read from them, and what the task
// limits dialog does without its window.
//
// Stored units: altitudes and margins in whole feet, the start speed in
// tenths of a knot. The dialog shows altitudes in the user's altitude unit
// (feet, or metres rounded ×/÷ 3.2808) and the speed in the speed unit.
// UI thread, except the published limits (g_taskLimits, read anywhere).

#include <cstdint>

#include "core/shared_value.h"
#include "nav/task_navigation.h"
#include "platform/settings_store.h"
#include "texts/display_units.h"

namespace nav {

inline constexpr char kTaskLimitsSection[] = "Settings\\Task";

// The nine stored values, defaults as a fresh installation has them.
struct TaskLimitSettings {
    int maxStartSpeed10 = 3000;  // "maxStartSpeed10", tenths of a knot
    int maxAltOnStart = 30000;   // "MaxAltOnStart", feet
    int maxAltBefore = 30000;    // "MaxAltBefore"
    int maxAltOnTask = 30000;    // "MaxAltOnTask"
    int altMarginBefore = 200;   // "AltMarginBefore"
    int altMarginOnTask = 200;   // "AltMarginOnTask"
    int startLimits = 0;         // "startLimits"
    int beforeLimits = 0;        // "beforeLimits"
    int onTaskLimits = 0;        // "onTaskLimits"

    static TaskLimitSettings Read(const platform::SettingsStore& store);
    void Write(platform::SettingsStore& store) const;
    friend bool operator==(const TaskLimitSettings&, const TaskLimitSettings&) = default;

    // What navigation and the map use: the start limits (knots, feet) and
    // the altitude warnings before the start and on task (feet: maximum
    // less margin); kNoSpeedLimit / kNoAltitudeLimit for those switched off.
    float MaxStartSpeedKt() const;
    float MaxStartAltitudeFt() const;
    float WarningAltitudeBefore() const;
    float WarningAltitudeOnTask() const;
};

// The limits in force, read anywhere: all switched off until the limits
// dialog publishes them.
inline core::SharedValue<TaskLimitSettings> g_taskLimits;

// Publishes the limits.
void ApplyTaskLimits(const TaskLimitSettings& settings);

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
    // OK: stores the values, writes them and publishes the limits.
    TaskLimitSettings Accept(platform::SettingsStore& store) const;

  private:
    bool metres_;
    texts::DisplayUnit speedUnit_;
};

}  // namespace nav
