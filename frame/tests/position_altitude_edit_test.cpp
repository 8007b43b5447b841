/*
 * Tests the edit of the current destination's altitude from start to finish.
 * CaptureDestinationForEdit records the destination and its queue slot. SetEditedAltitude parses
 * the typed text and returns a result code. On kStored it rewrites the task file and updates the
 * queued record; for the text that is not a number, the vanished waypoint and the broken read
 * tested here, the file stays byte for byte as it was. The fixture builds a three-point task,
 * saves it and marks its middle point as the destination in slot 3.
 */
#include "frame/position_altitude_edit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "nav/destination_queue.h"
#include "nav/task_file.h"
#include "nav/task_model.h"
#include "nav/tests/task_test_support.h"
#include "platform/utf.h"
#include "testing/scratch_folder.h"

namespace {

using frame::AltitudeSetResult;
using nav::testing::At;

// Reads the file in binary so that the before and after comparisons see every byte, line endings
// included.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A task of three points whose middle one is the destination in queue slot 3.
class AltitudeEditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The task list and the queue are shared through this lock, so they are reset under it, as
        // the code under test expects.
        const std::scoped_lock lock(destination_.taskLock);
        taskList_.DeleteAll();
        taskList_.Append(nav::testing::MakeTask(
            {At(47.0, 8.0, L"HOME"), At(47.2, 8.4, L"RIDGE"), At(47.0, 8.8, L"LAKE")}));
        destination_.queue = {};
        destination_.queue.slots[3].record = At(47.2, 8.4, L"RIDGE");
        destination_.queue.current = 3;
        destination_.valid = 1;
        path_ = folder_.Path() / "tasks.tsk";
        ASSERT_TRUE(nav::SaveTaskFile(platform::FromUtf8(path_.string()), taskList_).saved);
    }
    void TearDown() override {
        const std::scoped_lock lock(destination_.taskLock);
        taskList_.DeleteAll();
        destination_.queue = {};
        destination_.valid = 0;
    }
    // Both the edit and StoredRidgeAltitude go through the same path, so they always address the
    // file SetUp saved.
    frame::TaskFileTarget File() const { return {platform::FromUtf8(path_.string())}; }
    float StoredRidgeAltitude() const {
        nav::CTaskList list;
        EXPECT_TRUE(nav::LoadTaskFile(File().path, list, nav::TaskSettings{}, {}, {}).opened);
        // A load that finds no task gives -1, which fails the altitude checks instead of indexing
        // an empty list.
        return list.empty() ? -1.0F : list[0].points[1]->altitude;
    }

    platform::CriticalSection taskLock_;
    // destination_ takes taskLock_ by reference, so taskLock_ must stay declared above it to be
    // built first.
    nav::DestinationState destination_{taskLock_};  // the program's destination and queue
    nav::CTaskList taskList_;            // the program's task list
    test_support::ScratchFolder folder_;
    std::filesystem::path path_;
    const core::SharedText soundFolder_{};
    core::ElevationModelSlot terrain_;
    platform::SettingsStore store_{""};
    // Declared after store_, soundFolder_ and terrain_, which it is built from.
    nav::WaypointStore waypoints_{store_, soundFolder_, terrain_};  // no waypoint file open
};

TEST_F(AltitudeEditTest, TheSetCommandRewritesTheTaskFileInFeetAndMetres) {
    const auto target = frame::CaptureDestinationForEdit(destination_);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->slot, 3);

    // Mode 0 takes the text as feet, and the leading space is skipped.
    EXPECT_EQ(
        frame::SetEditedAltitude(*target, L" 1234", 0, File(), destination_, taskList_, waypoints_),
        AltitudeSetResult::kStored);
    EXPECT_FLOAT_EQ(StoredRidgeAltitude(), 1234.0F);
    EXPECT_FLOAT_EQ(destination_.queue.slots[3].record.altitude, 1234.0F);
    EXPECT_TRUE(destination_.queue.slots[3].record.altitudeKnown);

    // Metres, typed in full-width digits.
    EXPECT_EQ(frame::SetEditedAltitude(*target, L"\xFF15\xFF10\xFF10m", 1, File(), destination_,
                                       taskList_, waypoints_),
              AltitudeSetResult::kStored);
    EXPECT_NEAR(StoredRidgeAltitude(), 500.0F * 3.2808F, 0.5F);
    // The reverse conversion: 1640.4 ft is shown as 500 in mode 1 and rounded to 1640 in mode 0.
    EXPECT_EQ(frame::AltitudeEditText(1640.4F, 1), L"500");
    EXPECT_EQ(frame::AltitudeEditText(1640.4F, 0), L"1640");
}

TEST_F(AltitudeEditTest, NothingIsWrittenWhenTheWaypointHasGoneOrTheTextIsNoNumber) {
    const auto target = frame::CaptureDestinationForEdit(destination_);
    ASSERT_TRUE(target.has_value());
    const std::string before = Contents(path_);

    EXPECT_EQ(
        frame::SetEditedAltitude(*target, L"high", 0, File(), destination_, taskList_, waypoints_),
        AltitudeSetResult::kNotANumber);
    {
        // The queue moved on while the edit was open.
        const std::scoped_lock lock(destination_.taskLock);
        // Slot 3 now holds a different waypoint, so the captured target no longer matches it.
        destination_.queue.slots[3].record = At(47.5, 9.0, L"OTHER");
    }
    EXPECT_EQ(
        frame::SetEditedAltitude(*target, L"900", 0, File(), destination_, taskList_, waypoints_),
        AltitudeSetResult::kWaypointGone);
    // Neither the rejected text nor the vanished waypoint may touch the file.
    EXPECT_EQ(Contents(path_), before);
    EXPECT_NE(taskList_[0].points[1]->altitude, 900.0F);
}

TEST_F(AltitudeEditTest, AListWhoseReadStoppedAtABrokenTaskIsNotWrittenBack) {
    const auto target = frame::CaptureDestinationForEdit(destination_);
    ASSERT_TRUE(target.has_value());
    const std::string before = Contents(path_);
    {
        const std::scoped_lock lock(destination_.taskLock);
        // The list now carries unread text, as after a read that stopped at a broken task.
        taskList_.SetUnreadText(L"[broken\r\n");
    }
    EXPECT_EQ(
        frame::SetEditedAltitude(*target, L"700", 0, File(), destination_, taskList_, waypoints_),
        AltitudeSetResult::kTaskFileKept);
    EXPECT_EQ(Contents(path_), before);
}

TEST(AltitudeEditText, ParsesWhatScanfWouldRead) {
    // Leading blanks are skipped and a unit after the number is ignored.
    EXPECT_FLOAT_EQ(*frame::ParseAltitudeEdit(L"  250.5ft", 0), 250.5F);
    EXPECT_FALSE(frame::ParseAltitudeEdit(L"", 0).has_value());
    // Text that starts with a unit rather than a number is refused, as are nan and 1e30 below.
    EXPECT_FALSE(frame::ParseAltitudeEdit(L"ft 250", 0).has_value());
    EXPECT_FALSE(frame::ParseAltitudeEdit(L"nan", 0).has_value());
    EXPECT_FALSE(frame::ParseAltitudeEdit(L"1e30", 0).has_value());
}

}  // namespace
