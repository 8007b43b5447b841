/*
 * Tests the window-message bridge from the test thread, which acts as the UI thread: a
 * ScopedUiBridge is installed and one frame is registered under kMapViewWindow with a handler that
 * records each message and answers 40. Workers post and send, and the test thread pumps wx events
 * with ProcessEventsFor and ProcessEventsUntil; their messages arrive only while it pumps. The
 * cases cover order across threads, held batches, delivery inside a modal dialog's loop, messages
 * dropped for gone or re-registered windows, and Send's result and how it gives up.
 */
#include "platform/gui/ui_bridge.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "platform/gui/event_pump.h"
#include "testing/wx_test_app.h"

namespace platform::gui {
namespace {

using namespace std::chrono_literals;

struct Received {
    unsigned message;
    std::uintptr_t wParam;
    bool onUiThread;
};

// A top-level window that records the messages it handles.
class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "bridge");  // wx owns top-level windows
        registration_ = Register(*frame_, 40);
    }
    // Unregisters before destroying the frame, then pumps so wx finishes deleting the top-level
    // window before the next test; the stopping flag is cleared because one test sets it and
    // nothing else here clears it.
    void TearDown() override {
        registration_.Reset();
        if (frame_ != nullptr) frame_->Destroy();
        ProcessEventsFor(20ms);
        SetProgramStopping(false);
    }

    // Each message is appended to received_ before onMessage_ runs, so a hook already sees its own
    // message counted; the returned result is what SendWindowMessage reports.
    WindowRegistration Register(wxWindow& window, std::intptr_t result) {
        return WindowRegistration(kMapViewWindow, window, [this, result](const WindowMessage& m) {
            received_.push_back({m.message, m.wParam, std::this_thread::get_id() == uiThread_});
            if (onMessage_) onMessage_(m);
            return result;
        });
    }

    std::vector<std::uintptr_t> ReceivedWParams() const {
        std::vector<std::uintptr_t> values;
        for (const Received& r : received_)
            values.push_back(r.wParam);
        return values;
    }

    // Declared first, so it is installed before the registration is made and removed only after
    // every other member is gone.
    ScopedUiBridge bridge_;
    std::thread::id uiThread_ = std::this_thread::get_id();
    wxFrame* frame_ = nullptr;
    WindowRegistration registration_;
    std::vector<Received> received_;  // UI thread only
    std::function<void(const WindowMessage&)> onMessage_;
};

TEST_F(BridgeTest, PostsFromWorkersArriveInOrderOnTheUiThread) {
    {
        // The inner scope joins the worker, so all 50 posts are queued before received_ is
        // checked.
        std::jthread worker([] {
            for (unsigned n = 0; n < 50; ++n)
                EXPECT_TRUE(PostWindowMessage(kMapViewWindow, WM_USER_MAPNEWFIX, n));
        });
    }
    EXPECT_TRUE(received_.empty());  // nothing runs before the UI thread takes it
    ASSERT_TRUE(ProcessEventsUntil([&] { return received_.size() == 50; }, 5s));
    for (unsigned n = 0; n < 50; ++n) {
        EXPECT_EQ(received_[n].wParam, n);
        EXPECT_TRUE(received_[n].onUiThread);
    }
}

