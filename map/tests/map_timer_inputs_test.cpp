// What the timer reads of the task: nothing without a flown task or an
// altitude; the pressure altitude before the GPS one; the start point as
// the point flown to means "before the start"; the published limits.
#include "map/map_timer_inputs.h"

#include <gtest/gtest.h>

#include "gps/nav_fix.h"
#include "nav/task_limits.h"
#include "nav/tests/task_test_support.h"

namespace map {
namespace {

using nav::testing::At;
using nav::testing::MakeTask;
using nav::testing::TaskStateScope;

TEST(TaskWarningInputs, FromTheFlownTaskTheAltitudeAndThePublishedLimits) {
    auto task = MakeTask({At(46.5, 6.5, L"Start"), At(47.0, 7.0, L"Turn"), At(47.5, 7.5, L"Finish")});
    const TaskStateScope scope;
    nav::TaskLimitSettings limits;
    limits.beforeLimits = 1;
    limits.maxAltBefore = 5000;
    limits.altMarginBefore = 200;  // warns at 4800 ft

    gps::NavBoard board;
    EXPECT_FALSE(TaskWarningNow(scope.tasks, limits, *board.Current())) << "no task";
    scope.tasks.current = task.get();
    scope.tasks.navigationActive = 1;
    scope.tasks.startPoint = task->points[0].get();
    scope.tasks.targetPoint = task->points[0].get();
    EXPECT_FALSE(TaskWarningNow(scope.tasks, limits, *board.Current())) << "no altitude known";

    board.Change([&](gps::NavSnapshot& nav) {
        nav.gpsAltitude = 5000.0F;
        nav.gpsAltitudeValid = 1;
    });
    std::optional<TaskWarningInput> in = TaskWarningNow(scope.tasks, limits, *board.Current());
    ASSERT_TRUE(in);
    EXPECT_EQ(in->altitude, 5000.0F);
    EXPECT_TRUE(in->beforeStart);
    EXPECT_EQ(in->limits.Limit(true), 4800.0F);
    EXPECT_EQ(in->limits.Limit(false), nav::kNoAltitudeLimit);

    board.Change([&](gps::NavSnapshot& nav) {
        nav.pressureAltitude = 4700.0F;
        nav.pressureKnown = true;
    });
    scope.tasks.targetPoint = task->points[1].get();
    in = TaskWarningNow(scope.tasks, limits, *board.Current());
    ASSERT_TRUE(in);
    EXPECT_EQ(in->altitude, 4700.0F);
    EXPECT_FALSE(in->beforeStart);

    scope.tasks.navigationActive = 0;
    EXPECT_FALSE(TaskWarningNow(scope.tasks, limits, *board.Current()))
        << "a task chosen but not flown";

    scope.tasks.startPoint = nullptr;
    scope.tasks.targetPoint = nullptr;
}

}  // namespace
}  // namespace map
