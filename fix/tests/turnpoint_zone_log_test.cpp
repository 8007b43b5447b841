// The turnpoint-zone mark the flight log reads (every fix is logged while
// it is raised): raised in the zone of the task point flown to, a sector or
// a cylinder, and not in the box around the zone that the navigation
// pre-tests with.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/geo_point.h"
#include "fix/tests/nav_texts_support.h"
#include "nav/task_activation.h"
#include "nav/tests/task_test_support.h"

namespace fix::testing {
namespace {

struct ZoneCase {
    const char* what;
    std::function<void(nav::CTaskPoint&)> shape;
    double boxOnlyBearing;  // from the point: in the box, outside the zone
    double boxOnlyKm;
    double insideBearing;
    double insideKm;
};

class TurnpointZoneLogTest : public ::testing::Test {
  protected:
    // Start, Turn 20 km north, Finish at the start; Turn flown to.
    void FlyToTurn(const ZoneCase& zone) {
        const core::WaypointRecord start = nav::testing::At(47.0, 8.0, L"Start");
        turn_ = nav::testing::Offset(start, 0.0, 20.0);
        turn_.name.Assign(L"Turn");
        core::WaypointRecord finish = start;
        finish.name.Assign(L"Finish");
        task_ = nav::testing::MakeTask({start, turn_, finish});
        nav::testing::MakeCylinder(*task_->points[0], nav::kRoleStart, 3.0F);
        zone.shape(*task_->points[1]);
        nav::testing::MakeCylinder(*task_->points[2], nav::kRoleFinish, 1.0F);
        ASSERT_EQ(nav::ActivateTask(Texts(), tasks_, task_.get(), true, nav::TaskSettings{}, kUnits)
                      .active,
                  1);
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        Destination().activeTaskPoint = Turn();
        Destination().destination = Turn()->QueueRecord();
        Destination().valid = 1;
    }
    nav::CTaskPoint* Turn() const { return tasks_.current.load()->points[1].get(); }

    // The fix `km` from Turn on `bearing`; the first fixes only prepare.
    bool LoggedDenselyAt(double bearing, double km, int times = 1) {
        const core::WaypointRecord at = nav::testing::Offset(turn_, bearing, km);
        PublishedFix fix;
        fix.latitude = at.latitude / test_support::kRadiansPerDegree;
        fix.lonEast = -at.longitude / test_support::kRadiansPerDegree;
        FixPassSettings settings;
        settings.units = kUnits;
        settings.task.units = kUnits;
        for (int i = 0; i < times; ++i)
            PublishAndRun(fix, false, settings);
        return Pass().inTurnpointZone.load();
    }
    bool InZoneBox(double bearing, double km) const {
        const core::WaypointRecord at = nav::testing::Offset(turn_, bearing, km);
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        return Turn()->box.ContainsInside(core::FromRadiansWest(at.latitude, at.longitude));
    }

    static constexpr core::UnitSettings kUnits{.dist = 2, .alt = 2, .alt2 = 2};
    NavTextsScope scope_;
    nav::testing::TaskStateScope taskState_{Tasks()};
    nav::TaskState& tasks_ = taskState_.tasks;
    std::unique_ptr<nav::CTask> task_;
    core::WaypointRecord turn_;
};

TEST_F(TurnpointZoneLogTest, EveryFixIsLoggedInTheZoneAndNotInTheBoxAroundIt) {
    const ZoneCase cases[] = {
        {"1 km cylinder",
         [](nav::CTaskPoint& p) { nav::testing::MakeCylinder(p, nav::kRoleOrdinary, 1.0F); }, 0.0,
         1.3, 0.0, 0.5},
        {"3 km 90 degree sector opening north, the glider coming from the south",
         [](nav::CTaskPoint& p) {
             nav::testing::MakeCylinder(p, nav::kRoleOrdinary, 0.0F);
             p.hasCylinder = 0;
             p.hasSector = 1;
             p.sectorRadius = 3.0F;
             p.sectorAngle = 90.0F;
             p.sectorDirection = 0.0F;
         },
         180.0, 1.0, 10.0, 1.5},
    };
    for (const ZoneCase& zone : cases) {
        SCOPED_TRACE(zone.what);
        FlyToTurn(zone);
        EXPECT_FALSE(LoggedDenselyAt(180.0, 8.0, 3));
        ASSERT_TRUE(InZoneBox(zone.boxOnlyBearing, zone.boxOnlyKm));
        EXPECT_FALSE(LoggedDenselyAt(zone.boxOnlyBearing, zone.boxOnlyKm))
            << "in the zone's box, outside the zone";
        EXPECT_TRUE(LoggedDenselyAt(zone.insideBearing, zone.insideKm));
        EXPECT_TRUE(LoggedDenselyAt(zone.insideBearing, zone.insideKm / 2.0));
        EXPECT_FALSE(LoggedDenselyAt(zone.boxOnlyBearing, zone.boxOnlyKm)) << "left the zone";
    }
}

}  // namespace
}  // namespace fix::testing
