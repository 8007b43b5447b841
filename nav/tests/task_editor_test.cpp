// The task editor without its window: points, stored tasks, numbering, the
// value column of the point list and the task list file.
#include "nav/task_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "nav/task_file.h"
#include "nav/tests/task_test_support.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/utf.h"
#include "testing/scratch_folder.h"

namespace nav {
namespace {

using testing::At;
using testing::Offset;

// Every fixture point is placed relative to this one, and it is also the point added, moved and
// stored on its own.
const core::WaypointRecord kHome = At(47.0, 8.0, L"Home");

// The fixture starts each test with a four-point task A, B, C, D, all counted, held in task_ and
// edited through editor_.
class TaskEditorTest : public ::testing::Test {
  protected:
    TaskEditorTest() {
        // The bearing grows with the count: A goes at 0°, B at 30°, C at 60° and D at 90°, each 20
        // from home. Inserting after Count() - 1 appends; for the first point that is -1, which
        // puts it at the top of the empty task.
        for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
            core::WaypointRecord r =
                Offset(kHome, 30.0 * static_cast<double>(editor_.Count()), 20.0);
            r.name.Assign(name);
            editor_.AddPoint(editor_.Count() - 1, r, false);
        }
    }
    // These are the names in the order the editor's point list shows them.
    std::vector<std::wstring> Names() const { return editor_.ItemNames(); }

    CTask task_;
    CTaskList list_;
    platform::CriticalSection taskLock_;
    // Members are built in declaration order, so editor_ must come after task_, list_ and
    // taskLock_; it binds to all three.
    TaskEditor editor_{task_, list_, taskLock_};
};

TEST_F(TaskEditorTest, AddDeleteAndMoveKeepTheListAndTheLegsInStep) {
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
    EXPECT_GT(task_.totalDistance, 0.0F);
    // AddPoint returns the index it inserted at.
    EXPECT_EQ(editor_.AddPoint(-1, kHome, false), 0);  // nothing selected: at the top
    EXPECT_EQ(Names().front(), L"Home");
    EXPECT_TRUE(editor_.DeletePoint(0));
    // With point 1 selected the new point goes in at 2. The last argument true marks it not
    // counted, which adds kKindNotCountedBit to its turnpoint kind.
    EXPECT_EQ(editor_.AddPoint(1, kHome, true), 2);  // after the selected point
    EXPECT_TRUE(editor_.HasUncountedPoint());
    EXPECT_EQ(task_.points[2]->pointKind, kKindTurnpoint | kKindNotCountedBit);
    EXPECT_TRUE(editor_.DeletePoint(2));
    // Only four points remain, at 0 to 3, so index 4 is refused.
    EXPECT_FALSE(editor_.DeletePoint(4));
    EXPECT_FALSE(editor_.HasUncountedPoint());

    // The total is taken before the move so the test can see that moving recomputes the legs.
    const float before = task_.totalDistance;
    // Moving A from 0 to 2 gives B, C, A, D, and the call returns A's new index.
    EXPECT_EQ(editor_.MovePoint(0, 2), 2);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"B", L"C", L"A", L"D"}));
    EXPECT_NE(task_.totalDistance, before);
    EXPECT_EQ(editor_.MovePoint(3, 0), 0);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"D", L"B", L"C", L"A"}));
    // A target past the end moves nothing and returns -1.
    EXPECT_EQ(editor_.MovePoint(0, 9), -1);
}

