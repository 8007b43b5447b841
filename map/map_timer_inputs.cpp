/*
 * Gathers, for one timer tick, the inputs of the speed director and of the task altitude warning.
 * It copies plain values from the caller's fix snapshot, the director settings, the task state and
 * the task limit settings into the duty structures the timer ticks take.
 */
#include "map/map_timer_inputs.h"

#include "core/settings_values.h"
#include "gps/nav_fix.h"
#include "nav/destination_queue.h"
#include "nav/task_limit_settings.h"
#include "nav/task_model.h"

namespace map {

SpeedDirectorInput SpeedDirectorNow(const core::SpeedDirectorSettings& director,
                                    const gps::NavSnapshot& fix, float speedToFly,
                                    bool polarFitted) {
    SpeedDirectorInput in;
    in.enabled = director.on != 0;
    in.circling = fix.circling;
    in.polarFitted = polarFitted;
    in.tolerance = director.tolerance;
    // The airspeed the fix processing makes from the ground speed and the
    // wind, and the speed to fly toward the destination.
    in.airspeed = fix.shownAirspeed;
    in.speedToFly = speedToFly;
    in.groundSpeedKnots = fix.speedKt;
    return in;
}

std::optional<TaskWarningInput> TaskWarningNow(const nav::TaskState& tasks,
                                               const nav::TaskLimitSettings& limits,
                                               const gps::NavSnapshot& fix) {
    // No warning input without active navigation and a current task.
    if (tasks.navigationActive.load() == 0 || tasks.current.load() == nullptr) return std::nullopt;
    TaskWarningInput in;
    // Pressure altitude comes first. With neither altitude there is no input at all, rather than
    // an altitude of 0 that never exceeds a limit.
    if (fix.pressureKnown) {
        in.altitude = fix.pressureAltitude;
    } else if (fix.gpsAltitudeValid != 0) {
        in.altitude = fix.gpsAltitude;
    } else {
        return std::nullopt;
    }
    const nav::CTaskPoint* target = tasks.targetPoint.load();
    // The warning counts as before the start only while the target is the start point itself; a
    // null target counts as on task.
    in.beforeStart = target != nullptr && target == tasks.startPoint.load();
    // The working limits already have the margin taken off, so FromWorking leaves the margins at
    // 0.
    in.limits = TaskAltitudeLimits::FromWorking(limits.WarningAltitudeBefore(),
                                                limits.WarningAltitudeOnTask());
    return in;
}

}  // namespace map
