// Circles and arcs: outlines, bounds, the inside test and the distance.
#include "mapdata/map_circle_element.h"
#include "testing/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace mapdata {
namespace {

using test_support::kRadiansPerDegree;


// Builds a filled circle (fillStyle 1) so that the inside and distance tests treat it as a zone.
// Longitude is given in degrees west and converted to radians before ToUnitVector.
CMapCircleElement CircleAt(double lonWestDeg, double latDeg, float radiusKm) {
    CMapCircleElement circle;
    circle.centre = ToUnitVector(lonWestDeg * kRadiansPerDegree, latDeg * kRadiansPerDegree);
    circle.radiusKm = radiusKm;
    circle.fillStyle = 1;
    return circle;
}

// Takes the course from the circle's centre to an outline point and converts it to degrees, so
// that the step between two outline points can be read as a difference of bearings.
double BearingFromCentre(const CMapCircleElement& c, const LonLat& p) {
    return UnitCourseAndDistance(c.centre, ToUnitVector(p)).course / kRadiansPerDegree;
}

TEST(MapCircleElementTest, ADefaultFullCircleRunsTwoDegreeStepsBackToItsStart) {
    const CMapCircleElement circle = CircleAt(-7.0, 46.0, 20.0F);
    const std::vector<LonLat> outline = circle.GenerateOutline(2.0F);
    // A 2-degree step over 360 degrees gives 180 steps; the 181st point closes the outline at its
    // start.
    ASSERT_EQ(outline.size(), 181u);
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        const double step = BearingFromCentre(circle, outline[i - 1]) -
                            BearingFromCentre(circle, outline[i]);
        // Consecutive points differ by 2 degrees of bearing with the earlier point larger, so a
        // default full circle runs with decreasing bearing.
        EXPECT_NEAR(step, 2.0, 0.01) << i;  // decreasing bearing
        // Every point lies at the radius as an angle: 20 km over an earth radius of 6371 km.
        EXPECT_NEAR(UnitCourseAndDistance(circle.centre, ToUnitVector(outline[i])).distance,
                    20.0 / 6371.0, 1e-6);
    }
    // The closing point falls within a tiny fraction of the radius of the first point, so the
    // outline ends where it began.
    EXPECT_LT(UnitCourseAndDistance(ToUnitVector(outline.front()), ToUnitVector(outline.back()))
                  .distance,
              0.002 * 20.0 / 6371.0);
}

TEST(MapCircleElementTest, ArcsRunTheirWayRound) {
    CMapCircleElement arc = CircleAt(-7.0, 46.0, 20.0F);
    arc.startBearing = static_cast<float>(10.0 * kRadiansPerDegree);
    arc.endBearing = static_cast<float>(100.0 * kRadiansPerDegree);
    // Anticlockwise from 10 to 100 degrees: 270 degrees of arc.
    const std::vector<LonLat> anticlockwise = arc.GenerateOutline(5.0F);
    // 270 degrees in 5-degree steps is 54 steps plus the start point, giving 55 points. The second
    // point at 5 degrees shows the bearing falling from 10.
    EXPECT_EQ(anticlockwise.size(), 55u);
    EXPECT_NEAR(BearingFromCentre(arc, anticlockwise[1]), 5.0, 0.01);
    arc.counterClockwise = false;
    const std::vector<LonLat> clockwise = arc.GenerateOutline(5.0F);
    // Clockwise from 10 to 100 degrees is 90 / 5 = 18 steps plus the start, giving 19 points. The
    // bearing rises to 15 and ends exactly on 100.
    EXPECT_EQ(clockwise.size(), 19u);
    EXPECT_NEAR(BearingFromCentre(arc, clockwise[1]), 15.0, 0.01);
    EXPECT_NEAR(BearingFromCentre(arc, clockwise.back()), 100.0, 0.01);
}

