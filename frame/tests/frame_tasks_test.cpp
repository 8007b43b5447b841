// The frame's task commands over the program's real queue and task: queue
// steps, and task selection and cancelling while the fix-processing thread
// navigates and posts. Meant to run under ThreadSanitizer as well
// (-DKV_TSAN=ON); elsewhere it checks that nothing crashes and the links
// stay consistent.

#include "frame/frame_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "glide/glide_state.h"
#include "nav/current_position.h"
#include "nav/task_statistics.h"
#include "nav/tests/task_test_support.h"
#include "platform/critical_section.h"
#include "platform/ui_post.h"
#include "texts/display_texts.h"

namespace {

using nav::testing::At;
using nav::testing::Offset;

// The three points are chained with Offset, each placed relative to the one before it, so moving
// kStart moves the whole course.
const core::WaypointRecord kStart = At(45.0, 10.0, L"S");
const core::WaypointRecord kTurn = Offset(kStart, 0.0, 10.0);
const core::WaypointRecord kFinish = Offset(kTurn, 90.0, 10.0);

// Builds a start line, a turnpoint cylinder and a finish cylinder over the three points. Callers
// copy the result into the shared edited task, because the frame activates tasks from that copy.
std::unique_ptr<nav::CTask> BaseTask() {
    auto task = nav::testing::MakeTask({kStart, kTurn, kFinish});
    nav::testing::MakeStartLine(*task->points[0], 2.0F, 0.0F);
    nav::testing::MakeCylinder(*task->points[1], nav::kRoleOrdinary, 1.0F, 1);
    nav::testing::MakeCylinder(*task->points[2], nav::kRoleFinish, 1.0F);
    return task;
}

// Queues A, B and C, so the highest index is 2 and the newest entry is current. Stepping +1 from
// index 2 wraps to 0 (A). Stepping -1 from 0 wraps back to 2 (C), and a second -1 lands on 1 (B).
// Each step also becomes the navigated destination.
TEST(FrameTasksTest, QueueStepsWrapAndMoveTheDestination) {
    nav::testing::TaskStateScope state;
    for (const wchar_t* name : {L"A", L"B", L"C"})
        nav::GoToWaypoint(state.tasks.destination, At(45.0, 10.0, name));
    const core::SharedValue<nav::TaskSettings> taskSettings;
    const core::SharedValue<core::UnitSettings> units;
    texts::DisplayTexts texts;
    const core::SharedText soundFolder;
    const core::ElevationModelSlot terrain;
    platform::SettingsStore store{""};
    nav::WaypointStore waypoints(store, soundFolder, terrain);
    frame::ProgramFrameTasks tasks(taskSettings, units, texts, state.tasks, waypoints);
    ASSERT_EQ(tasks.QueueHighest(), 2);
    ASSERT_EQ(tasks.QueueIndex(), 2);
    EXPECT_EQ(tasks.StepQueue(+1), L"A");
    EXPECT_EQ(tasks.QueueIndex(), 0);
    EXPECT_EQ(tasks.StepQueue(-1), L"C");
    EXPECT_EQ(tasks.StepQueue(-1), L"B");
    // The destination is shared with the navigation code, so the test reads it under the same
    // TaskLock that guards its writes.
    const platform::CriticalSectionLock lock(state.tasks.TaskLock);
    EXPECT_EQ(state.tasks.destination.destination.name.View(), L"B");
}

// Activation switches arrival detection off; the pilot's choice of a task,
// new or the current one again, switches it back on.
TEST(FrameTasksTest, ChoosingATaskSwitchesTheArrivalTestOn) {
    nav::testing::TaskStateScope state;
    const core::SharedValue<nav::TaskSettings> taskSettings;
    const core::SharedValue<core::UnitSettings> units;
    texts::DisplayTexts texts;
    const core::SharedText soundFolder;
    const core::ElevationModelSlot terrain;
    platform::SettingsStore store{""};
    nav::WaypointStore waypoints(store, soundFolder, terrain);
    frame::ProgramFrameTasks tasks(taskSettings, units, texts, state.tasks, waypoints);
    std::atomic<bool>& arrivalTestOn = state.tasks.destination.arrivalTestOn;
    // The pass with current false activates the edited task as a new task. The pass with current
    // true activates the same edited task while it is already current.
    state.tasks.edited = *BaseTask();
    for (const bool current : {false, true}) {
        // Reset before each activation so that a true value afterwards can only come from
        // ActivateEditedTask.
        arrivalTestOn = false;
        tasks.ActivateEditedTask();
        EXPECT_TRUE(tasks.HasCurrentTask());
        EXPECT_TRUE(arrivalTestOn.load()) << (current ? "the current task" : "a new task");
    }
    // Cancels the task and empties the edited copy so nothing of this test stays in the shared
    // task state.
    tasks.CancelTaskSelection();
    state.tasks.edited = nav::CTask();
}

TEST(FrameTasksTest, SelectingAndCancellingWhileTheFixThreadNavigates) {
    nav::testing::TaskStateScope state;
    platform::ScopedRecordingUiPost posts;
    // The installed link keeps them past the test.
    static const gps::NavBoard board;
    static texts::DisplayTexts texts;
    static const core::SharedValue<core::NavigationSettings> navigation;
    static const glide::GlideState glide;
    static const core::SharedValue<glide::GlideSettings> glideSettings;
    static const core::SharedValue<core::UnitSettings> statisticsUnits;
    // Installs the statistics link so activating and cancelling also run its paths. It is only
    // torn down by StopTaskStatsThreadsAndWait at the end.
    nav::InstallTaskStatistics(state.tasks,
                               {board, texts, navigation, glide, glideSettings, statisticsUnits});
    const core::SharedValue<nav::TaskSettings> taskSettings;
    const core::SharedValue<core::UnitSettings> units;
    const core::SharedText soundFolder;
    const core::ElevationModelSlot terrain;
    platform::SettingsStore store{""};
    nav::WaypointStore waypoints(store, soundFolder, terrain);
    frame::ProgramFrameTasks tasks(taskSettings, units, texts, state.tasks, waypoints);

    std::atomic<bool> stop{false};
    // Plays the fix-processing thread. Each loop it navigates the current task and then posts to
    // the frame, until stop is set.
    std::thread fixThread([&] {
        for (int step = 0; !stop.load(); ++step) {
            // step % 200 keeps the fix on a repeating track from kStart outward, 0.0 to 19.9
            // distance units. Over many steps the fix passes the start line and the turn cylinder
            // again and again.
            const core::WaypointRecord fix = Offset(kStart, 0.0, 0.1 * (step % 200));
            // current is loaded once per step, so a task cancelled on the test thread may still be
            // navigated through that loaded value for this one step.
            nav::UpdateTaskNavigation(texts, state.tasks, state.tasks.current.load(), &fix,
                                      1.0F + step * 0.01F, gps::NavSnapshot{},
                                      nav::NavigationSettings{});
            // What it tells the frame goes by message, never by a call.
            platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_APP_TASKTARGETSHOWN,
                                        2, 0);
        }
    });

    // Each round runs the whole cycle against the moving fix thread: new task, the same task
    // again, then cancel. Twenty rounds give the interleavings a chance to vary.
    for (int round = 0; round < 20; ++round) {
        state.tasks.edited = *BaseTask();
        ASSERT_TRUE(tasks.EditedTaskValid());
        tasks.ActivateEditedTask();
        EXPECT_TRUE(tasks.HasCurrentTask());
        EXPECT_TRUE(tasks.NavigationActive());
        tasks.ActivateEditedTask();  // the current task again, with the edited zones
        tasks.CancelTaskSelection();
        EXPECT_FALSE(tasks.HasCurrentTask());
        EXPECT_FALSE(tasks.NavigationActive());
    }
    // Shutdown order matters. The fix thread is stopped and joined first, so nothing navigates
    // while the statistics threads are stopped and the edited task is cleared.
    stop = true;
    fixThread.join();
    nav::StopTaskStatsThreadsAndWait(texts, state.tasks, 5000);
    state.tasks.edited = nav::CTask();
}

}  // namespace