TEST_F(TaskEditorTest, StoringNamesTasksAndRefusesDuplicates) {
    // The letter follows the number given: 0 gives "Task A" through the empty list, and 3 gives
    // "Task D".
    EXPECT_EQ(SuggestedTaskName(3), L"Task D");
    EXPECT_EQ(editor_.SuggestedName(), L"Task A");
    // The stored copy is a separate entry in list_, and its ownedCopy is 0.
    EXPECT_EQ(editor_.Store(L"  "), TaskEditor::StoreResult::kStored);  // blank: "Task A"
    EXPECT_EQ(list_[0].name, L"Task A");
    EXPECT_EQ(list_[0].ownedCopy, 0);
    EXPECT_EQ(editor_.SuggestedName(), L"Task B");
    // Surrounding spaces are ignored when names are compared, so " Task A " clashes with "Task A".
    // Neither CheckStore nor Store adds an entry, and the list stays at one.
    EXPECT_EQ(editor_.CheckStore(L" Task A "), TaskEditor::StoreResult::kDuplicateName);
    EXPECT_EQ(editor_.Store(L"Task A"), TaskEditor::StoreResult::kDuplicateName);
    EXPECT_EQ(list_.size(), 1U);

    // Three deletions leave a single point, and storing that is refused without touching the list.
    editor_.DeletePoint(0);
    editor_.DeletePoint(0);
    editor_.DeletePoint(0);
    EXPECT_EQ(editor_.Store(L"Short"), TaskEditor::StoreResult::kTooFewPoints);
    EXPECT_EQ(list_.size(), 1U);
}

TEST_F(TaskEditorTest, SteppingLoadsTheStoredTasksInTurn) {
    editor_.Store(L"Four");
    editor_.DeletePoint(3);
    editor_.Store(L"Three");
    // After "Three" the selection is on the last stored entry, so a step forward wraps to "Four".
    // Loading it brings back four points and sets task_.ownedCopy to 1.
    EXPECT_TRUE(editor_.Step(1));  // from the last stored, wrapping
    EXPECT_EQ(editor_.Name(), L"Four");
    EXPECT_EQ(editor_.Count(), 4);
    EXPECT_EQ(task_.ownedCopy, 1);
    EXPECT_TRUE(editor_.Step(-1));
    EXPECT_EQ(editor_.Name(), L"Three");
    EXPECT_EQ(editor_.Count(), 3);
    CTaskList none;
    // A second editor on the same task, but with an empty list, has nothing to step to.
    TaskEditor empty(task_, none, taskLock_);
    EXPECT_FALSE(empty.Step(1));
}

TEST_F(TaskEditorTest, NumbersThePointsForTheZoneDialogs) {
    // An extra finish is allowed only together with an extra start, so asking for a finish alone
    // leaves it at 0.
    editor_.SetExtraPoints(0, 1);  // finish only with start
    EXPECT_EQ(editor_.ExtraFinish(), 0);
    editor_.SetExtraPoints(1, 1);
    editor_.NumberPoints();
    // The extra start gets the raw ordinal -1, the counted points are numbered from 0, and the
    // last point carries kExtraFinishNumber. No queue slot is attached to any of them.
    EXPECT_EQ(task_.points[0]->ordinal, -1);
    EXPECT_EQ(OrdinalNumber(task_.points[1]->ordinal), 0);
    EXPECT_EQ(OrdinalNumber(task_.points[2]->ordinal), 1);
    EXPECT_EQ(OrdinalNumber(task_.points[3]->ordinal), kExtraFinishNumber);
    EXPECT_EQ(OrdinalSlot(task_.points[1]->ordinal), kNoQueueSlot);
}

