// The detected points of auto-detect mode: which points each prompt leads
// over, how the route steps on, and the name shown for its end.
#include "nav/autodetect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nav/destination_queue.h"
#include "nav/task_activation.h"
#include "platform/critical_section.h"
#include "task_test_support.h"
#include "texts/display_texts.h"

namespace nav {
namespace {

// The fixture builds a four-point task: each turnpoint is offset from the one before it, the
// finish sits on the start's position renamed Home with a known altitude of 600, the start gets a
// 3.0 cylinder and the others 1.0, and the task is activated with activation expected to report 1.
class AutodetectTest : public ::testing::Test {
  protected:
    // Start, two turnpoints and the finish, loaded into the queue.
    AutodetectTest() {
        tasks_.SetStatisticsLink(stats_);
        tasks_.mapHook.Set(hook_);
        const core::WaypointRecord start = testing::At(45.0, 10.0, L"Start");
        core::WaypointRecord one = testing::Offset(start, 0.0, 20.0);
        one.name.Assign(L"One");
        core::WaypointRecord two = testing::Offset(one, 90.0, 20.0);
        two.name.Assign(L"Two");
        core::WaypointRecord finish = start;
        finish.name.Assign(L"Home");
        finish.altitude = 600.0F;
        finish.altitudeKnown = true;
        task_ = testing::MakeTask({start, one, two, finish});
        testing::MakeCylinder(*task_->points[0], kRoleStart, 3.0F);
        testing::MakeCylinder(*task_->points[1], kRoleOrdinary, 1.0F);
        testing::MakeCylinder(*task_->points[2], kRoleOrdinary, 1.0F);
        testing::MakeCylinder(*task_->points[3], kRoleFinish, 1.0F);
        EXPECT_EQ(ActivateTask(texts_, tasks_, task_.get(), true, TaskSettings{}, {}).active, 1);
    }

    CTaskPoint* Point(int i) const {
        return tasks_.current.load()->points[static_cast<std::size_t>(i)].get();
    }
    // The route for the prompt, with the target at point `target`.
    DetectedRoute RouteFor(bool previous, int target) {
        // Exactly one of the two prompt flags is set, and the target point is placed before
        // detection runs, all while TaskLock is held.
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        tasks_.destination.autodetectPrevPrompt = previous ? 1 : 0;
        tasks_.destination.autodetectNextPrompt = previous ? 0 : 1;
        tasks_.targetPoint = Point(target);
        DetectPointsForPrompt(tasks_);
        return CurrentDetectedRoute(tasks_);
    }

    texts::DisplayTexts texts_;
    testing::TaskStateScope state_;
    TaskState& tasks_ = state_.tasks;
    std::shared_ptr<testing::RecordingStatisticsLink> stats_ =
        std::make_shared<testing::RecordingStatisticsLink>(tasks_);
    std::shared_ptr<testing::RecordingTaskMapHook> hook_ =
        std::make_shared<testing::RecordingTaskMapHook>();
    std::unique_ptr<CTask> task_;
};

TEST_F(AutodetectTest, EachPromptLeadsOverItsPoints) {
    struct Case {
        bool previous;
        int target;
        int first;
        int second;  // -1: one leg
    };
    // Each case gives the prompt, the target index and the expected first and second points; with
    // the previous prompt and target 1 the route leads over Two to Home, with the next prompt and
    // target 0 it leads over the start to One.
    const Case cases[] = {
        {true, 1, 3, 2},    // over the last turnpoint home
        {true, 3, 3, -1},   // on the last leg: home only
        {false, 0, 1, 0},   // over the start to the first turnpoint
        {false, 2, 3, 2},   // over the target to the finish
        {false, 3, 3, -1},  // the finish has no point after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.previous ? "previous" : "next") << ", target " << c.target);
        const DetectedRoute route = RouteFor(c.previous, c.target);
        EXPECT_EQ(route.first, Point(c.first));
        // A second of -1 stands for a one-leg route, so the expected second point is nullptr.
        EXPECT_EQ(route.second, c.second < 0 ? nullptr : Point(c.second));
    }
}

TEST_F(AutodetectTest, ThePreviousPromptGoesStraightHomeOnceTheLastTurnpointIsReached) {
    // A non-zero timeReached on Two marks it reached, so the previous prompt goes straight to Home
    // with one leg.
    Point(2)->timeReached = 13.0F;
    const DetectedRoute route = RouteFor(true, 1);
    EXPECT_EQ(route.first, Point(3));
    EXPECT_FALSE(route.TwoLegs());
}

TEST_F(AutodetectTest, PassingThePointStepsToOneLegAndOnlyThatPointSteps) {
    RouteFor(true, 1);
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    // Stepping past One, which is not on the route, leaves the second point as Two.
    StepDetectedPast(tasks_, *Point(1));  // not on the route
    EXPECT_EQ(CurrentDetectedRoute(tasks_).second, Point(2));
    StepDetectedPast(tasks_, *Point(2));
    // Stepping past Two, the route's second point, leaves a single leg to Home.
    EXPECT_EQ(CurrentDetectedRoute(tasks_), (DetectedRoute{Point(3), nullptr}));
}

TEST_F(AutodetectTest, NoRouteWithoutAPromptOrANavigatedTask) {
    RouteFor(true, 1);
    // Clearing the prompt, or turning navigation off, each empty the route; navigationActive is
    // set back to 1 before the end.
    tasks_.destination.autodetectPrevPrompt = 0;
    EXPECT_EQ(CurrentDetectedRoute(tasks_).first, nullptr);
    tasks_.destination.autodetectPrevPrompt = 1;
    tasks_.navigationActive = 0;
    EXPECT_EQ(CurrentDetectedRoute(tasks_).first, nullptr);
    tasks_.navigationActive = 1;
}

TEST_F(AutodetectTest, TheNameIsTheRoutesEnd) {
    RouteFor(true, 1);
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    // The name is the end of the route with a prefix: false gives the finish role "F", true gives
    // the point's 1-based position, 4 for Home at index 3; the next prompt from the start ends at
    // One, index 1, so "2,One".
    EXPECT_EQ(DetectedRouteName(tasks_, false), L"F,Home");
    EXPECT_EQ(DetectedRouteName(tasks_, true), L"4,Home");
    tasks_.destination.autodetectPrevPrompt = 0;
    tasks_.destination.autodetectNextPrompt = 1;
    tasks_.targetPoint = Point(0);
    DetectPointsForPrompt(tasks_);
    EXPECT_EQ(DetectedRouteName(tasks_, false), L"2,One");
}

TEST_F(AutodetectTest, OnlyAStartNotYetGivenHoldsTheRoute) {
    // Only the start with no timeReached yet counts; a turnpoint never does, and the start stops
    // counting once reached.
    EXPECT_TRUE(IsUnstartedStart(tasks_, *Point(0)));
    EXPECT_FALSE(IsUnstartedStart(tasks_, *Point(1)));
    Point(0)->timeReached = 12.0F;
    EXPECT_FALSE(IsUnstartedStart(tasks_, *Point(0)));
}

}  // namespace
}  // namespace nav
