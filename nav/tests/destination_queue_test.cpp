// The destination queue: the ring and its FIFO and length rules, task
// loading with its prefixes, selection, go-to, detaching from a task, and
// slot indexes that stay consistent when a task overflows the ring.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/settings_values.h"
#include "nav/tests/waypoint_test_support.h"
#include "platform/ui_post.h"

namespace nav {
namespace {

// QueueRecord returns the same record named "target" with kMarkerFlag whatever the point's name;
// insideCounter starts at 5 and becomes 0 on LeftDestination and -2 on DetachedFromQueue, so the
// checks can tell which callback ran.
class FakeTaskPoint final : public QueueTaskPoint {
  public:
    explicit FakeTaskPoint(std::wstring name, std::wstring comment = {})
        : name_(std::move(name)), comment_(std::move(comment)) {}

    std::wstring_view Name() const override { return name_; }
    std::wstring_view Comment() const override { return comment_; }
    core::WaypointRecord QueueRecord() const override {
        core::WaypointRecord record(10.0, 20.0, true);
        record.name.Assign(L"target");
        record.attachments.comment = L"target note";
        record.flags = core::kMarkerFlag;
        return record;
    }
    int QueueSlot() const override { return slot; }
    void SetQueueSlot(int value) override { slot = value; }
    void LeftDestination() override { insideCounter = 0; }
    void DetachedFromQueue() override { insideCounter = -2; }

    int slot = kNoQueueSlot;
    int insideCounter = 5;

  private:
    std::wstring name_;
    std::wstring comment_;
};

// One FakeTaskPoint per name, owned by points; the two flags say whether the first and last points
// are extras.
class FakeTask final : public QueueTask {
  public:
    explicit FakeTask(const std::vector<std::wstring>& names, bool extraStart = false,
                      bool extraFinish = false)
        : extraStart_(extraStart), extraFinish_(extraFinish) {
        for (const auto& name : names)
            points.push_back(std::make_unique<FakeTaskPoint>(name));
    }
    int PointCount() const override { return static_cast<int>(points.size()); }
    QueueTaskPoint& Point(int index) override { return *points[static_cast<std::size_t>(index)]; }
    bool HasExtraStart() const override { return extraStart_; }
    bool HasExtraFinish() const override { return extraFinish_; }

    std::vector<std::unique_ptr<FakeTaskPoint>> points;

  private:
    bool extraStart_;
    bool extraFinish_;
};

// Keeps every callback's argument in order, and counts the resets, for the checks to read back.
class RecordingListener final : public DestinationListener {
  public:
    void DestinationNamed(std::wstring_view name) override { names.emplace_back(name); }
    void QueueTextsReset() override { ++resets; }
    void NewDataRequested(int reason) override { reasons.push_back(reason); }
    void PlaySound(std::wstring_view sound) override { sounds.emplace_back(sound); }

    std::vector<std::wstring> names;
    int resets = 0;
    std::vector<int> reasons;
    std::vector<std::wstring> sounds;
};

core::WaypointRecord Waypoint(const std::wstring& name, const std::wstring& comment = {}) {
    core::WaypointRecord record(1.0, 2.0, true);
    record.name.Assign(name);
    record.attachments.comment = comment;
    return record;
}

class DestinationQueueTest : public ::testing::Test {
  protected:
    // Settings go to defaults, both prompts are cleared and the queue is reset before the listener
    // is installed, so the listener records only calls made after setup.
    void SetUp() override {
        SetQueueSettings(state_, {});
        state_.autodetectPrevPrompt = 0;
        state_.autodetectNextPrompt = 0;
        ResetWaypointQueue(state_);
        state_.listener.Set(listener_);
    }
    void TearDown() override {
        ResetWaypointQueue(state_);
        SetQueueSettings(state_, {});
    }

    std::wstring SlotName(int slot) const {
        return std::wstring(state_.queue.slots[static_cast<std::size_t>(slot)].record.name.View());
    }

    // Every task point's slot index names the slot that holds it.
    void ExpectConsistentSlots(const FakeTask& task) {
        for (const auto& point : task.points) {
            // Points that hold no slot are skipped.
            if (point->slot == kNoQueueSlot) continue;
            ASSERT_LT(point->slot, kQueueSlots);
            EXPECT_EQ(state_.queue.slots[static_cast<std::size_t>(point->slot)].taskPoint,
                      point.get());
        }
        for (int slot = 0; slot < kQueueSlots; ++slot) {
            const QueueTaskPoint* point =
                state_.queue.slots[static_cast<std::size_t>(slot)].taskPoint;
            if (point != nullptr) {
                EXPECT_EQ(point->QueueSlot(), slot);
            }
        }
    }

