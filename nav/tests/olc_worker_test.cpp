// The contest optimiser's worker: trail thinning, results shown once,
// searching again only on a change, the closing point, settings applied to a
// running worker, stop ownership between runs, a stop during a search, the
// figures kept for the settings, and starting and stopping while other
// threads add points and read results.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "gps/nav_fix.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/olc_search.h"
#include "nav/olc_settings.h"
#include "nav/olc_worker.h"
#include "platform/critical_section.h"
#include "platform/settings_store.h"
#include "testing/wait_until.h"

namespace nav {
namespace {

using namespace std::chrono_literals;

constexpr OlcWeights kFourLegs{100, 100, 100, 100, 0, 0, 0, 0};
constexpr double kKmPerRadian = 6371.0;

// A point on the equator `km` east of longitude 0.
core::WaypointRecord East(double km, double northKm = 0.0) {
    return core::WaypointRecord(northKm / kKmPerRadian, -km / kKmPerRadian, false);
}

std::vector<core::WaypointRecord> TrailOf(const OlcControlBlock& block) {
    const platform::CriticalSectionLock lock(block.lock);
    return block.points;
}

class OlcWorkerTest : public ::testing::Test {
  protected:
    void TearDown() override { EXPECT_TRUE(StopOlcThreadsAndWait(olc_, 10000)); }

    // The closing point: the position published on the board.
    core::WaypointRecord Here() const { return gps::PositionOf(*board_.Current()); }
    void MoveTo(double lonWest) {
        board_.Change([lonWest](gps::NavSnapshot& next) { next.lonRad = lonWest; });
    }

    gps::NavBoard board_;
    platform::CriticalSection taskLock_;
    DestinationState destination_{taskLock_};
    core::SharedValue<core::EarthModel> earth_;
    platform::SettingsStore settings_{""};
    OlcState olc_{board_, destination_, earth_, settings_};

    const OlcSettings fourLegs_ = MakeOlcSettings(kFourLegs, false);

    // Starts a worker and waits until it takes points.
    std::shared_ptr<OlcControlBlock> StartRunning() {
        StartOlcThread(olc_, fourLegs_);
        auto block = CurrentOlcControl(olc_);
        EXPECT_NE(block, nullptr);
        EXPECT_TRUE(test_support::WaitUntil([&block] { return !block->notRunning; }));
        return block;
    }

