// Altitudes required for a glide: at the speed to fly against brute force,
// at a given speed, and from the present air speed, with the unreachable
// cases.
#include "glide/altitude_required.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/units.h"
#include "glide/tests/glide_test_support.h"

namespace glide {
namespace {

using testing::ContextWith;
using testing::kDegree;
using testing::StandardClassPolar;

// Every case glides a 50 km leg and arrives 500 ft above the base.
constexpr float kDistanceKm = 50.0F;
constexpr float kBase = 500.0F;

// Altitude to glide the distance at air speed v with the given ground speed.
double AltitudeAt(const GlideContext& context, double v, double groundSpeed) {
    // Sink divided by ground speed gives the height lost per unit of distance. For example, 2 kt
    // of sink at 100 kt over the ground is 0.02 × kFeetPerKm ≈ 65.6 ft per km, so 50 km needs
    // about 3281 ft plus the base and context.safetyAltitude.
    const double sinkFeetPerKm =
        context.polar.Sink(static_cast<float>(v)) / groundSpeed * core::kFeetPerKm;
    return kDistanceKm * sinkFeetPerKm + kBase + context.safetyAltitude;
}

// The wind direction is where the wind comes from, so the component is positive when the course
// points into the wind. Along the course it equals the full wind speed times airspeedFactor.
double HeadWindComponent(const GlideContext& context, double course) {
    return std::cos(course - context.wind.direction) * context.wind.speed *
           context.air.airspeedFactor;
}

// The square of the crosswind is the full wind squared minus the head component squared.
double CrossWind2(const GlideContext& context, double course) {
    const double w = context.wind.speed * context.air.airspeedFactor;
    const double head = HeadWindComponent(context, course);
    return w * w - head * head;
}

// The crosswind is taken out of the air speed and the head wind is then subtracted. With a 60 kt
// air speed and a 20 kt direct head wind, this gives sqrt(3600 − 0) − 20 = 40 kt. A crosswind
// stronger than v gives NaN.
double Ground(const GlideContext& context, double course, double v) {
    return std::sqrt(v * v - CrossWind2(context, course)) - HeadWindComponent(context, course);
}

// The test checks eight wind directions against MacCready 0 to 5 m/s converted to knots. It scans
// air speeds in steps of 0.001 for the lowest (sink + MacCready) / ground speed, and compares the
// resulting altitude within 0.5 % of the glide height. At MacCready 0 the result must also lie
// within 0.1 % of the lowest altitude found anywhere.
TEST(AltitudeRequiredTest, AtMacCreadyAgreesWithBruteForce) {
    const double course = 200.0 * kDegree;
    for (int windFrom = 0; windFrom < 360; windFrom += 45) {
        for (int mcMs = 0; mcMs <= 5; ++mcMs) {
            SCOPED_TRACE("wind from " + std::to_string(windFrom) + ", MacCready " +
                         std::to_string(mcMs) + " m/s");
            const GlideContext context = ContextWith(StandardClassPolar(), 20.0F, windFrom);
            const double macCready = mcMs / testing::kMetresPerSecondPerKnot;
            // Independent optimum of (sink + M) / g, and the altitude there.
            double bestSpeed = 0.0;
            double bestCost = 1e30;
            double leastAltitude = 1e30;
            // NaN or non-positive ground speeds, where the wind allows no headway, are skipped by
            // the !(g > 0) test.
            for (double v = context.polar.minimumSpeed; v < 250.0; v += 0.001) {
                const double g = Ground(context, course, v);
                if (!(g > 0.0)) continue;
                const double cost = (context.polar.Sink(static_cast<float>(v)) + macCready) / g;
                if (cost < bestCost) {
                    bestCost = cost;
                    bestSpeed = v;
                }
                leastAltitude = std::min(leastAltitude, AltitudeAt(context, v, g));
            }
            const LegAltitude leg = AltitudeRequiredAtMacCready(context, kDistanceKm, kBase, course,
                                                                1, static_cast<float>(macCready));
            const double expected =
                AltitudeAt(context, bestSpeed, Ground(context, course, bestSpeed));
            const double glideHeight = expected - kBase - context.safetyAltitude;
            EXPECT_NEAR(leg.altitude, expected, 0.005 * glideHeight);
            if (mcMs == 0) {
                EXPECT_NEAR(leg.altitude, leastAltitude, 0.001 * glideHeight);
            }
            // Kilometres divided by 1.852 give nautical miles, and dividing those by knots gives
            // the leg time in hours.
            const double legTime = kDistanceKm / 1.852 / Ground(context, course, leg.speed);
            EXPECT_NEAR(leg.legTime, legTime, 0.005 * legTime);
        }
    }
}

// Slot 0 with a 25 kt wind must match still air exactly. Its best speed is sqrt(a / c) of the
// polar's coefficients.
TEST(AltitudeRequiredTest, AtMacCreadySlotZeroIgnoresTheWind) {
    const GlideContext windy = ContextWith(StandardClassPolar(), 25.0F, 0.0);
    const GlideContext still = ContextWith(StandardClassPolar());
    const LegAltitude a = AltitudeRequiredAtMacCready(windy, kDistanceKm, kBase, 0.0, 0, 2.0F);
    const LegAltitude b = AltitudeRequiredAtMacCready(still, kDistanceKm, kBase, 0.0, 0, 2.0F);
    EXPECT_FLOAT_EQ(a.altitude, b.altitude);
    EXPECT_FLOAT_EQ(a.legBestSpeed, std::sqrt(still.polar.a / still.polar.c));
}

// Each case gives a wind speed, a wind direction, the air speed flown, and whether the glide can
// be made at all.
struct AtSpeedCase {
    const char* what;
    float windSpeed;
    double windFromDegrees;
    float speed;
    bool reachable;
};

// The air speed is 60 kt and the course is 0. A head wind equal to or above 60 kt, or an 80 kt
// crosswind, gives no headway. Speeds outside 1 to 1000 kt are refused.
TEST(AltitudeRequiredTest, AtSpeedIsUnreachableWithoutHeadway) {
    // Course north; winds from the north are head winds.
    const std::vector<AtSpeedCase> cases{
        {"still air", 0.0F, 0.0, 60.0F, true},
        {"head wind below the air speed", 40.0F, 0.0, 60.0F, true},
        {"head wind equal to the air speed", 60.0F, 0.0, 60.0F, false},
        {"head wind above the air speed", 80.0F, 0.0, 60.0F, false},
        {"cross wind above the air speed", 80.0F, 90.0, 60.0F, false},
        {"tail wind", 80.0F, 180.0, 60.0F, true},
        {"speed below 1 kt", 0.0F, 0.0, 0.5F, false},
        {"speed above 1000 kt", 0.0F, 0.0, 1001.0F, false},
    };
    for (const AtSpeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const GlideContext context =
            ContextWith(StandardClassPolar(), c.windSpeed, c.windFromDegrees);
        const float altitude =
            AltitudeRequiredAtSpeed(context, kDistanceKm, kBase, c.speed, 0.0, true);
        if (!c.reachable) {
            EXPECT_EQ(altitude, kUnreachableAtSpeed);
            continue;
        }
        // The reachable cases carry no crosswind, so the ground speed is the air speed minus the
        // head component. The 80 kt tail wind, for example, gives 60 + 80 = 140 kt.
        const double ground = c.speed - HeadWindComponent(context, 0.0);
        EXPECT_NEAR(altitude, AltitudeAt(context, c.speed, ground), 0.01);
    }
}

// The track is 90° and the wind comes from 90°, a 20 kt head wind. The energy height is expected
// as (100² − vMin²) × 0.044.
TEST(AltitudeRequiredTest, FromTheAirSpeedOverTheGround) {
    GlideContext context = ContextWith(StandardClassPolar(), 20.0F, 90.0);
    context.altTeCompFactor = 1.0F;
    const double track = 90.0 * kDegree;
    // 80 kt over the ground into a 20 kt head wind: 100 kt through the air.
    const RequiredAltitude result =
        AltitudeRequired(context, kDistanceKm, kBase, track, 80.0F, track, true, 0, 0.0F);
    EXPECT_NEAR(result.altitude, AltitudeAt(context, 100.0, 80.0), 0.05);
    EXPECT_FALSE(result.speed);
    const double vMin = context.polar.minimumSpeed;
    ASSERT_TRUE(result.energyHeight);
    EXPECT_NEAR(*result.energyHeight, (100.0 * 100.0 - vMin * vMin) * 0.044, 0.01);

    // A constant glide speed replaces the air speed.
    context.useConstantGlideSpeed = true;
    const RequiredAltitude constant =
        AltitudeRequired(context, kDistanceKm, kBase, track, 80.0F, track, true, 0, 70.0F);
    // With a constant glide speed of 70 kt into the 20 kt head wind, the ground speed is 50 kt.
    EXPECT_NEAR(constant.altitude, AltitudeAt(context, 70.0, 50.0), 0.05);
    // An air speed below the floor, or not above the head wind, gets nowhere.
    EXPECT_EQ(
        AltitudeRequired(context, kDistanceKm, kBase, track, 80.0F, track, true, 0, 15.0F).altitude,
        kUnreachable);
    context.useConstantGlideSpeed = false;
    context.air.instrumentAirspeed = true;
    context.air.indicatedAirspeed = 36.0F;
    context.air.airspeedFactor = 2.0F;  // 18 kt true air speed
    // This call passes a ground speed of 0, so only the instrument air speed and airspeedFactor
    // set the glide.
    EXPECT_EQ(
        AltitudeRequired(context, kDistanceKm, kBase, track, 0.0F, track, true, 0, 0.0F).altitude,
        kUnreachable);
}

// While circling with a valid drift, mode 0 must need exactly the MacCready-0 altitude and report
// a speed. Mode 1 with useMcrForAlt uses the context's MacCready of 3 and needs more height.
TEST(AltitudeRequiredTest, CirclingUsesTheSpeedToFly) {
    GlideContext context = ContextWith(StandardClassPolar(), 15.0F, 45.0);
    context.air.circling = true;
    context.macCready = 3.0F;
    context.driftValid = true;
    const double course = 10.0 * kDegree;
    const float atZero =
        AltitudeRequiredAtMacCready(context, kDistanceKm, kBase, course, 1, 0.0F).altitude;
    RequiredAltitude result =
        AltitudeRequired(context, kDistanceKm, kBase, course, 60.0F, 0.0, true, 0, 0.0F);
    EXPECT_FLOAT_EQ(result.altitude, atZero);
    ASSERT_TRUE(result.speed);

    context.useMcrForAlt = true;
    result = AltitudeRequired(context, kDistanceKm, kBase, course, 60.0F, 0.0, true, 1, 0.0F);
    EXPECT_GT(result.altitude, atZero);
    // Mode 2 glides at MacCready 0 and reports no speed.
    result = AltitudeRequired(context, kDistanceKm, kBase, course, 60.0F, 0.0, true, 2, 0.0F);
    EXPECT_FLOAT_EQ(result.altitude, atZero);
    EXPECT_FALSE(result.speed);
}

// Without a fitted polar the height is distance × kFeetPerKm / glideRatio. That is 50 × kFeetPerKm
// / 25 ≈ 6562 ft, to which the expectation adds the 500 ft base and 1000 ft.
TEST(AltitudeRequiredTest, WithoutAFittedPolarTheGlideRatio) {
    GlidePolar polar = StandardClassPolar();
    polar.valid = false;
    polar.glideRatio = 25.0F;
    GlideContext context = ContextWith(polar);
    context.air.indicatedAirspeed = 60.0F;
    const RequiredAltitude result =
        AltitudeRequired(context, kDistanceKm, kBase, 0.0, 60.0F, 0.0, false, 1, 0.0F);
    EXPECT_NEAR(result.altitude, kDistanceKm * core::kFeetPerKm / 25.0 + kBase + 1000.0, 0.01);
    EXPECT_NEAR(AltitudeRequiredAtSpeed(context, kDistanceKm, kBase, 60.0F, 0.0, false),
                kDistanceKm * core::kFeetPerKm / 25.0 + kBase + 1000.0, 0.01);
}

}  // namespace
}  // namespace glide
