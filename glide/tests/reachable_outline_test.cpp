// The reachable-outline worker: the ready and lost messages, restart, the
// fixed point count, drawing, and a prompt stop.
#include "glide/reachable_outline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "glide/tests/glide_test_support.h"
#include "mapdata/grid_elevation_model.h"
#include "platform/settings_store.h"
#include "platform/ui_post.h"

namespace glide {
namespace {

using namespace std::chrono_literals;
using testing::kDegree;

constexpr const char* kMaps = "Options\\Maps";

class ReachableOutlineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store_.WriteInt(kMaps, "ShowReachableOutline", 1);
        state_.polar.Change([](PolarSettings& s) { s.inUse = testing::StandardClassPolar(); });
        // Flat terrain at 200 m around 45.5 N 7.5 E.
        terrain_.Set(std::make_shared<mapdata::GridElevationModel>(
            mapdata::GridExtent{{6.5, 44.5, 8.5, 46.5}, 400, 400},
            std::vector<std::int16_t>(400 * 400, 200)));
    }

    // Installs the fix source and the message target.
    void Connect(CReachableOutline& outline) {
        outline.SetNotifyWindow(platform::kMapViewWindow);
        outline.SetFixSource([this] {
            return std::optional<OutlineFix>(
                OutlineFix{45.5 * kDegree, -7.5 * kDegree, altitude_.load(), true, {}});
        });
    }

    // The lParams of the outline messages so far.
    std::vector<std::intptr_t> Messages() const {
        std::vector<std::intptr_t> found;
        for (const auto& record : posts_->Records()) {
            if (record.message == platform::WM_APP_REACH_READY &&
                record.window == platform::kMapViewWindow) {
                found.push_back(record.lParam);
            }
        }
        return found;
    }

    bool WaitForMessages(std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (Messages().size() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    platform::ScopedRecordingUiPost posts_;
    std::atomic<float> altitude_{4000.0F};
    core::SharedValue<ReachableOutlineSettings> settings_;
    core::SharedValue<GlideSettings> glide_;
    GlideState state_;
    core::SharedValue<core::NavigationSettings> navigation_;
    core::ElevationModelSlot terrain_;  // flat terrain unless a test empties it
    platform::SettingsStore store_{""};
};

TEST_F(ReachableOutlineTest, ReadyThenLostOnceThenReadyAgain) {
    CReachableOutline outline(settings_, glide_, navigation_, state_, terrain_, store_);
    Connect(outline);
    outline.StartThread();
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_EQ(Messages(), (std::vector<std::intptr_t>{1}));
    const auto polygon = outline.Polygon();
    ASSERT_EQ(polygon.size(), 49U);  // 48 directions, closed
    EXPECT_EQ(polygon.front().latitude, polygon.back().latitude);

    // Too low to glide anywhere: the outline goes, and is reported lost once
    // however often the worker retries.
    altitude_ = 1000.0F;
    outline.Restart();
    ASSERT_TRUE(WaitForMessages(2));
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(Messages(), (std::vector<std::intptr_t>{1, 2}));
    EXPECT_TRUE(outline.Polygon().empty());

    altitude_ = 4000.0F;
    outline.Restart();
    ASSERT_TRUE(WaitForMessages(3));
    EXPECT_EQ(Messages(), (std::vector<std::intptr_t>{1, 2, 1}));
    EXPECT_TRUE(outline.StopThread(10));
}

TEST_F(ReachableOutlineTest, PointCountIsFixedForTheOutlinesLife) {
    settings_.Set({.numberPointsOnOutline = 60});
    CReachableOutline outline(settings_, glide_, navigation_, state_, terrain_, store_);
    // The options page changes the setting.
    settings_.Update([](ReachableOutlineSettings& s) { s.numberPointsOnOutline = 240; });
    Connect(outline);
    outline.StartThread();
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_EQ(outline.PointCount(), 60);
    EXPECT_EQ(outline.Polygon().size(), 61U);
}

TEST_F(ReachableOutlineTest, OptionsAreReadWithTheirBounds) {
    auto& store = store_;
    store.WriteInt(kMaps, "ReachableUseDefaultMC", 0);
    store.WriteInt(kMaps, "ReachableDefaultMC", 2500);
    store.WriteInt(kMaps, "numberPointsOnOutline", 10);
    const ReachableOutlineSettings read = ReadReachableOutlineSettings(store);
    EXPECT_EQ(read.numberPointsOnOutline, 48);
    EXPECT_EQ(read.useDefaultMc, 0);
    EXPECT_FLOAT_EQ(read.defaultMc, 2.5F);
    store.WriteInt(kMaps, "numberPointsOnOutline", 100000);
    settings_.Set(ReadReachableOutlineSettings(store));
    CReachableOutline many(settings_, glide_, navigation_, state_, terrain_, store_);
    EXPECT_EQ(many.PointCount(), 48);
    EXPECT_TRUE(many.Shown());
}

TEST_F(ReachableOutlineTest, NoTerrainLosesTheOutline) {
    terrain_.Set(nullptr);
    CReachableOutline outline(settings_, glide_, navigation_, state_, terrain_, store_);
    Connect(outline);
    outline.StartThread();
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_EQ(Messages(), (std::vector<std::intptr_t>{2}));
}

TEST_F(ReachableOutlineTest, HiddenOutlineWaitsAndDrawsBlack) {
    store_.WriteInt(kMaps, "ShowReachableOutline", 0);
    CReachableOutline outline(settings_, glide_, navigation_, state_, terrain_, store_);
    outline.CreateBitmap(200, 200);
    Connect(outline);
    // A projector that spreads the outline over the image.
    outline.SetProjector([](const OutlinePoint& p) {
        return std::optional<std::pair<double, double>>(
            {100.0 + (-p.lonWest / kDegree - 7.5) * 200.0,
             100.0 - (p.latitude / kDegree - 45.5) * 280.0});
    });
    outline.StartThread();
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Messages().empty());

    outline.SetShown(true);
    ASSERT_TRUE(WaitForMessages(1));
    const auto lit = [&outline] {
        int count = 0;
        outline.ReadBitmap([&count](const platform::Image& image) {
            for (int y = 0; y < image.Height(); ++y) {
                for (int x = 0; x < image.Width(); ++x)
                    count += image.Pixel(x, y) != 0xFF000000U;
            }
        });
        return count;
    };
    outline.Draw(false);
    EXPECT_GT(lit(), 100);
    outline.Draw(true);
    EXPECT_EQ(lit(), 0);
}

// The ids of this process's threads now. A runtime's own helper (a
// sanitizer's background thread) may start with the process's first new
// thread: one is started and joined first, so that the helper is counted
// here and not as the worker's.
std::set<std::string> ThreadIds() {
    std::thread([] {}).join();
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(task.path().filename());
    return ids;
}

// How often the threads started after `before` was taken went to sleep
// (their voluntary context switches): each wake-up of a worker ends in
// one. The test's own thread and the runtime's (a sanitizer's background
// thread) are left out.
std::uint64_t NewThreadsSleeps(const std::set<std::string>& before) {
    std::uint64_t sleeps = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (before.contains(task.path().filename())) continue;
        std::ifstream status(task.path() / "status");
        constexpr std::string_view kKey = "voluntary_ctxt_switches:";
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with(kKey)) sleeps += std::stoull(line.substr(kKey.size()));
        }
    }
    return sleeps;
}

