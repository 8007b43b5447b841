#pragma once
// What the map timer reads of the rest of the program at one tick: the fix
// processing's speeds and flight state, the glide computer's speed to fly
// and polar, the task's altitude limits. Each value is read on its own
// (atomics); the polar under its lock. UI thread.

#include <optional>

#include "core/settings_values.h"
#include "gps/nav_fix.h"
#include "map/map_timer_duties.h"
#include "nav/task_limit_settings.h"
#include "nav/task_state.h"

namespace map {

// The speed director's inputs: "speedDirector", its tolerance, circling,
// a fitted polar (polarFitted), the airspeed estimate, the speed to fly
// (speedToFly, knots), the ground speed. `fix` is the snapshot the caller
// took.
SpeedDirectorInput SpeedDirectorNow(const core::SpeedDirectorSettings& director,
                                    const gps::NavSnapshot& fix, float speedToFly,
                                    bool polarFitted);

// The altitude warning's inputs while a task is navigated, under the task
// limits in force, with the altitude of `fix`; nothing without a task or
// without any altitude.
std::optional<TaskWarningInput> TaskWarningNow(const nav::TaskState& tasks,
                                               const nav::TaskLimitSettings& limits,
                                               const gps::NavSnapshot& fix);

}  // namespace map
