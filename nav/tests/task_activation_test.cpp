/*
 * Tests activating a task and inserting queued waypoints into the active task, run on a TaskState
 * installed by TaskStateScope with a recording statistics link, map hook, UI post and message box
 * sink. After each step the tests check the pointers activation publishes, the chain linked
 * through next, the queue slots and the calls the recorders saw. ThreePoints builds a start line
 * S, a turn cylinder T1 and a finish cylinder F with a known altitude. The string table turns each
 * id into '#' followed by the id, so expected texts read #162 and #163.
 */
#include "nav/task_activation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/critical_section.h"
#include "platform/message_box.h"
#include "platform/ui_post.h"
#include "services/string_table.h"
#include "task_test_support.h"
#include "texts/display_texts.h"

namespace nav {
namespace {

using testing::At;
using testing::Offset;

const core::WaypointRecord kStart = At(45.0, 10.0, L"S");
// T1 lies 20 km from S at bearing 0 and F 20 km from T1 at bearing 90; an inserted point off that
// route makes the total exceed 40.
const core::WaypointRecord kTurn = Offset(kStart, 0.0, 20.0);
const core::WaypointRecord kFinish = Offset(kTurn, 90.0, 20.0);

class TaskActivationTest : public ::testing::Test {
  protected:
    // Hooks the recording statistics link and map hook into the task state, so activations report
    // to them and tests can count the calls.
    TaskActivationTest() {
        tasks_.SetStatisticsLink(stats_);
        tasks_.mapHook.Set(hook_);
    }

    // Only F gets a known altitude (1200), which the previous point prompt depends on; T1 is an
    // ordinary cylinder and F a finish cylinder, both of radius 1.0.
    static std::unique_ptr<CTask> ThreePoints() {
        core::WaypointRecord turn = kTurn;
        turn.name.Assign(L"T1");
        core::WaypointRecord finish = kFinish;
        finish.name.Assign(L"F");
        finish.altitude = 1200.0F;
        finish.altitudeKnown = true;
        auto task = testing::MakeTask({kStart, turn, finish});
        testing::MakeStartLine(*task->points[0], 2.0F, 0.0F);
        testing::MakeCylinder(*task->points[1], kRoleOrdinary, 1.0F);
        testing::MakeCylinder(*task->points[2], kRoleFinish, 1.0F);
        return task;
    }

    // Dereferences tasks_.current without a check, so it is only called after an activation has
    // set it.
    CTask& Current() const { return *tasks_.current.load(); }

    // The names of the used queue slots, and whether every task point in a
    // slot knows that slot.
    std::vector<std::wstring> SlotNames() const {
        // Reads under TaskLock so that highest and the slots are seen together.
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        std::vector<std::wstring> names;
        for (int slot = 0; slot <= tasks_.destination.queue.highest; ++slot) {
            const QueueSlot& entry = tasks_.destination.queue.slots[static_cast<std::size_t>(slot)];
            names.emplace_back(entry.record.name.View());
            // Only slots that hold a task point are checked against that point's QueueSlot; plain
            // waypoints have none.
            if (entry.taskPoint != nullptr) {
                EXPECT_EQ(entry.taskPoint->QueueSlot(), slot);
            }
        }
        return names;
    }

    static std::vector<std::wstring> ListNames(const CTask& task) {
        std::vector<std::wstring> names;
        for (const auto& p : task.points)
            names.push_back(p->name);
        return names;
    }

    std::vector<std::wstring> LinkedNames() const {
        std::vector<std::wstring> names;
        // Walks next from startPoint, so comparing it with ListNames shows whether the links
        // follow the order of the points vector.
        for (const CTaskPoint* p = tasks_.startPoint.load(); p != nullptr; p = p->next) {
            names.push_back(p->name);
        }
        return names;
    }

