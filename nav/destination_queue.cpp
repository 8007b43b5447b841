/*
 * Keeps the destination and a ring of queued waypoints in DestinationState. QueueWaypoint picks a
 * slot through ChooseSlot and stores a record and an optional task point there.
 * SelectQueueWaypoint and GoToWaypoint make a record the destination, and LoadTaskIntoQueue fills
 * the queue from a task's points with "S,", number and "F," prefixes. Queue and destination fields
 * change under taskLock, and listener calls and map-view posts come after it is released.
 * LoadTaskIntoQueue calls the locking helpers while it already holds taskLock, so that lock must
 * allow the same thread to enter again.
 */
#include "nav/destination_queue.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/critical_section.h"
#include "platform/ui_post.h"

namespace nav {

namespace {

// What the map view is told with WM_USER_DESTINATION_CHANGED.
constexpr std::uintptr_t kChangedByGoTo = 1;
constexpr std::uintptr_t kChangedBySelection = 2;

// The state's listener, or one that does nothing.
std::shared_ptr<DestinationListener> Listener(const DestinationState& state) {
    // Falling back to a default-constructed listener lets every caller invoke listener methods
    // without a null check.
    if (auto listener = state.listener.Get()) return listener;
    return std::make_shared<DestinationListener>();
}

void PostDestinationChanged(std::uintptr_t how) {
    platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_USER_DESTINATION_CHANGED,
                                how);
}

// The slot a new entry goes to (see QueueWaypoint). Under the task lock.
int ChooseSlot(WaypointQueue& queue, int length, bool fifo, bool plainWaypoint) {
    // Outside FIFO mode the new entry goes right after the current one; for example, current 4
    // with length 5 gives slot 0. In FIFO mode the next left by the last insertion is kept.
    if (!fifo) {
        queue.next = (queue.current + 1) % length;
    }
    // Any out-of-range next, for example after the queue length was lowered, restarts at slot 0.
    if (queue.next < 0 || queue.next >= length) queue.next = 0;
    // A plain waypoint skips slots that hold task points and scans once round the ring. If every
    // slot holds one, the scan ends back at the start slot, and that slot is overwritten.
    if (plainWaypoint && queue.slots[queue.next].taskPoint != nullptr) {
        const int start = queue.next;
        do {
            queue.next = (queue.next + 1) % length;
        } while (queue.next != start && queue.slots[queue.next].taskPoint != nullptr);
    }
    return queue.next;
}

// The name of a task point's queue entry: prefix and name, cut to 19.
void NameQueueRecord(core::WaypointRecord& record, std::wstring_view prefix,
                     std::wstring_view name) {
    std::wstring full(prefix);
    full += name;
    record.name.Assign(full, core::kEnteredNameLength);
}

// The start index gets "S,", the finish "F,", a separate extra finish no prefix, and every other
// point the next turn number counted through number, so the first turnpoint after the start is
// "1,".
std::wstring TaskPrefix(int index, int first, int finish, int extraFinish, int& number) {
    if (index == first) return L"S,";
    if (index == finish) return L"F,";
    if (index == extraFinish) return L"";
    return std::to_wstring(++number) + L",";
}

}  // namespace

int QueueLength(const DestinationQueueSettings& settings) {
    // Clamping means a setting of 0 or below gives one slot, so the modulo by length in ChooseSlot
    // never divides by zero.
    return std::clamp(settings.maxNumDestinations, 1, kMaxQueueLength);
}

int QueueLength(const DestinationState& state) {
    return QueueLength(QueueSettings(state));
}

DestinationQueueSettings QueueSettings(const DestinationState& state) {
    const platform::CriticalSectionLock lock(state.taskLock);
    return state.queue.settings;
}

void SetQueueSettings(DestinationState& state, const DestinationQueueSettings& settings) {
    const platform::CriticalSectionLock lock(state.taskLock);
    state.queue.settings = settings;
}

void UpdateQueueSettings(DestinationState& state,
                         const std::function<void(DestinationQueueSettings&)>& change) {
    const platform::CriticalSectionLock lock(state.taskLock);
    change(state.queue.settings);
}