    platform::CriticalSection taskLock_;
    DestinationState state_{taskLock_};
    std::shared_ptr<RecordingListener> listener_ = std::make_shared<RecordingListener>();
    const platform::ScopedRecordingUiPost posts_;
};

// With the default settings seven waypoints wrap: W1 to W6 fill slots 0 to 5, then W7 overwrites
// slot 0, which becomes current with highest 5 and next 1.
TEST_F(DestinationQueueTest, TheRingWrapsAtItsLength) {
    for (int i = 1; i <= 7; ++i)
        QueueWaypoint(state_, Waypoint(L"W" + std::to_wstring(i)), nullptr);
    EXPECT_EQ(SlotName(0), L"W7");
    EXPECT_EQ(state_.queue.current, 0);
    EXPECT_EQ(state_.queue.highest, 5);
    EXPECT_EQ(state_.queue.next, 1);
}

TEST_F(DestinationQueueTest, WithoutFifoANewEntryFollowsTheCurrentSlot) {
    // Without FIFO, after selecting slot 1 the new entry overwrites slot 2 instead of shifting the
    // rest: W3 stays in slot 3.
    UpdateQueueSettings(state_, [](DestinationQueueSettings& q) { q.queueFifo = 0; });
    for (int i = 0; i < 4; ++i)
        QueueWaypoint(state_, Waypoint(L"W" + std::to_wstring(i)), nullptr);
    SelectQueueWaypoint(state_, 1, false);
    QueueWaypoint(state_, Waypoint(L"New"), nullptr);
    EXPECT_EQ(SlotName(2), L"New");
    EXPECT_EQ(SlotName(3), L"W3");
}

// A plain waypoint's note is its record's comment; a task point without a comment gives an empty
// note and an emptied record comment; a task point with one gives its own note and leaves the
// record comment.
TEST_F(DestinationQueueTest, NotesComeFromThePointOrTheRecord) {
    QueueWaypoint(state_, Waypoint(L"Plain", L"own note"), nullptr);
    FakeTaskPoint quiet(L"Quiet");
    FakeTaskPoint talking(L"Talking", L"point note");
    QueueWaypoint(state_, Waypoint(L"Q", L"record note"), &quiet);
    QueueWaypoint(state_, Waypoint(L"T", L"record note"), &talking);
    const auto& slots = state_.queue.slots;
    EXPECT_EQ(slots[0].note, L"own note");
    EXPECT_EQ(slots[1].note, L"");
    EXPECT_EQ(slots[1].record.attachments.comment, L"");
    EXPECT_EQ(slots[2].note, L"point note");
    EXPECT_EQ(slots[2].record.attachments.comment, L"record note");
    EXPECT_EQ(quiet.slot, 1);
    EXPECT_EQ(talking.slot, 2);
}

TEST_F(DestinationQueueTest, PlainWaypointsLeaveTaskSlotsAloneWhileTheyCan) {
    // Three slots.
    UpdateQueueSettings(state_, [](DestinationQueueSettings& q) { q.maxNumDestinations = 3; });
    FakeTaskPoint a(L"A");
    FakeTaskPoint b(L"B");
    QueueWaypoint(state_, Waypoint(L"A"), &a);       // slot 0
    QueueWaypoint(state_, Waypoint(L"X"), nullptr);  // slot 1
    QueueWaypoint(state_, Waypoint(L"B"), &b);       // slot 2
    // The ring is back at slot 0, but A holds it as a task point, so Y goes on to slot 1, which
    // holds only the plain X.
    QueueWaypoint(state_, Waypoint(L"Y"), nullptr);  // slot 0 holds A: goes to 1
    EXPECT_EQ(SlotName(1), L"Y");
    EXPECT_EQ(a.slot, 0);

    FakeTaskPoint c(L"C");
    // A task point takes the next slot even when another task point holds it; B loses its slot
    // index.
    QueueWaypoint(state_, Waypoint(L"C"), &c);  // slot 2: B loses its slot
    EXPECT_EQ(b.slot, kNoQueueSlot);
    EXPECT_EQ(c.slot, 2);

    // When every slot holds a task point, the plain waypoint takes the next
    // one and that point loses its slot.
    ResetWaypointQueue(state_);
    UpdateQueueSettings(state_, [](DestinationQueueSettings& q) { q.maxNumDestinations = 2; });
    QueueWaypoint(state_, Waypoint(L"A"), &a);
    QueueWaypoint(state_, Waypoint(L"B"), &b);
    // Both slots hold task points, so Z takes the next one, slot 0, and A is unlinked.
    QueueWaypoint(state_, Waypoint(L"Z"), nullptr);
    EXPECT_EQ(SlotName(0), L"Z");
    EXPECT_EQ(a.slot, kNoQueueSlot);
    EXPECT_EQ(b.slot, 1);
}

TEST_F(DestinationQueueTest, LoadingATaskNumbersItsPoints) {
    FakeTask task({L"Start", L"One", L"Two", L"Three", L"Finish"});
    // points[0] starts with slot 0 already set; the consistency check at the end confirms the load
    // leaves the link matching.
    task.points[0]->slot = 0;
    LoadTaskIntoQueue(state_, task);
    EXPECT_EQ(QueueLength(state_), 6);
    std::vector<std::wstring> names;
    for (int slot = 0; slot <= state_.queue.highest; ++slot)
        names.push_back(SlotName(slot));
    // The first point is prefixed "S,", the turnpoints by their number and the last point "F,".
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"S,Start", L"1,One", L"2,Two", L"3,Three", L"F,Finish"}));
    EXPECT_EQ(state_.queue.current, 0);
    const core::WaypointRecord destination = CopyDestination(state_);
    EXPECT_EQ(destination.name.View(), L"S,Start");
    // The destination's flags come out 0 even though QueueRecord sets kMarkerFlag, and its name is
    // the prefixed point name, not "target".
    EXPECT_EQ(destination.flags, 0U);
    EXPECT_EQ(destination.kind, core::kKindWaypoint);
    EXPECT_EQ(state_.activeTaskPoint, task.points[0].get());
    EXPECT_EQ(state_.valid, 1);
    EXPECT_EQ(listener_->names.back(), L"S,Start");
    EXPECT_EQ(listener_->reasons.back(), kNewDataQueue);
    const auto posted = posts_->Records();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().message, platform::WM_USER_DESTINATION_CHANGED);
    EXPECT_EQ(posted.back().window, platform::kMapViewWindow);
    EXPECT_EQ(posted.back().wParam, 1U);
    ExpectConsistentSlots(task);
}

