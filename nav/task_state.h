#pragma once
// The task's state, owned in one place: the task list and the task the
// editor works on, the flown task with its published points, the
// destination with its queue and the auto-detect prompts, the zones the map
// draws, the task statistics' worker and results, and the switches the
// views set. The program owns one (app::ProgramState) for as long as it
// runs and hands it to the fix thread's pass, the task dialogs, the map's
// task layer and the frame's commands; a test owns one of its own.
//
// Locks: `TaskLock`, the task lock, guards the flown task and every point named
// here, and the changes of the edited task (nav/task_editor.h); the target and display points are
// also written under the display texts' lock (texts::DisplayTexts::DisplayTextLock),
// which the statistics worker takes to read them, and so are the statistics
// holder and results. Lock order: the task lock before the texts' lock, and
// before the elevation model's own lock; never the task lock while holding
// the texts' lock. The pointer values may be read without a lock, the points
// they name only under the task lock.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "core/shared_value.h"
#include "nav/destination_queue.h"
#include "nav/olc_worker_group.h"
#include "nav/task_map_elements.h"
#include "nav/task_model.h"
#include "nav/task_statistics.h"
#include "platform/critical_section.h"
#include "services/string_table.h"

namespace nav {

struct TaskState {
    TaskState() = default;
    explicit TaskState(services::StringTable stringTable) : strings(std::move(stringTable)) {}
    TaskState(const TaskState&) = delete;
    TaskState& operator=(const TaskState&) = delete;

    // The task lock (re-entrant; see above). Whoever changes a task that
    // may be flown, relinks or frees its points holds it; the navigation
    // pass holds it for its whole run.
    mutable platform::CriticalSection TaskLock;

    // The texts of the boxes the task code builds for the pilot.
    const services::StringTable strings{};

    // --- The task file's tasks and the task the editor works on (UI thread).
    CTaskList list;
    CTask edited;
    // The extra-start (1183) and extra-finish (1184) boxes as the pilot left
    // them, kept between dialogs.
    int extraStartCheck = 0;
    int extraFinishCheck = 0;

    // --- The flown task and its published points (see the locks above).
    std::atomic<CTask*> current{nullptr};
    // `current` when the caller's task was adopted; null when `current` is
    // the navigation's own copy.
    std::atomic<CTask*> currentTaskAdopted{nullptr};
    // The navigation's own copy of the flown task (`current` when it is not
    // adopted). Under the task lock.
    std::unique_ptr<CTask> ownCopy;
    std::atomic<CTaskPoint*> targetPoint{nullptr};  // flown to; null when finished
    std::atomic<CTaskPoint*> startPoint{nullptr};
    std::atomic<CTaskPoint*> finishPoint{nullptr};
    std::atomic<CTaskPoint*> beforeFinishPoint{nullptr};
    std::atomic<CTaskPoint*> displayPoint{nullptr};  // the target as last shown
    std::atomic<CTaskPoint*> faiAreaPoint{nullptr};  // the corner with the FAI area
    // The three further leg pointers of activation (auto-detect prompts).
    std::array<std::atomic<CTaskPoint*>, 3> legPoints{};
    std::atomic<int> finishAltitudeKnown{0};
    // A task is being navigated.
    std::atomic<int> navigationActive{0};
    // The map's maker of the zone elements, the path markers and the FAI
    // area (the map view links install the program's; without one no
    // elements are made). Its lock is a leaf: the hook is copied out and
    // called outside it.
    core::SharedValue<std::shared_ptr<TaskMapHook>> mapHook;
    // The zones of the flown task as the map draws them. Under the task lock.
    TaskMapElements zoneElements;
    // The destination, its queue, the auto-detect prompts and the arrival
    // (its locks: nav/destination_queue.h; the task lock guards it).
    DestinationState destination{TaskLock};

    // --- The task statistics.
    // The running repeating worker's block, or null. Under the texts' lock.
    TaskStatsHolder statsControl;
    // The altitude (feet) and the time (hours) needed for the rest of the task.
    std::atomic<float> neededAltitude{0.0F};
    std::atomic<float> neededTime{0.0F};
    // The second form of the task line shows the distance still to fly
    // instead of the task speed (the position page switches it).
    std::atomic<int> textShowsRest{0};
    // The local clock the arrival time is counted from (null: the system's).
    std::atomic<TaskStatsLocalClock> localClock{nullptr};

    // The link through which activation, navigation and the frame start,
    // stop and steer the statistics worker (start-up installs the
    // program's; without one nothing runs).
    void SetStatisticsLink(std::shared_ptr<TaskStatisticsLink> link) {
        const std::lock_guard guard(linkMutex_);
        statisticsLink_ = std::move(link);
    }
    std::shared_ptr<TaskStatisticsLink> StatisticsLink() const {
        const std::lock_guard guard(linkMutex_);
        return statisticsLink_;
    }

    // Every statistics thread started; after everything they read, so that
    // they are stopped and joined before it goes.
    WorkerGroup statsWorkers;

  private:
    mutable std::mutex linkMutex_;
    std::shared_ptr<TaskStatisticsLink> statisticsLink_;
};

}  // namespace nav
