/*
 * Checks that ComputeZoneTouchPoint finds the point on a zone's boundary that makes the path from
 * the previous point to the next the longest. The check compares it with a brute-force search over
 * random cylinders and sectors drawn from a fixed seed. It also checks which turnpoints
 * PrepareTouchPoint accepts and which previous position it uses. Finally it checks that activating
 * a task stores a touch point with a map marker on each qualifying turnpoint.
 */
#include "nav/optimised_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "task_test_support.h"

namespace nav {
namespace {

using testing::At;
using testing::Offset;

double PathKm(const core::WaypointRecord& a, const core::WaypointRecord& p,
              const core::WaypointRecord& b) {
    // The path length is the sum of the two ellipsoid legs, in km.
    return EllipsoidLegBetween(a, p).km + EllipsoidLegBetween(p, b).km;
}

// The longest path from a through a point of the boundary (circle, or the
// sector's arc and edges) to b, searched point by point.
double BruteForce(const TouchGeometry& g) {
    double best = -1.0;
    const auto consider = [&](const core::WaypointRecord& p) {
        best = std::max(best, PathKm(g.previous, p, g.next));
    };
    // The radii are held in nautical miles and the angles in radians. They are turned into km and
    // degrees to use Offset.
    const double radiusKm = g.radius * 1.852;
    const double opening = g.opening * 180.0 / std::numbers::pi;
    const double direction = g.direction * 180.0 / std::numbers::pi;
    // 7200 steps of 0.05° cover the full circle. A sector keeps only the bearings within half its
    // opening of its direction.
    for (int i = 0; i < 7200; ++i) {
        const double bearing = i * 0.05;
        const double off = std::fabs(std::remainder(bearing - direction, 360.0));
        if (!g.sector || off <= opening / 2.0) consider(Offset(g.centre, bearing, radiusKm));
    }
    if (g.sector) {
        // A sector's two straight edges are sampled in 2000 steps from the inner to the outer
        // radius, because the best point may lie on an edge.
        for (int i = 0; i <= 2000; ++i) {
            const double km =
                g.innerRadius * 1.852 + (radiusKm - g.innerRadius * 1.852) * i / 2000.0;
            consider(Offset(g.centre, direction + opening / 2.0, km));
            consider(Offset(g.centre, direction - opening / 2.0, km));
        }
    }
    return best;
}

TouchGeometry Geometry(std::mt19937& random, bool sector) {
    std::uniform_real_distribution<double> bearing(0.0, 360.0);
    std::uniform_real_distribution<double> far(5.0, 150.0);
    std::uniform_real_distribution<double> radius(0.5, 25.0);
    TouchGeometry g;
    g.centre = At(46.0, 9.0);
    // One draw after another: the order a call's arguments are worked out in
    // is the compiler's, and with it the geometries would be.
    const auto around = [&] {
        const double km = far(random);
        return Offset(g.centre, bearing(random), km);
    };
    g.previous = around();
    g.next = around();
    // The radius is drawn as 0.5 to 25 km and stored in nautical miles.
    g.radius = radius(random) / 1.852;
    if (sector) {
        g.sector = true;
        g.opening = std::uniform_real_distribution<double>(0.3, 3.0)(random);
        g.direction = bearing(random) * std::numbers::pi / 180.0;
        // The inner radius is either 0 or a third of the outer radius.
        g.innerRadius = std::uniform_int_distribution<int>(0, 1)(random) * g.radius / 3.0;
    }
    return g;
}

TEST(TaskOptimisedPathTest, TouchPointIsTheLongestPathThroughTheZone) {
    // The fixed seed makes every run draw the same 120 geometries. Odd rounds are sectors and even
    // rounds are cylinders.
    std::mt19937 random(20240611);
    for (int round = 0; round < 120; ++round) {
        const bool sector = round % 2 == 1;
        const TouchGeometry g = Geometry(random, sector);
        const auto touch = ComputeZoneTouchPoint(g);
        ASSERT_TRUE(touch.has_value());
        const double best = BruteForce(g);
        const double km = PathKm(g.previous, *touch, g.next);
        // The search stops within 0.2 nm of arc of the best point (or where
        // the path barely changes), which costs at most some tens of metres
        // of path; the other stationary points are kilometres shorter.
        EXPECT_NEAR(km, best, 0.05) << "round " << round;
    }
}

TEST(TaskOptimisedPathTest, OnlyTurnpointsWithASectorModeAndOneZoneTakeOne) {
    auto task = testing::MakeTask({At(46.0, 9.0), At(46.3, 9.0), At(46.3, 9.4)});
    CTaskPoint& p = *task->points[1];
    p.previous = task->points[0].get();
    p.next = task->points[2].get();
    // Here a cylinder alone with both neighbours linked is accepted.
    testing::MakeCylinder(p, kRoleOrdinary, 10.0F, 1);
    EXPECT_TRUE(PrepareTouchPoint(p).has_value());
    // The turnpoint is refused with sectorMode 0, then with a sector added, and then with no next
    // point.
    p.sectorMode = 0;
    EXPECT_FALSE(PrepareTouchPoint(p).has_value());
    p.sectorMode = 1;
    p.hasSector = 1;
    EXPECT_FALSE(PrepareTouchPoint(p).has_value());
    // StoreTouchPoint also returns false for a point that cannot be prepared.
    EXPECT_FALSE(StoreTouchPoint(p, p.target));
    p.hasSector = 0;
    p.next = nullptr;
    EXPECT_FALSE(PrepareTouchPoint(p).has_value());
}

TEST(TaskOptimisedPathTest, AMarkedPreviousPointCountsWhereItWasReached) {
    auto task = testing::MakeTask({At(46.0, 9.0), At(46.3, 9.0), At(46.3, 9.4)});
    CTaskPoint& previous = *task->points[0];
    CTaskPoint& p = *task->points[1];
    p.previous = &previous;
    p.next = task->points[2].get();
    testing::MakeCylinder(p, kRoleOrdinary, 10.0F, 1);
    previous.working = At(45.9, 8.8);
    // While the previous point is unmarked, its target is used even though a working record
    // exists.
    EXPECT_TRUE(PrepareTouchPoint(p)->previous.IsSamePosition(previous.target));
    previous.working.flags |= kMarkedFlag;
    // Once the previous point is marked, the path starts where it was reached.
    EXPECT_TRUE(PrepareTouchPoint(p)->previous.IsSamePosition(previous.working));
}

TEST(TaskOptimisedPathTest, PathIsStoredAndMarkedAlongTheTask) {
    testing::TaskStateScope state;
    TaskState& tasks = state.tasks;
    auto hook = std::make_shared<testing::RecordingTaskMapHook>();
    tasks.mapHook.Set(hook);
    auto task = testing::MakeTask({At(46.0, 9.0), At(46.3, 9.0), At(46.3, 9.4), At(46.0, 9.4)});
    testing::MakeStartLine(*task->points[0], 2.0F, 0.0F);
    testing::MakeCylinder(*task->points[1], kRoleOrdinary, 10.0F, 1);
    testing::MakeCylinder(*task->points[2], kRoleOrdinary, 10.0F, 1);
    testing::MakeCylinder(*task->points[3], kRoleFinish, 1.0F);
    texts::DisplayTexts texts;
    // Activation stores the touch points. The hook set above receives their map markers.
    ASSERT_EQ(ActivateTask(texts, tasks, task.get(), false, TaskSettings{}, {}).active, 1);
    const CTask& current = *tasks.current.load();
    for (int i : {1, 2}) {
        const CTaskPoint& p = *current.points[static_cast<std::size_t>(i)];
        ASSERT_NE(p.touchPoint, nullptr);
        // Each touch point lies on its 10 km cylinder.
        EXPECT_NEAR(EllipsoidLegBetween(p.target, p.touchPoint->record).km, 10.0F, 0.01F);
        EXPECT_NE(p.touchPoint->marker, nullptr);
    }
    // The start and the finish get no touch point.
    EXPECT_EQ(current.points[0]->touchPoint, nullptr);
    EXPECT_EQ(current.points[3]->touchPoint, nullptr);
    // The area turnpoints push the path outward: longer than through the centres.
    const CTaskPoint& a = *current.points[1];
    const CTaskPoint& b = *current.points[2];
    EXPECT_GT(PathKm(current.points[0]->target, a.touchPoint->record, b.touchPoint->record),
              PathKm(current.points[0]->target, a.target, b.target) + 10.0);
}

}  // namespace
}  // namespace nav