TEST_F(BridgeTest, AWorkersHeldPostsArriveTogetherInOrderAndBeforeItsSend) {
    std::promise<void> held;
    std::promise<void> release;
    std::jthread worker([&] {
        {
            // While the batch lives, this thread's posts are held rather than queued, so the 30 ms
            // pump below delivers none of 1 to 3.
            const ScopedPostBatch batch;
            for (unsigned n = 1; n <= 3; ++n)
                PostWindowMessage(kMapViewWindow, WM_USER_MAPNEWFIX, n);
            held.set_value();
            release.get_future().wait();
            PostWindowMessage(kMapViewWindow, WM_USER_MAPNEWFIX, 4);
            // A Send inside the batch is answered after the posts before it.
            EXPECT_EQ(SendWindowMessage(kMapViewWindow, WM_USER_MAPNEWFIX, 5), 40);
            // Held again after the Send, so it reaches the queue only when the batch ends and
            // still arrives last.
            PostWindowMessage(kMapViewWindow, WM_USER_MAPNEWFIX, 6);
        }
    });
    // The test thread must keep pumping after release: the worker's Send blocks until the UI
    // thread answers it, and the worker is joined only when the test body ends.
    held.get_future().wait();
    ProcessEventsFor(30ms);
    EXPECT_TRUE(received_.empty());  // held while the batch lives
    release.set_value();
    ASSERT_TRUE(ProcessEventsUntil([&] { return received_.size() == 6; }, 5s));
    EXPECT_EQ(ReceivedWParams(), (std::vector<std::uintptr_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(BridgeTest, MessagesBehindAHandlerThatOpensAModalDialogArriveInItsLoop) {
    bool secondDuringFirst = false;
    onMessage_ = [&](const WindowMessage& m) {
        if (m.wParam != 1) return;
        // The first handler's dialog stays up until the second message
        // comes, or gives up after a while.
        wxDialog dialog(frame_, wxID_ANY, "nested");
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (received_.size() == 2) {
                secondDuringFirst = true;
                dialog.EndModal(wxID_OK);
            }
        });
        poll.Start(10);
        // Ends the dialog after 2000 ms so a failing case still returns, leaving secondDuringFirst
        // false.
        wxTimer limit;
        limit.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModal(wxID_CANCEL); });
        limit.StartOnce(2000);
        dialog.ShowModal();
    };
    {
        // One batch puts 2 in the queue behind 1 before any drain, so 2 is still waiting when 1's
        // handler opens its dialog and must be delivered in the dialog's own loop.
        std::jthread worker([] {
            const ScopedPostBatch batch;
            PostWindowMessage(kMapViewWindow, WM_USER_MAPNEWFIX, 1);
            PostWindowMessage(kMapViewWindow, WM_USER_MAPNEWFIX, 2);
        });
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return received_.size() == 2; }, 5s));
    EXPECT_TRUE(secondDuringFirst);
    EXPECT_EQ(ReceivedWParams(), (std::vector<std::uintptr_t>{1, 2}));
}

TEST_F(BridgeTest, MessagesForGoneWindowsAreDropped) {
    EXPECT_FALSE(PostWindowMessage(kPosViewWindow, WM_USER_MAPNEWFIX));  // never registered

    // Queued, then the window goes before the UI thread gets to it.
    auto record = std::make_shared<int>(1);
    EXPECT_TRUE(PostWindowMessage({kMapViewWindow, WM_APP_MAPREAD, 1, 0, record}));
    // Destroy only schedules deletion of a top-level window, but a window scheduled that way takes
    // no more messages, so the pump below drops the queued one.
    frame_->Destroy();
    // Cleared so TearDown does not destroy the frame a second time.
    frame_ = nullptr;
    ProcessEventsFor(50ms);
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(record.use_count(), 1);  // the dropped message freed its data
    EXPECT_FALSE(SendWindowMessage(kMapViewWindow, WM_APP_MAPREAD).has_value());
}

TEST_F(BridgeTest, AMessageForAnEarlierWindowDoesNotReachItsSuccessor) {
    EXPECT_TRUE(PostWindowMessage(kMapViewWindow, WM_APP_MAPREAD, 1));
    // The new registration replaces the id's entry, and resetting the old one leaves that newer
    // entry in place; message 1 carries the old serial, so it is dropped and only 2 arrives.
    registration_ = Register(*frame_, 41);  // same id, new registration
    EXPECT_TRUE(PostWindowMessage(kMapViewWindow, WM_APP_MAPREAD, 2));
    ProcessEventsFor(50ms);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].wParam, 2u);
}

TEST_F(BridgeTest, SendReturnsTheHandlersResult) {
    EXPECT_EQ(SendWindowMessage(kMapViewWindow, WM_USER_MAPFIXCOMMIT), 40);  // UI thread: at once
    ASSERT_EQ(received_.size(), 1u);

    auto answer = std::async(std::launch::async,
                             [] { return SendWindowMessage(kMapViewWindow, WM_USER_MAPNEWFIX); });
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }, 5s));
    EXPECT_EQ(answer.get(), 40);
    EXPECT_TRUE(received_.back().onUiThread);
}

TEST_F(BridgeTest, SendFromAWorkerGivesUpWhenTheProgramStops) {
    // The UI thread is busy (it runs no events) while the worker waits.
    auto answer = std::async(std::launch::async,
                             [] { return SendWindowMessage(kMapViewWindow, WM_USER_MAPNEWFIX); });
    EXPECT_EQ(answer.wait_for(50ms), std::future_status::timeout);
    // The waiting Send returns empty although its message was never handled.
    SetProgramStopping(true);
    ASSERT_EQ(answer.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(answer.get().has_value());

    // Stopping: a worker's Send does not even queue.
    auto late = std::async(std::launch::async,
                           [] { return SendWindowMessage(kMapViewWindow, WM_USER_MAPNEWFIX); });
    EXPECT_FALSE(late.get().has_value());
    ProcessEventsFor(20ms);  // the abandoned first Send is still delivered
    EXPECT_EQ(received_.size(), 1u);
}

}  // namespace
}  // namespace platform::gui
