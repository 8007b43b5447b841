#pragma once
// Making a task the flown task, and changing it in flight.
//
// ActivateTask copies the task into the navigation's own copy (when the
// task asks to be copied) or adopts it, links its points into a leg chain,
// publishes the start, finish and target points, draws its zones, computes
// the optimised path and restarts the task statistics. Activating the
// current task again (the frame does so after an edit) keeps it and only
// starts it over.
//
// Everything read and written is in the TaskState handed in.
//
// Every change of the current task and of the published points happens
// under the task lock (TaskState::TaskLock), which the navigation pass holds for its whole run.
// The statistics worker is stopped, and waited for, before the task lock is
// taken, never while it is held.

#include <optional>

#include "core/settings_values.h"
#include "nav/task_model.h"
#include "platform/message_box.h"
#include "services/string_table.h"
#include "texts/display_texts.h"

namespace nav {

struct TaskState;

// The box that tells the pilot the previous-point prompt was switched off
// because the finish has no altitude ("Turnpoint detection"), its texts from
// `strings`.
[[nodiscard]] platform::MessageBoxRequest NoFinishAltitudeBox(const services::StringTable& strings);

// Activates task (with loadQueue, also queues its points; the task distance
// in `texts` starts at 0) and switches the destination's arrival test off
// (the caller that acts for the pilot switches it on again): `active` is
// the new navigationActive of `tasks`,
// and `problem` the NoFinishAltitudeBox (from the state's strings) when the prompt was switched
// off, for the caller to show (holding no lock).
struct TaskActivation {
    int active = 0;
    std::optional<platform::MessageBoxRequest> problem = std::nullopt;
};
[[nodiscard]] TaskActivation ActivateTask(texts::DisplayTexts& texts, TaskState& tasks, CTask* task,
                                          bool loadQueue, const TaskSettings& settings,
                                          const core::UnitSettings& units);

// Links the task's points and publishes the task pointers: the finish's
// altitude-known flag (0 also for a task too short), and the box for the
// caller as ActivateTask gives it. Under the task lock.
struct TaskLinks {
    int finishAltitudeKnown = 0;
    std::optional<platform::MessageBoxRequest> problem = std::nullopt;
};
[[nodiscard]] TaskLinks LinkTaskPoints(TaskState& tasks, CTask& task);

// Inserts the waypoint of queue slot `slot` into the flown task, as a
// turnpoint before the finish or, with "insertPOSTatFinish", as the new
// finish; the list and the links get it at the same place. The target
// changes under the lock of `texts`, whose task line is rewritten.
void InsertQueueWaypointIntoTask(texts::DisplayTexts& texts, TaskState& tasks, int slot,
                                 const TaskSettings& settings, const core::UnitSettings& units);
// Whether InsertQueueWaypointIntoTask(slot) would insert: a task navigated
// with a finish and no triangle, and a plain waypoint in that used slot.
// Takes the task lock (TaskState::TaskLock).
bool CanInsertQueueWaypointIntoTask(const TaskState& tasks, int slot);

// Rebuilds the zone elements of `tasks` and the FAI area for the task;
// empties them.
void BuildTaskZoneElements(TaskState& tasks, CTask& task, const TaskSettings& settings);
void ClearTaskZoneElements(TaskState& tasks);

// Exit: forgets the flown task, deleting it when it is the navigation's own
// copy.
void DeleteCopiedCurrentTask(TaskState& tasks);

}  // namespace nav
