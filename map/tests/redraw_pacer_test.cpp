#include "map/redraw_pacer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace map {
namespace {

using Ms = RedrawPacer::Ms;

// Fixes at the given times through a pacer whose one-shot timer fires when
// it is due, as the window's does; the times the drawings were made.
struct Drawings {
    std::vector<Ms> at;
    // For each fix, when the first drawing at or after it was made.
    std::vector<Ms> shownAt;
};

Drawings Fly(const std::vector<Ms>& fixes, Ms intervalMs = 250) {
    RedrawPacer pacer(intervalMs);
    Drawings drawings;
    std::optional<Ms> timer;
    std::vector<Ms> waiting;  // fixes not drawn yet
    const auto draw = [&](Ms now) {
        drawings.at.push_back(now);
        for (std::size_t i = 0; i < waiting.size(); ++i)
            drawings.shownAt.push_back(now);
        waiting.clear();
    };
    for (const Ms fix : fixes) {
        while (timer && *timer <= fix) {
            const Ms due = *timer;
            timer.reset();
            pacer.Drawn(due);
            draw(due);
        }
        waiting.push_back(fix);
        const RedrawPacer::Step step = pacer.Ask(fix);
        EXPECT_FALSE(step.drawNow && step.waitMs);
        if (step.waitMs) {
            if (timer) {
                EXPECT_EQ(*timer, fix + *step.waitMs) << "one drawing due at a time";
            }
            timer = fix + *step.waitMs;
        }
        if (step.drawNow) draw(fix);
    }
    if (timer) {
        pacer.Drawn(*timer);
        draw(*timer);
    }
    EXPECT_FALSE(pacer.Waiting());
    return drawings;
}

TEST(RedrawPacer, AFixASecondIsDrawnAtOnce) {
    const Drawings d = Fly({0, 1000, 2000, 3000});
    EXPECT_EQ(d.at, (std::vector<Ms>{0, 1000, 2000, 3000}));
    // After a pause, the first fix of a burst too.
    EXPECT_EQ(Fly({0, 100, 5000}).at.at(2), 5000);
}

TEST(RedrawPacer, FastFixesAreDrawnTogetherAndNoneWaitsLongerThanAnInterval) {
    for (const Ms period : {20, 100, 200}) {
        SCOPED_TRACE(period);
        std::vector<Ms> fixes;
        for (Ms t = 0; t <= 10000; t += period)
            fixes.push_back(t);
        const Drawings d = Fly(fixes);
        // At most about four drawings a second, each an interval after the
        // last, less the moment a drawing due that soon is made early (or
        // made together with it).
        std::vector<Ms> frames;
        for (const Ms at : d.at) {
            if (frames.empty() || at - frames.back() > RedrawPacer::kJoinMs) frames.push_back(at);
        }
        EXPECT_LE(frames.size(), 10000 / (250 - RedrawPacer::kJoinMs) + 2);
        for (std::size_t i = 1; i < frames.size(); ++i)
            EXPECT_GE(frames[i] - frames[i - 1], 250 - RedrawPacer::kJoinMs);
        // The latest fix is always shown within an interval, the last one too.
        ASSERT_EQ(d.shownAt.size(), fixes.size());
        for (std::size_t i = 0; i < fixes.size(); ++i)
            EXPECT_LE(d.shownAt[i] - fixes[i], 250);
        EXPECT_GE(d.at.back(), fixes.back());
    }
}

TEST(RedrawPacer, ChangesJoinTheDrawingJustMadeOrTheOneThatIsDue) {
    RedrawPacer pacer(250);
    EXPECT_TRUE(pacer.Ask(1000).drawNow);
    // The same fix's other changes, the position page's among them.
    EXPECT_TRUE(pacer.Ask(1000 + RedrawPacer::kJoinMs).drawNow);
    EXPECT_EQ(pacer.Ask(1100).waitMs, 150);
    EXPECT_EQ(pacer.Ask(1200).waitMs, 50);  // the same moment, for each window
    pacer.Drawn(1250);
    EXPECT_FALSE(pacer.Waiting());
    // A paced drawing is not joined: it showed the latest state.
    EXPECT_EQ(pacer.Ask(1260).waitMs, 240);
    pacer.Drawn(1500);
    EXPECT_EQ(pacer.Ask(1550).waitMs, 200);
    pacer.Drawn(1750);
    // A clock that went back counts as a long pause.
    EXPECT_TRUE(pacer.Ask(400).drawNow);
}

// The page's deferred drawings wait for the map's timer: it is started for
// them, and when it fires each waiting window is called once, the ones
// gone by then not at all.
TEST(RedrawPacer, WindowsSharingThePacerWaitForItsOneTimer) {
    RedrawPacer pacer(250);
    std::vector<Ms> starts;
    pacer.ShareTimer([&starts](Ms wait) { starts.push_back(wait); });
    int pageCalls = 0;
    int goneCalls = 0;
    const auto page = std::make_shared<const RedrawPacer::DueHandler>([&] { ++pageCalls; });
    auto gone = std::make_shared<const RedrawPacer::DueHandler>([&] { ++goneCalls; });
    ASSERT_TRUE(pacer.Ask(1000).drawNow);
    const RedrawPacer::Step step = pacer.Ask(1100);
    ASSERT_EQ(step.waitMs, 150);
    pacer.WaitFor(*step.waitMs, page);
    pacer.WaitFor(*pacer.Ask(1120).waitMs, page);
    pacer.WaitFor(130, gone);
    gone.reset();
    EXPECT_EQ(starts, (std::vector<Ms>{150, 130, 130}));
    pacer.TimerFired(1250);
    EXPECT_FALSE(pacer.Waiting());
    EXPECT_EQ(pageCalls, 1);
    EXPECT_EQ(goneCalls, 0);
    pacer.TimerFired(1500);  // nobody waits any more
    EXPECT_EQ(pageCalls, 1);
}

// Fixes given an interval apart reach the windows a few milliseconds early
// or late, and the aircraft asks in between: each drawing is made at once,
// with no wake-up of the timer, and the page waiting for it is drawn too.
TEST(RedrawPacer, ADrawingDueWithinTheJoiningTimeIsMadeAtOnce) {
    RedrawPacer pacer(500);
    std::vector<Ms> starts;
    std::vector<Ms> fired;
    int pageCalls = 0;
    pacer.ShareTimer([&starts](Ms wait) { starts.push_back(wait); },
                     [&](Ms now) {
                         fired.push_back(now);
                         pacer.TimerFired(now);
                     });
    const auto page = std::make_shared<const RedrawPacer::DueHandler>([&] { ++pageCalls; });
    ASSERT_TRUE(pacer.Ask(1000).drawNow);
    EXPECT_TRUE(pacer.Ask(1493).drawNow);  // 7 ms early, nothing waits
    // The aircraft's change waits; the page's too; the next notice comes
    // 9 ms before their drawing is due.
    ASSERT_EQ(pacer.Ask(1800).waitMs, 193);
    pacer.WaitFor(*pacer.Ask(1810).waitMs, page);
    const RedrawPacer::Step next = pacer.Ask(1984);
    EXPECT_TRUE(next.drawNow);
    EXPECT_FALSE(next.waitMs);
    EXPECT_EQ(fired, (std::vector<Ms>{1984}));
    EXPECT_EQ(pageCalls, 1);
    EXPECT_FALSE(pacer.Waiting());
    // The same fix's other changes join it; one further off waits.
    EXPECT_TRUE(pacer.Ask(1990).drawNow);
    EXPECT_EQ(pacer.Ask(2100).waitMs, 384);
    EXPECT_EQ(fired.size(), 1U);
    EXPECT_EQ(starts, (std::vector<Ms>{183}));  // the page's wait alone
}

}  // namespace
}  // namespace map
