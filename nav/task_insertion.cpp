// Inserting a queued waypoint into the flown task.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "nav/settings_values.h"
#include "nav/task_activation.h"
#include "nav/task_state.h"
#include "nav/task_texts.h"
#include "platform/critical_section.h"
#include "texts/display_texts.h"

namespace nav {
namespace {

// Accepts only a slot from 0 up to queue.highest that has no task point yet, while navigation is
// active on a current task with triangle 0 and a known finish point; callers hold TaskLock.
bool CanInsert(const TaskState& tasks, int slot) {
    const WaypointQueue& queue = tasks.destination.queue;
    if (slot < 0 || slot >= kQueueSlots || slot > queue.highest) return false;
    const CTask* task = tasks.current.load();
    return tasks.navigationActive.load() != 0 && task != nullptr && task->triangle == 0 &&
           tasks.finishPoint.load() != nullptr &&
           queue.slots[static_cast<std::size_t>(slot)].taskPoint == nullptr;
}

// The turnpoints of the task besides the start and the extra points.
int TurnpointCount(const CTask& task) {
    // Counts the finish as a turnpoint: a task of five points with both an extra start and an
    // extra finish gives 5 - 1 - 1 - 1 = 2.
    return static_cast<int>(task.points.size()) - 1 - (task.extraStart != 0 ? 1 : 0) -
           (task.extraFinish != 0 ? 1 : 0);
}

// Scans every queue slot; -1 when the point sits in none, which later skips renaming the finish's
// slot and the rotation.
int SlotOf(const WaypointQueue& queue, const CTaskPoint* point) {
    for (int slot = 0; slot < kQueueSlots; ++slot) {
        if (queue.slots[static_cast<std::size_t>(slot)].taskPoint == point) return slot;
    }
    return -1;
}

// Only the number part of the ordinal changes; the queue-slot part is kept.
void SetNumber(CTaskPoint& point, int number) {
    point.ordinal = MakeOrdinal(number, OrdinalSlot(point.ordinal));
}

// An ordinary counted turnpoint with a cylinder of "POSTradius".
void MakeTurnpoint(CTaskPoint& point, float postRadius) {
    point.pointKind = kKindTurnpoint;
    point.role = kRoleOrdinary;
    point.sectorMode = 0;
    point.hasSector = 0;
    point.sectorInnerRadius = 0.0F;
    // Counted, so ComputeTaskLegs gives it its own entry in the leg table.
    point.notCounted = 0;
    point.hasCylinder = 1;
    point.cylinderRadius = postRadius;
}

// The zone fields from the point kind to the not-counted flag.
void TakeZone(CTaskPoint& to, const CTaskPoint& from, float postRadius) {
    // The old finish takes the new point's plain turnpoint zone, its box and its inside count; a
    // cylinder it already had keeps its own radius, else it gets postRadius.
    const bool ownCylinder = to.hasCylinder != 0;
    const float ownRadius = to.cylinderRadius;
    to.TakeZoneShape(from);
    to.cylinderRadius = ownCylinder ? ownRadius : postRadius;
    to.box = from.box;
    to.insideCount = from.insideCount;
}

// With prefix "3," the slot is named "3,<name>", assigned with the limit kEnteredNameLength.
void NameSlot(WaypointQueue& queue, int slot, std::wstring_view prefix, std::wstring_view name) {
    std::wstring text(prefix);
    text += name;
    queue.slots[static_cast<std::size_t>(slot)].record.name.Assign(text, core::kEnteredNameLength);
}

// Moves the inserted entry along the used slots (the entries between move
// one slot on) until it stands right before the finish's slot, or right
// after it. Returns its new slot.
int RotateIntoPlace(WaypointQueue& queue, int inserted, int finishSlot, bool afterFinish) {
    auto& slots = queue.slots;
    const int used = queue.highest + 1;
    // A lambda, not a constant, because finishSlot moves whenever the inserted entry is swapped
    // past it.
    const auto wanted = [&] {
        return afterFinish ? (finishSlot + 1) % used : (finishSlot - 1 + used) % used;
    };
    // Each step swaps the entry with the one before it, cyclically. With used = 5, finishSlot = 1,
    // inserted = 4 and a place before the finish, the entry goes 4 to 3 to 2 to 1, and the finish
    // ends at 2. The cap of `used` steps keeps the loop finite.
    for (int step = 0; step < used && inserted != wanted(); ++step) {
        const int before = (inserted - 1 + used) % used;
        std::swap(slots[static_cast<std::size_t>(before)],
                  slots[static_cast<std::size_t>(inserted)]);
        if (QueueTaskPoint* moved = slots[static_cast<std::size_t>(inserted)].taskPoint) {
            moved->SetQueueSlot(inserted);
        }
        if (before == finishSlot) finishSlot = inserted;
        inserted = before;
        // The inserted entry's task point was set by Insert before this call, so it is not null
        // here.
        slots[static_cast<std::size_t>(inserted)].taskPoint->SetQueueSlot(inserted);
    }
    return inserted;
}

// Puts the point into the list and the links at the same place; returns it.
CTaskPoint* PlacePoint(CTask& task, std::unique_ptr<CTaskPoint> point, CTaskPoint& finish,
                       bool afterFinish) {
    CTaskPoint* added = point.get();
    const int finishIndex = task.IndexOf(&finish);
    const auto at = task.points.begin() + finishIndex + (afterFinish ? 1 : 0);
    task.points.insert(at, std::move(point));
    if (afterFinish) {
        added->previous = &finish;
        added->next = finish.next;
        if (finish.next != nullptr) finish.next->previous = added;
        finish.next = added;
        // Insert recomputes all legs right after this call.
        finish.legDistance = added->legDistance;
    } else {
        added->previous = finish.previous;
        added->next = &finish;
        if (finish.previous != nullptr) finish.previous->next = added;
        finish.previous = added;
    }
    return added;
}

// The insertion itself, under the task lock; returns the slot the waypoint ends
// in, or -1 when nothing was inserted.
int Insert(texts::DisplayTexts& texts, TaskState& tasks, int slot, const TaskSettings& settings) {
    if (!CanInsert(tasks, slot)) return -1;
    CTask& task = *tasks.current.load();
    CTaskPoint& finish = *tasks.finishPoint.load();
    const int k = TurnpointCount(task);
    // The finish must be in the task's own list, since PlacePoint inserts at its index.
    if (k < 1 || task.IndexOf(&finish) < 0) return -1;

    WaypointQueue& queue = tasks.destination.queue;
    QueueSlot& entry = queue.slots[static_cast<std::size_t>(slot)];
    auto point = std::make_unique<CTaskPoint>(entry.record);
    RaiseQueueLength(tasks.destination, queue.highest + 2);
    // Taken after RaiseQueueLength and before the new entry is named or moved.
    const int finishSlot = SlotOf(queue, &finish);
    // With the setting on, the new point becomes the finish after the old one, which turns into
    // turnpoint k; otherwise the new point is turnpoint k just before the finish.
    const bool atFinish = settings.insertPostAtFinish != 0;

    entry.taskPoint = point.get();
    // With k = 3 the new point is numbered 4 when it becomes the finish; otherwise it is numbered
    // 3 and the finish's number goes up by one.
    point->ordinal = MakeOrdinal(atFinish ? k + 1 : k, slot);
    if (!atFinish) SetNumber(finish, OrdinalNumber(finish.ordinal) + 1);
    // Made a turnpoint before TakeZone, so the old finish receives the plain cylinder; the new
    // finish's kind and role are overridden after that.
    MakeTurnpoint(*point, settings.postRadius);
    if (atFinish) {
        TakeZone(finish, *point, settings.postRadius);
        point->pointKind = kKindControlPoint;
        point->role = kRoleFinish;
        point->lineHalfWidth = 0.0F;
        task.finishLineWidth = 0.0F;
        // The new finish has no line: its half-width and the task's finish line width are zeroed.
        task.finishIsLine = 0;
    }

    const std::wstring number = std::to_wstring(k) + L",";
    if (atFinish && finishSlot >= 0) NameSlot(queue, finishSlot, number, finish.name);
    NameSlot(queue, slot, atFinish ? std::wstring(L"F,") : number, point->name);
    // When the finish is not in the queue, the waypoint stays in its own slot.
    const int placed = finishSlot >= 0 ? RotateIntoPlace(queue, slot, finishSlot, atFinish) : slot;

    CTaskPoint* added = PlacePoint(task, std::move(point), finish, atFinish);
    // Uncounted points are left out, cylinder radii are subtracted, and the achieved distance is
    // left untouched.
    ComputeTaskLegs(task, false, false, true);
    {
        // The pointers the display reads change under DisplayTextLock, nested inside the TaskLock
        // the caller holds.
        const platform::CriticalSectionLock lock(texts.DisplayTextLock);
        if (atFinish) {
            tasks.finishPoint = added;
            tasks.beforeFinishPoint = added->previous;
            if (tasks.targetPoint.load() == nullptr) tasks.targetPoint = added;
        } else {
            // A target on the old finish moves to the new point, which is now reached first.
            if (tasks.targetPoint.load() == &finish) tasks.targetPoint = added;
            tasks.beforeFinishPoint = added;
            // A finish sector without a cylinder is turned to face along the new last leg, from
            // the added point to the finish.
            if (settings.updateTaskFinishGate != 0 && finish.hasCylinder == 0) {
                finish.sectorDirection =
                    static_cast<float>(added->CourseTo(finish.PositionRecord()));
            }
        }
    }
    // The zone elements are rebuilt only after the points, links and legs are final.
    BuildTaskZoneElements(tasks, task, settings);
    return placed;
}

}  // namespace

bool CanInsertQueueWaypointIntoTask(const TaskState& tasks, int slot) {
    const platform::CriticalSectionLock lock(tasks.TaskLock);
    return CanInsert(tasks, slot);
}

// Checked first so statistics are not stopped for nothing. Insert checks again under the second
// lock, since the state can change between the two locks.
void InsertQueueWaypointIntoTask(texts::DisplayTexts& texts, TaskState& tasks, int slot,
                                 const TaskSettings& settings, const core::UnitSettings& units) {
    {
        const platform::CriticalSectionLock lock(tasks.TaskLock);
        if (!CanInsert(tasks, slot)) return;
    }
    const auto stats = tasks.StatisticsLink();
    if (stats) stats->Stop(/*wait=*/true);
    int placed = -1;
    {
        const platform::CriticalSectionLock lock(tasks.TaskLock);
        placed = Insert(texts, tasks, slot, settings);
        CTask* task = tasks.current.load();
        if (placed >= 0 && task != nullptr && tasks.textShowsRest.load() != 0)
            WriteTaskTextWithRest(texts, *task, units);
    }
    // Statistics restart on the current target whenever navigation is active, even when nothing
    // was inserted.
    if (stats && tasks.navigationActive.load() != 0) stats->Start(tasks.targetPoint.load());
    if (placed < 0) return;
    SelectQueueWaypoint(tasks.destination, placed, tasks.navigationActive.load() != 0);
    if (const auto hook = tasks.mapHook.Get()) hook->TaskZonesChanged();
}

}  // namespace nav
