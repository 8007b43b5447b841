/*
 * Tests the scroll arithmetic: a unit chosen from the screen's dpi, a content bottom snapped to
 * that unit, a range in whole units over the part the client hides, and scroll, resize and to-top
 * requests that each return how far the contents move in pixels, positive moving them down.
 * ScrollState carries the unit, content bottom, position, maximum, page step and the pixel offset
 * from one call to the next. So each test sets the range with UpdateScrollRange before it scrolls
 * or resizes.
 */
#include "frame/options/scroll_arithmetic.h"

#include <gtest/gtest.h>

namespace frame {
namespace {

TEST(ScrollArithmetic, UnitFollowsTheScreenResolution) {
    struct Case {
        int dpi;
        int unit;
    };
    // The unit grows with the dpi, 5 at 96 and 10 at 192, and never drops below 1, even for a zero
    // dpi.
    for (const Case c : {Case{96, 5}, Case{120, 6}, Case{192, 10}, Case{10, 1}, Case{0, 1}}) {
        EXPECT_EQ(ScrollUnitForDpi(c.dpi), c.unit) << c.dpi;
    }
}

TEST(ScrollArithmetic, ContentBottomIsAMarginBelowTheLastControlOnAWholeUnit) {
    // The last control's bottom plus a margin, rounded up to the next multiple of the unit: 260
    // for unit 5 and 258 for unit 6, while 245 lands exactly on 255.
    EXPECT_EQ(ContentBottom(247, 5), 260);
    EXPECT_EQ(ContentBottom(245, 5), 255);
    EXPECT_EQ(ContentBottom(247, 6), 258);
}

TEST(ScrollArithmetic, RangeCoversTheHiddenPartAndClampsThePosition) {
    ScrollState s{.scrollUnit = 5, .contentBottom = 300, .scrollPos = 50};
    // 300 less 200 leaves 100 pixels hidden, which is 20 steps of 5, so position 50 is pulled back
    // to 20.
    UpdateScrollRange(s, 200);
    EXPECT_EQ(s.scrollMax, 20);
    EXPECT_EQ(s.scrollPos, 20);
    EXPECT_EQ(s.pageStep, 26);  // two thirds of 40 steps

    UpdateScrollRange(s, 198);  // 102 pixels hidden: a partial step counts
    EXPECT_EQ(s.scrollMax, 21);

    UpdateScrollRange(s, 300);  // contents exactly as tall as the client
    EXPECT_EQ(s.scrollMax, 0);
    EXPECT_EQ(s.scrollPos, 0);
    UpdateScrollRange(s, 400);
    EXPECT_EQ(s.scrollMax, 0);
}

TEST(ScrollArithmetic, ScrollRequestsMoveByWholeUnitsWithinTheRange) {
    ScrollState s{.scrollUnit = 5, .contentBottom = 300};
    UpdateScrollRange(s, 200);  // max 20, page 26
    EXPECT_EQ(Scroll(s, ScrollCode::kLineUp), 0);
    EXPECT_EQ(Scroll(s, ScrollCode::kLineDown), -5);
    // From position 1 a page of 26 would reach 27, but the maximum is 20, so the contents move
    // only 19 steps, 95 pixels up.
    EXPECT_EQ(Scroll(s, ScrollCode::kPageDown), -95);  // clamped at the bottom
    EXPECT_EQ(s.scrollPos, 20);
    EXPECT_EQ(s.scrollOffset, -100);
    // From position 20 to 12 is 8 steps back, so the contents move 40 pixels down.
    EXPECT_EQ(Scroll(s, ScrollCode::kThumbTrack, 12), 40);
    EXPECT_EQ(Scroll(s, ScrollCode::kBottom), -40);
    EXPECT_EQ(Scroll(s, ScrollCode::kOther), 0);
    EXPECT_EQ(Scroll(s, ScrollCode::kTop), 100);
    EXPECT_EQ(s.scrollOffset, 0);
}

TEST(ScrollArithmetic, PageStepIsAtLeastOneUnit) {
    ScrollState s{.scrollUnit = 5, .contentBottom = 100};
    // With only 10 client pixels the page is 2 units, and two thirds of that is less than one
    // unit.
    UpdateScrollRange(s, 10);
    EXPECT_EQ(s.pageStep, 1);
    EXPECT_EQ(Scroll(s, ScrollCode::kPageDown), -5);
    s.pageStep = 0;
    EXPECT_EQ(Scroll(s, ScrollCode::kPageDown), -5);
    EXPECT_EQ(Scroll(s, ScrollCode::kPageUp), 5);
}

TEST(ScrollArithmetic, GrowingBelowTheContentsMovesThemDownButNotPastTheTop) {
    ScrollState s{.scrollUnit = 5, .contentBottom = 300};
    UpdateScrollRange(s, 200);
    Scroll(s, ScrollCode::kBottom);  // offset -100
    // The hidden part shrinks to 60 pixels, so the maximum and the position drop to 12, and the
    // contents move 8 steps down.
    EXPECT_EQ(Resize(s, 240), 40);
    EXPECT_EQ(s.scrollOffset, -60);
    EXPECT_EQ(s.scrollPos, 12);
    EXPECT_EQ(Resize(s, 500), 60);
    EXPECT_EQ(s.scrollOffset, 0);
    EXPECT_EQ(s.scrollPos, 0);
    EXPECT_EQ(s.scrollMax, 0);
}

TEST(ScrollArithmetic, ToTopUndoesTheOffset) {
    ScrollState s{.scrollUnit = 6, .contentBottom = 300};
    UpdateScrollRange(s, 100);
    Scroll(s, ScrollCode::kThumbTrack, 7);
    // Thumb position 7 at unit 6 leaves the offset at -42, so going to the top moves the contents
    // 42 pixels down.
    EXPECT_EQ(ScrollToTop(s), 42);
    EXPECT_EQ(s.scrollPos, 0);
    EXPECT_EQ(s.scrollOffset, 0);
}

}  // namespace
}  // namespace frame
