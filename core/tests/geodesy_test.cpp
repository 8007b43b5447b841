/*
 * Checks the geodesy core against known answers and against GeographicLib's WGS84 geodesic, which
 * serves as the oracle. It covers angle normalisation, the inverse and direct problems on a
 * published test line, the equator and a quarter meridian, and thousands of random point pairs.
 * The core works in radians and nautical miles while GeographicLib takes degrees and metres, so
 * each comparison converts through kRadiansPerDegree and kMetresPerNm. For degenerate inputs
 * (identical or antipodal points, no convergence, a start at a pole, an absurd distance) it checks
 * the warning bits, read back as texts through GeodesyWarningTexts, and checks that the
 * computation itself shows no message box; GeodesyAlert builds the box a caller would show.
 */
#include "core/geodesy.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/units.h"
#include "platform/message_box.h"
#include "testing/units.h"

namespace core {
namespace {

using test_support::kRadiansPerDegree;

// One arc second in radians; the error thresholds below are given in arc seconds and divide by
// this.
constexpr double kArcSecond = kRadiansPerDegree / 3600;

// Degrees, minutes and seconds to radians. All three parts are taken as positive, so a south
// latitude is written as the negated result.
double Dms(double d, double m, double s) {
    return (d + m / 60 + s / 3600) * kRadiansPerDegree;
}

// Smallest difference of two courses, in arc seconds.
double CourseErrorArcSec(double a, double b) {
    // remainder with 2π folds the difference into [-π, π]. Courses of 359.99° and 0.01° then come
    // out 0.02° apart rather than nearly a whole turn.
    return std::fabs(std::remainder(a - b, 2 * g_pi)) / kArcSecond;
}

// GeographicLib's shared WGS84 instance, called in degrees and metres.
const GeographicLib::Geodesic& Oracle() {
    return GeographicLib::Geodesic::WGS84();
}

// Each case runs one normaliser on one input. ModCourse lands in [0, 2π), and ModLongitude turns π
// itself into −π, so +π is not in its range.
TEST(GeodesyAngles, BringAnglesIntoRange) {
    struct Case {
        double (*fn)(double);
        double in;
        double out;
    };
    // −3.5π plus two whole turns is 0.5π, so several turns are removed in one call.
    const Case cases[] = {
        {ModCourse, -0.5, 2 * g_pi - 0.5},
        {ModCourse, 2 * g_pi + 1, 1},
        {ModLongitude, g_pi, -g_pi},
        {ModLongitude, 1.5 * g_pi, -0.5 * g_pi},
        {ModLongitude, -3.5 * g_pi, 0.5 * g_pi},
        {ModLatitude, 0.25, 0.25},
    };
    // The input is streamed on failure, because one table drives all the normalisers.
    for (const Case& c : cases)
        EXPECT_NEAR(c.fn(c.in), c.out, 1e-12) << c.in;
    // The result takes the sign of the divisor: −7 = 3·(−3) + 2, where the % operator would give
    // −1.
    EXPECT_DOUBLE_EQ(FloorMod(-7, 3), 2);
}

// Vincenty's test line (1975), Flinders Peak to Buninyong.
TEST(Geodesic, FlindersPeakToBuninyong) {
    const double lat1 = -Dms(37, 57, 3.72030), lon1 = Dms(144, 25, 29.52440);
    const double lat2 = -Dms(37, 39, 10.15610), lon2 = Dms(143, 55, 35.38390);
    const double course = Dms(306, 52, 5.37), reverse = Dms(127, 10, 25.07);

    // The last argument is quiet. Later cases show that a quiet call leaves the warning bits at
    // zero.
    const GeodesicInverseResult inv = ellipsoid.GeodesicInverse(lat1, lon1, lat2, lon2, true);
    ASSERT_TRUE(inv.valid);
    // distance is in nautical miles; multiplied by kMetresPerNm it meets the published metres to a
    // millimetre.
    EXPECT_NEAR(inv.distance * core::kMetresPerNm, 54972.271, 0.001);
    // course21 is the course from point 2 back to point 1, compared with the published reverse
    // azimuth to a hundredth of an arc second.
    EXPECT_LT(CourseErrorArcSec(inv.course12, course), 0.01);
    EXPECT_LT(CourseErrorArcSec(inv.course21, reverse), 0.01);

    // The direct problem run from the published course and distance must land on point 2. The
    // tolerance of 1e-8 degree is about a millimetre on the ground.
    const GeodesicDirectResult dir =
        ellipsoid.GeodesicDirect(lat1, lon1, course, 54972.271 / core::kMetresPerNm, true);
    EXPECT_NEAR(dir.latitude / kRadiansPerDegree, lat2 / kRadiansPerDegree, 1e-8);
    EXPECT_NEAR(dir.lonEast / kRadiansPerDegree, lon2 / kRadiansPerDegree, 1e-8);
    // reverseCourse of the direct result follows the same back-pointing convention as course21.
    EXPECT_LT(CourseErrorArcSec(dir.reverseCourse, reverse), 0.01);
}

TEST(Geodesic, EquatorAndQuarterMeridian) {
    // SemiMajorAxis is in nautical miles, as the conversion on the next checks shows.
    const double a = ellipsoid.SemiMajorAxis();
    // One radian of longitude along the equator is an arc of exactly a·1 heading due east, so
    // course12 is π/2.
    const auto equator = ellipsoid.GeodesicInverse(0, 0, 0, 1, true);
    EXPECT_NEAR(equator.distance * core::kMetresPerNm, a * core::kMetresPerNm, 1e-5);
    EXPECT_NEAR(equator.course12, g_pi / 2, 1e-12);
    // From the equator to the pole along the longitude of 0.3 radian, the distance is the WGS84
    // quarter meridian in metres.
    const auto meridian = ellipsoid.GeodesicInverse(0, 0.3, g_pi / 2, 0.3, true);
    EXPECT_NEAR(meridian.distance * core::kMetresPerNm, 10001965.729, 0.001);
}

// Keeps the largest distance error in millimetres and the largest course error in arc seconds over
// one run, printed when the run ends.
struct OracleErrors {
    double distanceMm = 0;
    double courseArcSec = 0;
    // Each call can only raise the two maxima; they start at zero.
    void Note(double mm, double arcSec) {
        distanceMm = std::max(distanceMm, mm);
        courseArcSec = std::max(courseArcSec, arcSec);
    }
};

// A random point, uniform over the sphere, in degrees.
struct RandomPoints {
    // A fixed seed makes every run draw the same points, so the traced inputs of a failure can be
    // rerun.
    std::mt19937_64 engine{20240601};
    std::uniform_real_distribution<double> unit{-1, 1};
    // asin of a value uniform in [-1, 1] gives latitudes uniform over the sphere's area, so the
    // poles are not oversampled.
    double Latitude() { return std::asin(unit(engine)) / kRadiansPerDegree; }
    // Longitude uniform in [-180, 180] degrees.
    double Longitude() { return 180 * unit(engine); }
};

// Runs 3000 random pairs through both implementations and compares distance and both end courses.
TEST(Geodesic, InverseAgreesWithGeographicLib) {
    RandomPoints random;
    OracleErrors errors;
    int nearAntipodal = 0, failed = 0;
    for (int i = 0; i < 3000; ++i) {
        const double lat1 = random.Latitude(), lon1 = random.Longitude();
        double lat2 = random.Latitude(), lon2 = random.Longitude();
        // One pair in ten is built near the antipode: lat2 within 3° of −lat1, clamped to the
        // poles, and lon2 within 3° of lon1 + 180.
        if (i % 10 == 0) {  // within a few degrees of the antipode
            lat2 = std::clamp(-lat1 + 3 * random.unit(random.engine), -90.0, 90.0);
            // lon2 may exceed 180 here; the same degree value goes to both implementations.
            lon2 = lon1 + 180 + 3 * random.unit(random.engine);
        }
        double s12, azi1, azi2;
        Oracle().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
        const auto ours =
            ellipsoid.GeodesicInverse(lat1 * kRadiansPerDegree, lon1 * kRadiansPerDegree,
                                      lat2 * kRadiansPerDegree, lon2 * kRadiansPerDegree, true);
        SCOPED_TRACE(::testing::Message() << lat1 << ' ' << lon1 << ' ' << lat2 << ' ' << lon2);
        // Beyond 19000 km the pair counts as near-antipodal, where only a reported failure excuses
        // a mismatch.
        if (s12 > 19000e3) {
            // Near the antipode the iteration may stop at its cap; it must
            // then say so. When it converges it must be right.
            ++nearAntipodal;
            // An unconverged result is counted for the printout and skipped, because its numbers
            // are not meant to match; no bound is put on how many fail.
            if (!ours.valid) {
                ++failed;
                continue;
            }
        }
        // Any pair closer than 19000 km must converge.
        ASSERT_TRUE(ours.valid);
        const double mm = std::fabs(ours.distance * core::kMetresPerNm - s12) * 1000;
        // GeographicLib's azi2 is the forward azimuth at point 2. Adding π turns it into the
        // course back to point 1, which is what course21 holds.
        const double arcSec = std::max(CourseErrorArcSec(ours.course12, azi1 * kRadiansPerDegree),
                                       CourseErrorArcSec(ours.course21, azi2 * kRadiansPerDegree + g_pi));
        // Half a millimetre and a hundredth of an arc second, the same bounds as the published
        // line.
        EXPECT_LT(mm, 0.5);
        EXPECT_LT(arcSec, 0.01);
        errors.Note(mm, arcSec);
    }
    std::printf(
        "inverse: largest errors %.3g mm, %.3g arcsec; %d near-antipodal, %d reported "
        "not converged\n",
        errors.distanceMm, errors.courseArcSec, nearAntipodal, failed);
    // About 300 of the 3000 pairs are built near the antipode, so this proves the lenient branch
    // was reached.
    EXPECT_GT(nearAntipodal, 100);
}

TEST(Geodesic, DirectAgreesWithGeographicLib) {
    RandomPoints random;
    // Distances in metres up to 19000 km; they are divided by kMetresPerNm for the core.
    std::uniform_real_distribution<double> distance(0, 19000e3);
    OracleErrors errors;
    for (int i = 0; i < 2000; ++i) {
        const double lat1 = random.Latitude(), lon1 = random.Longitude();
        // Course uniform over [0, 360] degrees.
        const double course = 180 * (random.unit(random.engine) + 1), s = distance(random.engine);
        double lat2, lon2, azi2;
        Oracle().Direct(lat1, lon1, course, s, lat2, lon2, azi2);
        const auto ours =
            ellipsoid.GeodesicDirect(lat1 * kRadiansPerDegree, lon1 * kRadiansPerDegree,
                                     course * kRadiansPerDegree, s / core::kMetresPerNm, true);
        double apart;
        // The end points are compared by the oracle's geodesic distance between them rather than
        // by coordinates. Near a pole, longitude can differ greatly over a tiny distance.
        Oracle().Inverse(lat2, lon2, ours.latitude / kRadiansPerDegree, ours.lonEast / kRadiansPerDegree, apart);
        SCOPED_TRACE(::testing::Message() << lat1 << ' ' << lon1 << ' ' << course << ' ' << s);
        // The same azi2 + π convention as in the inverse test.
        const double arcSec = CourseErrorArcSec(ours.reverseCourse, azi2 * kRadiansPerDegree + g_pi);
        EXPECT_LT(apart * 1000, 0.5);
        EXPECT_LT(arcSec, 0.01);
        errors.Note(apart * 1000, arcSec);
    }
    std::printf("direct: largest errors %.3g mm, %.3g arcsec\n", errors.distanceMm,
                errors.courseArcSec);
}

// Copies the texts GeodesyWarningTexts returns into owned strings, so whole vectors can be
// compared with EXPECT_EQ.
std::vector<std::wstring> WarningTexts(unsigned warnings) {
    const auto views = GeodesyWarningTexts(warnings);
    return {views.begin(), views.end()};
}

// The recording sink captures any message box shown while it lives, so the test can prove none
// was.
TEST(GeodesicInverse, IdenticalPointsAreReportedAndInvalid) {
    platform::ScopedRecordingSink sink;
    std::vector<std::wstring> texts;
    // The very next double above that latitude: two distinct inputs that still give one point.
    const double nextLat = std::nextafter(0.18407359433513704, 1.0);
    struct Case {
        double lat1, lon1, lat2, lon2;
    } const cases[] = {
        {0.5, 1, 0.5, 1},
        {0.5, -g_pi, 0.5, g_pi},  // a whole turn apart
        // Distinct doubles, one point for the series: it would divide 0 by 0.
        {0.18407359433513704, 0.2, nextLat, 0.2},
    };
    for (const Case& c : cases) {
        // Each case runs quiet and not quiet. Only the loud call sets a warning, which is why six
        // calls give three texts.
        for (const bool quiet : {true, false}) {
            const auto r = ellipsoid.GeodesicInverse(c.lat1, c.lon1, c.lat2, c.lon2, quiet);
            EXPECT_FALSE(r.valid);
            EXPECT_EQ(r.distance, 0);
            EXPECT_EQ(r.course12, 0);
            EXPECT_EQ(r.course21, g_pi);
            for (const auto& text : WarningTexts(r.warnings))
                texts.push_back(text);
        }
    }
    // The caller decides on a box: the computation shows none.
    EXPECT_TRUE(sink->Boxes().empty());
    // One text per case, from its non-quiet call.
    EXPECT_EQ(texts,
              std::vector<std::wstring>(3, L"Points 1 and 2 are identical- course undefined"));
}

// A NaN latitude gets the same fixed answer as identical points, so distance comes back as 0
// rather than NaN.
TEST(GeodesicInverse, NonFiniteInputGivesTheIdenticalPointsAnswer) {
    const double nan = std::nan("");
    const auto r = ellipsoid.GeodesicInverse(nan, 0, 0.1, 0.1, true);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.distance, 0);
    EXPECT_EQ(r.course21, g_pi);
}

// Two points on the equator, half a turn apart in longitude.
TEST(GeodesicInverse, AntipodesAreMovedNorthAndReported) {
    platform::ScopedRecordingSink sink;
    const auto r = ellipsoid.GeodesicInverse(0, 0, 0, g_pi, false);
    const auto moved = ellipsoid.GeodesicInverse(0.00001, 0, 0, g_pi, true);
    EXPECT_TRUE(sink->Boxes().empty());
    EXPECT_EQ(WarningTexts(r.warnings),
              std::vector<std::wstring>{L"Course and distance between antipodal points is "
                                        L"undefined"});
    // Exact equality with a start 0.00001 radian north shows the antipodal input is replaced by
    // that moved point before the computation.
    EXPECT_EQ(r.valid, moved.valid);
    EXPECT_EQ(r.distance, moved.distance);
    EXPECT_EQ(r.course12, moved.course12);
    EXPECT_TRUE(std::isfinite(r.distance));
    // Quiet suppresses the warning bit for antipodes too.
    EXPECT_EQ(ellipsoid.GeodesicInverse(0, 0, 0, g_pi, true).warnings, 0U);
}

// From 0.1° N at 0° to 0.5° S at 179.7° E, inside the nearly antipodal region.
TEST(GeodesicInverse, NoConvergenceIsReportedWithTheRecord) {
    platform::ScopedRecordingSink sink;
    // Nearly antipodal: the longitude iteration oscillates.
    const auto r = ellipsoid.GeodesicInverse(0.1 * kRadiansPerDegree, 0, -0.5 * kRadiansPerDegree,
                                             179.7 * kRadiansPerDegree, false);
    // Not converged, yet the distance it returns is still a finite number.
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(std::isfinite(r.distance));
    EXPECT_TRUE(sink->Boxes().empty());
    EXPECT_EQ(WarningTexts(r.warnings), std::vector<std::wstring>{L"Algorithm did not converge"});
}

// At the north pole a course of 1 radian sets the warning.
TEST(GeodesicDirect, FromThePoleOnlyNorthSouthCoursesAreMeaningful) {
    platform::ScopedRecordingSink sink;
    const auto r = ellipsoid.GeodesicDirect(g_pi / 2, 0, 1, 100, false);
    // Quiet suppresses it.
    EXPECT_EQ(ellipsoid.GeodesicDirect(g_pi / 2, 0, 1, 100, true).warnings, 0U);
    // A course of π, due south, is north-south and sets no warning.
    EXPECT_EQ(ellipsoid.GeodesicDirect(g_pi / 2, 0, g_pi, 100, false).warnings, 0U);
    EXPECT_TRUE(sink->Boxes().empty());
    EXPECT_EQ(WarningTexts(r.warnings),
              std::vector<std::wstring>{L"Only N-S courses are meaningful, starting at a pole!"});
    // The computation goes on: 100 nm down a meridian.
    double lat2, lon2, azi2;
    // From the pole every course leads down some meridian, so after 100 nm the latitude matches
    // the oracle's due-south answer although the course was 1 radian.
    Oracle().Direct(90, 0, 180, 100 * core::kMetresPerNm, lat2, lon2, azi2);
    EXPECT_NEAR(r.latitude / kRadiansPerDegree, lat2, 1e-8);
}

// This case only demands that the call returns, with a finite latitude.
TEST(GeodesicDirect, AbsurdDistanceEnds) {
    // So many turns that the series steps between two neighbouring doubles
    // further apart than its tolerance: an uncapped loop never ends here.
    const auto r = ellipsoid.GeodesicDirect(-1.087, 0, 5.664, 67032417005.0, true);
    EXPECT_TRUE(std::isfinite(r.latitude));
}

// Other ellipsoids are built from their own two parameters.
TEST(Ellipsoid, OtherEllipsoidsUseTheirOwnAxes) {
    // A sphere of radius 1: a quarter turn along the equator is pi/2.
    const Ellipsoid sphere(1.0, 1e300);
    const auto r = sphere.GeodesicInverse(0, 0, 0, g_pi / 2, true);
    EXPECT_NEAR(r.distance, g_pi / 2, 1e-12);
    // A default-built Ellipsoid is WGS84 with its axis in nautical miles: 6378137 m / 1852 ≈
    // 3443.91847.
    const Ellipsoid wgs84;
    EXPECT_DOUBLE_EQ(wgs84.SemiMajorAxis() * core::kMetresPerNm, 6378137.0);
    // 5e-6 nm is about a centimetre.
    EXPECT_NEAR(wgs84.SemiMajorAxis(), 3443.91847, 5e-6);
    EXPECT_EQ(wgs84.InverseFlattening(), 298.257223563);
}

// GeodesyAlert only builds a request with the text, the caption "Alert" and the OK and topmost
// flags; the request is compared by value.
TEST(GeodesyAlert, IsATopmostOkBoxCaptionedAlert) {
    EXPECT_EQ(GeodesyAlert(L"Algorithm did not converge"),
              (platform::MessageBoxRequest{L"Algorithm did not converge", L"Alert",
                                           platform::mb::kOk | platform::mb::kTopmost}));
}

}  // namespace
}  // namespace core