TEST(MapCircleElementTest, BearingsOutOfRangeAreBroughtIntoOneTurn) {
    CMapCircleElement arc = CircleAt(-7.0, 46.0, 20.0F);
    arc.counterClockwise = false;
    arc.startBearing = static_cast<float>(1080.0 * kRadiansPerDegree);  // three turns: 0
    arc.endBearing = static_cast<float>(-270.0 * kRadiansPerDegree);    // 90
    const std::vector<LonLat> outline = arc.GenerateOutline(1.0F);
    // After normalising, clockwise runs from 0 to 90 in 1-degree steps: 90 steps plus the start,
    // giving 91 points.
    EXPECT_EQ(outline.size(), 91u);
    arc.startBearing = std::nanf("");
    // A NaN start bearing must still give a bounded outline, no longer than a full turn at 1
    // degree with its closing points.
    EXPECT_LE(arc.GenerateOutline(1.0F).size(), 362u);
    // A tiny negative bearing maps just below a full turn and never to 2π itself, which float
    // rounding of 2π - 1e-9 would otherwise give.
    EXPECT_LT(NormaliseBearing(-1e-9F), static_cast<float>(2 * std::numbers::pi));
}

TEST(MapCircleElementTest, InsideIsStrictlyWithinTheRadius) {
    // 63.71 km over 6371 km is an angular radius of 0.01 rad, so latitudes 0.0099 and 0.0101 fall
    // just inside and just outside.
    const CMapCircleElement circle = CircleAt(0.0, 0.0, 63.71F);  // 0.01 rad
    const auto fixAt = [](double lonWest, double lat) {
        return core::WaypointRecord(lat, lonWest, false);
    };
    EXPECT_TRUE(circle.ZoneTest(fixAt(0.0, 0.0099), 0, 0, kNoTerrain));
    EXPECT_FALSE(circle.ZoneTest(fixAt(0.0, 0.0101), 0, 0, kNoTerrain));
    // 0.0002909 rad is about one minute of arc. At the centre the distance is the radius in that
    // unit, taken as negative (inside). At latitude 0.02 it is the 0.01 rad beyond the edge, taken
    // as positive.
    EXPECT_NEAR(circle.DistanceTo(fixAt(0.0, 0.0)), -0.01 / 0.0002909, 1e-3);
    EXPECT_NEAR(circle.DistanceTo(fixAt(0.0, 0.02)), 0.01 / 0.0002909, 0.1);
    // An arc (no fill) is never a zone.
    CMapCircleElement arc = circle;
    arc.fillStyle = 0;
    // With fillStyle 0 the circle is only an outline: ZoneTest is false even at the centre, and
    // DistanceTo gives the 1e10 sentinel.
    EXPECT_FALSE(arc.ZoneTest(fixAt(0.0, 0.0), 0, 0, kNoTerrain));
    EXPECT_EQ(arc.DistanceTo(fixAt(0.0, 0.0)), 1e10);
    // An earth radius that is no usable number reads as 6371 km.
    CMapCircleElement broken = circle;
    broken.earthRadiusKm = 0.0F;
    // A zero or NaN earth radius must give the same angular radius as the default element.
    EXPECT_DOUBLE_EQ(broken.AngularRadius(), circle.AngularRadius());
    broken.earthRadiusKm = std::nanf("");
    EXPECT_DOUBLE_EQ(broken.AngularRadius(), circle.AngularRadius());
}

TEST(MapCircleElementTest, BoundsHoldTheOutlineAndASectorsCentre) {
    CMapCircleElement sector = CircleAt(-7.0, 46.0, 10.0F);
    sector.startBearing = static_cast<float>(300.0 * kRadiansPerDegree);
    sector.endBearing = static_cast<float>(60.0 * kRadiansPerDegree);
    sector.counterClockwise = false;
    // Clockwise from 300 through north to 60 degrees, the arc stays north of the centre, so the
    // bounds' southern edge lies above the centre's latitude.
    sector.ComputeBounds();
    const LonLat centre = UnitVectorToLonLat(sector.centre);
    const core::GeoPoint centreDegrees = core::FromRadiansWest(centre.lat, centre.lon);
    EXPECT_GT(sector.bounds.south, centreDegrees.latitude);  // the arc lies north
    sector.sector = true;
    sector.ComputeBounds();
    // As a sector the shape includes its centre, so the bounds reach down exactly to the centre's
    // latitude.
    EXPECT_DOUBLE_EQ(sector.bounds.south, centreDegrees.latitude);
    // The arc starts at bearing 300, north-west of the centre, so both its latitude and its
    // west-positive longitude exceed the centre's.
    const LonLat start = UnitVectorToLonLat(sector.GetArcStart());
    EXPECT_GT(start.lon, centre.lon);  // north-west: longitude positive west
    EXPECT_GT(start.lat, centre.lat);
}

}  // namespace
}  // namespace mapdata
