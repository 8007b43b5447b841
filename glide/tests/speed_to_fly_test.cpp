// Speeds to fly against an independent brute-force minimisation, the
// special cases of each form, and the speed-to-fly text.
#include "glide/speed_to_fly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/settings_values.h"
#include "glide/glide_state.h"
#include "glide/speed_to_fly_text.h"
#include "glide/tests/glide_test_support.h"
#include "texts/display_texts.h"

namespace glide {
namespace {

using testing::ContextWith;
using testing::kDegree;
using testing::StandardClassPolar;

// Ground speed at air speed v on a course with the wind (w in indicated
// knots), computed from the velocity vectors.
double GroundSpeed(double v, double course, double w, double windFrom) {
    // The air moves toward windFrom + 180 degrees.
    const double airNorth = -w * std::cos(windFrom);
    // The east component is negated for the same reason as the north one. For wind from 0 at 20
    // kt, the air moves 20 kt south and 0 east.
    const double airEast = -w * std::sin(windFrom);
    // Positive along is a tail-wind component. For course 0 and wind from 0, along is −20, a full
    // head wind.
    const double along = airNorth * std::cos(course) + airEast * std::sin(course);
    const double across = -airNorth * std::sin(course) + airEast * std::cos(course);
    // If the cross wind exceeds the air speed, no crab angle holds the course. −1 is returned, and
    // BruteForce skips it through its g ≤ 0 test.
    if (v * v < across * across) return -1.0;
    // For v = 50 with a 20 kt head wind, across is 0 and the ground speed is 50 − 20 = 30.
    return std::sqrt(v * v - across * across) + along;  // crab to hold the course
}

struct Optimum {
    double speed;
    double cost;  // (sink + M) / ground speed
};

// The speed between the minimum speed and 250 kt with the least
// (sink + M) / ground speed, on a 0.001 kt grid.
Optimum BruteForce(const GlideContext& context, double course, double macCready) {
    const GlidePolar& p = context.polar;
    // The wind is multiplied by airspeedFactor, so it is in the same measure as the air speed v
    // that GroundSpeed combines it with.
    const double w = context.wind.speed * context.air.airspeedFactor;
    Optimum best{0.0, 1e30};
    // A 0.001 kt grid up to 250 kt means roughly 200 000 evaluations per call, slow but
    // independent of the code under test.
    for (double v = p.minimumSpeed; v <= 250.0; v += 0.001) {
        const double g = GroundSpeed(v, course, w, context.wind.direction);
        // Speeds with no headway, or a course that cannot be held, have no finite cost and are
        // skipped.
        if (g <= 0.0) continue;
        // The sink is c v² + b v + a. MacCready is added, and the sum is divided by the ground
        // speed, so it measures height lost per ground distance.
        const double cost = (((p.c * v) + p.b) * v + p.a + macCready) / g;
        // The comparison is strict, so on a tie the lowest speed is kept.
        if (cost < best.cost) best = {v, cost};
    }
    return best;
}

// Same cost as BruteForce at one given speed, used to check that the speed under test is nearly as
// cheap as the grid's best.
double Cost(const GlideContext& context, double course, double macCready, double v) {
    const GlidePolar& p = context.polar;
    const double w = context.wind.speed * context.air.airspeedFactor;
    return (((p.c * v) + p.b) * v + p.a + macCready) /
           GroundSpeed(v, course, w, context.wind.direction);
}

// 2 factors × 8 wind directions × 6 MacCready values give 96 cases, all on a 30 degree course with
// a 20 kt wind.
TEST(SpeedToFlyTest, AgreesWithBruteForceForEveryMacCreadyAndWind) {
    const double course = 30.0 * kDegree;
    for (const float airspeedFactor : {1.0F, 1.15F}) {
        for (int windFrom = 0; windFrom < 360; windFrom += 45) {
            for (int mcMs = 0; mcMs <= 5; ++mcMs) {
                // The MacCready value is stepped in whole metres per second, then converted to
                // knots.
                const double macCready = mcMs / testing::kMetresPerSecondPerKnot;
                GlideContext context = ContextWith(StandardClassPolar(), 20.0F, windFrom);
                context.air.airspeedFactor = airspeedFactor;
                SCOPED_TRACE("wind from " + std::to_string(windFrom) + ", MacCready " +
                             std::to_string(mcMs) + " m/s, factor " +
                             std::to_string(airspeedFactor));
                const SpeedToFly stf =
                    SpeedToFlyForCourse(context, course, static_cast<float>(macCready), true);
                const Optimum best = BruteForce(context, course, macCready);
                // The cost is flat near its minimum, so the speed is allowed 1 kt of slack while
                // the cost must be within 0.1 per cent.
                EXPECT_NEAR(stf.speed, best.speed, 1.0);
                EXPECT_LE(Cost(context, course, macCready, stf.speed), best.cost * 1.001);
                const double w = 20.0 * airspeedFactor;
                // The ground ratio is the ground speed divided by the air speed at the speed
                // found.
                EXPECT_NEAR(stf.groundRatio,
                            GroundSpeed(stf.speed, course, w, windFrom * kDegree) / stf.speed,
                            0.01);
            }
        }
    }
}

TEST(SpeedToFlyTest, WithoutWindTheStillAirOptimumEvenBelowTheMinimumSpeed) {
    GlidePolar polar = StandardClassPolar();
    polar.minimumSpeed = 60.0F;  // above the still-air optimum
    const GlideContext context = ContextWith(polar);
    const SpeedToFly stf = SpeedToFlyForCourse(context, 1.0, 0.0F, true);
    // Still air with MacCready 0 minimises (c v² + b v + a) / v, whose derivative c − a / v²
    // vanishes at v = √(a / c), even though that lies below the raised minimum speed.
    EXPECT_NEAR(stf.speed, std::sqrt(polar.a / polar.c), 1e-3);
    EXPECT_FLOAT_EQ(stf.groundRatio, 1.0F);
    // The air-mass form keeps to the minimum speed.
    EXPECT_FLOAT_EQ(SpeedToFlyWind(context, 1.0, 0.1F, true).speed, 60.0F);
}

TEST(SpeedToFlyTest, AHeadWindStrongerThanTheMinimumSpeedStartsAboveIt) {
    // A 50 kt head wind: the search begins at w + 1 + 5 and the result makes
    // headway.
    const GlideContext context = ContextWith(StandardClassPolar(), 50.0F, 90.0);
    // Wind from 90 degrees on a 90 degree course is a straight head wind, stronger than many
    // gliders' minimum speeds.
    const SpeedToFly stf = SpeedToFlyForCourse(context, 90.0 * kDegree, 0.0F, true);
    EXPECT_GT(stf.speed, 51.0F);
    EXPECT_GT(stf.groundRatio, 0.0F);
    const Optimum best = BruteForce(context, 90.0 * kDegree, 0.0);
    EXPECT_NEAR(stf.speed, best.speed, 1.0);
}

TEST(SpeedToFlyTest, SpecialInputs) {
    GlidePolar polar = StandardClassPolar();
    // Below MacCready 0: the minimum speed, with the ground ratio there.
    GlideContext windy = ContextWith(polar, 10.0F, 0.0);
    SpeedToFly stf = SpeedToFlyForCourse(windy, 0.0, -1.0F, true);
    EXPECT_FLOAT_EQ(stf.speed, polar.minimumSpeed);
    // Wind from 0 on course 0 is a 10 kt head wind, so the ground ratio at the minimum speed is
    // (vmin − 10) / vmin.
    EXPECT_NEAR(stf.groundRatio, (polar.minimumSpeed - 10.0F) / polar.minimumSpeed, 1e-5);
    EXPECT_FLOAT_EQ(SpeedToFlyForCourse(ContextWith(polar), 0.0, -1.0F, true).groundRatio, 1.0F);
    // An air mass climbing faster than the MacCready value: the minimum speed.
    EXPECT_FLOAT_EQ(SpeedToFlyWind(windy, 0.0, -0.5F, true).speed, polar.minimumSpeed);
    // A polar that is not fitted: the best-glide speed.
    polar.valid = false;
    // A polar marked unfitted gives the best-glide speed despite the wind and a positive
    // MacCready.
    EXPECT_FLOAT_EQ(SpeedToFlyForCourse(ContextWith(polar, 10.0F), 0.0, 2.0F, true).speed,
                    polar.bestGlideSpeed);
}

TEST(SpeedToFlyTest, AirMassFormFindsTheTotalEnergyRoot) {
    const GlidePolar polar = StandardClassPolar();
    const GlideContext context = ContextWith(polar);
    const float x = 4.0F;
    // In still air the root satisfies 2 c v² + b v = x.
    const float v = SpeedToFlyWind(context, 0.0, x, false).speed;
    EXPECT_NEAR(2.0 * polar.c * v * v + polar.b * v, x, 1e-3);
    // With wind the search meets (2cv + b) k g = x.
    const GlideContext windy = ContextWith(polar, 20.0F, 0.0);
    const SpeedToFly head = SpeedToFlyWind(windy, 0.0, x, true);
    EXPECT_GT(head.speed, v);
    // Wind from 0 on course 0 is a head wind, so the ground speed is v − 20. The check is looser
    // because the search is discrete.
    const double g = head.speed - 20.0;
    EXPECT_NEAR((2.0 * polar.c * head.speed + polar.b) * g, x, 0.1);
}

TEST(SpeedToFlyTest, HeadWindTableSpeeds) {
    const GlidePolar polar = StandardClassPolar();
    // The root of (2cv + b)(v - H) = M - climb.
    for (const float headWind : {0.0F, 10.0F, 20.0F, -15.0F}) {
        const float v = WindSpeedToFly(polar, -1.0F, 2.0F, headWind);
        // The 3 on the right is 2 − (−1), the difference between the last two arguments before the
        // head wind.
        EXPECT_NEAR((2.0F * polar.c * v + polar.b) * (v - headWind), 3.0F, 1e-3F) << headWind;
    }
    // No real root: 1.25 x the minimum speed.
    GlidePolar flat = polar;
    // With b zeroed, H = 0 and a right-hand side of −10, the left side is 2 c v², which cannot be
    // negative for a positive c.
    flat.b = 0.0F;
    EXPECT_FLOAT_EQ(WindSpeedToFly(flat, 0.0F, -10.0F, 0.0F), 1.25F * flat.minimumSpeed);
}

TEST(SpeedToFlyTest, GroundGlideRatioOverTheGround) {
    GlidePolar polar = StandardClassPolar();
    const GlideContext still = ContextWith(polar);
    // This is the still-air best-glide speed, where v / sink peaks.
    const float v = std::sqrt(polar.a / polar.c);
    EXPECT_NEAR(GroundGlideRatio(still, 0.0, true, 0.0F), v / polar.Sink(v), 1e-3);
    const GlideContext head = ContextWith(polar, 15.0F, 0.0);
    // Wind from 0 on course 0 is a head wind, which lowers the ratio over the ground.
    EXPECT_LT(GroundGlideRatio(head, 0.0, true, 0.0F), GroundGlideRatio(still, 0.0, true, 0.0F));
    // With the polar switched off, the fixed glide ratio is returned unchanged.
    polar.usePolar = false;
    polar.glideRatio = 30.0F;
    EXPECT_FLOAT_EQ(GroundGlideRatio(ContextWith(polar), 0.0, true, 0.0F), 30.0F);
}

class SpeedToFlyTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each text test starts from the standard-class polar in use.
        glide_.polar.Change([](PolarSettings& s) { s.inUse = StandardClassPolar(); });
    }