// Five points with one extra at each end. Rows 0 and 4 stay blank, row 1 shows leg 0, row 2 shows
// the uncounted leg as "---", and row 3, the last counted point, shows the total with '*' in a
// wide cell. The factor scales the leg: 12.34 × 0.5 = 6.17, which prints as "6.2 ".
TEST(TaskLegValueTest, ShowsLegsTheTotalAndNothingOutsideTheCountedPoints) {
    CTask task;
    for (int i = 0; i < 5; ++i)
        task.AddPoint(std::make_unique<CTaskPoint>(kHome));
    task.extraStart = 1;
    task.extraFinish = 1;
    task.legs[0] = 12.34F;
    task.legs[1] = kUncountedLeg;
    task.totalDistance = 1234.0F;
    const std::vector<std::wstring> expected{L"", L"12.3 ", L"--- ", L"1234.0*", L""};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(TaskLegValueText(task, i, 1.0F).text, expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(TaskLegValueText(task, 3, 1.0F).wide);
    EXPECT_FALSE(TaskLegValueText(task, 1, 1.0F).wide);
    EXPECT_EQ(TaskLegValueText(task, 1, 0.5F).text, L"6.2 ");

    // Past the leg table: no read beyond it.
    CTask long_task;
    // With kLegTableSize + 3 points, row kLegTableSize + 1 would need a leg past the table, so it
    // shows "---" instead.
    for (int i = 0; i < kLegTableSize + 3; ++i)
        long_task.AddPoint(std::make_unique<CTaskPoint>(kHome));
    EXPECT_EQ(TaskLegValueText(long_task, kLegTableSize + 1, 1.0F).text, L"--- ");
}

// Each test gets a scratch folder, a sink that records message boxes instead of showing them, and
// a settings store with an empty name.
class TaskListFileTest : public ::testing::Test {
  protected:
    static std::wstring Wide(const std::filesystem::path& p) {
        return platform::FromUtf8(p.string());
    }

    test_support::ScratchFolder folder_{"kv-task-list"};
    platform::ScopedRecordingSink boxes_;
    platform::SettingsStore store_{""};
};

TEST_F(TaskListFileTest, SavesToTheProgramFolderFirstThenTheDocumentsFolder) {
    const std::wstring documents = Wide(folder_.Path()) + L"/";
    // The first candidate is the program folder inside the documents folder.
    EXPECT_EQ(TaskListFileCandidates(documents)[0], documents + L"KOR_VAN WinCE/^KOR_VN#^.STK");

    auto task = testing::MakeTask({kHome, Offset(kHome, 90.0, 40.0)}, L"Saved");
    // No program folder: the documents folder takes it.
    TaskSaveResult saved = SaveTaskToFile(*task, documents, store_);
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(saved.path, documents + L"^KOR_VN#^.STK");
    EXPECT_EQ(store_.GetString("Settings", "TaskFileName", std::wstring_view()), saved.path);

    // Once the program folder exists, the next save goes to the first candidate.
    std::filesystem::create_directory(folder_ / "KOR_VAN WinCE");
    saved = SaveTaskToFile(*task, documents, store_);
    EXPECT_EQ(saved.path, TaskListFileCandidates(documents)[0]);

    // And it reads back as the last task.
    CTask loaded;
    CTaskList list;
    platform::CriticalSection taskLock;
    TaskEditor editor(loaded, list, taskLock);
    ASSERT_TRUE(editor.LoadLastTask(saved.path, TaskSettings{}, {}, {}));
    EXPECT_EQ(loaded.name, L"Saved");
    EXPECT_EQ(loaded.PointCount(), 2);
    // A successful save and load raises no message box.
    EXPECT_TRUE(boxes_->Boxes().empty());
}

TEST_F(TaskListFileTest, AFailedSaveIsReportedNamingTheLastPath) {
    // No documents folder, and in the working folder a folder in the way of
    // the name alone.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directory(folder_ / "^KOR_VN#^.STK");
    // The working folder is process-wide, so it is restored right after the save and before any
    // expectation.
    std::filesystem::current_path(folder_.Path());
    auto task = testing::MakeTask({kHome, Offset(kHome, 90.0, 40.0)});
    const TaskSaveResult result = SaveTaskToFile(*task, Wide(folder_ / "missing"), store_);
    std::filesystem::current_path(before);

    // The reported path is the last one tried, the bare name. The failure box names it, and the
    // store stays empty.
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.path, L"^KOR_VN#^.STK");
    EXPECT_NE(TaskSaveFailedBox({}, result).text.find(L"^KOR_VN#^.STK"), std::wstring::npos);
    EXPECT_EQ(store_.GetString("Settings", "TaskFileName", std::wstring_view()), L"");
}

TEST_F(TaskListFileTest, AMissingFileLeavesAnEmptyTask) {
    CTask task;
    CTaskList list;
    platform::CriticalSection taskLock;
    TaskEditor editor(task, list, taskLock);
    task.AddPoint(std::make_unique<CTaskPoint>(kHome));
    // A failed load still empties the task, which held one point before.
    EXPECT_FALSE(editor.LoadLastTask(Wide(folder_ / "none.stk"), TaskSettings{}, {}, {}));
    EXPECT_EQ(task.PointCount(), 0);
}

}  // namespace
}  // namespace nav