    texts::DisplayTexts texts_;
    // Maps every string id to '#' and the number, so a problem's texts can be compared without
    // real strings.
    TaskState ownTasks_{
        services::StringTable([](unsigned id) { return L"#" + std::to_wstring(id); })};
    testing::TaskStateScope state_{ownTasks_};
    TaskState& tasks_ = state_.tasks;
    platform::ScopedRecordingUiPost posts_;
    platform::ScopedRecordingSink boxes_;
    // Declared after tasks_, since members are built in declaration order and the link is built
    // from tasks_.
    std::shared_ptr<testing::RecordingStatisticsLink> stats_ =
        std::make_shared<testing::RecordingStatisticsLink>(tasks_);
    std::shared_ptr<testing::RecordingTaskMapHook> hook_ =
        std::make_shared<testing::RecordingTaskMapHook>();
};

TEST_F(TaskActivationTest, PublishesTheLegChain) {
    auto task = ThreePoints();
    // The arrival test starts on, and activation turns it off.
    ASSERT_TRUE(tasks_.destination.arrivalTestOn.load());
    ASSERT_EQ(ActivateTask(texts_, tasks_, task.get(), false, TaskSettings{}, {}).active, 1);
    EXPECT_FALSE(tasks_.destination.arrivalTestOn.load()) << "until the pilot chooses";
    EXPECT_NE(&Current(), task.get());  // copied
    // No task is marked as adopted because activation made a copy.
    EXPECT_EQ(tasks_.currentTaskAdopted.load(), nullptr);
    CTask& current = Current();
    EXPECT_EQ(tasks_.startPoint.load(), current.points[0].get());
    EXPECT_EQ(tasks_.targetPoint.load(), current.points[0].get());
    EXPECT_EQ(tasks_.finishPoint.load(), current.points[2].get());
    EXPECT_EQ(tasks_.beforeFinishPoint.load(), current.points[1].get());
    // Without the previous point prompt legPoints holds T1 and then S; the prompt test shows it
    // moving to F and T1.
    EXPECT_EQ(tasks_.legPoints[0].load(), current.points[1].get());
    EXPECT_EQ(tasks_.legPoints[1].load(), current.points[0].get());
    EXPECT_EQ(tasks_.finishAltitudeKnown.load(), 1);
    EXPECT_EQ(LinkedNames(), (std::vector<std::wstring>{L"S", L"T1", L"F"}));
    EXPECT_EQ(tasks_.zoneElements.size(), 3U);  // line, cylinder, cylinder
    // Activation stops one waiting statistics run, starts one, and times it from the start point.
    EXPECT_EQ(stats_->waitingStops, 1);
    EXPECT_EQ(stats_->starts, 1);
    EXPECT_EQ(stats_->timed.load(), current.points[0].get());
}

TEST_F(TaskActivationTest, ShortTaskWithExtraStartActivatesNothing) {
    auto task = testing::MakeTask({kTurn, kStart, kFinish});  // before, start, after
    // With one extra start and one extra finish only the middle point is left, too few for a leg,
    // so activation returns 0 and every pointer stays null.
    task->extraStart = 1;
    task->extraFinish = 1;
    EXPECT_EQ(ActivateTask(texts_, tasks_, task.get(), false, TaskSettings{}, {}).active, 0);
    EXPECT_EQ(tasks_.navigationActive.load(), 0);
    EXPECT_EQ(tasks_.startPoint.load(), nullptr);
    EXPECT_EQ(tasks_.targetPoint.load(), nullptr);
    EXPECT_EQ(tasks_.finishPoint.load(), nullptr);
    EXPECT_EQ(tasks_.beforeFinishPoint.load(), nullptr);
    for (const auto& point : tasks_.legPoints)
        EXPECT_EQ(point.load(), nullptr);
    EXPECT_EQ(stats_->starts, 0);
}

TEST_F(TaskActivationTest, ActivatingTheCurrentTaskAgainKeepsIt) {
    auto task = ThreePoints();
    EXPECT_FALSE(ActivateTask(texts_, tasks_, task.get(), true, TaskSettings{}, {}).problem);
    CTask* current = &Current();
    CTaskPoint* turn = current->points[1].get();
    // Marks T1 as reached so that the second activation can be seen to reset it.
    turn->timeReached = 2.0F;
    // Activating the task that is already current keeps the same task and point objects but starts
    // the reached times over.
    ASSERT_EQ(ActivateTask(texts_, tasks_, current, true, TaskSettings{}, {}).active, 1);
    EXPECT_EQ(&Current(), current);
    ASSERT_EQ(current->points.size(), 3U);
    EXPECT_EQ(current->points[1].get(), turn);
    EXPECT_EQ(turn->timeReached, kNotReached);  // started over
    EXPECT_EQ(LinkedNames(), (std::vector<std::wstring>{L"S", L"T1", L"F"}));

    task->ownedCopy = 0;  // adopted, then replaced by a copy: the caller keeps it
    EXPECT_FALSE(ActivateTask(texts_, tasks_, task.get(), false, TaskSettings{}, {}).problem);
    EXPECT_EQ(tasks_.currentTaskAdopted.load(), task.get());
    auto other = ThreePoints();
    EXPECT_FALSE(ActivateTask(texts_, tasks_, other.get(), false, TaskSettings{}, {}).problem);
    // Activating another task clears currentTaskAdopted, and the adopted task still has its three
    // points for the caller.
    EXPECT_EQ(tasks_.currentTaskAdopted.load(), nullptr);
    EXPECT_EQ(task->points.size(), 3U);
}

TEST_F(TaskActivationTest, PreviousPointPromptNeedsAFinishAltitude) {
    // With the prompt on and F's altitude known, legPoints moves one point on, to F and then T1.
    tasks_.destination.autodetectPrevPrompt = 1;
    auto task = ThreePoints();
    EXPECT_FALSE(ActivateTask(texts_, tasks_, task.get(), false, TaskSettings{}, {}).problem);
    EXPECT_EQ(tasks_.legPoints[0].load(), Current().points[2].get());
    EXPECT_EQ(tasks_.legPoints[1].load(), Current().points[1].get());

    // Changed on the caller's task, so it takes effect in the next activation's copy.
    task->points[2]->altitudeKnown = 0;
    const TaskActivation activation =
        ActivateTask(texts_, tasks_, task.get(), false, TaskSettings{}, {});
    // The failed check turns the prompt off, and the message is returned in the result rather than
    // shown in a box.
    EXPECT_EQ(tasks_.destination.autodetectPrevPrompt.load(), 0);
    // The sentence is the text, "Turnpoint detection" the caption.
    EXPECT_EQ(activation.problem,
              (platform::MessageBoxRequest{L"#162", L"#163",
                                           platform::mb::kIconHand | platform::mb::kTopmost}));
    EXPECT_TRUE(boxes_->Boxes().empty());  // the caller shows it
    EXPECT_EQ(tasks_.legPoints[0].load(), Current().points[1].get());
}

TEST_F(TaskActivationTest, InsertedPointGoesBeforeTheFinishInListLinksAndQueue) {
    auto task = ThreePoints();
    EXPECT_FALSE(ActivateTask(texts_, tasks_, task.get(), true, TaskSettings{}, {}).problem);
    // Task slots are named by ordinal label and point name joined by a comma, S and F for start
    // and finish; the plain waypoint W shows its name alone.
    GoToWaypoint(tasks_.destination, At(45.1, 10.2, L"W"));
    EXPECT_EQ(SlotNames(), (std::vector<std::wstring>{L"S,S", L"1,T1", L"F,F", L"W"}));
    const int stops = stats_->waitingStops;

    // Slot 3 is W; without insertPostAtFinish it goes before F, takes ordinal 2 and moves F to 3,
    // in the list, the links and the queue alike.
    InsertQueueWaypointIntoTask(texts_, tasks_, 3, TaskSettings{}, {});
    CTask& current = Current();
    EXPECT_EQ(ListNames(current), (std::vector<std::wstring>{L"S", L"T1", L"W", L"F"}));
    EXPECT_EQ(LinkedNames(), ListNames(current));
    EXPECT_EQ(SlotNames(), (std::vector<std::wstring>{L"S,S", L"1,T1", L"2,W", L"F,F"}));
    CTaskPoint& inserted = *current.points[2];
    EXPECT_EQ(OrdinalNumber(inserted.ordinal), 2);
    EXPECT_EQ(OrdinalNumber(current.points[3]->ordinal), 3);
    EXPECT_EQ(inserted.hasCylinder, 1);
    // The new point's cylinder comes from the settings' postRadius, not from its neighbours.
    EXPECT_EQ(inserted.cylinderRadius, TaskSettings{}.postRadius);
    EXPECT_EQ(tasks_.beforeFinishPoint.load(), &inserted);
    EXPECT_EQ(tasks_.destination.activeTaskPoint, &inserted);  // selected
    EXPECT_GT(current.totalDistance, 40.0F);
    // The insertion reports one more waiting stop and one zone change.
    EXPECT_EQ(stats_->waitingStops, stops + 1);
    EXPECT_EQ(hook_->zoneChanges, 1);
}

TEST_F(TaskActivationTest, InsertedPointBecomesTheFinishWhenAsked) {
    // insertPostAtFinish makes the inserted point the finish; the old finish becomes an ordinary
    // turnpoint and its queue slot reads 2,F.
    const TaskSettings atFinish{.insertPostAtFinish = 1};
    auto task = ThreePoints();
    EXPECT_FALSE(ActivateTask(texts_, tasks_, task.get(), true, atFinish, {}).problem);
    GoToWaypoint(tasks_.destination, At(45.1, 10.5, L"W"));
    InsertQueueWaypointIntoTask(texts_, tasks_, 3, atFinish, {});
    CTask& current = Current();
    EXPECT_EQ(ListNames(current), (std::vector<std::wstring>{L"S", L"T1", L"F", L"W"}));
    EXPECT_EQ(LinkedNames(), ListNames(current));
    EXPECT_EQ(SlotNames(), (std::vector<std::wstring>{L"S,S", L"1,T1", L"2,F", L"F,W"}));
    CTaskPoint& oldFinish = *current.points[2];
    CTaskPoint& newFinish = *current.points[3];
    EXPECT_EQ(tasks_.finishPoint.load(), &newFinish);
    EXPECT_EQ(tasks_.beforeFinishPoint.load(), &oldFinish);
    EXPECT_EQ(newFinish.role, kRoleFinish);
    EXPECT_EQ(oldFinish.role, kRoleOrdinary);
    EXPECT_EQ(oldFinish.pointKind, kKindTurnpoint);
    EXPECT_EQ(oldFinish.cylinderRadius, 1.0F);  // its own cylinder stays
    EXPECT_EQ(OrdinalNumber(newFinish.ordinal), 3);
}

TEST_F(TaskActivationTest, FinishWithoutQueueSlotLeavesTheQueueOrder) {
    auto task = ThreePoints();
    EXPECT_FALSE(ActivateTask(texts_, tasks_, task.get(), false, TaskSettings{}, {}).problem);
    // Here the queue holds only A and W, no task slots; inserting slot 1 puts W before F and
    // leaves A in slot 0.
    QueueWaypoint(tasks_.destination, At(45.1, 10.2, L"A"), nullptr);
    QueueWaypoint(tasks_.destination, At(45.2, 10.2, L"W"), nullptr);
    InsertQueueWaypointIntoTask(texts_, tasks_, 1, TaskSettings{}, {});
    EXPECT_EQ(ListNames(Current()), (std::vector<std::wstring>{L"S", L"T1", L"W", L"F"}));
    EXPECT_EQ(SlotNames(), (std::vector<std::wstring>{L"A", L"2,W"}));

    InsertQueueWaypointIntoTask(texts_, tasks_, 1, TaskSettings{},
                                {});  // a slot with a task point: nothing
    // Slot 1 now holds W's task point, so asking again adds nothing and the task keeps four
    // points.
    EXPECT_EQ(Current().points.size(), 4U);
}

}  // namespace
}  // namespace nav