    texts::DisplayTexts texts_;
    GlideState glide_;
};

TEST_F(SpeedToFlyTextTest, TextShowsTheSpeedInTheUnitAndTheWindMark) {
    SetSpeedToFlyCourseSource(glide_, [] { return SpeedToFlyCourses{false, false, 0.0, 0.0}; });
    // The empty unit settings show the speed in knots: √(a / c) rounds to 55.
    SpeedToFlyText(texts_, glide_, 0.0F, gps::NavSnapshot{}, false, {});
    const float still = std::sqrt(StandardClassPolar().a / StandardClassPolar().c);
    EXPECT_NEAR(glide_.speedToFly.StfSpeed.load(), still, 1e-3);
    EXPECT_EQ(texts_.SpeedToFlyValueText.Get(), L"v:55kts");

    // The speed unit setting 2 gives the kph suffix checked below.
    const core::UnitSettings kilometresPerHour{.speed = 2};
    SetCurrentWind(glide_.wind, {20.0F, 0.0, true});
    SpeedToFlyText(texts_, glide_, 0.0F, gps::NavSnapshot{}, false, kilometresPerHour);
    EXPECT_EQ(texts_.SpeedToFlyValueText.Get().substr(0, 2), L"v:");  // the wind not allowed for
    // The true flag lets the wind count, so the speed rises into the head wind and the text is
    // marked "v>" instead of "v:".
    SpeedToFlyText(texts_, glide_, 0.0F, gps::NavSnapshot{}, true, kilometresPerHour);
    EXPECT_GT(glide_.speedToFly.StfSpeed.load(), still);  // into the wind
    const std::wstring text = texts_.SpeedToFlyValueText.Get();
    EXPECT_EQ(text.substr(0, 2), L"v>");
    EXPECT_TRUE(text.ends_with(L"kph"));
}

