// The per-fix pass on its own thread while the UI thread reads the texts,
// changes the destination, sets a wind and resets the queue texts: run
// under ThreadSanitizer, it must be clean.
#include <gtest/gtest.h>

#include <utility>

#include <atomic>
#include <thread>

#include "fix/tests/nav_texts_support.h"
#include "nav/tests/task_test_support.h"

namespace fix::testing {
namespace {

TEST(NavTextsConcurrencyTest, ThePassRunsWhileTheUiReadsAndChangesWhatItUses) {
    NavTextsScope scope;
    nav::testing::TaskStateScope taskState{Tasks()};
    UseStandardClassPolar();
    const core::WaypointRecord a = nav::testing::At(47.05, 8.0, L"A");
    const core::WaypointRecord b = nav::testing::At(47.2, 8.1, L"B");
    nav::GoToWaypoint(Destination(), a);
    Destination().valid = 1;

    std::atomic<bool> stop{false};
    core::SharedValue<core::NavigationSettings> navigation;
    std::thread fixThread([&stop, &navigation] {
        PublishedFix fix{};
        FixPassSettings pass;
        for (int i = 0; i < 400 && !stop.load(); ++i) {
            fix.latitude = 47.0 + (i % 50) * 0.002;
            fix.track = (i * 7) % 360;
            pass.navigation = navigation.Get();
            PublishAndRun(fix, false, pass);
        }
    });
    std::size_t seen = 0;
    for (int i = 0; i < 400; ++i) {
        for (const texts::DisplayText* text : std::as_const(Texts()).All())
            seen += text->Get().size();
        nav::GoToWaypoint(Destination(), i % 2 == 0 ? b : a);
        glide::SetCurrentWind(Glide().wind, {static_cast<float>(i % 20), 1.0, true});
        navigation.Set({.windCorrection = i % 2});
        if (i % 50 == 0) ResetWaypointQueueTexts(Texts(), Destination());
    }
    stop = true;
    fixThread.join();
    EXPECT_GT(seen, 0U);
}

}  // namespace
}  // namespace fix::testing
