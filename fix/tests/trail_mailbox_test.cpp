/*
 * Checks TrailMailbox as a handoff buffer. Take returns every added point once, in order, and
 * afterwards returns nothing. When more than kLimit points are added without a Take, the oldest
 * are dropped, so adding kLimit + 10 keeps x from 10 to kLimit + 9.
 */
#include "fix/trail_mailbox.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace fix {
namespace {

TEST(TrailMailbox, GivesEveryPositionOnceInOrderAndKeepsTheNewestWhenNotTaken) {
    TrailMailbox trail;
    for (int i = 0; i < 3; ++i)
        trail.Add({static_cast<double>(i), 0.0, 0.0, i});
    const TrailPoints taken = trail.Take();
    ASSERT_EQ(taken.size(), 3U);
    EXPECT_EQ(taken[2].colourIndex, 2);
    EXPECT_TRUE(trail.Take().empty());
    for (std::size_t i = 0; i < TrailMailbox::kLimit + 10; ++i)
        trail.Add({static_cast<double>(i), 0.0, 0.0, 0});
    const TrailPoints kept = trail.Take();
    ASSERT_EQ(kept.size(), TrailMailbox::kLimit);
    EXPECT_EQ(kept.front().x, 10.0);
    EXPECT_EQ(kept.back().x, static_cast<double>(TrailMailbox::kLimit + 9));
}

}  // namespace
}  // namespace fix
