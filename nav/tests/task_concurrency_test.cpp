// The fix-processing thread navigates while the UI thread activates,
// re-activates, edits and inserts into the flown task. Meant to run under
// ThreadSanitizer (build with -DKV_TSAN=ON); elsewhere it checks that
// nothing crashes and the task stays consistent.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

#include "glide/glide_state.h"
#include "nav/current_position.h"
#include "nav/task_activation.h"
#include "nav/task_navigation.h"
#include "nav/task_statistics.h"
#include "platform/critical_section.h"
#include "platform/ui_post.h"
#include "task_test_support.h"
#include "texts/display_texts.h"

namespace nav {
namespace {

using testing::At;
using testing::Offset;

const core::WaypointRecord kShortStart = At(45.0, 10.0, L"S");
const core::WaypointRecord kShortTurn = Offset(kShortStart, 0.0, 10.0);
const core::WaypointRecord kShortFinish = Offset(kShortTurn, 90.0, 10.0);

std::unique_ptr<CTask> BaseTask() {
    auto task = testing::MakeTask({kShortStart, kShortTurn, kShortFinish});
    testing::MakeStartLine(*task->points[0], 2.0F, 0.0F);
    testing::MakeCylinder(*task->points[1], kRoleOrdinary, 1.0F, 1);
    testing::MakeCylinder(*task->points[2], kRoleFinish, 1.0F);
    return task;
}

// A flight around the task: behind the start, across it, through the
// turnpoint and on to the finish, over and over.
core::WaypointRecord FixAt(int step) {
    switch (step % 6) {
        case 0:
            return Offset(kShortStart, 180.0, 0.5);
        case 1:
            return Offset(kShortStart, 0.0, 0.5);
        case 2:
            return Offset(kShortTurn, 180.0, 0.5);
        case 3:
            return Offset(kShortTurn, 20.0, 1.5);
        case 4:
            return Offset(kShortFinish, 270.0, 3.0);
        default:
            return Offset(kShortFinish, 270.0, 0.3);
    }
}

// Every point reachable along the links belongs to the current task.
bool LinksAreConsistent(const TaskState& tasks) {
    const platform::CriticalSectionLock lock(tasks.TaskLock);
    const CTask* task = tasks.current.load();
    if (task == nullptr) return true;
    for (const CTaskPoint* p = tasks.startPoint.load(); p != nullptr; p = p->next) {
        if (task->IndexOf(p) < 0) return false;
        if (p->next != nullptr && p->next->previous != p) return false;
    }
    return true;
}

TEST(TaskConcurrencyTest, NavigationRunsWhileTheTaskChanges) {
    testing::TaskStateScope state;
    TaskState& tasks = state.tasks;
    platform::ScopedRecordingUiPost posts;
    // The installed link keeps them past the test.
    static const gps::NavBoard board;
    static texts::DisplayTexts texts;
    static const core::SharedValue<core::NavigationSettings> navigation;
    static const glide::GlideState glide;
    static const core::SharedValue<glide::GlideSettings> glideSettings;
    static const core::SharedValue<core::UnitSettings> units;
    InstallTaskStatistics(tasks, {board, texts, navigation, glide, glideSettings, units});
    auto base = BaseTask();
    auto adoptable = BaseTask();
    adoptable->ownedCopy = 0;
    EXPECT_FALSE(ActivateTask(texts, tasks, base.get(), true, TaskSettings{}, {}).problem);

    std::atomic<bool> stop{false};
    std::thread fixThread([&] {
        for (int step = 0; !stop.load(); ++step) {
            const core::WaypointRecord fix = FixAt(step);
            UpdateTaskNavigation(texts, tasks, tasks.current.load(), &fix, 1.0F + step * 0.01F,
                                 gps::NavSnapshot{}, NavigationSettings{});
        }
    });

    for (int round = 0; round < 20; ++round) {
        EXPECT_FALSE(ActivateTask(texts, tasks, base.get(), true, TaskSettings{}, {}).problem);
        GoToWaypoint(tasks.destination, At(45.05, 10.05 + round * 0.001, L"W"));
        int slot = 0;
        {
            const platform::CriticalSectionLock lock(tasks.TaskLock);
            slot = tasks.destination.queue.current;
        }
        InsertQueueWaypointIntoTask(texts, tasks, slot, TaskSettings{}, {});
        {
            const platform::CriticalSectionLock lock(tasks.TaskLock);
            CTask& current = *tasks.current.load();
            current.points[1]->cylinderRadius = 1.0F + round * 0.05F;
            ComputeTaskLegs(current, false, true, true);
        }
        EXPECT_FALSE(
            ActivateTask(texts, tasks, tasks.current.load(), true, TaskSettings{}, {}).problem);
        EXPECT_TRUE(LinksAreConsistent(tasks));
        EXPECT_FALSE(
            ActivateTask(texts, tasks, adoptable.get(), false, TaskSettings{}, {}).problem);
        EXPECT_TRUE(LinksAreConsistent(tasks));
    }
    stop = true;
    fixThread.join();
    StopTaskStatsThreadsAndWait(texts, tasks, 5000);
    tasks.SetStatisticsLink(nullptr);
    DeleteCopiedCurrentTask(tasks);  // lets go of the adopted task before it goes
}

// Each task state guards its task and destination with its own lock: while
// another thread holds one state's lock, choosing that state's destination
// waits, and choosing another state's does not.
TEST(TaskConcurrencyTest, EachStateGuardsItsDestinationWithItsOwnLock) {
    using namespace std::chrono_literals;
    testing::TaskStateScope held;
    testing::TaskStateScope other;
    platform::ScopedRecordingUiPost posts;
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        const platform::CriticalSectionLock lock(held.tasks.TaskLock);
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();

    auto free = std::async(std::launch::async,
                           [&] { GoToWaypoint(other.tasks.destination, At(45.1, 10.0, L"A")); });
    EXPECT_EQ(free.wait_for(10s), std::future_status::ready);
    auto waiting = std::async(std::launch::async,
                              [&] { GoToWaypoint(held.tasks.destination, At(45.2, 10.0, L"B")); });
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
    release.set_value();
    holder.join();
    EXPECT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(CopyDestination(held.tasks.destination).name.View(), L"B");
}

}  // namespace
}  // namespace nav
