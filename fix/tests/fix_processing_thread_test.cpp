// The fix-processing thread with a reader and a user interface on threads
// of their own (also run under ThreadSanitizer).
#include "fix/fix_processing_thread.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "fix/tests/fix_test_support.h"
#include "platform/ui_post.h"
#include "testing/wait_until.h"

namespace fix::testing {
namespace {

using namespace std::chrono_literals;
using Record = platform::RecordingUiPostBackend::Record;

// Each test starts from the program-load state that StartFromLoad rebuilds in the shared statics
// (mailbox, board, fresh pipeline). TearDown stops the thread even when an assertion ended the
// test early, so no thread carries over into the next test.
class FixProcessingThreadTest : public ::testing::Test {
  protected:
    fix::testing::FixTestSettings fixSettings_;  // what the fix thread is handed
    FixThread thread_;
    void SetUp() override { StartFromLoad(); }
    void TearDown() override { thread_.Stop(2000); }

    core::SettingsValues coreSettings;
    platform::ScopedRecordingUiPost posts;
};

TEST_F(FixProcessingThreadTest, PublishesEverythingTheReaderCommitsWhileTheUiAsksForRedraws) {
    ASSERT_TRUE(thread_.Start(Mailbox(), Board(), Texts(), Tasks(), Glide(),
                              fixSettings_.Thread(coreSettings), Olc(), Pass()));
    // A second Start while the thread is already running must be refused.
    EXPECT_FALSE(thread_.Start(Mailbox(), Board(), Texts(), Tasks(), Glide(),
                               fixSettings_.Thread(coreSettings), Olc(), Pass()));

    const FlightScript script = MidnightFlight();
    std::atomic<bool> readerDone{false};
    std::thread ui([&readerDone] {
        while (!readerDone.load()) {
            Mailbox().SignalNewGpsData(4);
            std::this_thread::sleep_for(200us);
        }
    });
    std::thread reader([&script, &readerDone] {
        for (const ScriptedFix& fix : script.Fixes()) {
            EXPECT_TRUE(Receive(fix.rmc));
            EXPECT_TRUE(Receive(fix.gga));
            std::this_thread::sleep_for(100us);
        }
        readerDone = true;
    });
    // Join the reader first: the UI loop only ends once the reader sets readerDone after its last
    // pair.
    reader.join();
    ui.join();

    const ScriptedFix& last = script.Fixes().back();
    // The last fix is at second 86310 + 130 = 86440, which is 00:00:40 on the next day, or 24.0111
    // h. The published time must count past 24 h across midnight; the 39.5 s gives half a second
    // of margin.
    ASSERT_TRUE(test_support::WaitUntil(
        [] { return Board().Current()->fixTimeHours >= 24.0F + 39.5F / 3600.0F; }, 5000ms));
    EXPECT_TRUE(test_support::WaitUntil(
        [&last] {
            // GGA sends 500 + 60 = 560.0 m, and the board holds feet: 560 × 3.2808 ≈ 1837.2 ft.
            return std::abs(Board().Current()->gpsAltitude - last.altitudeM * 3.2808) < 0.05;
        },
        5000ms));
    // RMC carries latitude to 1e-5 minute, about 1.7e-7 degrees or 2.9e-9 rad, so 5e-9 covers that
    // rounding.
    EXPECT_NEAR(Board().Current()->latRad, last.latitudeDeg * std::numbers::pi / 180.0, 5e-9);
    // RMC prints the course with one decimal, so it can be off by up to 0.05 degrees.
    EXPECT_NEAR(Board().Current()->trackDeg, last.courseDeg, 0.05);

    EXPECT_TRUE(thread_.Stop(2000));
    EXPECT_FALSE(thread_.Running());

    // The flight goes straight, circles, then goes straight again, so two circling posts to the
    // position view (entering and leaving) are expected. The map commit for the first fix is
    // expected to be sent only once.
    int circlingPosts = 0;
    int firstFixSends = 0;
    for (const Record& r : posts->Records()) {
        if (r.window == platform::kPosViewWindow && r.message == platform::WM_APP_CIRCLING)
            ++circlingPosts;
        if (r.message == platform::WM_USER_MAPFIXCOMMIT) ++firstFixSends;
    }
    EXPECT_EQ(circlingPosts, 2);
    EXPECT_EQ(firstFixSends, 1);
}

TEST_F(FixProcessingThreadTest, AnIdleThreadStopsAtOnce) {
    ASSERT_TRUE(thread_.Start(Mailbox(), Board(), Texts(), Tasks(), Glide(),
                              fixSettings_.Thread(coreSettings), Olc(), Pass()));
    // Giving the thread 10 ms to reach its idle wait lets Stop be timed against a thread that has
    // nothing to do; it must finish well inside its 2000 ms limit.
    std::this_thread::sleep_for(10ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(thread_.Stop(2000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_FALSE(thread_.Running());
    // It can be started again (a port reopened after a replay, say).
    EXPECT_TRUE(thread_.Start(Mailbox(), Board(), Texts(), Tasks(), Glide(),
                              fixSettings_.Thread(coreSettings), Olc(), Pass()));
}

}  // namespace
}  // namespace fix::testing
