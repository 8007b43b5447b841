/*
 * Makes a task current and links its points into the chain the rest of the task code walks.
 * ActivateTask first stops statistics. Under the task lock, it takes the task or a copy as
 * current, links its points, may add a triangle closing point, loads the queue, optimises the
 * path, rebuilds the zone elements and sets navigation active. Published pointers and queue task
 * points are cleared before the task they point into can change. A missing finish altitude comes
 * back as a message box request for the caller to show.
 */
#include "nav/task_activation.h"

#include <algorithm>
#include <memory>
#include <string>

#include "nav/optimised_path.h"
#include "nav/settings_values.h"
#include "nav/task_navigation.h"
#include "nav/task_state.h"
#include "platform/critical_section.h"
#include "platform/message_box.h"
#include "resources/ids/strings_frame.h"

#include "texts/display_texts.h"

namespace nav {
namespace {

// Nulls every published pointer into task points, so none is left pointing at a point that is
// relinked or freed.
void ClearPublishedPoints(TaskState& tasks) {
    tasks.targetPoint = nullptr;
    tasks.startPoint = nullptr;
    tasks.finishPoint = nullptr;
    tasks.beforeFinishPoint = nullptr;
    tasks.displayPoint = nullptr;
    tasks.faiAreaPoint = nullptr;
    for (auto& point : tasks.legPoints)
        point = nullptr;
}

// The previous-point prompt needs the finish's altitude: without it the
// prompt is switched off. True when the pilot is to be told.
bool DropPromptWithoutFinishAltitude(DestinationState& destination, const CTaskPoint* finish) {
    // Returns true only when the prompt was on and a finish exists whose altitude is unknown; in
    // that case the prompt is switched off.
    if (destination.autodetectPrevPrompt.load() == 0 || finish == nullptr ||
        finish->altitudeKnown != 0) {
        return false;
    }
    destination.autodetectPrevPrompt = 0;
    return true;
}

// Makes `task` the current task: itself when it is already current, a copy
// when it asks for one, else the task itself. Under the task lock.
void TakeCurrentTask(TaskState& tasks, CTask* task) {
    if (task == tasks.current.load()) return;  // activated again: keep it as it is
    ClearQueueTaskPoints(tasks.destination);   // the queue must not keep points that may go
    ClearPublishedPoints(tasks);
    std::unique_ptr<CTask>& owned = tasks.ownCopy;
    // The copy reuses any existing ownCopy allocation. On the other branch, a previous copy is
    // freed only after current no longer points at it.
    if (task->ownedCopy != 0) {
        if (!owned) owned = std::make_unique<CTask>();
        *owned = *task;
        tasks.current = owned.get();
        tasks.currentTaskAdopted = nullptr;
    } else {
        tasks.current = task;
        tasks.currentTaskAdopted = task;
        owned.reset();
    }
}

// A closed triangle of four counted points gets a turnpoint at the finish,
// so that the way back to the start is a leg of its own.
void AddTriangleClosingPoint(TaskState& tasks, CTask& task) {
    CTaskPoint* finish = tasks.finishPoint.load();
    if (finish == nullptr) return;
    // The closing point is a copy of the finish, turned into a counted ordinary turnpoint with a
    // 0.5 km cylinder and no queue slot. Its sector mode of 0 keeps it out of path optimisation.
    auto closing = std::make_unique<CTaskPoint>(*finish);
    closing->pointKind = kKindTurnpoint;
    closing->role = kRoleOrdinary;
    closing->sectorMode = 0;
    closing->hasCylinder = 1;
    closing->cylinderRadius = 0.5F;
    closing->hasSector = 0;
    closing->sectorInnerRadius = 0.0F;
    closing->notCounted = 0;
    closing->SetQueueSlot(kNoQueueSlot);
    // The closing point is spliced between the finish and its previous point, both in the links
    // and in points just before the finish; then the legs are recomputed.
    CTaskPoint* before = finish->previous;
    closing->previous = before;
    closing->next = finish;
    if (before != nullptr) before->next = closing.get();
    finish->previous = closing.get();
    tasks.beforeFinishPoint = closing.get();
    const auto at = task.points.begin() + task.IndexOf(finish);
    task.points.insert(at, std::move(closing));
    ComputeTaskLegs(task, false, true, true);
}

// LinkTaskPoints; `tell` is set when the pilot is to be told that the
// previous-point prompt went off for want of a finish altitude.
int LinkPoints(TaskState& tasks, CTask& task, bool& tell) {
    const platform::CriticalSectionLock lock(tasks.TaskLock);
    // n leaves out an extra finish, and first skips an extra start. With six points and both
    // extras, points 1 to 4 are linked. With an extra start, at least two points must be linked;
    // without one, at least one. Otherwise nothing is linked and 0 is returned.
    const int n = static_cast<int>(task.points.size()) - (task.extraFinish != 0 ? 1 : 0);
    const int first = task.extraStart != 0 ? 1 : 0;
    ClearPublishedPoints(tasks);
    if ((task.extraStart != 0 && n < 3) || n <= first) return 0;

    task.ResetProgress();
    // Clears all links, including those of the extras, so no stale neighbour survives.
    for (const auto& point : task.points)
        point->previous = point->next = nullptr;
    CTaskPoint* start = task.points[static_cast<std::size_t>(first)].get();
    CTaskPoint* last = start;
    for (int i = first + 1; i < n; ++i) {
        CTaskPoint* point = task.points[static_cast<std::size_t>(i)].get();
        point->previous = last;
        last->next = point;
        last = point;
    }
    tasks.startPoint = start;
    tasks.targetPoint = start;
    tasks.displayPoint = start;
    tasks.finishPoint = last;
    tasks.beforeFinishPoint = last->previous;

    tasks.destination.autodetectNextPrompt = 0;
    // The drop call is written first so it runs even when tell is already set.
    tell = DropPromptWithoutFinishAltitude(tasks.destination, last) || tell;
    // With the previous-point prompt on, the leg points are the finish and the point before it;
    // otherwise they are the point after the start, then the start twice. With a single linked
    // point, start->next and last->previous are null.
    if (tasks.destination.autodetectPrevPrompt.load() != 0) {
        tasks.legPoints[0] = last;
        tasks.legPoints[1] = last->previous;
    } else {
        tasks.legPoints[0] = start->next;
        tasks.legPoints[1] = start;
        tasks.legPoints[2] = start;
    }
    return last->altitudeKnown;
}

}  // namespace

platform::MessageBoxRequest NoFinishAltitudeBox(const services::StringTable& strings) {
    return {strings.Text(ids::kIdsMissingPointText), strings.Text(ids::kIdsMissingPointCaption),
            platform::mb::kIconHand | platform::mb::kTopmost};
}

// The box is returned rather than shown, so the caller can show it after the lock is released.
TaskLinks LinkTaskPoints(TaskState& tasks, CTask& task) {
    bool tell = false;
    const int known = LinkPoints(tasks, task, tell);
    if (tell) return {known, NoFinishAltitudeBox(tasks.strings)};
    return {known, std::nullopt};
}

TaskActivation ActivateTask(texts::DisplayTexts& texts, TaskState& tasks, CTask* task,
                            bool loadQueue, const TaskSettings& settings,
                            const core::UnitSettings& units) {
    // Statistics are stopped, and waited for, before the task changes. A null task changes nothing
    // and reports the current navigation state.
    if (const auto stats = tasks.StatisticsLink()) stats->Stop(/*wait=*/true);
    if (task == nullptr) return {tasks.navigationActive.load(), std::nullopt};
    int active = 0;
    bool tellNoFinishAltitude = false;
    // Arrival detection waits until the pilot chooses the task or a
    // destination (the frame's task selection, the map's pick).
    tasks.destination.arrivalTestOn = false;
    {
        const platform::CriticalSectionLock lock(tasks.TaskLock);
        for (auto& point : tasks.legPoints)
            point = nullptr;
        // The requested task's triangle flag is carried onto whatever becomes current, the task
        // itself or its copy.
        const int triangle = task->triangle;
        TakeCurrentTask(tasks, task);
        CTask& current = *tasks.current.load();
        current.triangle = triangle;

        // The box is the caller's, once the task lock is released.
        tasks.finishAltitudeKnown = LinkPoints(tasks, current, tellNoFinishAltitude);
        {
            const platform::CriticalSectionLock textLock(texts.DisplayTextLock);
            texts.TaskDistanceText.Set(FormatTaskDistance(0.0F, units.dist));
        }
        // Only a triangle with four corners found gets the closing point; this comes after
        // linking, so the finish is known.
        if (current.triangle != 0 && current.FindTriangleCorners() == 4) {
            AddTriangleClosingPoint(tasks, current);
        }
        if (loadQueue) {
            LoadTaskIntoQueue(tasks.destination, current);
            if (const auto hook = tasks.mapHook.Get()) hook->ShowHiddenTaskPanel();
        }
        // Two passes from the start let each touch point use its neighbours' results from the
        // first pass.
        if (CTaskPoint* start = tasks.startPoint.load())
            OptimiseTaskPath(start, 2, tasks.mapHook.Get().get());
        BuildTaskZoneElements(tasks, current, settings);
        tasks.destination.autodetectNextPrompt = 0;
        // The finish is checked again as it stands now, and the result is combined with
        // LinkPoints' answer, so either one asks for the box.
        tellNoFinishAltitude =
            DropPromptWithoutFinishAltitude(tasks.destination, tasks.finishPoint.load()) ||
            tellNoFinishAltitude;
        // Navigation is active only for a valid task. Statistics restart outside the lock, and
        // only in that case.
        active = current.IsValid() ? 1 : 0;
        tasks.navigationActive = active;
    }
    if (active != 0) {
        if (const auto stats = tasks.StatisticsLink()) stats->Start(nullptr);
    }
    if (tellNoFinishAltitude) return {active, NoFinishAltitudeBox(tasks.strings)};
    return {active, std::nullopt};
}

void BuildTaskZoneElements(TaskState& tasks, CTask& task, const TaskSettings& settings) {
    const platform::CriticalSectionLock lock(tasks.TaskLock);
    tasks.zoneElements.clear();
    // Leaves out the same extras as LinkPoints; the empty check stops end from underflowing.
    const std::size_t first = task.extraStart != 0 ? 1 : 0;
    const std::size_t end =
        task.points.size() - (task.extraFinish != 0 && !task.points.empty() ? 1 : 0);
    const auto hook = tasks.mapHook.Get();
    for (std::size_t i = first; i < end; ++i)
        task.points[i]->BuildZoneElements(tasks.zoneElements, settings.minMapZoneRadiusMargin,
                                          hook.get());

    // All FAI area links and the area are reset first. A task that is not a triangle, has no
    // corners, or gets no area from the hook therefore ends with none.
    for (const auto& point : task.points)
        point->faiArea = nullptr;
    tasks.faiAreaPoint = nullptr;
    FaiAreaElement* area = hook ? hook->FaiArea() : nullptr;
    if (area != nullptr) area->Reset();
    if (task.triangle == 0 || task.FindTriangleCorners() == 0 || area == nullptr) return;
    const auto& corners = task.corners;
    // The outline is built from the targets of corners 2, 0 and 1 and attached to corner 1, which
    // is published as faiAreaPoint.
    area->BuildOutline(corners[2]->target, corners[0]->target, corners[1]->target);
    corners[1]->faiArea = area;
    tasks.faiAreaPoint = corners[1];
}

void ClearTaskZoneElements(TaskState& tasks) {
    const platform::CriticalSectionLock lock(tasks.TaskLock);
    tasks.zoneElements.clear();
}

void DeleteCopiedCurrentTask(TaskState& tasks) {
    const platform::CriticalSectionLock lock(tasks.TaskLock);
    // Queue and published points are cleared and current is nulled before the copy is freed, so
    // nothing points into it.
    ClearQueueTaskPoints(tasks.destination);
    ClearPublishedPoints(tasks);
    tasks.navigationActive = 0;
    tasks.current = nullptr;
    tasks.currentTaskAdopted = nullptr;
    tasks.ownCopy.reset();
}

}  // namespace nav
