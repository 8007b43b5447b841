/*
 * Tests the task model without any windows, on tasks built from waypoint records placed by bearing
 * and distance. They check when a task counts as valid and how ComputeTaskLegs measures legs. The
 * leg checks cover points that are not counted, points already reached, and cylinders subtracted
 * at ends not yet reached. Further tests cover the sector directions, recognising closed FAI
 * triangles and classifying them by size, and how tasks and points are copied. The last tests
 * cover the inside counter's hysteresis and the packing of ordinals.
 */
#include "nav/task_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nav/fai_triangle.h"
#include "task_test_support.h"

namespace nav {
namespace {

using testing::At;
using testing::MakeTask;
using testing::Offset;

// Every task in this file is built around this origin.
const core::WaypointRecord kOrigin = At(45.0, 10.0, L"S");

// How far apart two directions are, in degrees (360 is 0).
double AngleApart(double a, double b) {
    // The remainder lies in −180..180, so the result is the shorter way round. For 350 and 10:
    // remainder(340, 360) = −20, which gives 20.
    return std::fabs(std::remainder(a - b, 360.0));
}

// A task is valid only with at least two points left after removing the extra start and extra
// finish. For example, 3 points with 1 extra gives 2 and is valid, while 3 with 1 + 1 extra gives
// 1 and is not.
TEST(TaskModelTest, ValidityCountsPointsBesidesTheExtraOnes) {
    struct Case {
        int points;
        int extraStart;
        int extraFinish;
        bool valid;
    };
    for (const Case& c : {Case{1, 0, 0, false}, Case{2, 0, 0, true}, Case{2, 1, 0, false},
                          Case{3, 1, 0, true}, Case{3, 1, 1, false}, Case{4, 1, 1, true}}) {
        auto task =
            MakeTask(std::vector<core::WaypointRecord>(static_cast<size_t>(c.points), kOrigin));
        task->extraStart = c.extraStart;
        task->extraFinish = c.extraFinish;
        EXPECT_EQ(task->IsValid(), c.valid) << c.points << " " << c.extraStart << c.extraFinish;
    }
}

// S, A 10 km north and 5 km east of it, B 20 km north of S, F 30 km north.
std::unique_ptr<CTask> TaskWithUncountedPoint() {
    const core::WaypointRecord a = Offset(Offset(kOrigin, 0.0, 10.0), 90.0, 5.0);
    auto task = MakeTask({kOrigin, a, Offset(kOrigin, 0.0, 20.0), Offset(kOrigin, 0.0, 30.0)});
    // Both the flag and the kind bit are set, as a point not counted carries both.
    task->points[1]->notCounted = 1;
    task->points[1]->pointKind = kKindTurnpoint | kKindNotCountedBit;
    return task;
}

TEST(TaskModelTest, LegsBridgeAPointThatIsNotCounted) {
    auto task = TaskWithUncountedPoint();
    // With the first argument false, the leg into a point not counted is bridged. S to B is 20 km,
    // A's own leg holds kUncountedLeg, and B to F is 10 km, making 30 km in total.
    const float total = ComputeTaskLegs(*task, false, true, true);
    EXPECT_NEAR(task->legs[0], 20.0F, 1e-3F);  // S to B, passing over A
    EXPECT_EQ(task->legs[1], kUncountedLeg);
    EXPECT_NEAR(task->legs[2], 10.0F, 1e-3F);
    EXPECT_NEAR(total, 30.0F, 1e-3F);
    EXPECT_EQ(task->totalDistance, total);
    EXPECT_EQ(task->achievedDistance, total);  // stored with storeTotal
    EXPECT_EQ(task->points[1]->notCounted, 1);
    // The last point has no following leg, so its leg distance is 0.
    EXPECT_EQ(task->points[3]->legDistance, 0.0F);

    // With the first argument true, A is counted. S to A and A to B are each √(10² + 5²) ≈ 11.18
    // km, so the total is about 32.4 km, more than 31.
    const float counted = ComputeTaskLegs(*task, true, false, true);
    EXPECT_GT(task->legs[0], 11.0F);  // S to A now
    EXPECT_GT(task->legs[1], 11.0F);
    EXPECT_NEAR(counted, task->legs[0] + task->legs[1] + task->legs[2], 1e-3F);
    EXPECT_GT(counted, total + 1.0F);
}

TEST(TaskModelTest, LegsUseWhereReachedPointsWereReached) {
    auto task = MakeTask({kOrigin, Offset(kOrigin, 0.0, 20.0), Offset(kOrigin, 0.0, 30.0)});
    CTaskPoint& start = *task->points[0];
    CTaskPoint& turn = *task->points[1];
    start.timeReached = 1.0F;
    start.working = Offset(kOrigin, 180.0, 5.0);
    // A point counts at its working record only once its timeReached is set. Until then the target
    // is used.
    turn.working = Offset(turn.target, 0.0, 3.0);  // not reached: its target counts
    ComputeTaskLegs(*task, false, false, false);
    // The start was reached 5 km south and the turnpoint target lies 20 km north, giving a 25 km
    // leg.
    EXPECT_NEAR(task->legs[0], 25.0F, 1e-3F);

    turn.timeReached = 1.5F;  // both reached: both working records
    ComputeTaskLegs(*task, false, false, false);
    // The turnpoint was reached 3 km beyond its target, 23 km north, so the first leg is 5 + 23 =
    // 28 km. The second leg runs from there to the finish at 30 km north, which is 7 km.
    EXPECT_NEAR(task->legs[0], 28.0F, 1e-3F);
    EXPECT_NEAR(task->legs[1], 7.0F, 1e-3F);  // from where it was reached to the finish target
}

TEST(TaskModelTest, CylindersOfUnreachedEndsAreSubtractedDownToZero) {
    auto task = MakeTask({kOrigin, Offset(kOrigin, 90.0, 5.0)});
    testing::MakeCylinder(*task->points[0], kRoleStart, 3.0F);
    testing::MakeCylinder(*task->points[1], kRoleFinish, 4.0F);
    // With the last argument false, no cylinder is subtracted and the result is the plain 5 km.
    EXPECT_NEAR(ComputeTaskLegs(*task, false, false, false), 5.0F, 1e-3F);
    // Subtracting both unreached cylinders gives 5 − 3 − 4 = −2, which is held at 0.
    EXPECT_EQ(ComputeTaskLegs(*task, false, false, true), 0.0F);
    task->points[1]->cylinderRadius = 1.0F;
    // With the finish radius at 1, the result is 5 − 3 − 1 = 1 km.
    EXPECT_NEAR(ComputeTaskLegs(*task, false, false, true), 1.0F, 1e-3F);
    task->points[0]->timeReached = 0.5F;  // a reached start keeps its radius
    // Once the start is reached, its 3 km is no longer subtracted, so only the finish's 1 km comes
    // off: 5 − 1 = 4.
    EXPECT_NEAR(ComputeTaskLegs(*task, false, false, true), 4.0F, 1e-3F);
}

TEST(TaskModelTest, LegsBeyondTheHundredthCountButAreNotStored) {
    // 121 points 1 km apart make 120 one-kilometre legs. The total counts every one, but only
    // legs[99] is read back.
    std::vector<core::WaypointRecord> records;
    for (int i = 0; i < 121; ++i)
        records.push_back(Offset(kOrigin, 0.0, i * 1.0));
    auto task = MakeTask(records);
    EXPECT_NEAR(ComputeTaskLegs(*task, false, false, false), 120.0F, 0.01F);
    EXPECT_NEAR(task->legs[99], 1.0F, 1e-3F);
}

// The first and last points face along their own legs. The turnpoint faces away from both legs,
// bisecting the outside of the turn.
TEST(TaskModelTest, SectorDirectionsBisectTheTurnAwayFromBothLegs) {
    struct Case {
        double first;   // course of the first leg
        double second;  // course of the second leg
        float turn;     // the turnpoint's direction
    };
    for (const Case& c :
         {Case{0.0, 90.0, 315.0F}, Case{0.0, 270.0, 45.0F}, Case{90.0, 0.0, 135.0F}}) {
        const core::WaypointRecord turn = Offset(kOrigin, c.first, 20.0);
        auto task = MakeTask({kOrigin, turn, Offset(turn, c.second, 20.0)});
        ComputeSectorDirections(*task, TaskSettings{});
        EXPECT_LT(AngleApart(task->points[0]->sectorDirection, c.first), 0.2) << c.first;
        EXPECT_LT(AngleApart(task->points[1]->sectorDirection, c.turn), 0.3) << c.second;
        EXPECT_LT(AngleApart(task->points[2]->sectorDirection, c.second), 0.3) << c.second;
    }
}

TEST(TaskModelTest, EndDirectionsFollowTheSettingAtPointsNotCounted) {
    testing::TaskStateScope state;
    // S, X (not counted) east of S, T north of S, F north of T.
    auto task = MakeTask({kOrigin, Offset(kOrigin, 90.0, 10.0), Offset(kOrigin, 0.0, 20.0),
                          Offset(kOrigin, 0.0, 40.0)});
    task->points[1]->notCounted = 1;
    // the start looks at its neighbour X
    ComputeSectorDirections(*task, TaskSettings{.startEndCheckpointDirection = 1});
    EXPECT_LT(AngleApart(task->points[0]->sectorDirection, 90.0), 0.2);
    // the start looks at T, passing over X
    ComputeSectorDirections(*task, TaskSettings{.startEndCheckpointDirection = 0});
    EXPECT_LT(AngleApart(task->points[0]->sectorDirection, 0.0), 0.2);
}

// A closed task at 47N 8E over a triangle of about 100 km legs.
std::vector<core::WaypointRecord> TriangleCorners() {
    const core::WaypointRecord home = At(47.0, 8.0, L"Home");
    // Two corners 100 km out at bearings 60° apart give a triangle with three sides of about 100
    // km.
    const core::WaypointRecord north = Offset(home, 20.0, 100.0);
    const core::WaypointRecord east = Offset(home, 80.0, 100.0);
    return {home, north, east};
}

TEST(TaskModelTest, ClosedFaiTrianglesAreRecognisedWithTheirLinks) {
    const auto c = TriangleCorners();
    // IsFaiTriangle returns 1 for these three corners.
    ASSERT_EQ(IsFaiTriangle(c[0], c[1], c[2]), 1);

    auto four = MakeTask({c[0], c[1], c[2], c[0]});
    // For a closed task, FindTriangleCorners returns the point count, and 0 when no triangle is
    // found. The corners are linked in a ring forward, but the first corner has no previous link.
    ASSERT_EQ(four->FindTriangleCorners(), 4);
    EXPECT_EQ(four->corners[0], four->points[0].get());
    EXPECT_EQ(four->corners[1], four->points[1].get());
    EXPECT_EQ(four->corners[2], four->points[2].get());
    EXPECT_EQ(four->corners[0]->triangleNext, four->corners[1]);
    EXPECT_EQ(four->corners[2]->triangleNext, four->corners[0]);
    EXPECT_EQ(four->corners[0]->trianglePrevious, nullptr);
    EXPECT_EQ(four->corners[2]->trianglePrevious, four->corners[1]);

    // A third turnpoint at home: the corners are it and the two after the start.
    auto five = MakeTask({c[0], c[1], c[2], c[0], c[0]});
    // With a turnpoint at home, the corners are that turnpoint and the first two after the start.
    ASSERT_EQ(five->FindTriangleCorners(), 5);
    EXPECT_EQ(five->corners[0], five->points[3].get());
    EXPECT_EQ(five->corners[1], five->points[1].get());

    // A finish 1 km from home does not close the task.
    auto open = MakeTask({c[0], c[1], c[2], Offset(c[0], 0.0, 1.0)});
    EXPECT_EQ(open->FindTriangleCorners(), 0);
    // A third corner on almost the same bearing as the second gives no triangle, and the corners
    // stay null.
    auto thin = MakeTask({c[0], c[1], Offset(c[0], 20.0, 50.0), c[0]});
    EXPECT_EQ(thin->FindTriangleCorners(), 0);
    EXPECT_EQ(thin->corners[0], nullptr);
}

TEST(TaskModelTest, FaiTriangleBoundsChangeAt750Km) {
    // Below 750 km, a result of 1 means the triangle qualifies and 0 means it does not. The
    // shortest side passes at 28 % of the total and fails at 27 %.
    EXPECT_EQ(ClassifyFaiTriangle(100.0F, 100.0F, 100.0F), 1);
    EXPECT_EQ(ClassifyFaiTriangle(28.0F, 28.0F, 44.0F), 1);
    EXPECT_EQ(ClassifyFaiTriangle(27.0F, 29.0F, 44.0F), 0);
    // At a total of 750 km, sides of 25 % and 45 % give 2. A total of 0.03 km gives 0.
    EXPECT_EQ(ClassifyFaiTriangle(187.5F, 225.0F, 337.5F), 2);  // 25 % and 45 % of 750
    EXPECT_EQ(ClassifyFaiTriangle(0.01F, 0.01F, 0.01F), 0);
}

TEST(TaskModelTest, AssignmentCopiesDeeplyAndRedirectsCorners) {
    const auto c = TriangleCorners();
    // The source gets a leg link, a comment, the triangle flag and a flown distance, to show what
    // assignment does and does not carry over.
    auto source = MakeTask({c[0], c[1], c[2], c[0]}, L"Source");
    source->points[1]->target.attachments.comment = L"note";
    source->points[1]->next = source->points[2].get();
    source->triangle = 1;
    source->distanceFlown = 12.0F;
    ASSERT_EQ(source->FindTriangleCorners(), 4);

    CTask copy;
    copy = *source;
    ASSERT_EQ(copy.points.size(), 4U);
    EXPECT_EQ(copy.name, L"Source");
    // The copy's corners point into the copy's own points, not into the source's.
    EXPECT_EQ(copy.corners[1], copy.points[1].get());
    EXPECT_EQ(copy.points[1]->triangleNext, copy.points[2].get());
    EXPECT_EQ(copy.points[1]->next, nullptr);  // leg links are not copied
    EXPECT_EQ(copy.points[1]->Note(), L"note");
    EXPECT_EQ(copy.triangle, 1);
    EXPECT_EQ(copy.distanceFlown, 12.0F);

    CTask& same = copy;
    // Assigning a task to itself must keep all its points and corners.
    copy = same;
    EXPECT_EQ(copy.points.size(), 4U);
    EXPECT_EQ(copy.corners[1], copy.points[1].get());
}

TEST(TaskModelTest, PointCopyTakesItsValuesButNoLinksOrMarker) {
    CTaskPoint other;
    // The area is shared, not owned: the copy must keep the same address.
    testing::RecordingFaiArea area;
    CTaskPoint source(kOrigin);
    source.sectorRadius = 7.0F;
    source.notCounted = 1;
    source.box = {1.0, 2.0, 3.0, 4.0};
    source.insideCount = 3;
    source.timeReached = 1.5F;
    source.faiArea = &area;
    source.next = source.previous = source.triangleNext = source.trianglePrevious = &other;
    source.touchPoint = std::make_unique<TouchPoint>();
    source.touchPoint->record = At(46.0, 11.0);
    source.touchPoint->marker = std::make_unique<TaskMapElement>();

    const auto expectCopied = [&](const CTaskPoint& copy) {
        EXPECT_EQ(copy.name, L"S");
        EXPECT_EQ(copy.sectorRadius, 7.0F);
        EXPECT_EQ(copy.notCounted, 1);
        EXPECT_EQ(copy.box.west, 1.0);
        EXPECT_EQ(copy.insideCount, 3);
        EXPECT_EQ(copy.timeReached, 1.5F);
        EXPECT_EQ(copy.faiArea, &area);
        for (const CTaskPoint* link :
             {copy.next, copy.previous, copy.triangleNext, copy.trianglePrevious})
            EXPECT_EQ(link, nullptr);
        ASSERT_NE(copy.touchPoint, nullptr);
        // The touch point is a new object holding the same record, but without the source's
        // marker.
        EXPECT_NE(copy.touchPoint, source.touchPoint);
        EXPECT_EQ(copy.touchPoint->record.latitude, source.touchPoint->record.latitude);
        EXPECT_EQ(copy.touchPoint->marker, nullptr);
    };
    expectCopied(CTaskPoint(source));
    CTaskPoint assigned;
    // The target already owns a touch point, which assignment replaces.
    assigned.touchPoint = std::make_unique<TouchPoint>();
    assigned = source;
    expectCopied(assigned);

    // Only the zone's shape: not the box, the counter or the position.
    CTaskPoint shaped(At(50.0, 5.0, L"T"));
    shaped.insideCount = -1;
    // TakeZoneShape takes only the zone fields and the not-counted flag. The box, counter,
    // position and name stay the point's own.
    shaped.TakeZoneShape(source);
    EXPECT_EQ(shaped.sectorRadius, 7.0F);
    EXPECT_EQ(shaped.notCounted, 1);
    EXPECT_EQ(shaped.insideCount, -1);
    EXPECT_NE(shaped.box.west, 1.0);
    EXPECT_EQ(shaped.name, L"T");
}

TEST(TaskModelTest, InsideCounterDecidesAfterItsHysteresis) {
    CTaskPoint point(kOrigin);
    // The box runs from 40° to 46° north. A fix at 43° north lies inside it and one at 60° north
    // lies outside.
    point.box = {0.0, 40.0, 17.0, 46.0};
    const core::WaypointRecord inside = At(43.0, 10.0);
    const core::WaypointRecord outside = At(60.0, 10.0);
    std::vector<int> results;
    for (int i = 0; i < 5; ++i)
        results.push_back(point.UpdateInsideCount(inside));
    for (int i = 0; i < 5; ++i)
        results.push_back(point.UpdateInsideCount(outside));
    // The counter needs four fixes in a row to decide. The fourth reports 2 for entered and the
    // fifth 1 for still inside. Leaving mirrors this with −2 and then −1.
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 2, 1, 0, 0, 0, -2, -1}));
}

TEST(TaskModelTest, OrdinalsHoldNumberAndSlot) {
    CTaskPoint point;
    point.ordinal = MakeOrdinal(kExtraFinishNumber);
    // The ordinal holds the point number, here −2 for the extra finish. No queue slot is set at
    // first.
    EXPECT_EQ(OrdinalNumber(point.ordinal), -2);
    EXPECT_EQ(point.QueueSlot(), kNoQueueSlot);
    point.SetQueueSlot(7);
    // Setting the slot leaves the number unchanged in the same ordinal.
    EXPECT_EQ(OrdinalNumber(point.ordinal), -2);
    EXPECT_EQ(point.QueueSlot(), 7);
}

}  // namespace
}  // namespace nav
