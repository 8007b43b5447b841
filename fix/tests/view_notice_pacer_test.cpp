#include "fix/view_notice_pacer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace fix {
namespace {

using Ms = ViewNoticePacer::Ms;

ViewNotice Notice(bool mapFix, std::optional<float> course = {}, bool repaintPage = false) {
    ViewNotice notice;
    notice.mapFix = mapFix;
    notice.straightCourse = course;
    notice.repaintPage = repaintPage;
    return notice;
}

// Passes at the given times through a pacer whose held notice is given
// when the thread's wait for it ends, as the fix thread's loop does: the
// times notices were given, and for each pass when it was first told.
struct Given {
    std::vector<Ms> at;
    std::vector<Ms> toldAt;
};

Given Fly(const std::vector<Ms>& passes, Ms intervalMs) {
    ViewNoticePacer pacer(intervalMs);
    Given given;
    std::vector<Ms> waiting;
    const auto give = [&](Ms now) {
        given.at.push_back(now);
        for (std::size_t i = 0; i < waiting.size(); ++i)
            given.toldAt.push_back(now);
        waiting.clear();
    };
    const auto takeDueUntil = [&](Ms until) {
        while (const auto wait = pacer.DueIn(given.at.empty() ? until : given.at.back())) {
            const Ms due = (given.at.empty() ? until : given.at.back()) + *wait;
            if (due > until) return;
            ASSERT_TRUE(pacer.TakeDue(due));
            give(due);
        }
    };
    for (const Ms pass : passes) {
        takeDueUntil(pass);
        waiting.push_back(pass);
        if (pacer.Offer(Notice(true), pass)) give(pass);
    }
    takeDueUntil(passes.back() + 10 * intervalMs);
    return given;
}

TEST(ViewNoticePacer, FixesFasterThanTheIntervalAreToldAtItsPaceAndNoneIsLost) {
    std::vector<Ms> tenHz;
    for (Ms t = 0; t < 5000; t += 100)
        tenHz.push_back(t);
    const Given given = Fly(tenHz, 500);
    // At once, then once an interval; the last fix is told when its
    // interval has passed.
    EXPECT_EQ(given.at.front(), 0);
    EXPECT_LE(given.at.size(), 5000 / 500 + 2);
    for (std::size_t i = 1; i < given.at.size(); ++i)
        EXPECT_GE(given.at[i] - given.at[i - 1], 500);
    ASSERT_EQ(given.toldAt.size(), tenHz.size());
    for (std::size_t i = 0; i < tenHz.size(); ++i)
        EXPECT_LE(given.toldAt[i] - tenHz[i], 500) << "fix at " << tenHz[i];
    EXPECT_EQ(given.toldAt.back(), 5000);
}

TEST(ViewNoticePacer, SlowFixesAndNoIntervalAreToldAtOnce) {
    const std::vector<Ms> oneHz{0, 1000, 2000, 3000};
    EXPECT_EQ(Fly(oneHz, 500).at, oneHz);
    const std::vector<Ms> fast{0, 10, 20, 30};
    EXPECT_EQ(Fly(fast, 0).at, fast);
}

TEST(ViewNoticePacer, HeldNoticesAreMergedWithTheNewestCourse) {
    ViewNoticePacer pacer(500);
    ASSERT_TRUE(pacer.Offer(Notice(true), 0));
    EXPECT_FALSE(pacer.Offer(Notice(true, 1.0F), 100));
    EXPECT_FALSE(pacer.Offer(Notice(false, {}, true), 200));
    EXPECT_FALSE(pacer.Offer({}, 300));  // nothing to tell holds nothing new
    EXPECT_EQ(pacer.DueIn(300), 200);
    EXPECT_FALSE(pacer.TakeDue(499));
    const auto due = pacer.TakeDue(500);
    ASSERT_TRUE(due);
    EXPECT_TRUE(due->mapFix);
    EXPECT_EQ(due->straightCourse, 1.0F);
    EXPECT_TRUE(due->repaintPage);
    EXPECT_FALSE(pacer.DueIn(500));
    // A newer course replaces a held one.
    EXPECT_FALSE(pacer.Offer(Notice(false, 1.0F), 600));
    EXPECT_EQ(pacer.Offer(Notice(false, 2.0F), 1000)->straightCourse, 2.0F);
}

}  // namespace
}  // namespace fix
