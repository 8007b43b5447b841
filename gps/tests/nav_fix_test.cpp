// The published snapshot: readers see each fix whole.
#include "gps/nav_fix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace gps {
namespace {

// A reader never mixes the values of two fixes, however the publications
// fall between its reads; a reset brings back the load values.
TEST(NavSnapshotTest, AReaderSeesEveryValueFromOneFix) {
    NavBoard board;
    constexpr int kFixes = 20000;
    std::atomic<bool> done{false};
    std::thread publisher([&done, &board] {
        for (int i = 1; i <= kFixes; ++i) {
            board.Change([i](NavSnapshot& next) {
                next.speedKt = static_cast<float>(i);
                next.trackDeg = i;
                next.fixTimeHours = static_cast<float>(i);
                next.latRad = -i;
            });
        }
        done = true;
    });
    int mixed = 0;
    float last = 0.0F;
    int backwards = 0;
    while (!done.load()) {
        const std::shared_ptr<const NavSnapshot> fix = board.Current();
        if (fix->trackDeg != fix->speedKt || fix->fixTimeHours != fix->speedKt ||
            fix->latRad != -fix->trackDeg)
            ++mixed;
        if (fix->speedKt < last) ++backwards;
        last = fix->speedKt;
    }
    publisher.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(board.Current()->speedKt, static_cast<float>(kFixes));

    board.Reset();
    EXPECT_EQ(board.Current()->speedKt, 0.0F);
    EXPECT_EQ(board.Current()->gpsAltitude, kNoValue);
    EXPECT_EQ(board.Current()->autoQnhCorrection, kNoValue);
}

// The map's timer ages the fix from the age it read; a position published
// after that read (its age 0) is not overwritten by the older age.
TEST(NavBoardTest, ATimerStepNeverUndoesAPositionThatCameMeanwhile) {
    NavBoard board;
    board.SetFixAgeHours(0.01);
    double seen = board.FixAgeHours();
    board.AgeFix(seen, seen + 0.001);
    EXPECT_DOUBLE_EQ(board.FixAgeHours(), 0.011);

    seen = board.FixAgeHours();
    board.SetFixAgeHours(0.0);  // a position is published
    board.AgeFix(seen, seen + 0.001);
    EXPECT_EQ(board.FixAgeHours(), 0.0);

    board.SetFixAgeHours(0.5);
    board.Reset();
    EXPECT_EQ(board.FixAgeHours(), 0.0) << "the load value";
}

}  // namespace
}  // namespace gps
