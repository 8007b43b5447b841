/*
 * Flies tasks fix by fix through UpdateTaskNavigation and checks how each point is reached. Each
 * test first activates a task into the shared task state, then feeds fixes of position, time in
 * hours, speed and altitude. After each fix it reads the target and display points, the per-point
 * and task distances and speeds, and the messages the recording poster caught. The tests cover a
 * plain out-and-across task and the start limits, a repeated start, fixes with no elapsed time,
 * and a closed triangle that finishes in its first corner. They also check that fixes for other
 * tasks, or with navigation off, change nothing.
 */
#include "nav/task_navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/critical_section.h"
#include "platform/ui_post.h"
#include "task_test_support.h"
#include "texts/display_texts.h"

namespace nav {
namespace {

using testing::At;
using testing::Offset;

const core::WaypointRecord kNavigationStart = At(45.0, 10.0, L"Start");
const core::WaypointRecord kNavigationTurn = Offset(kNavigationStart, 0.0, 20.0);
// The turnpoint lies 20 km north of the start and the finish 20 km east of the turnpoint.
const core::WaypointRecord kNavigationFinish = Offset(kNavigationTurn, 90.0, 20.0);

class TaskNavigationTest : public ::testing::Test {
  protected:
    // Start line 4 km wide across the first leg (due north), a 1 km
    // turnpoint cylinder 20 km north, a 1 km finish cylinder 20 km east of it.
    void ActivateOutAndAcross() {
        auto task = testing::MakeTask({kNavigationStart, kNavigationTurn, kNavigationFinish});
        // A half width of 2 km makes the 4 km line.
        testing::MakeStartLine(*task->points[0], 2.0F, 0.0F);
        testing::MakeCylinder(*task->points[1], kRoleOrdinary, 1.0F);
        testing::MakeCylinder(*task->points[2], kRoleFinish, 1.0F);
        // Activation is needed before any fix; fixes move only the current task.
        ASSERT_EQ(ActivateTask(texts_, tasks_, task.get(), false, TaskSettings{}, {}).active, 1);
    }

    void Fly(const core::WaypointRecord& at, float hours, float speedKt = 60.0F,
             float altitude = 3000.0F) {
        NavigationFix fix{at, hours, speedKt, altitude};
        // Every fix goes to the current task, which is how a navigation update meets the active
        // task.
        UpdateTaskNavigation(texts_, tasks_, tasks_.current.load(), fix, settings_);
    }

    CTask& Task() const { return *tasks_.current.load(); }
    CTaskPoint& PointAt(std::size_t index) const { return *Task().points[index]; }

    std::vector<unsigned> Messages() const {
        // These are only the message codes, in the order they were posted.
        std::vector<unsigned> messages;
        for (const auto& record : posts_->Records())
            messages.push_back(record.message);
        return messages;
    }

