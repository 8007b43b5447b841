#pragma once
// Settings of tasks and of the destination queue ("Settings\Tasks",
// "Options\Miscellaneous", "Options\Logging"), each subject one struct.
// Filled by the settings loader, replaced (or changed with Update) by the
// option pages, read by the fix-processing thread, the task code and the
// map; a reader takes one copy per pass, so a pass never mixes two writes.
// The member initialisers are the built-in defaults.

#include "core/shared_value.h"
#include "nav/olc_settings.h"
#include "nav/task_limit_settings.h"
#include "nav/team_settings.h"

namespace nav {

// "Settings\Tasks".
struct TaskSettings {
    int updateTaskFinishGate = 0;  // "updateTaskFinishGate"
    // "minMapZoneRadiusMargin" (stored in km), in radians of arc on the 6371 km sphere.
    float minMapZoneRadiusMargin = 1.30F / 6371.0F;
    float postRadius = 1.609F;            // "POSTradius", km
    int resetClock = 0;                   // "resetClock"
    int startEndCheckpointDirection = 1;  // "startEndCheckpointDirection"
    int insertPostAtFinish = 0;           // "insertPOSTatFinish"
};

// The destination queue ("Options\Miscellaneous") and what becomes of
// waypoints dropped on the map ("Options\Logging"). The queue owns them
// (nav/destination_queue.h: QueueSettings), since it raises its length
// while running.
struct DestinationQueueSettings {
    int queueFifo = 1;           // "QueueFIFO"
    int maxNumDestinations = 6;  // "MaxNumDestinations": 1..16
    int saveDroppedWpts = 1;     // "SaveDroppedWpts"
};

// nav's settings as the program owns them (app::ProgramSettings): the
// loader fills them, the option pages rewrite them, and each worker is
// handed them at its start and when they are applied.
struct SettingsValues {
    core::SharedValue<OlcSettings> olc;
    core::SharedValue<TaskSettings> task;
    // The task limits in force: all switched off until the limits dialog
    // sets them.
    core::SharedValue<TaskLimitSettings> taskLimits;
    // "Settings\teamFlight": read at start-up, changed by the team page.
    core::SharedValue<TeamSettings> team;
};

}  // namespace nav
