// Task statistics: one leg's estimate against hand-computed values, the
// texts of a single pass (time to target with and without climb, finish
// time, speed, arrival past midnight), the repeating worker before the
// start, a timed point that is gone, a speed that keeps its value when no
// time is left, stop semantics and ownership, and starting and stopping
// while other threads read and steer the worker.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>

#include "core/settings_values.h"
#include "glide/glide_context.h"
#include "glide/glide_state.h"
#include "glide/polar.h"
#include "glide/settings_values.h"
#include "gps/nav_fix.h"
#include "nav/current_position.h"
#include "nav/task_model.h"
#include "nav/task_state.h"
#include "nav/task_statistics.h"
#include "platform/critical_section.h"
#include "testing/units.h"
#include "testing/wait_until.h"
#include "texts/display_texts.h"

namespace nav {
namespace {

using test_support::kRadiansPerDegree;

using namespace std::chrono_literals;

// Still air at sea level, not circling. Kept for the whole run: the
// installed link still holds it after a test.
gps::NavBoard& StillAir() {
    static gps::NavBoard board;
    return board;
}

// The MacCready value in use the runs read; kept for the whole run too.
glide::GlideState& StatsGlide() {
    static glide::GlideState glide;
    return glide;
}

// The board above, the wind not allowed for, and the texts the runs write.
const TaskStatsSources& Sources() {
    static texts::DisplayTexts texts;
    static const core::SharedValue<core::NavigationSettings> navigation;
    // A pattern altitude of 1000 ft.
    static const core::SharedValue<glide::GlideSettings> glideSettings;
    static const core::SharedValue<core::UnitSettings> units;
    static const TaskStatsSources sources{StillAir(),   texts,         navigation,
                                          StatsGlide(), glideSettings, units};
    return sources;
}

texts::DisplayTexts& StatsTexts() {
    return Sources().texts;
}

std::array<std::wstring, 4> StatisticsTexts() {
    const platform::CriticalSectionLock lock(StatsTexts().DisplayTextLock);
    return {StatsTexts().TaskStatText[0].Get(), StatsTexts().TaskStatText[1].Get(),
            StatsTexts().TaskStatText[2].Get(), StatsTexts().TaskStatText[3].Get()};
}

void SetTexts(std::wstring_view text) {
    const platform::CriticalSectionLock lock(StatsTexts().DisplayTextLock);
    for (texts::DisplayText& t : StatsTexts().TaskStatText)
        t.Set(text);
}

platform::SystemTime TenPastEleven() {
    platform::SystemTime time;
    time.hour = 23;
    time.minute = 10;
    return time;
}

// Start, two turnpoints and the finish along the equator, 0.45 degrees
// apart, each leg taken as 50 km; the polar 4 - 0.12 v + 0.0012 v^2 at
// MacCready 2 flies 70.71 kt with 1.5147 kt sink, no wind.
class TaskStatisticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StatsGlide().polar.Change([](glide::PolarSettings& settings) {
            settings.inUse.a = 4.0F;
            settings.inUse.b = -0.12F;
            settings.inUse.c = 0.0012F;
            settings.inUse.valid = true;
            settings.inUse.usePolar = true;
        });
        StatsGlide().macCready = 2.0F;

        for (int i = 0; i < 4; ++i) {
            auto point = std::make_unique<CTaskPoint>(core::WaypointRecord(0.0, -0.45 * i, true));
            point->role = i == 0 ? kRoleStart : i == 3 ? kRoleFinish : kRoleOrdinary;
            point->pointKind = i == 1 || i == 2 ? kKindTurnpoint : kKindControlPoint;
            point->legDistance = i < 3 ? 50.0F : 0.0F;
            point->legCourse = 90.0;
            task.AddPoint(std::move(point));
        }
        for (int i = 0; i < 4; ++i) {
            if (i > 0) Point(i).previous = &Point(i - 1);
            if (i < 3) Point(i).next = &Point(i + 1);
        }
        tasks_.current = &task;
        tasks_.startPoint = &Point(0);
        tasks_.targetPoint = &Point(1);
        tasks_.finishPoint = &Point(3);
        // 0.25 degrees east of the start, 22.26 km short of the first turnpoint.
        PlaceGlider(-0.25 * kRadiansPerDegree);
        tasks_.localClock = &TenPastEleven;
        SetTexts(L"-");
    }

    void TearDown() override {
        EXPECT_TRUE(StopTaskStatsThreadsAndWait(StatsTexts(), tasks_, 10000));
        tasks_.current = nullptr;
        tasks_.startPoint = nullptr;
        tasks_.targetPoint = nullptr;
        tasks_.finishPoint = nullptr;
        tasks_.localClock = nullptr;
    }

    CTaskPoint& Point(int index) { return *task.points[static_cast<std::size_t>(index)]; }

