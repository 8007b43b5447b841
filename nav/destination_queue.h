#pragma once
// The destination queue: a ring of the last destinations, each a copy of a
// waypoint, optionally linked to the task point it stands for, with a short
// note. The position page shows one line per used slot; choosing a slot makes
// it the destination. Loading a task fills the queue with its points, named
// with their place in the task ("S,", "1,", "2,", ..., "F,").
//
// The ring uses the first "MaxNumDestinations" slots (the queue's settings,
// which loading a task raises, at most to 16). With "QueueFIFO" on, new
// entries go on around the ring; off, a new entry goes right after the
// current slot. A plain waypoint does not take a slot that holds a task point
// while another slot is free of one.
//
// The queue lives in DestinationState (below), which every function here is
// handed. Every slot, the destination and the active task point are
// changed under the task lock (DestinationState::taskLock); readers take it
// too. A task point's slot index always names the slot that holds it, or is
// kNoQueueSlot: a point whose slot is taken by another entry loses its index
// first.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/shared_value.h"
#include "core/waypoint_record.h"
#include "nav/settings_values.h"
#include "platform/critical_section.h"

namespace nav {

inline constexpr int kQueueSlots = 19;
inline constexpr int kMaxQueueLength = 16;
// The slot index of a task point that is in no slot.
inline constexpr int kNoQueueSlot = 0xFFFF;

// The queue's view of a task point; the task model's points implement it.
// The queue does not own task points. Whoever deletes task points that slots
// hold calls ClearQueueTaskPoints first.
class QueueTaskPoint {
  public:
    virtual ~QueueTaskPoint() = default;
    virtual std::wstring_view Name() const = 0;
    // The point's note (empty when none).
    virtual std::wstring_view Comment() const = 0;
    // The point's target record with the point's own position, altitude and
    // altitude-known flag.
    virtual core::WaypointRecord QueueRecord() const = 0;
    // The slot the point is in (the low 16 bits of its ordinal), or
    // kNoQueueSlot.
    virtual int QueueSlot() const = 0;
    virtual void SetQueueSlot(int slot) = 0;
    // The point stopped being the destination: its inside counter restarts.
    virtual void LeftDestination() = 0;
    // The queue let go of the task: its inside counter is parked below its
    // hysteresis limit.
    virtual void DetachedFromQueue() = 0;
};

// The queue's view of a task.
class QueueTask {
  public:
    virtual ~QueueTask() = default;
    virtual int PointCount() const = 0;
    virtual QueueTaskPoint& Point(int index) = 0;
    virtual bool HasExtraStart() const = 0;
    virtual bool HasExtraFinish() const = 0;
};

struct QueueSlot {
    QueueTaskPoint* taskPoint = nullptr;  // the task point the slot stands for
    std::wstring note;                    // shown with the slot
    core::WaypointRecord record;
};

struct WaypointQueue {
    std::array<QueueSlot, kQueueSlots> slots;
    int current = -1;  // the destination's slot; -1 until the first entry
    int next = 0;      // where the next entry goes
    int highest = 0;   // the highest slot used so far
    // The queue owns its settings because it rewrites them while running:
    // a task that needs more slots raises "MaxNumDestinations". The loader
    // and the option pages set them (SetQueueSettings); emptying the queue
    // keeps them.
    DestinationQueueSettings settings;
};

// Whether the glider arrived at the destination, as the fix-processing
// thread's pass follows it from fix to fix.
struct DestinationArrival {
    bool pending = false;  // reached; leaving it moves on to the next waypoint
    bool arrived = false;  // inside the destination's zone or radius
};

// The destination and everything that chooses it: the queue, the task point
// it stands for, the auto-detect prompts and the arrival at it. The task
// state owns one (TaskState::destination); a test may own one of its own.
//
// Locks: taskLock guards the destination, the active task point and the queue;
// the flags are read without it. arrivalLock guards the arrival and is a
// leaf: nothing else is taken while it is held (it may be taken under the
// task lock).
class DestinationListener;

struct DestinationState {
    // `ownersLock` is the owner's task lock (TaskState::TaskLock), or a test's
    // own; it outlives the state.
    explicit DestinationState(platform::CriticalSection& ownersLock) : taskLock(ownersLock) {}
    DestinationState(const DestinationState&) = delete;
    DestinationState& operator=(const DestinationState&) = delete;