TEST_F(SpeedToFlyTextTest, NoFixNoTextAndASlowSpeedShowsDashes) {
    texts_.SpeedToFlyValueText.Set(L"before");
    SetSpeedToFlyCourseSource(glide_, [] { return std::optional<SpeedToFlyCourses>{}; });
    // A source with no courses leaves the text as it was.
    SpeedToFlyText(texts_, glide_, 1.0F, gps::NavSnapshot{}, false, {});
    EXPECT_EQ(texts_.SpeedToFlyValueText.Get(), L"before");

    // An unfitted polar makes the speed to fly its best-glide speed, here 0.5, low enough to be
    // shown as dashes.
    glide_.polar.Change([](PolarSettings& s) {
        s.inUse.valid = false;
        s.inUse.bestGlideSpeed = 0.5F;
    });
    SetSpeedToFlyCourseSource(glide_, [] { return SpeedToFlyCourses{}; });
    SpeedToFlyText(texts_, glide_, 1.0F, gps::NavSnapshot{}, false, {});
    EXPECT_EQ(texts_.SpeedToFlyValueText.Get(), L"v: ---");
}

TEST_F(SpeedToFlyTextTest, AutoDetectComputesBothLegsAndLeavesTheText) {
    SetCurrentWind(glide_.wind, {20.0F, 0.0, true});
    texts_.SpeedToFlyValueText.Set(L"kept");
    SetSpeedToFlyCourseSource(glide_, [] {
        return SpeedToFlyCourses{true, true, 0.0, 180.0 * kDegree};
    });
    // Wind from 0 makes the 0 course a head wind and the 180 degree next leg a tail wind, so the
    // current-leg speed is the higher one. In this mode the text is not rewritten.
    SpeedToFlyText(texts_, glide_, 2.0F, gps::NavSnapshot{}, true, {});
    EXPECT_GT(glide_.speedToFly.StfSpeed.load(),
              glide_.speedToFly.StfNextLegSpeed.load());  // into the wind, then with it
    EXPECT_EQ(texts_.SpeedToFlyValueText.Get(), L"kept");
}

}  // namespace
}  // namespace glide