    // The glider at (0, lonWest) on the board, with `altitude` (feet) when
    // given.
    static void PlaceGlider(double lonWest, std::optional<float> altitude = std::nullopt) {
        StillAir().Reset();
        StillAir().Change([&](gps::NavSnapshot& next) {
            next.lonRad = lonWest;
            if (altitude) {
                next.gpsAltitude = *altitude;
                next.gpsAltitudeValid = 1;
            }
        });
    }
    static core::WaypointRecord Here() { return gps::PositionOf(*StillAir().Current()); }

    CTask task;
    // After the task, so that its workers end before the task goes.
    TaskState tasks_;
    const TaskStatsSources& sources_ = Sources();
    const gps::NavBoard& board_ = sources_.board;
};

TEST_F(TaskStatisticsTest, OneLegAgainstHandComputedValues) {
    const glide::GlideContext context =
        glide::CurrentGlideContext(sources_.glide, sources_.glideSettings.Get(), *board_.Current());
    LegEstimate sums;
    AddLegEstimate(tasks_, Point(1), nullptr, context, Here(), false, sums);
    EXPECT_FLOAT_EQ(sums.distance, 50.0F);
    EXPECT_NEAR(sums.time, 0.38181, 1e-4);     // 50 / 1.852 / 70.71
    EXPECT_NEAR(sums.altitude, 3513.96, 0.1);  // 50 x 1.5147 / 70.71 x 3280.8
    EXPECT_TRUE(sums.flyable);

    // The leg into the timed point starts at the current position.
    LegEstimate fromHere;
    AddLegEstimate(tasks_, Point(0), &Point(1), context, Here(), false, fromHere);
    EXPECT_NEAR(fromHere.distance, 22.264, 1e-3);

    // Never below the point's own altitude plus the safety altitude.
    Point(2).altitude = 9000.0F;
    LegEstimate high;
    AddLegEstimate(tasks_, Point(2), nullptr, context, Here(), false, high);
    EXPECT_FLOAT_EQ(high.altitude, 10000.0F);

    // Nothing once the task is finished.
    tasks_.targetPoint = nullptr;
    LegEstimate none;
    AddLegEstimate(tasks_, Point(1), nullptr, context, Here(), false, none);
    EXPECT_EQ(none.distance, 0.0F);
}

TEST_F(TaskStatisticsTest, SinglePassWritesTimesSpeedAndArrivalPastMidnight) {
    TaskStatsHolder holder;
    EXPECT_EQ(StartTaskStatsThread(tasks_, holder, true, true, &Point(1), sources_),
              kTaskStatsWorkerFrees);
    EXPECT_EQ(holder, nullptr);
    // 22.26 km to the first turnpoint, then 100 km; 9593 ft needed, climbed
    // at 2 kt from the safety altitude: 1.650 h in all, 23:10 + 1:39.
    EXPECT_EQ(StatisticsTexts(),
              (std::array<std::wstring, 4>{L"v40.0", L"0h10", L"1h39", L"e0:49"}));
    EXPECT_NEAR(tasks_.neededAltitude, 9592.6, 0.5);
    EXPECT_NEAR(tasks_.neededTime, 1.6497, 1e-3);

    // At 1000 ft the climb still missing for the first leg counts too.
    PlaceGlider(-0.25 * kRadiansPerDegree, 1000.0F);
    StartTaskStatsThread(tasks_, holder, false, true, &Point(1), sources_);
    EXPECT_EQ(StatisticsTexts()[1], L"0h18");
}

TEST_F(TaskStatisticsTest, BeforeTheStartOnlyASinglePassShowsNumbers) {
    StartTaskStatsThread(tasks_, tasks_.statsControl, true, false, nullptr,
                         sources_);  // from the start
    EXPECT_TRUE(test_support::WaitUntil([] { return StatisticsTexts()[3] == L"e??:??"; }));
    EXPECT_EQ(StatisticsTexts(),
              (std::array<std::wstring, 4>{L"v??.?", L"?h??", L"?h??", L"e??:??"}));
    StopTaskStatsThread(StatsTexts(), tasks_.statsControl, true);

    TaskStatsHolder holder;
    StartTaskStatsThread(tasks_, holder, false, true, nullptr, sources_);
    // Three legs, 11542 ft climbed from the start's safety altitude.
    EXPECT_EQ(StatisticsTexts()[0], L"v40.0");
    EXPECT_EQ(StatisticsTexts()[2], L"2h01");
}

TEST_F(TaskStatisticsTest, WithoutATimedPointTheTimesReadZero) {
    tasks_.startPoint = nullptr;
    TaskStatsHolder holder;
    EXPECT_EQ(StartTaskStatsThread(tasks_, holder, false, true, nullptr, sources_),
              kTaskStatsWorkerFrees);
    EXPECT_EQ(StatisticsTexts()[1], L"0h00");
    EXPECT_EQ(StatisticsTexts()[2], L"0h00");
    EXPECT_EQ(tasks_.neededTime, 0.0F);
}