TEST_F(DestinationQueueTest, ExtraPointsAndAClosedTask) {
    struct Case {
        const char* label;
        FakeTask task;
        std::vector<std::wstring> queued;
        bool lastLinked;
    };
    std::vector<Case> cases;
    // An extra start (Home) is not queued, and an extra finish is queued without a prefix or a
    // task link; when the extra finish repeats the finish it is dropped and the last slot is the
    // linked F,Finish.
    cases.push_back({"extra start and finish",
                     FakeTask({L"Home", L"Start", L"One", L"Finish", L"Land"}, true, true),
                     {L"S,Start", L"1,One", L"F,Finish", L"Land"},
                     false});
    cases.push_back({"closed: the extra finish repeats the finish",
                     FakeTask({L"Start", L"One", L"Finish", L"Finish"}, false, true),
                     {L"S,Start", L"1,One", L"F,Finish"},
                     true});
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        ResetWaypointQueue(state_);
        LoadTaskIntoQueue(state_, c.task);
        std::vector<std::wstring> names;
        for (int slot = 0; slot <= state_.queue.highest; ++slot)
            names.push_back(SlotName(slot));
        EXPECT_EQ(names, c.queued);
        const int last = state_.queue.highest;
        // Whether the last filled slot is linked to a task point.
        EXPECT_EQ(state_.queue.slots[static_cast<std::size_t>(last)].taskPoint != nullptr,
                  c.lastLinked);
        ExpectConsistentSlots(c.task);
    }
}

TEST_F(DestinationQueueTest, ThePreviousPointPromptStartsAtTheEnd) {
    // With the previous-point prompt on, the load leaves the last point, slot 2, current.
    state_.autodetectPrevPrompt = 1;
    FakeTask task({L"Start", L"One", L"Finish"});
    LoadTaskIntoQueue(state_, task);
    EXPECT_EQ(state_.queue.current, 2);
    EXPECT_EQ(CopyDestination(state_).name.View(), L"F,Finish");
}

