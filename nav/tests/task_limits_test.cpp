// The task limits and the zones of the task point dialog, without windows.
#include "nav/task_limits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "nav/task_file.h"
#include "nav/task_zones_model.h"
#include "nav/tests/task_test_support.h"
#include "platform/critical_section.h"
#include "platform/settings_store.h"
#include "resources/ids/strings_task_dialogs.h"

namespace nav {
namespace {

using testing::At;
using testing::MakeTask;

// The factor converts knots to the shown unit. Here it is 1.0, so speeds are shown in knots
// unchanged, as 100.5 kt shows as 100.5 further down.
constexpr texts::DisplayUnit kKnots{1.0F, L"kts"};
// Knots times 1.852 give the shown value, for example 300 kt × 1.852 = 555.6 kph. Dividing by the
// factor turns an entered value back into knots.
constexpr texts::DisplayUnit kKmh{1.852F, L"kph"};

class TaskLimitsTest : public ::testing::Test {
  protected:
    // Each test gets a new fixture and so a new store. The first read in a test sees only what
    // that test wrote.
    platform::SettingsStore store_{std::filesystem::path()};
    // Accept publishes here. The tests read it back with Get and compare it with what went into
    // the store.
    core::SharedValue<TaskLimitSettings> limits_;  // the limits in force
};

TEST_F(TaskLimitsTest, AFreshInstallationGivesNoStartWarning) {
    // Nothing has been written yet, so Read yields the default-constructed settings. Their
    // accessors give 1000 kt and 100000 ft as the ceilings for start speed, start altitude and
    // both warnings.
    const TaskLimitSettings stored = TaskLimitSettings::Read(store_);
    EXPECT_EQ(stored, TaskLimitSettings{});
    EXPECT_EQ(stored.MaxStartSpeedKt(), 1000.0F);
    EXPECT_EQ(stored.MaxStartAltitudeFt(), 100000.0F);
    EXPECT_EQ(stored.WarningAltitudeBefore(), 100000.0F);
    EXPECT_EQ(stored.WarningAltitudeOnTask(), 100000.0F);
}

TEST_F(TaskLimitsTest, MetresAreShownRoundedAndStoredAsFeet) {
    // With metres and kph, the defaults are converted for display. 30000 ft × 0.3048 = 9144 m. 200
    // ft is 60.96 m, shown rounded as 61. The ranges are in the shown units too.
    TaskLimitsModel model(TaskLimitSettings{}, /*metres=*/true, kKmh);
    EXPECT_EQ(model.maxStartAltitude, 9144.0F);    // 30000 ft
    EXPECT_EQ(model.marginBefore, 61);             // 200 ft
    EXPECT_FLOAT_EQ(model.maxStartSpeed, 555.6F);  // 300 kt in km/h
    EXPECT_EQ(model.SpeedRange().maximum, 500.0F);
    EXPECT_EQ(model.StartAltitudeRange().maximum, 10000.0F);

    // Worked numbers for this input. 1000 m / 0.3048 = 3280.8 ft, stored as 3281. 150 kph / 1.852
    // = 80.99 kt, which becomes 81.0 kt and is held in tenths as 810.
    model.maxStartAltitude = 1000.0F;
    model.maxStartSpeed = 150.0F;  // 80.99 kt -> 81.0
    // These two switch on the start and before-task limits. The on-task limit stays off, so its
    // warning keeps the 100000 ft ceiling.
    model.startLimits = 1;
    model.beforeLimits = 1;
    // 2000 m gives 6561.6 ft, rounded to 6562. 100 m gives 328 ft. The before-task warning is
    // their difference, 6562 − 328 = 6234 ft.
    model.maxAltBefore = 2000;  // 6561.6 -> 6562 ft
    model.marginBefore = 100;   // 328 ft
    // One call has three effects that must agree: the returned value, what is written to the store
    // and what is published into limits_.
    const TaskLimitSettings stored = model.Accept(store_, limits_);
    EXPECT_EQ(stored.maxAltOnStart, 3281);
    EXPECT_EQ(stored.maxStartSpeed10, 810);
    EXPECT_EQ(TaskLimitSettings::Read(store_), stored);
    const TaskLimitSettings published = limits_.Get();
    EXPECT_EQ(published, stored);
    EXPECT_EQ(published.MaxStartAltitudeFt(), 3281.0F);
    EXPECT_FLOAT_EQ(published.MaxStartSpeedKt(), 81.0F);
    EXPECT_EQ(published.WarningAltitudeBefore(), 6562.0F - 328.0F);
    EXPECT_EQ(published.WarningAltitudeOnTask(), 100000.0F);  // still off
}

TEST_F(TaskLimitsTest, FeetAndKnotsGoThroughUnchanged) {
    TaskLimitSettings stored;
    stored.maxStartSpeed10 = 1005;
    stored.maxAltOnStart = 4500;
    // In feet and knots there is no altitude or speed conversion. ToSettings must give back
    // exactly what was passed in.
    TaskLimitsModel model(stored, false, kKnots);
    EXPECT_FLOAT_EQ(model.maxStartSpeed, 100.5F);
    // The speed range is 300 in knots, where the kph model above had 500.
    EXPECT_EQ(model.SpeedRange().maximum, 300.0F);
    EXPECT_EQ(model.ToSettings(), stored);
}

// --- Zones.

// Start, two turnpoints, finish: 50 km legs from 47 N 8 E.
std::unique_ptr<CTask> SquareTask() {
    // 70.7 km at 45° is about 50·√2, the far corner of a 50 km square. The legs go east, north and
    // west, each about 50 km.
    const core::WaypointRecord a = At(47.0, 8.0, L"Alpha");
    return MakeTask({a, testing::Offset(a, 90.0, 50.0), testing::Offset(a, 45.0, 70.7),
                     testing::Offset(a, 0.0, 50.0)});
}

class TaskZonesTest : public TaskLimitsTest {
  protected:
    // The two turnpoints are renamed so that TurnpointNames can be checked against known names.
    TaskZonesTest() {
        task_->points[1]->name = L"Bravo";
        task_->points[2]->name = L"Charlie";
    }
    // Each test builds a new square task, and the zones models edit it in place.
    std::unique_ptr<CTask> task_ = SquareTask();
    platform::CriticalSection taskLock_;
};

TEST_F(TaskZonesTest, OpeningTakesTheTasksZonesWithDefaultsForMissingSizes) {
    // A start line with no width is opened as 4 km wide. The model shows half of that, 2 km, as
    // the start radius and writes the 4 km back into the task.
    task_->startLineWidth = 0.0F;  // a line without a width: 4 km
    task_->points[3]->hasCylinder = 1;
    task_->points[3]->cylinderRadius = 0.0F;  // a cylinder without a radius: 2 km
    ZoneSettings stored;
    stored.tptHasCylinder = 1;
    stored.tptCylinderRadius = 0.5F;
    // The fourth argument is the factor from km to the shown distance unit. 1.0 shows km.
    TaskZonesModel model(*task_, taskLock_, stored, 1.0F, TaskSettings{});
    EXPECT_EQ(model.startType, kZoneLine);
    EXPECT_FLOAT_EQ(model.startRadius, 2.0F);
    EXPECT_EQ(model.finishType, kZoneCylinder);
    EXPECT_FLOAT_EQ(model.finishRadius, 2.0F);
    EXPECT_EQ(model.TurnpointNames(), (std::vector<std::wstring>{L"Bravo", L"Charlie"}));
    // Turnpoints without a zone get the stored one, the same for all, and
    // the task has it at once.
    EXPECT_EQ(model.sameZoneForAll, 1);
    EXPECT_EQ(task_->points[1]->hasCylinder, 1);
    EXPECT_FLOAT_EQ(task_->points[2]->cylinderRadius, 0.5F);
    EXPECT_FLOAT_EQ(task_->startLineWidth, 4.0F);
}

TEST_F(TaskZonesTest, OkWritesTheZonesIntoTheTaskAndTheSettings) {
    // Accept's result is tested as false on success and compared with a refusal pair on failure,
    // so false means the zones were taken.
    TaskZonesModel model(*task_, taskLock_, ZoneSettings{}, 1.0F, TaskSettings{});
    model.startType = kZoneLine;
    // A line's radius is half its width. 1.5 gives a startLineWidth of 3.0 and a lineHalfWidth of
    // 1.5.
    model.startRadius = 1.5F;
    model.finishType = kZoneCylinder;
    model.finishRadius = 1.0F;
    model.common = TurnpointZone{.hasCylinder = 1,
                                 .hasSector = 1,
                                 .cylinderRadius = 0.5F,
                                 .sectorRadius = 10.0F,
                                 .sectorAngle = 90.0F};
    ASSERT_FALSE(model.Accept(store_));
    const CTaskPoint& start = *task_->points[0];
    EXPECT_FLOAT_EQ(task_->startLineWidth, 3.0F);
    EXPECT_FLOAT_EQ(start.lineHalfWidth, 1.5F);
    EXPECT_EQ(task_->startIsLine, 1);
    EXPECT_EQ(start.role, kRoleStart);
    const CTaskPoint& turn = *task_->points[2];
    EXPECT_EQ(turn.pointKind, kKindTurnpoint);
    EXPECT_EQ(turn.hasSector, 1);
    EXPECT_FLOAT_EQ(turn.sectorRadius, 10.0F);
    EXPECT_EQ(task_->points[3]->role, kRoleFinish);
    EXPECT_EQ(task_->points[3]->hasCylinder, 1);
    EXPECT_EQ(task_->finishIsLine, 0);
    // The legs are recomputed on accept. Three legs of about 50 km make more than 100 km.
    EXPECT_GT(task_->totalDistance, 100.0F);  // legs computed
    // The start radius is written as text with two decimals.
    EXPECT_EQ(store_.GetString("Settings\\Task", "StartRadius", std::string_view()), " 1.50");
    // The default of 9 cannot come from the setting, so reading 1 shows that the value was
    // written.
    EXPECT_EQ(store_.GetInt("Settings\\Task", "FinishIsCylinder", 9), 1U);
}

TEST_F(TaskZonesTest, AStartCountedOnEnteringIsACylinderWithItsRoleBit) {
    // 0.53996 is the km-to-nautical-mile factor. 2.7 nm / 0.53996 = 5.0 km, which is what the task
    // and the store hold.
    TaskZonesModel model(*task_, taskLock_, ZoneSettings{}, 0.53996F,
                         TaskSettings{});  // nautical miles shown
    model.startType = kZoneEnterCylinder;
    model.startRadius = 2.7F;  // 5 km
    model.common.hasCylinder = 1;
    model.common.cylinderRadius = 0.27F;
    ASSERT_FALSE(model.Accept(store_));
    EXPECT_EQ(task_->points[0]->role, kRoleStart | kRoleEnterCylinderBit);
    EXPECT_EQ(task_->points[0]->hasCylinder, 1);
    EXPECT_NEAR(task_->points[0]->cylinderRadius, 5.0F, 0.001F);
    EXPECT_EQ(store_.GetString("Settings\\Task", "StartRadius", std::string_view()), " 5.00");
    // Shown again in the same unit.
    const TaskZonesModel reopened(*task_, taskLock_, ZoneSettings{}, 0.53996F, TaskSettings{});
    EXPECT_EQ(reopened.startType, kZoneEnterCylinder);
    EXPECT_FLOAT_EQ(reopened.startRadius, 2.7F);
}

TEST_F(TaskZonesTest, ARefusedOkChangesNothing) {
    // Each case is one invalid edit together with the refusal pair that Accept must return for it.
    struct Case {
        const char* what;
        void (*edit)(TaskZonesModel&);
        ZoneRefusal refusal;
    };
    const Case cases[] = {
        {"start radius 0", [](TaskZonesModel& m) { m.startRadius = 0.0F; }, {1206, 0}},
        {"finish radius 0", [](TaskZonesModel& m) { m.finishRadius = 0.005F; }, {1209, 0}},
        {"no zone kind",
         [](TaskZonesModel& m) { m.common.hasCylinder = m.common.hasSector = 0; },
         {1218, ids::kIdsZoneError}},
        {"a later turnpoint without a zone",
         [](TaskZonesModel& m) {
             // With separate zones, turnpoint 0 is valid but turnpoint 1 has a sector of radius 0.
             // The refusal must still come and leave both untouched.
             m.sameZoneForAll = 0;
             m.StoreTurnpoint(0, TurnpointZone{.hasCylinder = 1, .cylinderRadius = 1.0F});
             m.StoreTurnpoint(1, TurnpointZone{.hasSector = 1, .sectorRadius = 0.0F});
         },
         {1219, ids::kIdsZoneError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Building a model already writes defaults into its task, so each case starts from a new
        // task.
        task_ = SquareTask();
        TaskZonesModel model(*task_, taskLock_, ZoneSettings{}, 1.0F, TaskSettings{});
        model.common = TurnpointZone{.hasCylinder = 1, .cylinderRadius = 0.5F};
        model.startType = kZoneCylinder;
        c.edit(model);
        // The snapshot is taken after the edit and just before Accept. The comparison therefore
        // sees only what Accept itself changes.
        const std::wstring before = FormatTaskBlock(*task_);
        EXPECT_EQ(model.Accept(store_), c.refusal);
        EXPECT_EQ(FormatTaskBlock(*task_), before);
        // The settings store must not have been written for any refused case.
        EXPECT_FALSE(store_.Get("Settings\\Task", "StartIsCylinder"));
    }
    // A task with no points is refused before any zone is checked; the first half of the pair is
    // 0.
    CTask empty;
    TaskZonesModel model(empty, taskLock_, ZoneSettings{}, 1.0F, TaskSettings{});
    EXPECT_EQ(model.Accept(store_), (ZoneRefusal{0, ids::kIdsEmptyTask}));
}

TEST_F(TaskZonesTest, SameZoneForAllComputesTheSectorDirections) {
    TaskZonesModel model(*task_, taskLock_, ZoneSettings{}, 1.0F, TaskSettings{});
    // Switching to one zone for all recomputes the sector directions, which the model then shows.
    model.SetSameZoneForAll(true);
    // The start's sector lies along the first leg (east), the finish's
    // along the last (west).
    EXPECT_NEAR(model.startDirection, 90.0F, 1.0F);
    EXPECT_NEAR(model.finishDirection, 270.0F, 1.0F);
    // A shown direction is rounded and wraps, so 359.97 shows as 0 rather than 360.
    EXPECT_EQ(ShownDirection(359.97F), 0.0F);
}

}  // namespace
}  // namespace nav
