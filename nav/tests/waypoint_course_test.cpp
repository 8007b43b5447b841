// The waypoint record, great-circle course and distance, the proximity state
// and the current-position records.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/settings_values.h"
#include "core/waypoint_course.h"
#include "gps/nav_fix.h"
#include "nav/current_position.h"
#include "nav/waypoint_entry.h"
#include "nav/waypoint_proximity.h"

namespace nav {
namespace {

constexpr double kPi = std::numbers::pi;

// Builds a record from degrees, longitude positive west; the record holds radians and a unit
// position vector.
core::WaypointRecord CoursePointAt(double latDeg, double lonWestDeg) {
    return core::WaypointRecord(latDeg, lonWestDeg, true);
}

TEST(WaypointRecordTest, ConstructionCopyAndPosition) {
    // 45° N at -90 (90° east) gives π/4 and -π/2 radians; z = sin(lat) = √0.5, and x vanishes at
    // this quarter turn of longitude.
    const core::WaypointRecord record(45.0, -90.0, true);
    EXPECT_NEAR(record.latitude, kPi / 4, 1e-15);
    EXPECT_NEAR(record.longitude, -kPi / 2, 1e-15);
    EXPECT_NEAR(record.x, 0.0, 1e-15);
    EXPECT_NEAR(record.y, std::sqrt(0.5), 1e-15);  // east of Greenwich: y > 0
    EXPECT_NEAR(record.z, std::sqrt(0.5), 1e-15);

    core::WaypointRecord original = CoursePointAt(1.0, 2.0);
    // A name beyond the capacity is cut to exactly WaypointName::kCapacity characters rather than
    // refused.
    original.name.Assign(L"A name far longer than the forty-three characters a record keeps");
    EXPECT_EQ(original.name.size(), core::WaypointName::kCapacity);
    original.attachments.comment = L"note";
    original.attachments.commentLineOffset = 42;
    // The copy owns its own attachments: appending to its comment leaves the original's text
    // alone, while the line offset is carried over.
    core::WaypointRecord copy = original;
    copy.attachments.comment += L" changed";
    EXPECT_EQ(original.attachments.comment, L"note");
    EXPECT_EQ(copy.attachments.commentLineOffset, 42U);

    core::WaypointRecord moved = CoursePointAt(0.0, 0.0);
    // CopyPosition moves only the position; the name stays empty.
    moved.CopyPosition(original);
    EXPECT_TRUE(moved.IsSamePosition(original));
    EXPECT_TRUE(moved.name.empty());
    // IsSamePosition allows a latitude gap below about 1e-7 rad: 0.99e-7 still matches, 1.01e-7 in
    // total does not.
    moved.latitude += 0.99e-7;
    EXPECT_TRUE(moved.IsSamePosition(original));
    moved.latitude += 0.02e-7;
    EXPECT_FALSE(moved.IsSamePosition(original));
}

struct CourseCase {
    const char* label;
    double fromLat, fromLon, toLat, toLon;  // degrees, longitude positive west
    double course;                          // degrees
    double distanceKm;
};

TEST(CourseAndDistanceTest, Courses) {
    const core::EarthModel earth;
    // One degree of arc on a 6371 km sphere, about 111.19 km.
    const double degreeKm = 6371.0 * kPi / 180.0;
    // Crossing the 180th meridian takes the 2° short way. Coincident points and antipodes report
    // course 0, the case from the north pole heads 180, and the case from the south pole heads 0.
    const std::vector<CourseCase> cases = {
        {"north", 0, 0, 1, 0, 0.0, degreeKm},
        {"south", 1, 0, 0, 0, 180.0, degreeKm},
        {"west on the equator", 0, 0, 0, 1, 270.0, degreeKm},
        {"east on the equator", 0, 0, 0, -1, 90.0, degreeKm},
        {"west across the 180th meridian", 0, 179, 0, -179, 270.0, 2 * degreeKm},
        {"east across the 180th meridian", 0, -179, 0, 179, 90.0, 2 * degreeKm},
        {"identical points", 10, 10, 10, 10, 0.0, 0.0},
        {"antipodes", 0, 0, 0, 180, 0.0, 6371.0 * kPi},
        {"from the north pole", 90, 0, 0, 0, 180.0, 90 * degreeKm},
        {"from the south pole", -90, 0, 0, 30, 0.0, 90 * degreeKm},
    };
    for (const CourseCase& c : cases) {
        SCOPED_TRACE(c.label);
        core::CourseResult course;
        const float distance = earth.CourseAndDistance(CoursePointAt(c.fromLat, c.fromLon),
                                                       CoursePointAt(c.toLat, c.toLon), &course);
        // Distances must agree to 0.1 % of the expected value, or to 1 m at short range.
        EXPECT_NEAR(distance, c.distanceKm, 1e-3 * std::max(1.0, c.distanceKm));
        EXPECT_NEAR(course.trueCourseDeg, c.course, 1e-6);
        // With zero variation the magnetic course equals the true one.
        EXPECT_NEAR(course.MagneticDeg(0.0), c.course, 1e-6);
        // Points without a course have no magnetic one either.
        if (c.distanceKm == 0.0 || c.distanceKm > 20000.0) {
            // Distance 0, or the antipodes (6371π ≈ 20015 km, past 20000), gives 0 even with
            // variation 10, which would otherwise turn course 0 into 350.
            EXPECT_EQ(course.MagneticDeg(10.0), 0.0);
        }
        EXPECT_NEAR(course.trueCourseRad, c.course * kPi / 180.0, 1e-8);
    }
}

// Compares against the haversine great-circle distance on a 6371 km radius, to within 10 m.
TEST(CourseAndDistanceTest, MatchesTheHaversineDistanceAndTheEarthRadiusSetting) {
    const core::WaypointRecord a = CoursePointAt(47.5, -8.25);
    const core::WaypointRecord b = CoursePointAt(-33.9, 70.5);
    const double dLat = b.latitude - a.latitude;
    const double dLon = b.longitude - a.longitude;
    const double h =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(a.latitude) * std::cos(b.latitude) * std::sin(dLon / 2) * std::sin(dLon / 2);
    EXPECT_NEAR(core::EarthModel{}.CourseAndDistance(a, b), 2 * 6371.0 * std::asin(std::sqrt(h)),
                0.01);

    // The model's radius sets the distance unit: with 3440, one degree comes out as about 60.04,
    // in nautical miles.
    const core::EarthModel nauticalMiles{3440.0};
    EXPECT_NEAR(nauticalMiles.CourseAndDistance(CoursePointAt(0, 0), CoursePointAt(1, 0)),
                3440.0 * kPi / 180.0, 1e-3);
}

TEST(CourseAndDistanceTest, MagneticVariation) {
    struct Case {
        double variation;
        double from[2];
        double to[2];
        double magnetic;
    };
    // Magnetic course is true course minus variation, with one 360 added below 0 or taken off
    // above 360. East: 90 − 20 = 70, and 90 − 100 = −10 becomes 350. West: 270 + 100 = 370 becomes
    // 10, and 270 + 90 = 360 is kept. A variation of 998.5 is left unapplied, while 998 gives
    // −548.
    const std::vector<Case> cases = {
        {998.0, {0, 0}, {0, -1}, 90.0 - 998.0 + 360.0},  // still subtracted
        {998.5, {0, 0}, {0, -1}, 90.0},                  // no variation known
        {20.0, {0, 0}, {0, -1}, 70.0},
        {100.0, {0, 0}, {0, -1}, 350.0},  // below 0: +360
        {-100.0, {0, 0}, {0, 1}, 10.0},   // above 360: -360
        {-90.0, {0, 0}, {0, 1}, 360.0},   // exactly 360 stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variation);
        core::CourseResult course;
        core::EarthModel{}.CourseAndDistance(CoursePointAt(c.from[0], c.from[1]),
                                             CoursePointAt(c.to[0], c.to[1]), &course);
        EXPECT_NEAR(course.MagneticDeg(c.variation), c.magnetic, 1e-6);
    }
}

TEST(ProximityTest, EnteringAndLeaving) {
    struct Step {
        float distance;
        int state;
    };
    // Radius 1: outside, entered, inside, left, outside.
    const std::vector<Step> steps = {{5.0F, 2}, {0.5F, 13}, {0.5F, 4}, {5.0F, 11}, {5.0F, 2}};
    int state = 0;
    for (const Step& step : steps) {
        // The last argument is false here: no approach band.
        state = NextProximityState(state, step.distance, 1.0F, false);
        EXPECT_EQ(state, step.state) << step.distance;
    }
}

TEST(ProximityTest, ApproachBand) {
    struct Step {
        float distance;
        int state;
    };
    // Radius 1: far; outer part of the band; inner part (band entered); still
    // in it; far again (band left).
    const std::vector<Step> steps = {
        {1.8F, 2}, {1.6F, 2 | 32 | 64}, {1.2F, 2 | 32 | 16}, {1.2F, 2 | 32}, {1.9F, 2 | 16}};
    int state = 0;
    for (const Step& step : steps) {
        state = NextProximityState(state, step.distance, 1.0F, true);
        EXPECT_EQ(state, step.state) << step.distance;
    }
}

TEST(ProximityTest, UpdateMeasuresFromTheCurrentPosition) {
    ProximityState proximity;
    proximity.state = kProximityOutside;
    float distance = 0.0F;
    const core::WaypointRecord here(0.0, 0.0, false);
    const core::WaypointRecord target = CoursePointAt(0.001, 0.0);
    // From outside, a target 0.001° north (about 0.111 km) lies inside radius 1. The call returns
    // the new state, stores it, and fills in the distance and the course.
    EXPECT_EQ(
        UpdateProximityState(proximity, core::EarthModel{}, here, target, distance, 1.0F, false),
        kProximityChange | kProximityInside);
    EXPECT_NEAR(distance, 6371.0 * 0.001 * kPi / 180.0, 1e-4);
    EXPECT_EQ(proximity.state, kProximityChange | kProximityInside);
    EXPECT_NEAR(proximity.course.trueCourseDeg, 0.0, 1e-6);
}

TEST(CurrentPositionTest, StartPositionAndDestination) {
    gps::NavBoard board;
    platform::CriticalSection taskLock;
    DestinationState state{taskLock};
    board.Change([](gps::NavSnapshot& next) {
        next.latRad = 0.5;
        next.lonRad = 2.0;
        next.gpsAltitude = 1234.0F;
        next.gpsAltitudeValid = 1;
    });
    // Replaces only the latitude and longitude (0.6, 2.1 rad) of the snapshot set above; the
    // altitude set through Change survives.
    gps::PublishStartPosition(board, 0.6, 2.1);
    const core::WaypointRecord fix = gps::PositionOf(*board.Current());
    EXPECT_DOUBLE_EQ(fix.latitude, 0.6);
    EXPECT_DOUBLE_EQ(fix.longitude, 2.1);
    EXPECT_NEAR(fix.z, std::sin(0.6), 1e-15);
    EXPECT_TRUE(fix.altitudeKnown);  // the start position keeps the rest
    EXPECT_FLOAT_EQ(fix.altitude, 1234.0F);

    // CopyDestination gives back the record stored under the name Start, at the fix's position.
    SetDestinationToCurrentPosition(state, fix, L"Start");
    const core::WaypointRecord destination = CopyDestination(state);
    EXPECT_EQ(destination.name.View(), L"Start");
    EXPECT_TRUE(destination.IsSamePosition(fix));

    // A board as the program loads it: no altitude.
    EXPECT_FALSE(gps::PositionOf(*gps::NavBoard().Current()).altitudeKnown);
}

TEST(WaypointEntryTest, NamesCompareIgnoringCase) {
    CWaypointEntry lower;
    CWaypointEntry upper;
    lower.record.name.Assign(L"lesce \u00e9");
    upper.record.name.Assign(L"LESCE \u00c9");
    // Case folding covers non-ASCII letters too: é and É compare equal, and CompareKey with 'L'
    // matches a name starting with lower-case l.
    EXPECT_EQ(lower.Compare(upper), 0);
    EXPECT_EQ(lower.CompareKey(L'L'), 0);
    // '[' (0x5B) sorts before 'A' (0x41) as well as 'a', so letters are not compared by their
    // upper-case codes. A shorter prefix sorts first.
    EXPECT_LT(CompareWaypointNames(L"[", L"a"), 0);
    EXPECT_LT(CompareWaypointNames(L"[", L"A"), 0);
    EXPECT_LT(CompareWaypointNames(L"Ab", L"abc"), 0);
}

}  // namespace
}  // namespace nav