    // Waits for a stored result equal to the search over the block's trail
    // closed at `closing`.
    bool WaitForResult(const OlcControlBlock& block, const core::WaypointRecord& closing,
                       int legs) {
        const auto expected =
            OptimiseOlcDistance(TrailOf(block), closing, core::EarthModel{}, kFourLegs, legs);
        const auto km = static_cast<float>(expected->value / 100.0);
        return test_support::WaitUntil([this, km] {
            const auto result = TakeNewOlcResult(olc_);
            return result && *result == km;
        });
    }
};

TEST_F(OlcWorkerTest, KeepsOnePointPerSpacing) {
    const auto block = StartRunning();
    for (const double km : {0.0, 0.5, 1.1, 1.5, 2.3, 2.4}) {
        const core::WaypointRecord fix = East(km);
        AddOlcPoint(olc_, &fix);
    }
    AddOlcPoint(olc_, nullptr);  // no fix: the next one starts the spacing anew
    const core::WaypointRecord close = East(2.5);
    AddOlcPoint(olc_, &close);

    const auto trail = TrailOf(*block);
    ASSERT_EQ(trail.size(), 4U);
    EXPECT_TRUE(trail[1].IsSamePosition(East(1.1)));
    EXPECT_TRUE(trail[2].IsSamePosition(East(2.3)));
    EXPECT_TRUE(trail[3].IsSamePosition(close));
}

TEST_F(OlcWorkerTest, ShowsEachResultOnceAndSearchesAgainOnlyOnAChange) {
    const auto block = StartRunning();
    {
        // The worker takes the whole trail at once: a search over a part of
        // it could find the same distance (the last point lies on the way
        // back to the closing point) and be taken for the final result.
        const platform::CriticalSectionLock olcLock(olc_.OlcLock);
        const platform::CriticalSectionLock lock(block->lock);
        for (const double km : {0.0, 10.0, 20.0, 15.0, 30.0, 5.0}) {
            const core::WaypointRecord fix = East(km, km == 15.0 ? 8.0 : 0.0);
            AddOlcPoint(olc_, &fix);
        }
    }
    ASSERT_TRUE(WaitForResult(*block, Here(), 4));
    EXPECT_FALSE(TakeNewOlcResult(olc_).has_value());

    // Nothing changes: no search, so no new result.
    const std::uint32_t searches = block->searches;
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(block->searches, searches);
    EXPECT_FALSE(TakeNewOlcResult(olc_).has_value());

    // The closing point moves.
    MoveTo(-40.0 / kKmPerRadian);
    ASSERT_TRUE(WaitForResult(*block, Here(), 4));

    // A new trail point.
    const std::uint32_t before = block->searches;
    const core::WaypointRecord fix = East(50.0);
    AddOlcPoint(olc_, &fix);
    EXPECT_TRUE(test_support::WaitUntil([&] { return block->searches > before; }));
    ASSERT_TRUE(WaitForResult(*block, Here(), 4));
}

TEST_F(OlcWorkerTest, TakesSettingsAndTheDestinationWhileRunning) {
    const auto block = StartRunning();
    for (const double km : {0.0, 10.0, 25.0, 12.0, 40.0}) {
        const core::WaypointRecord fix = East(km);
        AddOlcPoint(olc_, &fix);
    }
    ASSERT_TRUE(WaitForResult(*block, Here(), 4));

    core::WaypointRecord destination = East(100.0);
    {
        const platform::CriticalSectionLock lock(destination_.taskLock);
        destination_.destination = destination;
    }
    destination_.valid = 1;
    ApplyOlcSettings(olc_, MakeOlcSettings({100, 100, 0, 0, 0, 0, 0, 0}, true));
    {
        const platform::CriticalSectionLock lock(block->lock);
        EXPECT_EQ(block->legCount, 2);
        EXPECT_TRUE(block->toDestination);
    }
    const auto expected = OptimiseOlcDistance(TrailOf(*block), destination, core::EarthModel{},
                                              {100, 100, 0, 0, 0, 0, 0, 0}, 2);
    const auto km = static_cast<float>(expected->value / 100.0);
    EXPECT_TRUE(test_support::WaitUntil([this, km] {
        const auto result = TakeNewOlcResult(olc_);
        return result && *result == km;
    }));
}

TEST_F(OlcWorkerTest, ANewStartOwnsItsOwnBlock) {
    StartOlcThread(olc_, fourLegs_);
    std::shared_ptr<OlcControlBlock> first = CurrentOlcControl(olc_);
    StartOlcThread(olc_, fourLegs_);
    const std::shared_ptr<OlcControlBlock> second = CurrentOlcControl(olc_);
    ASSERT_NE(first, second);
    EXPECT_TRUE(first->stop && first->abandon);
    EXPECT_FALSE(second->stop || second->abandon);

    // The first worker ends and lets go of its block; the second runs on.
    ASSERT_TRUE(test_support::WaitUntil([&first] { return first.use_count() == 1; }));
    EXPECT_TRUE(first->notRunning);
    EXPECT_EQ(CurrentOlcControl(olc_), second);
    ASSERT_TRUE(test_support::WaitUntil([&second] { return !second->notRunning; }));
    const core::WaypointRecord fix = East(1.0);
    AddOlcPoint(olc_, &fix);
    EXPECT_EQ(TrailOf(*second).size(), 1U);
    EXPECT_TRUE(TrailOf(*first).empty());
}

TEST_F(OlcWorkerTest, WritesItsFiguresAfterTheFirstSearchAndWhenItEnds) {
    const auto storedPoints = [this] { return settings_.Get("Performance\\OLC", "lastNpts"); };
    const auto block = StartRunning();
    // The first search, over the empty trail, writes at once.
    EXPECT_TRUE(test_support::WaitUntil(
        [&storedPoints] { return storedPoints() == platform::SettingValue(0U); }));

    // Searches over new points within the minute stay in the worker.
    for (const double km : {0.0, 10.0, 20.0}) {
        const std::uint32_t before = block->searches;
        const core::WaypointRecord fix = East(km);
        AddOlcPoint(olc_, &fix);
        ASSERT_TRUE(test_support::WaitUntil([&] { return block->searches > before; }));
    }
    EXPECT_EQ(storedPoints(), platform::SettingValue(0U));

    ASSERT_TRUE(StopOlcThreadsAndWait(olc_, 10000));
    EXPECT_EQ(storedPoints(), platform::SettingValue(3U));
    EXPECT_TRUE(settings_.Get("Performance\\OLC", "lastTime").has_value());
}

TEST_F(OlcWorkerTest, AStopDuringASearchStoresNoResult) {
    // A long first search (3000 points, 8 legs) on a block of the test's own.
    auto block = std::make_shared<OlcControlBlock>();
    block->legCount = 8;
    block->weights = {100, 100, 100, 100, 100, 100, 100, 100};
    for (int i = 0; i < 3000; ++i)
        block->points.push_back(East(0.5 * i, 20.0 * std::sin(i * 0.01)));
    std::thread worker([this, &block] { EXPECT_EQ(OlcThreadProc(block, olc_.sources), 30); });
    ASSERT_TRUE(test_support::WaitUntil([&block] { return !block->notRunning; }));
    block->abandon = true;
    block->stop = true;
    { const platform::CriticalSectionLock lock(block->lock); }
    block->wake.notify_all();
    worker.join();
    EXPECT_FALSE(block->resultValid);
    EXPECT_EQ(block->searches, 0U);
    EXPECT_TRUE(block->notRunning);
    EXPECT_EQ(OlcThreadProc(nullptr, olc_.sources), 31);
}

TEST_F(OlcWorkerTest, StartsAndStopsWhileOthersAddPointsAndReadResults) {
    std::atomic<bool> done{false};
    std::thread adder([this, &done] {
        for (int i = 0; !done; ++i) {
            const core::WaypointRecord fix = East(1.5 * (i % 200));
            AddOlcPoint(olc_, &fix);
            MoveTo(-0.1 * (i % 50) / kKmPerRadian);
        }
    });
    std::thread reader([this, &done] {
        while (!done) {
            static_cast<void>(TakeNewOlcResult(olc_));
            if (const auto block = CurrentOlcControl(olc_))
                static_cast<void>(block->searches.load());
        }
    });
    for (int round = 0; round < 40; ++round) {
        StartOlcThread(olc_, fourLegs_);
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
        if (round % 3 == 0) StopOlcThread(olc_);
    }
    done = true;
    adder.join();
    reader.join();

    // A worker started afterwards still takes points and searches them; every
    // worker of the rounds ends within the shut-down limit (TearDown).
    const auto block = StartRunning();
    {
        const platform::CriticalSectionLock olcLock(olc_.OlcLock);
        const platform::CriticalSectionLock lock(block->lock);
        for (const double km : {0.0, 10.0, 20.0, 15.0, 30.0, 5.0}) {
            const core::WaypointRecord fix = East(km, km == 15.0 ? 8.0 : 0.0);
            AddOlcPoint(olc_, &fix);
        }
    }
    EXPECT_TRUE(WaitForResult(*block, Here(), 4));
}

}  // namespace
}  // namespace nav
