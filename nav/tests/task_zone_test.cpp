/*
 * Tests the task-point zone functions: IsFixInTaskPointZone for cylinders, sectors, start and
 * finish lines and FAI areas, ZoneShapesOf for which zones yield drawable shapes, and
 * InsideCountBox for the box grown around a zone. Every fix is placed by course and kilometres
 * from one centre at 45 N 10 E, so each expectation follows a walk of fixes through one point's
 * zone. The expected states are the raw values the function returns. IsFixInTaskPointZone keeps
 * the last one in the zone slot it is given, so a walk's results hold for its fixes in the order
 * listed.
 */
#include "nav/task_zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "task_test_support.h"

namespace nav {
namespace {

using testing::At;
using testing::Offset;

// At stores the east longitude negated, so this centre is west-positive like every record; Offset
// measures all fixes from it.
const core::WaypointRecord kCentre = At(45.0, 10.0, L"P");

// The states of a sequence of fixes `km` from the point on `bearing`.
struct Fix {
    double bearing;
    // Kilometres from kCentre; Offset divides by 1.852 to get the nautical miles the geodesic call
    // takes.
    double km;
};
// `finish`: the flown task's finish.
std::vector<int> States(CTaskPoint& point, const std::vector<Fix>& fixes,
                        const CTaskPoint* finish = nullptr) {
    std::vector<int> states;
    for (const Fix& f : fixes) {
        const core::WaypointRecord fix = Offset(kCentre, f.bearing, f.km);
        // No distance is asked for and the navigation slot is always used, so each call updates
        // point.zoneState[kZoneSlotNavigation] before the next fix is tested.
        states.push_back(IsFixInTaskPointZone(&point, nullptr, kZoneSlotNavigation, &fix, finish));
    }
    return states;
}

TEST(TaskZoneTest, CylinderCountsInsideOrOutsideForAnEntryStart) {
    CTaskPoint point(kCentre);
    testing::MakeCylinder(point, kRoleOrdinary, 1.0F);
    EXPECT_EQ(States(point, {{0, 2.0}, {0, 0.5}, {90, 0.9}, {90, 1.1}}),
              (std::vector<int>{2, 13, 4, 11}));
    // The slot holds the state of the last fix, 1.1 km east; the queue slot, never passed, stays
    // at its initial value.
    EXPECT_EQ(point.zoneState[kZoneSlotNavigation], 11);
    EXPECT_EQ(point.zoneState[kZoneSlotQueue], kZoneInitial);

    CTaskPoint start(kCentre);
    testing::MakeCylinder(start, kRoleStart | kRoleEnterCylinderBit, 1.0F);
    // The same two states come from the distances in reverse order, so for this entry start the
    // outside fix plays the part the inside fix plays for the turnpoint.
    EXPECT_EQ(States(start, {{0, 0.5}, {0, 2.0}}), (std::vector<int>{2, 13}));

    float distance = 0.0F;
    const core::WaypointRecord fix = Offset(kCentre, 0.0, 3.0);
    IsFixInTaskPointZone(&point, &distance, kZoneSlotMap, &fix, nullptr);
    // A fix 3 km north of a 1 km cylinder reports about 3 km, the distance to the centre rather
    // than the 2 km to the edge.
    EXPECT_NEAR(distance, 3.0F, 0.02F);
}

TEST(TaskZoneTest, SectorHasAnOpeningAnInnerRadiusAndMayBeUnlimited) {
    CTaskPoint point(kCentre);
    point.hasSector = 1;
    point.sectorDirection = 0.0F;
    point.sectorAngle = 90.0F;
    point.sectorRadius = 10.0F;
    point.sectorInnerRadius = 1.0F;
    // A 90 degree opening on direction 0 spans 315 to 45, so courses 30 and 320 fall in it and 50
    // does not; 0.5 km is inside the 1 km inner radius and 12 km beyond the 10 km radius.
    EXPECT_EQ(States(point, {{30, 5.0}, {50, 5.0}, {0, 0.5}, {0, 12.0}, {320, 9.0}}),
              (std::vector<int>{4, 11, 2, 2, 13}));
    point.sectorRadius = 0.0F;  // unlimited
    EXPECT_EQ(States(point, {{10, 100.0}}), (std::vector<int>{4}));

    CTaskPoint start(kCentre);  // a start sector opens behind its direction
    start.role = kRoleStart;
    start.hasSector = 1;
    start.sectorDirection = 0.0F;
    start.sectorAngle = 90.0F;
    start.sectorRadius = 10.0F;
    EXPECT_EQ(States(start, {{180, 5.0}, {0, 5.0}}), (std::vector<int>{4, 11}));
}

TEST(TaskZoneTest, StartLineGivesTheStartOnCrossingToTheCourseSide) {
    CTaskPoint start(kCentre);
    testing::MakeStartLine(start, 2.0F, 0.0F);  // first leg due north
    // Behind the line, across it within the half-width, around its end.
    EXPECT_EQ(States(start, {{180, 0.5}, {10, 0.5}}), (std::vector<int>{20, 2 + 9}));
    EXPECT_EQ(States(start, {{200, 0.5}, {270, 3.0}, {340, 0.5}}),
              (std::vector<int>{20 + 9, 2, 2}));

    // Set field by field instead of with MakeStartLine, so this finish keeps its default kind and
    // sector mode and has no cylinder.
    CTaskPoint finish(kCentre);
    finish.role = kRoleFinish;
    finish.lineHalfWidth = 1.0F;
    finish.sectorDirection = 0.0F;  // last leg due north: beyond is north
    EXPECT_EQ(States(finish, {{180, 0.5}, {0, 0.5}}), (std::vector<int>{2, 29}));
}

// Classifies every fix as 1 for any triangle; its reset and outline calls do nothing.
class AcceptingArea final : public FaiAreaElement {
  public:
    void Reset() override {}
    void BuildOutline(const core::WaypointRecord&, const core::WaypointRecord&,
                      const core::WaypointRecord&) override {}
    int ClassifyTriangleWith(const core::WaypointRecord&) override { return 1; }
};

TEST(TaskZoneTest, TheFaiAreaCountsAsTheZoneExceptAtTheFinish) {
    AcceptingArea area;
    CTaskPoint corner(kCentre);
    corner.faiArea = &area;
    // The point has no cylinder or sector, so the result 50 km out comes from the area alone.
    EXPECT_EQ(States(corner, {{0, 50.0}}), (std::vector<int>{4}));

    CTaskPoint finish(kCentre);
    testing::MakeCylinder(finish, kRoleFinish, 1.0F);
    finish.faiArea = &area;
    // The finish is passed as the flown finish; the results are the plain cylinder's outside and
    // inside states with 128 added, so the area does not stand in for the finish zone.
    EXPECT_EQ(States(finish, {{0, 50.0}, {0, 0.2}}, &finish),
              (std::vector<int>{2 | 128, 13 | 128}));
}

TEST(TaskZoneTest, OnlyDrawableZonesGetShapes) {
    CTaskPoint extra(kCentre);  // role and kind 0
    extra.hasCylinder = 1;
    // A cylinder alone is not enough: a point with role and kind 0 gets no shapes.
    EXPECT_TRUE(ZoneShapesOf(extra).shapes.empty());

    CTaskPoint turn(kCentre);
    testing::MakeCylinder(turn, kRoleOrdinary, 0.0F);
    EXPECT_TRUE(ZoneShapesOf(turn).shapes.empty());
    turn.hasSector = 1;
    turn.sectorDirection = 90.0F;
    turn.sectorRadius = 0.0F;  // unlimited: 5 km edges only
    const ZoneDrawing unlimited = ZoneShapesOf(turn);
    ASSERT_EQ(unlimited.shapes.size(), 1U);
    EXPECT_EQ(unlimited.shapes[0].kind, ZoneShapeKind::kPolyline);
    turn.sectorRadius = 10.0F;
    turn.cylinderRadius = 0.5F;
    EXPECT_EQ(ZoneShapesOf(turn).shapes.size(), 3U);  // circle, arc, edges
    turn.sectorMode = -1;
    // Sector mode -1 removes every shape, even with both radii set.
    EXPECT_TRUE(ZoneShapesOf(turn).shapes.empty());

    CTaskPoint start(kCentre);
    testing::MakeStartLine(start, 2.0F, -1.0F);  // a line needs its direction
    EXPECT_TRUE(ZoneShapesOf(start).shapes.empty());
    start.sectorDirection = 0.0F;
    const ZoneDrawing line = ZoneShapesOf(start);
    ASSERT_EQ(line.shapes.size(), 1U);
    // The line spans twice the 2 km half-width: 4 / 6371 is 0.000628 radians of arc, and dividing
    // by cos 45 degrees gives 0.000888 radians, about 0.0509 degrees, of longitude.
    EXPECT_NEAR(line.bounds.Width() * testing::kRadPerDeg,
                4.0 / 6371.0 / std::cos(45.0 * testing::kRadPerDeg), 1e-5);
}

TEST(TaskZoneTest, InsideBoxIsSquareAndAtLeastTheMargin) {
    // 1.3 km as radians of arc, 0.000204, which is about 0.0117 degrees.
    const double margin = 1.3 / 6371.0;
    const double marginDeg = margin / testing::kRadPerDeg;
    const core::GeoBox tiny{5.7280, 45.0010, 5.7340, 45.0016};
    const core::GeoBox grown = InsideCountBox(tiny, margin);
    // The tiny box is 0.0006 degrees tall and about 0.0042 degrees wide on the ground, so even 1.5
    // times its size falls short of the margin on each side of its 45.0013 centre line, and the
    // margin sets the extent.
    EXPECT_GE(grown.north - 45.0013, marginDeg * 0.99);
    EXPECT_GE(45.0013 - grown.south, marginDeg * 0.99);

    const double cosLat = std::cos(45.0 * testing::kRadPerDeg);
    const core::GeoBox wide{0.0, 44.5, 1.0 / cosLat, 45.5};
    // This box is 1 degree on the ground each way, so the result is 1.5 degrees per ground side
    // about the same centre, far beyond the 0.0117 degree margin.
    const core::GeoBox box = InsideCountBox(wide, margin);
    EXPECT_NEAR(box.Height(), 1.5, 1e-9);  // the 1 degree side on the ground, times 1.5
    EXPECT_NEAR(box.Width() * cosLat, 1.5, 1e-9);
    EXPECT_NEAR((box.west + box.east) / 2.0, 0.5 / cosLat, 1e-9);
}

}  // namespace
}  // namespace nav
