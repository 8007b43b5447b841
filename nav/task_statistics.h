#pragma once
// Task statistics: for the task being flown, the time still needed to the
// target turnpoint and to the finish, the arrival clock time and the speed
// over the rest of the task, from a final-glide estimate summed over the
// remaining legs (walking back from the finish). The worker writes the four
// TaskStatText texts of the display texts it was given and the task state's
// needed altitude and time under their lock. It runs on a thread of its own,
// repeating with a pause, while a task is flown, or once on the caller's
// thread (a single pass, which never pauses) when a view wants fresh values
// at once.
//
// Each run has its own control block, held by the caller's holder
// (TaskState::statsControl for the running worker) and by the worker. Every
// holder and the blocks' timed points are read and written under the
// display texts' lock. A stop concerns the block it finds in the holder:
// the stopped worker never touches the holder again, so a worker that ends
// late never clears the next run's block. A worker that ends on its own
// (single pass, timed point gone) clears the holder only while it still
// holds its own block.
//
// Locks: the worker takes the task lock (TaskState::TaskLock) per leg (giving up when it is
// stopped while waiting for it), and never holds the display texts' lock
// while taking the task lock. A waiting stop holds no lock while it waits, and
// must not be called with the task lock held.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "core/waypoint_record.h"
#include "glide/glide_context.h"
#include "glide/glide_state.h"
#include "nav/task_model.h"
#include "platform/clock.h"
#include "texts/display_texts.h"

namespace nav {

struct TaskState;
struct TaskStatsControl;
using TaskStatsHolder = std::shared_ptr<TaskStatsControl>;

// What a run reads and writes: the air data of the snapshot on `board`,
// the wind correction of `navigation`, the MacCready value in use and the
// wind of `glide` with the glide settings `glideSettings`, the speed unit of
// `units`, and the TaskStatText texts of `texts`, whose lock guards the
// holders and the timed points, and the replay's running flag (a replay
// paces the cycles slower; null: no replay). The program's (or a test's
// own); they outlive every run.
struct TaskStatsSources {
    const gps::NavBoard& board;
    texts::DisplayTexts& texts;
    const core::SharedValue<core::NavigationSettings>& navigation;
    const glide::GlideState& glide;
    const core::SharedValue<glide::GlideSettings>& glideSettings;
    const core::SharedValue<core::UnitSettings>& units;
    const std::atomic<bool>* replayRunning = nullptr;
};

struct TaskStatsControl {
    std::atomic<bool> done{false};
    bool paced = false;       // pause between legs and between cycles
    bool singlePass = false;  // one cycle, on the caller's thread
    // Set unless a waiting stop took the block over.
    std::atomic<bool> workerFrees{true};
    std::atomic<bool> stop{false};
    // Where the estimate runs from; follows the target (task navigation).
    // Under the texts' lock.
    CTaskPoint* timedPoint = nullptr;
    CTaskPoint* finishPoint = nullptr;
    CTask* task = nullptr;
    // The task state the run belongs to, which outlives it.
    TaskState* tasks = nullptr;
    // Where the air data of each cycle come from, and where it writes.
    std::optional<TaskStatsSources> sources;
    // The caller's holder; null once a stop has let go of the block. Under
    // the texts' lock.
    TaskStatsHolder* holder = nullptr;
    // Set before done.
    int exitCode = 0;

    // Wakes pauses at a stop and tells a waiting stop that the worker ended.
    std::mutex signalMutex;
    std::condition_variable signal;
};

// Exit codes of a run: the stopper took the block over; the worker let go
// of it itself.
inline constexpr int kTaskStatsStopperFrees = -2;
inline constexpr int kTaskStatsWorkerFrees = -3;

// Starts a run in `holder` (a run the holder still holds is stopped first,
// without waiting) from timedPoint (null: the start point of `tasks`) to
// the finish point of its flown task. A single pass runs here and returns
// its exit code; otherwise the worker starts on its own thread below normal
// priority and 1 comes back (0 when no thread could be started). Each cycle
// reads the air data of the snapshot then on the sources' board; `tasks`
// and the sources outlive the run.
int StartTaskStatsThread(TaskState& tasks, TaskStatsHolder& holder, bool paced, bool singlePass,
                         CTaskPoint* timedPoint, const TaskStatsSources& sources);

// Stops the run in `holder`, if any, and clears the holder. With wait,
// returns once the worker has ended (or after the shut-down limit); without,
// at once, leaving the worker to end by itself. `texts` are the run's.
void StopTaskStatsThread(texts::DisplayTexts& texts, TaskStatsHolder& holder, bool wait);

// Shut-down: stops the running worker of `tasks` and waits up to limitMs
// for every statistics thread it started so far. True when all have ended.
// `texts` are the runs'.
bool StopTaskStatsThreadsAndWait(texts::DisplayTexts& texts, TaskState& tasks,
                                 std::uint32_t limitMs);

// The run itself: cycles until stopped (or once for a single pass); returns
// kTaskStatsStopperFrees or kTaskStatsWorkerFrees.
int TaskStatsThreadProc(const TaskStatsHolder& block);

// Installs the link through which task activation and navigation start,
// stop and steer the worker in `tasks` (start-up); its runs read and write
// `sources` (the program's), which outlive them.
void InstallTaskStatistics(TaskState& tasks, const TaskStatsSources& sources);

// One leg's contribution to the estimate.
struct LegEstimate {
    float distance = 0.0F;  // km
    float altitude = 0.0F;  // feet needed
    float time = 0.0F;      // hours
    // Cleared when a leg cannot be flown (the head wind beats the speed to
    // fly): its time and altitude are then unknown.
    bool flyable = true;
};

// Adds the leg from `point` to its next point: its leg distance and course,
// or, when the next point is the timed point, from `position` (the current
// position) to the next point's target. Nothing while there is no target
// point (the target point of `tasks` null) or no next point. useWind: the speed to fly
// allows for the wind ("WindCorrection").
void AddLegEstimate(const TaskState& tasks, const CTaskPoint& point, const CTaskPoint* timedPoint,
                    const glide::GlideContext& context, const core::WaypointRecord& position,
                    bool useWind, LegEstimate& sums);

// The local clock the arrival time is counted from (TaskState::localClock;
// tests set their own, null: the system's).
using TaskStatsLocalClock = platform::SystemTime (*)();

}  // namespace nav
