/*
 * Changes the altitude of the current destination waypoint from text the pilot edits.
 * CaptureDestinationForEdit copies the current queue slot and its record under the task lock.
 * SetEditedAltitude later parses the text to feet and checks that the slot still holds the same
 * waypoint. If it does, the altitude goes into the slot, its linked task point, every task point
 * at that place and every matching waypoint list entry. The task file is then saved when task
 * points changed. Comparing against the copy keeps the edit on its own waypoint even if the queue
 * changed in between.
 */
#include "frame/position_altitude_edit.h"

#include <cmath>
#include <mutex>

#include "nav/destination_queue.h"
#include "nav/task_file.h"
#include "nav/task_model.h"
#include "nav/waypoint_list.h"
#include "platform/ddx_text.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace frame {
namespace {

bool SameWaypoint(const core::WaypointRecord& record, const core::WaypointRecord& copy) {
    return record.name == copy.name && record.IsSamePosition(copy);
}

// A temporary record carries the point's position, so the same IsSamePosition test used for
// waypoints applies.
bool SamePlace(const nav::CTaskPoint& point, const core::WaypointRecord& copy) {
    core::WaypointRecord at;
    at.longitude = point.longitude;
    at.latitude = point.latitude;
    return point.name == copy.name.View() && at.IsSamePosition(copy);
}

// Both the point and its target get the altitude, and both are marked as known.
void StoreAltitude(nav::CTaskPoint& point, float feet) {
    point.altitude = feet;
    point.altitudeKnown = 1;
    point.target.altitude = feet;
    point.target.altitudeKnown = true;
}

// Under the task lock: the queue slot and the task points. False when the
// slot no longer holds the waypoint.
bool StoreInQueueAndTasks(const AltitudeEditTarget& target, float feet,
                          nav::DestinationState& destination, nav::CTaskList& taskList,
                          bool& taskPointsChanged) {
    const std::scoped_lock lock(destination.taskLock);
    nav::WaypointQueue& queue = destination.queue;
    if (target.slot < 0 || target.slot >= nav::kQueueSlots) return false;
    nav::QueueSlot& slot = queue.slots[static_cast<std::size_t>(target.slot)];
    // The slot is compared with the copy captured at the start, so an edit never lands on a
    // different waypoint that has taken the slot since.
    if (!SameWaypoint(slot.record, target.copy)) return false;
    slot.record.altitude = feet;
    slot.record.altitudeKnown = true;
    if (auto* linked = dynamic_cast<nav::CTaskPoint*>(slot.taskPoint)) {
        StoreAltitude(*linked, feet);
        taskPointsChanged = true;
    }
    // Every task in the list is searched, not only the one holding the linked point.
    for (const auto& task : taskList) {
        for (auto& point : task->points) {
            if (point && SamePlace(*point, target.copy)) {
                StoreAltitude(*point, feet);
                taskPointsChanged = true;
            }
        }
    }
    return true;
}

void StoreInWaypointFile(nav::WaypointStore& waypoints, const core::WaypointRecord& copy,
                         float feet) {
    // This runs under the list lock, separate from the task lock, and every entry with the same
    // name and position is changed.
    const std::scoped_lock lock(waypoints.listLock);
    for (int i = 0; i < waypoints.list.Count(); ++i) {
        nav::CWaypointEntry* entry = waypoints.list.At(i);
        if (entry != nullptr && SameWaypoint(entry->record, copy)) {
            entry->record.altitude = feet;
            entry->record.altitudeKnown = true;
        }
    }
}

}  // namespace

std::optional<AltitudeEditTarget> CaptureDestinationForEdit(
    const nav::DestinationState& destination) {
    const std::scoped_lock lock(destination.taskLock);
    const int slot = destination.queue.current;
    // No target is returned when the destination is not valid or the current slot is outside the
    // queue.
    if (destination.valid == 0 || slot < 0 || slot >= nav::kQueueSlots) return std::nullopt;
    return AltitudeEditTarget{slot, destination.queue.slots[static_cast<std::size_t>(slot)].record};
}

std::wstring AltitudeEditText(float feet, int unitAlt) {
    // A nonzero unit shows metres, so 3281 feet shows as 1000.
    const double shown = unitAlt != 0 ? feet / core::kFeetPerMetre : feet;
    return platform::FormatC(L"%0.0f", shown);
}

std::optional<float> ParseAltitudeEdit(std::wstring_view text, int unitAlt) {
    std::wstring folded(text);
    // Full-width digits are folded first so they scan like ordinary ones.
    platform::FoldFullWidth(folded);
    const auto scanned = platform::ScanDouble(folded);
    if (!scanned || !std::isfinite(scanned->value)) return std::nullopt;
    const double feet = unitAlt != 0 ? scanned->value * core::kFeetPerMetre : scanned->value;
    if (std::fabs(feet) > 1.0e6) return std::nullopt;  // no altitude on this planet
    return static_cast<float>(feet);
}

AltitudeSetResult SetEditedAltitude(const AltitudeEditTarget& target, std::wstring_view text,
                                    int unitAlt, const TaskFileTarget& taskFile,
                                    nav::DestinationState& destination, nav::CTaskList& taskList,
                                    nav::WaypointStore& waypoints) {
    const std::optional<float> feet = ParseAltitudeEdit(text, unitAlt);
    // Text that does not scan as a finite number, or lies beyond a million feet, changes nothing.
    if (!feet) return AltitudeSetResult::kNotANumber;
    bool taskPointsChanged = false;
    if (!StoreInQueueAndTasks(target, *feet, destination, taskList, taskPointsChanged)) {
        return AltitudeSetResult::kWaypointGone;
    }
    StoreInWaypointFile(waypoints, target.copy, *feet);
    // The file is saved only when task points changed and a task file path is known; otherwise the
    // result is kStored without a save.
    if (!taskPointsChanged || taskFile.path.empty()) return AltitudeSetResult::kStored;

    nav::TaskFileSave saved;
    {
        // The unread-text check and the save share one lock, so the list cannot change between
        // them.
        const std::scoped_lock lock(destination.taskLock);
        // The text after a broken task was never understood: writing the
        // list back would rewrite what the pilot never saw.
        if (!taskList.UnreadText().empty()) return AltitudeSetResult::kTaskFileKept;
        saved = nav::SaveTaskFile(taskFile.path, taskList);
    }
    // The message box is shown after the scope closes, so the task lock is not held while the box
    // waits.
    if (saved.problem) platform::ShowMessageBox(*saved.problem);  // not under the task lock
    return saved.saved ? AltitudeSetResult::kStored : AltitudeSetResult::kTaskFileKept;
}

}  // namespace frame
