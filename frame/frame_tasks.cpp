/*
 * Carries out the frame's waypoint-file, destination-queue and task commands against the program's
 * waypoint store and task state. Reads and changes of the queue, the target pointer, the start
 * pointer and the task points happen under tasks_.TaskLock. Atomic flags and pointers that are
 * only tested for null are read without the lock. Task activation and the statistics worker's stop
 * run outside the lock, because the worker takes that lock for each leg. Problems reported by the
 * nav calls are shown at once as message boxes.
 */
#include "frame/frame_tasks.h"

#include "frame/frame_commands.h"
#include "nav/autodetect.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/task_activation.h"
#include "nav/task_file.h"
#include "nav/task_model.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_loader.h"
#include "platform/critical_section.h"
#include "platform/message_box.h"
#include "platform/ui_post.h"
#include "platform/worker_thread.h"

namespace frame {
namespace {

// Stays silent when activation reports no problem.
void ShowActivationProblem(const nav::TaskActivation& activation) {
    if (activation.problem) platform::ShowMessageBox(*activation.problem);
}

// A flag bit inside a task point's role. A point with this bit set is not reported as tappable.
constexpr int kTaskPointSkipBit = 64;

}  // namespace

bool ProgramFrameTasks::WaypointFileOpen() const {
    return waypoints_.file.IsOpen();
}
// Shows every report collected, even when the file ends up open, and then returns the final open
// state.
bool ProgramFrameTasks::EnsureWaypointFileOpen() {
    const nav::WaypointFileOpen file = nav::EnsureWaypointFileOpen(waypoints_);
    platform::ShowMessageBoxes(file.reports);
    return file.open;
}
bool ProgramFrameTasks::LoaderIdle() const {
    return !waypoints_.loader.Running();
}
// Only `true` does anything. It stops the loader and waits at most the default stop limit. `false`
// leaves the loader as it is.
void ProgramFrameTasks::SetLoaderAbort(bool on) {
    if (on) waypoints_.loader.Stop(platform::WorkerThread::kDefaultStopLimitMs);
}
// Returns the file's state after the attempt rather than a result from the call itself, so a
// failed open yields false once its reports are shown.
bool ProgramFrameTasks::OpenWaypointFile() {
    std::wstring path = waypoints_.fileName.Get();
    platform::ShowMessageBoxes(nav::OpenWaypointFile(waypoints_, path, true, false, true).reports);
    return waypoints_.file.IsOpen();
}
std::wstring ProgramFrameTasks::WaypointFileName() const {
    return waypoints_.fileName.Get();
}
// The waypoints' symbols are drawn with the rest of the map.
void ProgramFrameTasks::WaypointsLoaded() {
    // The flag is set before the message is posted, so the redraw that the message triggers
    // already sees the waypoints as loaded.
    waypoints_.loaded = 1;
    platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_APP_MAPREDRAW, 0, 0);
}

int ProgramFrameTasks::QueueIndex() const {
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    return tasks_.destination.queue.current;
}

// Moves the selected slot by `delta`, copies that slot's record in as the destination and makes
// the slot's task point (possibly null) the active one. Returns the new destination's name.
std::wstring ProgramFrameTasks::StepQueue(int delta) {
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    nav::DestinationState& destination = tasks_.destination;
    nav::WaypointQueue& queue = destination.queue;
    // No slot is selected, so nothing moves and the name is empty.
    if (queue.current < 0) return {};
    queue.current = StepQueueIndex(queue.current, queue.highest, delta);
    // at() throws if StepQueueIndex ever returns an index outside the slots.
    const nav::QueueSlot& slot = queue.slots.at(static_cast<std::size_t>(queue.current));
    destination.destination = slot.record;
    // The outgoing task point is told it was left before the new one replaces it.
    if (destination.activeTaskPoint != nullptr) destination.activeTaskPoint->LeftDestination();
    destination.activeTaskPoint = slot.taskPoint;
    return std::wstring(slot.record.name.View());
}

int ProgramFrameTasks::QueueHighest() const {
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    return tasks_.destination.queue.highest;
}

// The sender passes the point's queue number by value (never a pointer the
// handler would have to trust); 0 stands for the target the task
// navigation moved on to.
void ProgramFrameTasks::SelectQueueSlotOfPoint(std::intptr_t point) {
    // Only the low 16 bits are taken as the slot number; for example, 0x10003 selects slot 3.
    int slot = static_cast<int>(point & 0xFFFF);
    // A zero point reads the task navigation's target under the lock, and the call does nothing
    // when there is no target.
    if (point == 0) {
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        const nav::CTaskPoint* next = tasks_.targetPoint.load();
        if (next == nullptr) return;
        slot = next->QueueSlot() & 0xFFFF;
    }
    if (slot != nav::kNoQueueSlot)
        nav::SelectQueueWaypoint(tasks_.destination, slot, tasks_.navigationActive.load() != 0);
}