// Twenty points overflow the ring: the length is raised to kMaxQueueLength, points 0 to 15 take
// slots 0 to 15 and from 16 on they have none.
TEST_F(DestinationQueueTest, ATaskLargerThanTheRingKeepsItsSlotsConsistent) {
    std::vector<std::wstring> names;
    for (int i = 0; i < 20; ++i)
        names.push_back(L"P" + std::to_wstring(i));
    FakeTask task(names);
    LoadTaskIntoQueue(state_, task);
    EXPECT_EQ(QueueSettings(state_).maxNumDestinations, kMaxQueueLength);
    ExpectConsistentSlots(task);
    EXPECT_EQ(CopyDestination(state_).name.View(), L"S,P0");
    EXPECT_EQ(task.points[0]->slot, 0);
    EXPECT_EQ(task.points[15]->slot, 15);
    EXPECT_EQ(task.points[16]->slot, kNoQueueSlot);

    // With every slot holding a task point, a plain waypoint must still leave the links
    // consistent.
    QueueWaypoint(state_, Waypoint(L"Plain"), nullptr);  // every slot holds a task point
    ExpectConsistentSlots(task);
}

TEST_F(DestinationQueueTest, SelectionMakesASlotTheDestination) {
    FakeTask task({L"Start", L"One", L"Finish"});
    LoadTaskIntoQueue(state_, task);
    core::WaypointRecord noisy = Waypoint(L"Noisy");
    noisy.attachments.sound = L"beep.wav";
    QueueWaypoint(state_, noisy, nullptr);  // slot 3

    // Slot 4 has never been filled, so the selection is ignored and the current slot stays 3,
    // where Noisy was queued.
    SelectQueueWaypoint(state_, 4, false);  // never used
    EXPECT_EQ(state_.queue.current, 3);

    state_.autodetectNextPrompt = 1;
    SelectQueueWaypoint(state_, 1, true);  // blocked by the prompt while a task is navigated
    EXPECT_EQ(CopyDestination(state_).name.View(), L"S,Start");
    state_.autodetectNextPrompt = 0;

    SelectQueueWaypoint(state_, 1, true);
    EXPECT_EQ(state_.queue.current, 1);
    EXPECT_EQ(CopyDestination(state_).name.View(), L"1,One");
    // The start's LeftDestination ran when One became the destination.
    EXPECT_EQ(task.points[0]->insideCounter, 0);  // the start left the destination
    EXPECT_EQ(state_.activeTaskPoint, task.points[1].get());
    EXPECT_EQ(posts_->Records().back().wParam, 2U);

    // Selecting the plain Noisy slot clears the active task point and plays its sound exactly
    // once.
    SelectQueueWaypoint(state_, 3, true);
    EXPECT_EQ(state_.activeTaskPoint, nullptr);
    ASSERT_EQ(listener_->sounds.size(), 1U);
    EXPECT_EQ(listener_->sounds[0], L"beep.wav");
}

TEST_F(DestinationQueueTest, GoToQueuesAndClearsThePrompts) {
    state_.autodetectPrevPrompt = 1;
    state_.autodetectNextPrompt = 1;
    // Go-to queues the waypoint, makes it current and clears both prompts.
    GoToWaypoint(state_, Waypoint(L"There"));
    EXPECT_EQ(CopyDestination(state_).name.View(), L"There");
    EXPECT_EQ(SlotName(state_.queue.current), L"There");
    EXPECT_EQ(state_.autodetectPrevPrompt, 0);
    EXPECT_EQ(state_.autodetectNextPrompt, 0);
    EXPECT_EQ(state_.valid, 1);
    EXPECT_EQ(listener_->reasons.back(), kNewDataGoTo);
    EXPECT_EQ(posts_->Records().back().wParam, 1U);
}

TEST_F(DestinationQueueTest, ClearingDetachesAndDropsThePrefixes) {
    FakeTask task({L"Start", L"One", L"Finish"});
    LoadTaskIntoQueue(state_, task);
    QueueWaypoint(state_, Waypoint(L"No,prefix"), nullptr);
    // Clearing detaches the points (the start's counter becomes -2), strips the task prefixes from
    // their slots and unlinks every slot; the plain slot 3 keeps its comma-containing name
    // untouched.
    ClearQueueTaskPoints(state_);
    EXPECT_EQ(state_.activeTaskPoint, nullptr);
    EXPECT_EQ(task.points[0]->insideCounter, -2);
    EXPECT_EQ(SlotName(0), L"Start");
    EXPECT_EQ(SlotName(1), L"One");
    EXPECT_EQ(SlotName(3), L"No,prefix");  // not a task slot
    for (const QueueSlot& slot : state_.queue.slots)
        EXPECT_EQ(slot.taskPoint, nullptr);
}

}  // namespace
}  // namespace nav