// The worker's wake-ups over `length` once it has settled; `before` holds
// the threads there were before the worker started.
std::uint64_t WakeUpsAfter(std::chrono::milliseconds length, const std::set<std::string>& before) {
    std::this_thread::sleep_for(300ms);
    const std::uint64_t first = NewThreadsSleeps(before);
    std::this_thread::sleep_for(length);
    return NewThreadsSleeps(before) - first;
}

TEST_F(ReachableOutlineTest, WorkerSleepsWhileThereIsNothingToDo) {
    struct Case {
        const char* what;
        bool shown;
        bool haveFix;
        float altitude;
    };
    const Case cases[] = {
        {"hidden, restarted by the first fix", false, true, 4000.0F},
        {"shown, no fix yet", true, false, 4000.0F},
        {"shown, too low to glide anywhere", true, true, 1000.0F},
        {"shown, outline computed", true, true, 4000.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReachableOutline outline(settings_, glide_, navigation_, state_, terrain_, store_);
        outline.SetShown(c.shown);
        altitude_ = c.altitude;
        std::atomic<bool> haveFix{c.haveFix};
        outline.SetFixSource([&haveFix, this] {
            if (!haveFix) return std::optional<OutlineFix>();
            return std::optional<OutlineFix>(
                OutlineFix{45.5 * kDegree, -7.5 * kDegree, altitude_.load(), true, {}});
        });
        const std::set<std::string> threads = ThreadIds();
        outline.StartThread();
        outline.Restart();
        std::this_thread::sleep_for(1200ms);  // past a failed pass's pause
        // Fixes that change nothing wake it at most once each.
        outline.FixArrived();
        outline.FixArrived();
        EXPECT_LE(WakeUpsAfter(1s, threads), 2U);
        EXPECT_TRUE(outline.StopThread(10));
    }
}

TEST_F(ReachableOutlineTest, NextFixEndsTheWaitForAFix) {
    CReachableOutline outline(settings_, glide_, navigation_, state_, terrain_, store_);
    std::atomic<bool> haveFix{false};
    outline.SetNotifyWindow(platform::kMapViewWindow);
    outline.SetFixSource([&haveFix] {
        if (!haveFix) return std::optional<OutlineFix>();
        return std::optional<OutlineFix>(OutlineFix{45.5 * kDegree, -7.5 * kDegree, 4000.0F, true, {}});
    });
    outline.StartThread();
    std::this_thread::sleep_for(200ms);
    haveFix = true;
    EXPECT_TRUE(Messages().empty());
    outline.FixArrived();
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_EQ(Messages(), (std::vector<std::intptr_t>{1}));
}

TEST_F(ReachableOutlineTest, HidingEndsTheRecomputeWait) {
    CReachableOutline outline(settings_, glide_, navigation_, state_, terrain_, store_);
    Connect(outline);
    const std::set<std::string> threads = ThreadIds();
    outline.StartThread();
    ASSERT_TRUE(WaitForMessages(1));
    outline.SetShown(false);
    // Hidden, it sleeps until shown again, then computes at once.
    EXPECT_LE(WakeUpsAfter(500ms, threads), 1U);
    outline.SetShown(true);
    ASSERT_TRUE(WaitForMessages(2));
    EXPECT_EQ(Messages(), (std::vector<std::intptr_t>{1, 1}));
}

TEST_F(ReachableOutlineTest, StopsPromptlyInTheMiddleOfAPass) {
    CReachableOutline outline(settings_, glide_, navigation_, state_, terrain_, store_);
    Connect(outline);
    outline.StartThread();
    std::this_thread::sleep_for(50ms);  // some points into the first pass
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(outline.StopThread(10));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    // Stopping again, and destroying, are harmless.
    EXPECT_TRUE(outline.StopThread(10));
}

}  // namespace
}  // namespace glide