bool ProgramFrameTasks::NavigationActive() const {
    return tasks_.navigationActive.load() != 0;
}
bool ProgramFrameTasks::TaskStarted() const {
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    const nav::CTaskPoint* start = tasks_.startPoint.load();
    return start != nullptr && start->IsReached();
}
bool ProgramFrameTasks::HasCurrentTask() const {
    return tasks_.current.load() != nullptr;
}
bool ProgramFrameTasks::CurrentTaskAdopted() const {
    return tasks_.currentTaskAdopted.load() != nullptr;
}
// dynamic_cast yields null when the active point is not a task point, and that case counts as not
// tappable, as do start points, finish points and points with the skip bit.
bool ProgramFrameTasks::ActivePointTappable() const {
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    const auto* point = dynamic_cast<const nav::CTaskPoint*>(tasks_.destination.activeTaskPoint);
    return point != nullptr && !point->IsStartRole() && !point->IsFinishRole() &&
           (point->role & kTaskPointSkipBit) == 0;
}
bool ProgramFrameTasks::SelectedSlotHasTaskPoint() const {
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    const nav::WaypointQueue& queue = tasks_.destination.queue;
    // The short-circuit keeps at() from being reached when no slot is selected.
    return queue.current >= 0 &&
           queue.slots.at(static_cast<std::size_t>(queue.current)).taskPoint != nullptr;
}
bool ProgramFrameTasks::DetectedNextQualifies() const {
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    return nav::DetectedNextPoint(tasks_) != nullptr;
}
bool ProgramFrameTasks::TargetHasNextLeg() const {
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    const nav::CTaskPoint* target = tasks_.targetPoint.load();
    return target != nullptr && target->next != nullptr;
}

// QueueIndex takes the lock and releases it again; the insert check then runs with that index
// without holding the lock.
bool ProgramFrameTasks::SelectedWaypointInsertable() const {
    return nav::CanInsertQueueWaypointIntoTask(tasks_, QueueIndex());
}
void ProgramFrameTasks::InsertSelectedWaypointIntoTask() {
    nav::InsertQueueWaypointIntoTask(texts_, tasks_, QueueIndex(), task_.Get(), units_.Get());
}

bool ProgramFrameTasks::EditedTaskValid() const {
    return tasks_.edited.IsValid();
}

// Activation stops and waits for the statistics worker, so it runs without
// the task lock; only the queue and the zone copy are done under it.
void ProgramFrameTasks::ActivateEditedTask() {
    {
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        // The queue's links to task points are cleared before any task is activated.
        nav::ClearQueueTaskPoints(tasks_.destination);
    }
    nav::CTask& edited = tasks_.edited;
    nav::CTask* current = tasks_.current.load();
    // With no flown task, the edited task is activated as it stands.
    if (current == nullptr) {
        ShowActivationProblem(
            nav::ActivateTask(texts_, tasks_, &edited, true, task_.Get(), units_.Get()));
        tasks_.destination.arrivalTestOn = true;  // the pilot chose the task
        return;
    }
    bool useEdited = false;
    {
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        // The triangle flag always passes from the edited task to the flown one.
        current->triangle = edited.triangle;
        // For a triangle whose four corners are found, the edited task is marked as an owned copy
        // and activated in place of the flown one. Otherwise, for equal point counts (for example
        // 5 and 5), each flown point takes its zone shape from the matching edited point. When the
        // counts differ, only the triangle flag changes.
        if (current->triangle != 0 && edited.FindTriangleCorners() == 4) {
            edited.ownedCopy = 1;
            useEdited = true;
        } else if (current->points.size() == edited.points.size()) {
            for (std::size_t i = 0; i < edited.points.size(); ++i)
                current->points[i]->TakeZoneShape(*edited.points[i]);
        }
    }
    ShowActivationProblem(nav::ActivateTask(texts_, tasks_, useEdited ? &edited : current, true,
                                            task_.Get(), units_.Get()));
    tasks_.destination.arrivalTestOn = true;  // the pilot chose the task
}

// The statistics worker takes the task lock for every leg: it is stopped and
// waited for first, without the lock; then the flown task is forgotten
// under the lock, so navigation never sees a freed point.
void ProgramFrameTasks::CancelTaskSelection() {
    // The link may be absent, in which case there is no worker to stop.
    if (const auto link = tasks_.StatisticsLink()) link->Stop(true);
    tasks_.destination.autodetectPrevPrompt = 0;
    nav::DeleteCopiedCurrentTask(tasks_);
    // Reselects the current queue slot, so the destination comes from the queue again once the
    // copied task is gone.
    nav::SelectQueueWaypoint(tasks_.destination, QueueIndex(), tasks_.navigationActive.load() != 0);
}

bool ProgramFrameTasks::TaskListEmpty() const {
    return tasks_.list.empty();
}
// Only a reported problem is shown; a successful save is silent.
void ProgramFrameTasks::SaveTaskFile(const std::wstring& path) {
    if (const auto problem = nav::SaveTaskFile(path, tasks_.list).problem)
        platform::ShowMessageBox(*problem);
}
// Reports nothing to the user, whatever the result.
void ProgramFrameTasks::LoadTaskFile(const std::wstring& path) {
    nav::LoadTaskFile(path, tasks_.list, task_.Get(), waypoints_.soundFolder.Get(),
                      waypoints_.terrain);
}

}  // namespace frame
