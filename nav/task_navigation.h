#pragma once
// Task navigation: on every fix that moves the aircraft while a task is
// flown, decides whether the start was given, whether the target's zone was
// reached or left, and whether the finish was reached; advances the target,
// keeps the achieved distance and the speeds, and tells the main frame.
//
// A turnpoint with a next point is passed on LEAVING its zone (its best
// position inside it is kept as where it was reached); the finish is reached
// on ENTERING its zone. A new crossing of the start while the first
// turnpoint is the target starts the task again.
//
// The pass runs on the fix-processing thread and holds the task lock (TaskState::TaskLock) for
// its whole run; it takes the display texts' lock where it changes the
// target or the displayed point and writes the task distance text.

#include "core/settings_values.h"
#include "gps/nav_fix.h"
#include "nav/task_model.h"
#include "platform/window_messages.h"
#include "texts/display_texts.h"

namespace nav {

struct TaskState;

// Messages to the main frame: platform::WM_APP_STARTLIMITS,
// WM_APP_TASKPOINTMARKED and WM_APP_TASKTARGETSHOWN.
using platform::WM_APP_STARTLIMITS;
using platform::WM_APP_TASKPOINTMARKED;
using platform::WM_APP_TASKTARGETSHOWN;

// Commands posted as WM_COMMAND: reset the flight clock at the start; the
// finish of a closed triangle was reached while the next waypoint is its
// first corner.
inline constexpr unsigned kCommandResetClock = 32773;
inline constexpr unsigned kCommandTriangleClosed = 32796;

// The "off" values of the start limits and the altitude warnings.
inline constexpr float kNoSpeedLimit = 1000.0F;       // knots
inline constexpr float kNoAltitudeLimit = 100000.0F;  // feet

// What a pass reads of the settings: "resetClock" and the start limits
// (maximum start ground speed in knots and start altitude in feet; the
// "off" values while the limits are switched off).
struct NavigationSettings {
    bool resetClock = false;
    float maxStartSpeedKt = kNoSpeedLimit;
    float maxStartAltitudeFt = kNoAltitudeLimit;
    core::UnitSettings units;  // those of the task distance text
};

// What a pass reads of the task settings, the limits and the units in force.
NavigationSettings MakeNavigationSettings(const TaskSettings& task, const TaskLimitSettings& limits,
                                          const core::UnitSettings& units);

// Formats km in distance unit `distanceUnit`, "%01.0f%s": what remains to be
// flown of the task, in TaskDistanceText (written under the texts' lock).
std::wstring FormatTaskDistance(float km, int distanceUnit);

// One fix as navigation uses it.
struct NavigationFix {
    core::WaypointRecord position;
    float timeHours = 0.0F;
    float groundSpeedKt = 0.0F;
    // The pressure altitude when one is known, else the GPS altitude (feet).
    float altitudeFt = 0.0F;
};

// The pass for task (which must be the flown task of `tasks`; anything else
// is ignored), while navigation is active and a target is set; it writes
// the task distance into `texts`. Ground speed and altitude come from
// `published`, the snapshot the caller took, for the overload given a
// position (`fix`, never null).
void UpdateTaskNavigation(texts::DisplayTexts& texts, TaskState& tasks, CTask* task,
                          const core::WaypointRecord* fix, float timeHours,
                          const gps::NavSnapshot& published, const NavigationSettings& settings);
void UpdateTaskNavigation(texts::DisplayTexts& texts, TaskState& tasks, CTask* task,
                          const NavigationFix& fix, const NavigationSettings& settings);

}  // namespace nav