void RaiseQueueLength(DestinationState& state, int length) {
    const platform::CriticalSectionLock lock(state.taskLock);
    DestinationQueueSettings& settings = state.queue.settings;
    // The length is only ever raised, and never above kMaxQueueLength.
    if (QueueLength(settings) < length)
        settings.maxNumDestinations = std::min(length, kMaxQueueLength);
}

void ResetWaypointQueue(DestinationState& state) {
    const platform::CriticalSectionLock lock(state.taskLock);
    // Replacing the whole queue would drop its settings, so they are saved and put back.
    const DestinationQueueSettings kept = state.queue.settings;
    state.queue = WaypointQueue{};
    state.queue.settings = kept;
    state.activeTaskPoint = nullptr;
}

void QueueWaypoint(DestinationState& state, const core::WaypointRecord& record,
                   QueueTaskPoint* point) {
    const platform::CriticalSectionLock lock(state.taskLock);
    WaypointQueue& queue = state.queue;
    const DestinationQueueSettings settings = queue.settings;
    const int length = QueueLength(settings);
    const int slot = ChooseSlot(queue, length, settings.queueFifo != 0, point == nullptr);
    QueueSlot& entry = queue.slots[static_cast<std::size_t>(slot)];

    QueueTaskPoint* previous = entry.taskPoint;
    // The former task point is unlinked only if it still records this slot. A point that has since
    // moved to another slot keeps that link, and queuing the same point again leaves it alone.
    if (previous != nullptr && previous != point && previous->QueueSlot() == slot) {
        previous->SetQueueSlot(kNoQueueSlot);
    }
    entry.taskPoint = point;
    entry.record = record;
    if (point != nullptr) {
        entry.note = point->Comment();
        // A task point without a comment also clears the record's comment, so the note and the
        // record agree.
        if (entry.note.empty()) entry.record.attachments.comment.clear();
        point->SetQueueSlot(slot);
    } else {
        entry.note = record.attachments.comment;
    }
    queue.current = slot;
    // next follows the new entry, which FIFO mode uses on the following call. highest holds the
    // highest slot ever filled and bounds SelectQueueWaypoint.
    queue.next = (slot + 1) % length;
    queue.highest = std::max(queue.highest, slot);
}

void SelectQueueWaypoint(DestinationState& state, int slot, bool taskNavigated) {
    core::WaypointRecord destination;
    int highest = 0;
    {
        const platform::CriticalSectionLock lock(state.taskLock);
        WaypointQueue& queue = state.queue;
        // Nothing happens when current is negative or the slot is negative or above highest.
        // Nothing happens either while a prompt is shown during a navigated task.
        if (queue.current < 0 || slot < 0 || slot > queue.highest) return;
        if (taskNavigated && state.PromptShown()) return;

        const QueueSlot& entry = queue.slots[static_cast<std::size_t>(slot)];
        queue.current = slot;
        state.destination = entry.record;
        // The outgoing task point is told it stopped being the destination before the entry's
        // point takes over.
        if (state.activeTaskPoint != nullptr) state.activeTaskPoint->LeftDestination();
        state.activeTaskPoint = entry.taskPoint;
        // Copied out under the lock so that the listener calls below can use it after release.
        destination = state.destination;
        highest = queue.highest;
    }
    const auto listener = Listener(state);
    listener->QueueTextsReset();
    listener->DestinationNamed(destination.name.View());
    listener->NewDataRequested(kNewDataQueue);
    // The map view is told only when slots above 0 have been filled.
    if (highest > 0) PostDestinationChanged(kChangedBySelection);
    if (!destination.attachments.sound.empty()) {
        listener->PlaySound(destination.attachments.sound);
    }
}

void GoToWaypoint(DestinationState& state, const core::WaypointRecord& record) {
    {
        const platform::CriticalSectionLock lock(state.taskLock);
        if (state.activeTaskPoint != nullptr) state.activeTaskPoint->LeftDestination();
        state.activeTaskPoint = nullptr;
        state.destination = record;
    }
    state.valid = 1;
    // Clearing both prompt flags keeps DetectPointsForPrompt from setting leg points for this
    // waypoint.
    state.autodetectPrevPrompt = 0;
    state.autodetectNextPrompt = 0;
    const auto listener = Listener(state);
    listener->DestinationNamed(record.name.View());
    listener->QueueTextsReset();
    // QueueWaypoint takes the lock again on its own. Because the record goes in without a task
    // point, it skips slots that hold task points.
    QueueWaypoint(state, record, nullptr);
    PostDestinationChanged(kChangedByGoTo);
    listener->NewDataRequested(kNewDataGoTo);
}

