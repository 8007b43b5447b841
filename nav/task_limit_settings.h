#pragma once
// The stored start limits and altitude warnings of a task ("Settings\Task")
// and the values navigation and the map read from them. Stored units:
// altitudes and margins in whole feet, the start speed in tenths of a knot.

#include "platform/settings_store.h"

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

}  // namespace nav