TEST_F(TaskStatisticsTest, NoTimeLeftKeepsThePreviousSpeed) {
    // At the finish, timed on it, nothing left to fly or climb.
    PlaceGlider(-1.35 * kRadiansPerDegree);
    SetTexts(L"v12.3");
    TaskStatsHolder holder;
    StartTaskStatsThread(tasks_, holder, false, true, &Point(3), sources_);
    EXPECT_EQ(tasks_.neededTime, 0.0F);
    EXPECT_EQ(StatisticsTexts()[0], L"v12.3");
    EXPECT_EQ(StatisticsTexts()[2], L"0h00");
}

TEST_F(TaskStatisticsTest, StopsOwnOnlyTheirBlock) {
    TaskStatsHolder holder;
    ASSERT_EQ(StartTaskStatsThread(tasks_, holder, true, false, &Point(1), sources_), 1);
    const TaskStatsHolder first = holder;

    // Without waiting: the holder is free at once, the worker lets go itself.
    StopTaskStatsThread(StatsTexts(), holder, false);
    EXPECT_EQ(holder, nullptr);
    ASSERT_EQ(StartTaskStatsThread(tasks_, holder, true, false, &Point(1), sources_), 1);
    const TaskStatsHolder second = holder;
    ASSERT_TRUE(test_support::WaitUntil([&first] { return first->done.load(); }));
    EXPECT_EQ(first->exitCode, kTaskStatsWorkerFrees);
    EXPECT_EQ(holder, second);  // the finished worker left the new block alone

    // Waiting: the stopper takes the block over.
    StopTaskStatsThread(StatsTexts(), holder, true);
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(second->done);
    EXPECT_EQ(second->exitCode, kTaskStatsStopperFrees);
}

TEST_F(TaskStatisticsTest, AWorkerEndingByItselfClearsOnlyItsOwnHolder) {
    InstallTaskStatistics(tasks_, sources_);
    const auto link = tasks_.StatisticsLink();
    link->Start(&Point(1));
    const TaskStatsHolder running = [this] {
        const platform::CriticalSectionLock lock(StatsTexts().DisplayTextLock);
        return tasks_.statsControl;
    }();
    ASSERT_NE(running, nullptr);
    {
        const platform::CriticalSectionLock lock(StatsTexts().DisplayTextLock);
        EXPECT_EQ(link->TimedPoint(), &Point(1));
        link->SetTimedPoint(nullptr);  // the task is finished
    }
    ASSERT_TRUE(test_support::WaitUntil([&running] { return running->done.load(); }));
    const platform::CriticalSectionLock lock(StatsTexts().DisplayTextLock);
    EXPECT_EQ(tasks_.statsControl, nullptr);
    EXPECT_EQ(StatsTexts().TaskStatText[1].Get(), L"0h00");
}

TEST_F(TaskStatisticsTest, AWaitingStopUnderTheTaskLockStillEnds) {
    StartTaskStatsThread(tasks_, tasks_.statsControl, true, false, &Point(1), sources_);
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    StopTaskStatsThread(StatsTexts(), tasks_.statsControl, true);
    EXPECT_EQ(tasks_.statsControl, nullptr);
}

TEST_F(TaskStatisticsTest, StartsAndStopsWhileOthersReadAndSteer) {
    InstallTaskStatistics(tasks_, sources_);
    std::atomic<bool> done{false};
    std::thread reader([&done, this] {
        for (int i = 0; !done; ++i) {
            static_cast<void>(StatisticsTexts());
            static_cast<void>(tasks_.neededTime.load());
            const platform::CriticalSectionLock lock(StatsTexts().DisplayTextLock);
            const auto link = tasks_.StatisticsLink();
            if (link->TimedPoint() != nullptr) link->SetTimedPoint(&Point(1 + i % 2));
        }
    });
    std::thread viewer([&done, this] {
        while (!done) {
            TaskStatsHolder holder;
            StartTaskStatsThread(tasks_, holder, false, true, &Point(2), sources_);
        }
    });
    const auto link = tasks_.StatisticsLink();
    for (int round = 0; round < 40; ++round) {
        link->Start(&Point(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 4));
        link->Stop(round % 2 == 0);
    }
    done = true;
    reader.join();
    viewer.join();

    // A run started afterwards still writes the texts of its timed point and
    // ends on a waiting stop; every run of the rounds ends within the
    // shut-down limit (TearDown).
    SetTexts(L"-");
    link->Start(&Point(1));
    EXPECT_TRUE(test_support::WaitUntil([] { return StatisticsTexts()[1] == L"0h10"; }, 10s));
    link->Stop(true);
    const platform::CriticalSectionLock lock(StatsTexts().DisplayTextLock);
    EXPECT_EQ(tasks_.statsControl, nullptr);
}

}  // namespace
}  // namespace nav