void ClearQueueTaskPoints(DestinationState& state) {
    const platform::CriticalSectionLock lock(state.taskLock);
    // The active task point is detached. Each slot holding a task point then loses its link and
    // the part of its name up to the first comma, so "3,Name" becomes "Name". Plain waypoint slots
    // stay as they are.
    if (state.activeTaskPoint != nullptr) {
        state.activeTaskPoint->DetachedFromQueue();
        state.activeTaskPoint = nullptr;
    }
    for (QueueSlot& entry : state.queue.slots) {
        if (entry.taskPoint == nullptr) continue;
        const std::wstring name(entry.record.name.View());
        const std::size_t comma = name.find(L',');
        if (comma != std::wstring::npos) entry.record.name.Assign(name.substr(comma + 1));
        entry.taskPoint = nullptr;
    }
}

void LoadTaskIntoQueue(DestinationState& state, QueueTask& task) {
    core::WaypointRecord destination;
    {
        const platform::CriticalSectionLock lock(state.taskLock);
        int count = task.PointCount();
        const bool extraFinish = task.HasExtraFinish();
        bool closed = false;
        // An extra finish that repeats the previous point's name is dropped as a duplicate; for
        // example, six points whose last two share a name leave count 5 and the finish at index 4.
        if (extraFinish && count >= 2 &&
            task.Point(count - 1).Name() == task.Point(count - 2).Name()) {
            --count;
            closed = true;
        }
        // An extra start at index 0 is not queued.
        const int first = task.HasExtraStart() ? 1 : 0;
        const int toQueue = count - first;
        if (toQueue <= 0) return;
        // One slot more than the points is requested, capped at kMaxQueueLength. If the room is
        // still short, points past it get no slot through the queued == room branch.
        if (QueueLength(state) < toQueue + 1) {
            RaiseQueueLength(state, toQueue + 1);
        }
        const bool separateFinish = extraFinish && !closed;
        // With a separate extra finish, the real finish is the point before it; for example, count
        // 7 gives finish 5 and extra finish 6. The extra finish is queued as a plain waypoint
        // without its task point.
        const int finish = separateFinish ? count - 2 : count - 1;
        const int extraFinishIndex = separateFinish ? count - 1 : -1;
        const int room = QueueLength(state);

        int number = 0;
        int queued = 0;
        int firstSlot = -1;
        for (int i = first; i < count; ++i) {
            QueueTaskPoint& point = task.Point(i);
            if (queued == room) {
                point.SetQueueSlot(kNoQueueSlot);
                continue;
            }
            core::WaypointRecord record = point.QueueRecord();
            record.flags = 0;
            record.kind = core::kKindWaypoint;
            record.ComputeUnitVector();
            NameQueueRecord(record, TaskPrefix(i, first, finish, extraFinishIndex, number),
                            point.Name());
            QueueWaypoint(state, record, i == extraFinishIndex ? nullptr : &point);
            // firstSlot keeps where the first queued point landed, which need not be 0 because
            // ChooseSlot continues from the current entry.
            if (firstSlot < 0) firstSlot = state.queue.current;
            ++queued;
        }

        // With the previous-turnpoint prompt on, the destination is the last queued entry;
        // otherwise it is the first queued point. firstSlot is set here because at least one point
        // was queued.
        const int slot = state.autodetectPrevPrompt != 0 ? state.queue.current : firstSlot;
        const QueueSlot& entry = state.queue.slots[static_cast<std::size_t>(slot)];
        state.destination = entry.record;
        state.activeTaskPoint = entry.taskPoint;
        state.queue.current = slot;
        destination = state.destination;
    }
    // Set after the lock is released, like the listener calls and the map-view post that follow.
    state.valid = 1;
    const auto listener = Listener(state);
    listener->DestinationNamed(destination.name.View());
    PostDestinationChanged(kChangedByGoTo);
    listener->QueueTextsReset();
    listener->NewDataRequested(kNewDataQueue);
}

}  // namespace nav