    // The task lock: the destination is chosen together with the task.
    platform::CriticalSection& taskLock;
    // The waypoint flown to.
    core::WaypointRecord destination;
    // The task point the destination stands for; null for a plain waypoint.
    QueueTaskPoint* activeTaskPoint = nullptr;
    WaypointQueue queue;
    // A destination was set.
    std::atomic<int> valid{0};
    // The auto-detect prompts for the previous and the next task point are
    // shown (the pilot's run-time choice, not stored with the settings).
    std::atomic<int> autodetectPrevPrompt{0};
    std::atomic<int> autodetectNextPrompt{0};
    // Arrival detection is on: on at start, off while a task is activated,
    // on again when the pilot selects a task or picks a destination on the
    // map.
    std::atomic<bool> arrivalTestOn{true};
    mutable std::mutex arrivalLock;
    DestinationArrival arrival;  // under arrivalLock
    // What the rest of the program does when the destination changes
    // (below); start-up installs the program's, null: nothing happens. Its
    // lock is a leaf: the listener is copied out and called outside it.
    core::SharedValue<std::shared_ptr<DestinationListener>> listener;

    bool PromptShown() const {
        return autodetectPrevPrompt.load() != 0 || autodetectNextPrompt.load() != 0;
    }
};

// What the rest of the program does when the destination changes
// (DestinationState::listener).
class DestinationListener {
  public:
    virtual ~DestinationListener() = default;
    // The destination's name for its display texts.
    virtual void DestinationNamed(std::wstring_view /*name*/) {}
    // The queue texts start over (their latch is reset and the destination
    // prefix taken from the "To" prefix).
    virtual void QueueTextsReset() {}
    // New navigation values are wanted (the reason code of the request).
    virtual void NewDataRequested(int /*reason*/) {}
    // The destination's sound is to be played (asynchronously, with the
    // map's own sounds held off for a while): its attachment name, which
    // core::AttachmentPath finds in the sound folder.
    virtual void PlaySound(std::wstring_view /*sound*/) {}
};

// The reasons of the new-data requests.
inline constexpr int kNewDataGoTo = 1;
inline constexpr int kNewDataQueue = 5;

// The ring length in use: "MaxNumDestinations" within 1..16.
int QueueLength(const DestinationQueueSettings& settings);
int QueueLength(const DestinationState& state);  // of the queue's settings

// The queue's settings: a copy, replacing them, and changing them in place
// (the loader, the option pages). Each takes the task lock.
DestinationQueueSettings QueueSettings(const DestinationState& state);
void SetQueueSettings(DestinationState& state, const DestinationQueueSettings& settings);
void UpdateQueueSettings(DestinationState& state,
                         const std::function<void(DestinationQueueSettings&)>& change);

// Makes the ring at least length slots long (at most 16), as a task that
// needs more slots does; the setting in force changes with it.
void RaiseQueueLength(DestinationState& state, int length);

// Empties the queue (start state); the destination is left alone.
void ResetWaypointQueue(DestinationState& state);

// Puts a copy of the record into the queue, linked to point when given, and
// makes that slot current. The note is the point's comment; a point without
// one leaves the slot's record without a comment too. Without a point the
// note is the record's comment.
void QueueWaypoint(DestinationState& state, const core::WaypointRecord& record,
                   QueueTaskPoint* point);

// Makes an existing slot the destination. Ignored for a slot that was never
// used, and while a task is navigated (taskNavigated: the task state's
// navigationActive) and an auto-detect prompt is shown.
void SelectQueueWaypoint(DestinationState& state, int slot, bool taskNavigated);

// Makes a waypoint the destination outside the task, and queues it.
void GoToWaypoint(DestinationState& state, const core::WaypointRecord& record);

// Detaches every slot from its task point; a slot's name loses its task
// prefix (everything up to and including its first comma).
void ClearQueueTaskPoints(DestinationState& state);

// Queues the task's points in order (without an extra start point; an extra
// finish point with the same name as the finish is left out), raising the
// ring length to hold them and one more, and makes the first the destination
// (the last with the previous-point prompt). A task with more points than the
// ring holds queues the first ones; the rest get kNoQueueSlot.
void LoadTaskIntoQueue(DestinationState& state, QueueTask& task);

}  // namespace nav