    NavigationSettings settings_;
    texts::DisplayTexts texts_;
    testing::TaskStateScope state_;
    // tasks_ is declared after state_, so it refers to a member already constructed.
    TaskState& tasks_ = state_.tasks;
    platform::ScopedRecordingUiPost posts_;
};

TEST_F(TaskNavigationTest, StartTurnpointFinish) {
    ActivateOutAndAcross();
    CTaskPoint& start = PointAt(0);
    CTaskPoint& turn = PointAt(1);
    CTaskPoint& finish = PointAt(2);

    // Behind the line the start stays the target.
    Fly(Offset(kNavigationStart, 180.0, 0.5), 1.00F);  // behind the line: nothing yet
    EXPECT_EQ(tasks_.targetPoint.load(), &start);
    Fly(Offset(kNavigationStart, 0.0, 0.5), 1.01F);  // across it: the start
    EXPECT_EQ(start.timeReached, 1.01F);
    EXPECT_EQ(tasks_.targetPoint.load(), &turn);
    EXPECT_EQ(tasks_.displayPoint.load(), &turn);

    Fly(Offset(kNavigationStart, 0.0, 10.0), 1.11F);
    EXPECT_NEAR(turn.distanceFlown, 10.0F, 0.6F);
    // From 1.01 h to 1.11 h is 0.1 h, so 10 km gives 100 km/h, or about 54 kt.
    EXPECT_NEAR(turn.legSpeed, 10.0F / 0.1F / 1.852F, 3.0F);
    Fly(Offset(kNavigationTurn, 180.0, 0.5), 1.20F);  // into the cylinder: not passed yet
    EXPECT_EQ(tasks_.targetPoint.load(), &turn);
    // Entering the cylinder sets timeReached, but the turnpoint counts as passed only on leaving
    // it.
    EXPECT_EQ(turn.timeReached, 1.20F);
    Fly(Offset(kNavigationTurn, 0.0, 1.5), 1.22F);  // out of it: passed
    EXPECT_EQ(tasks_.targetPoint.load(), &finish);
    EXPECT_NE(turn.working.flags & kReachedFlag, 0U);
    EXPECT_NEAR(Task().distanceToLastPoint, 19.5F, 0.7F);

    Fly(Offset(kNavigationFinish, 270.0, 5.0), 1.40F);
    EXPECT_EQ(tasks_.targetPoint.load(), &finish);
    Fly(Offset(kNavigationFinish, 270.0, 0.5), 1.50F);  // into the finish: reached
    // The finish cylinder ends the task on entry, leaving no target.
    EXPECT_EQ(tasks_.targetPoint.load(), nullptr);
    EXPECT_NE(finish.working.flags & kReachedFlag, 0U);
    EXPECT_NEAR(Task().distanceToLastPoint, 19.5F + 19.5F, 1.0F);
    EXPECT_EQ(Messages(), (std::vector<unsigned>{WM_APP_TASKTARGETSHOWN, WM_APP_TASKTARGETSHOWN}));

    // After the finish, further fixes do not bring back a target.
    Fly(Offset(kNavigationFinish, 0.0, 5.0), 1.60F);  // nothing flown any more
    EXPECT_EQ(tasks_.targetPoint.load(), nullptr);
}

TEST_F(TaskNavigationTest, StartAboveTheLimitsPostsTheExcess) {
    // The limits are 100 kt and 2000 ft, and the start is crossed at 105 kt and 3234.5 ft.
    settings_ = {.resetClock = true,
                 .maxStartSpeedKt = 100.0F,
                 .maxStartAltitudeFt = 2000.0F,
                 .units = {}};
    ActivateOutAndAcross();
    Fly(Offset(kNavigationStart, 180.0, 0.5), 1.0F);
    Fly(Offset(kNavigationStart, 0.0, 0.5), 1.01F, 105.0F, 3234.5F);
    const auto records = posts_->Records();
    ASSERT_EQ(records.size(), 2U);
    // The reset-clock command comes first, because resetClock is on.
    EXPECT_EQ(records[0].message, platform::WM_COMMAND);
    EXPECT_EQ(records[0].wParam, kCommandResetClock);
    EXPECT_EQ(records[1].window, platform::kMainFrameWindow);
    EXPECT_EQ(records[1].message, WM_APP_STARTLIMITS);
    // The excess speed goes in tenths of a knot: (105 − 100) × 10 = 50. The excess altitude goes
    // in whole feet: 3234.5 − 2000 gives 1234.
    EXPECT_EQ(records[1].wParam, 50U);
    EXPECT_EQ(records[1].lParam, 1234);
}

TEST_F(TaskNavigationTest, CrossingTheStartAgainRestartsTheTask) {
    ActivateOutAndAcross();
    Fly(Offset(kNavigationStart, 180.0, 0.5), 1.0F);
    Fly(Offset(kNavigationStart, 0.0, 0.5), 1.01F);
    Fly(Offset(kNavigationStart, 0.0, 1.5), 1.05F);
    EXPECT_GT(Task().distanceFlown, 0.0F);
    // Going back behind the line and crossing it again restarts the task. The start time becomes
    // the new crossing and the flown distances return to 0.
    Fly(Offset(kNavigationStart, 180.0, 0.5), 1.10F);  // back behind the line
    Fly(Offset(kNavigationStart, 0.0, 0.5), 1.12F);    // and across again
    EXPECT_EQ(PointAt(0).timeReached, 1.12F);
    EXPECT_EQ(tasks_.targetPoint.load(), &PointAt(1));
    EXPECT_EQ(Task().distanceToLastPoint, 0.0F);
    EXPECT_EQ(Task().distanceFlown, 0.0F);
}

TEST_F(TaskNavigationTest, NoElapsedTimeKeepsTheSpeeds) {
    ActivateOutAndAcross();
    Fly(Offset(kNavigationStart, 180.0, 0.5), 1.0F);
    Fly(Offset(kNavigationStart, 0.0, 0.5), 1.0F);
    // A fix with the same time as the one before gives no elapsed time. The speeds stay 0 and are
    // not divided by zero.
    Fly(Offset(kNavigationStart, 0.0, 5.0), 1.0F);  // the same second
    EXPECT_EQ(PointAt(1).legSpeed, 0.0F);
    EXPECT_EQ(Task().taskSpeed, 0.0F);
    Fly(Offset(kNavigationStart, 0.0, 10.0), 1.1F);
    // Once time has passed, the speeds are computed and stay finite.
    EXPECT_GT(PointAt(1).legSpeed, 40.0F);
    EXPECT_TRUE(std::isfinite(Task().taskSpeed));
}

TEST_F(TaskNavigationTest, ClosedTriangleFinishesInTheFirstCorner) {
    const core::WaypointRecord home = At(47.0, 8.0, L"Home");
    const core::WaypointRecord north = Offset(home, 20.0, 100.0);
    const core::WaypointRecord east = Offset(home, 80.0, 100.0);
    auto task = testing::MakeTask({home, north, east, home});
    testing::MakeStartLine(*task->points[0], 2.0F, 20.0F);
    testing::MakeCylinder(*task->points[1], kRoleOrdinary, 1.0F);
    testing::MakeCylinder(*task->points[2], kRoleOrdinary, 1.0F);
    testing::MakeCylinder(*task->points[3], kRoleFinish, 3.0F);
    task->triangle = 1;
    ASSERT_EQ(ActivateTask(texts_, tasks_, task.get(), false, TaskSettings{}, {}).active, 1);
    // Activating a closed triangle adds a closing turnpoint before the finish. That turnpoint is
    // the first corner.
    ASSERT_EQ(Task().points.size(), 5U);  // the closing turnpoint before the finish
    CTaskPoint* closing = Task().corners[0];
    ASSERT_EQ(closing, Task().points[3].get());
    {
        // The active point is set under TaskLock, the lock that guards the destination.
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        tasks_.destination.activeTaskPoint = closing;
    }

    Fly(Offset(home, 200.0, 0.5), 1.0F);
    Fly(Offset(home, 20.0, 0.5), 1.1F);
    Fly(Offset(north, 200.0, 0.5), 2.0F);
    Fly(Offset(north, 20.0, 1.5), 2.1F);
    Fly(Offset(east, 260.0, 0.5), 3.0F);
    Fly(Offset(east, 80.0, 1.5), 3.1F);
    ASSERT_EQ(tasks_.targetPoint.load(), closing);
    // At 0.3 km from home, the fix lies inside both the 1 km closing cylinder and the 3 km finish,
    // so one fix ends the task.
    Fly(Offset(home, 45.0, 0.3), 4.0F);  // inside the closing cylinder and the finish
    EXPECT_EQ(tasks_.targetPoint.load(), nullptr);
    EXPECT_EQ(tasks_.displayPoint.load(), nullptr);
    EXPECT_NE(Task().points[4]->working.flags & kReachedFlag, 0U);
    const auto records = posts_->Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().message, platform::WM_COMMAND);
    // The last message posted is the triangle-closed command.
    EXPECT_EQ(records.back().wParam, kCommandTriangleClosed);
    EXPECT_NEAR(Task().achievedDistance, Task().distanceToLastPoint, 1e-3F);
    // Three legs of about 100 km, less the zones, exceed 250 km, and that is what was achieved.
    EXPECT_GT(Task().distanceToLastPoint, 250.0F);
}

TEST_F(TaskNavigationTest, OtherTasksAndInactiveNavigationAreIgnored) {
    ActivateOutAndAcross();
    auto other = testing::MakeTask({kNavigationStart, kNavigationTurn});
    Fly(Offset(kNavigationStart, 180.0, 0.5), 1.0F);
    // A fix given for a task other than the current one does not reach the current task.
    UpdateTaskNavigation(texts_, tasks_, other.get(),
                         NavigationFix{Offset(kNavigationStart, 0.0, 0.5), 1.01F, 60.0F, 0.0F},
                         settings_);
    EXPECT_EQ(PointAt(0).timeReached, kNotReached);
    // With navigation off, even the right task ignores fixes.
    tasks_.navigationActive = 0;
    Fly(Offset(kNavigationStart, 0.0, 0.5), 1.01F);
    EXPECT_EQ(PointAt(0).timeReached, kNotReached);
}

}  // namespace
}  // namespace nav
