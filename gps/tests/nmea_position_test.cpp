// Position, time, course and speed from RMC, VTG, GGA and GLL.
#include <cmath>

#include "gps/tests/nmea_test_support.h"

namespace gps::testing {
namespace {

// A full RMC with variation 3.1 W and date 23 March 94, shared by several tests.
constexpr const char* kClassicRmc =
    "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";
// A GGA with 8 satellites, HDOP 0.9, altitude 545.4 m and geoid separation 46.9 m. Its position
// matches kClassicRmc.
constexpr const char* kClassicGga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

class PositionTest : public NmeaTest {};

TEST_F(PositionTest, RmcGivesPositionTimeCourseSpeedVariationAndDate) {
    environment.variation = -3.0;
    const NmeaLineResult result = HandleBody(kClassicRmc);
    EXPECT_EQ(result.type, SentenceType::kRmc);
    EXPECT_TRUE(result.accepted);
    // ddmm.mmm is split into degrees plus minutes/60: 4807.038 gives 48.1173°.
    EXPECT_DOUBLE_EQ(fix.latitude, Radians(48 + 7.038 / 60));
    EXPECT_DOUBLE_EQ(fix.longitude, -Radians(11 + 31.0 / 60));  // east is negative
    EXPECT_DOUBLE_EQ(fix.latDegrees, 48);
    EXPECT_DOUBLE_EQ(fix.latMinutes, 7.038);
    EXPECT_DOUBLE_EQ(fix.lonDegrees, 11);
    EXPECT_DOUBLE_EQ(fix.lonMinutes, 31);
    EXPECT_EQ(fix.latLetter, 'N');
    EXPECT_EQ(fix.lonLetter, 'E');
    // Time 123519 splits into 12 h, 35 min, 19 s.
    EXPECT_EQ(fix.hours, 12);
    EXPECT_EQ(fix.minutes, 35);
    EXPECT_FLOAT_EQ(fix.seconds, 19);
    EXPECT_FLOAT_EQ(fix.groundSpeed, 22.4F);
    EXPECT_DOUBLE_EQ(fix.trueCourse, 84.4);
    EXPECT_DOUBLE_EQ(fix.trueCourseRad, Radians(84.4));
    // 84.4 − (−3.0) = 87.4. The variation in use comes from the environment, not from this
    // sentence's 3.1 W.
    EXPECT_DOUBLE_EQ(fix.magneticCourse, 87.4);  // true course minus the variation in use
    // "W" makes the received variation negative.
    EXPECT_DOUBLE_EQ(fix.variation, -3.1);
    EXPECT_EQ(fix.courseUpdated, 1);
    // The ground vector splits the speed by the true course: east uses sin, north uses cos.
    EXPECT_NEAR(state.ground.east, 22.4 * std::sin(Radians(84.4)), 1e-5);
    EXPECT_NEAR(state.ground.north, 22.4 * std::cos(Radians(84.4)), 1e-5);
    EXPECT_EQ(fix.valueMask, value_bit::kPosition | value_bit::kFixTime | value_bit::kVariation |
                                 value_bit::kCourseAndSpeed);
    EXPECT_EQ(fix.sourceMask, source_bit::kRmcCourse);
    EXPECT_TRUE(state.date.known);
    EXPECT_EQ(state.date.day, 23);
    EXPECT_EQ(state.date.month, 3);
    // Date 230394 gives day 23, month 3 and a two-digit year of 94.
    EXPECT_EQ(state.date.year, 94);
}

TEST_F(PositionTest, RmcWithStatusVoidOnlyUpdatesTheDate) {
    const NmeaLineResult result =
        HandleBody("GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,150625,003.1,W");
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(state.date.day, 15);
    EXPECT_EQ(state.date.year, 25);
    EXPECT_EQ(fix.valueMask, 0U);
    EXPECT_EQ(fix.latitude, 0.0);
}

TEST_F(PositionTest, RmcWithoutVariationSwitchesGpsVariationOffForGood) {
    // Only the manual variation is set here. The check below shows useGpsVariation left at 1.
    settings.variation = {.variation = 2.5};
    EXPECT_TRUE(HandleBody(kClassicRmc).accepted);
    EXPECT_DOUBLE_EQ(fix.variation, -3.1);  // the receiver's, while it sends one
    EXPECT_TRUE(HandleBody("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,").accepted);
    // An RMC with empty variation fields sets this flag, and the manual 2.5 replaces the
    // receiver's value.
    EXPECT_TRUE(state.noReceiverVariation);
    EXPECT_DOUBLE_EQ(fix.variation, 2.5);
    // The receiver's variation is no longer taken, in an RMC or a VTG; the
    // pilot's setting stays as set.
    EXPECT_TRUE(HandleBody(kClassicRmc).accepted);
    EXPECT_DOUBLE_EQ(fix.variation, 2.5);
    // NMEA code 1 makes VTG a sentence that is taken.
    settings.port.nmeaCode = 1;
    EXPECT_TRUE(HandleBody("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K").accepted);
    EXPECT_DOUBLE_EQ(fix.variation, 2.5);
    // The switch lives in the parser state; the stored setting is not changed.
    EXPECT_EQ(settings.variation.useGpsVariation, 1);
}

TEST_F(PositionTest, RmcWithoutCourseKeepsTheDateFromTheNinthField) {
    // A preset course shows whether an empty course field keeps it.
    fix.trueCourse = 123.0;
    // Speed present and zero, course empty: the speed is taken with the old course.
    EXPECT_TRUE(HandleBody("GPRMC,123519,A,4807.038,N,01131.000,E,0.0,,230394,,,A").accepted);
    // With speed 0 and no course, the RMC still counts as a course-and-speed source.
    EXPECT_EQ(fix.sourceMask, source_bit::kRmcCourse);
    EXPECT_DOUBLE_EQ(fix.trueCourse, 123.0);
    EXPECT_FLOAT_EQ(fix.groundSpeed, 0.0F);
    EXPECT_TRUE(state.date.known);
    EXPECT_EQ(state.date.day, 23);

    // Speed and course empty: a position without course.
    fix.sourceMask = 0;
    // A preset speed shows that the empty speed field leaves it alone.
    fix.groundSpeed = 5;
    EXPECT_TRUE(HandleBody("GPRMC,123519,A,4807.038,N,01131.000,E,,,240394,,").accepted);
    // With both fields empty, only the position is taken.
    EXPECT_EQ(fix.sourceMask, source_bit::kPositionOnly);
    EXPECT_FLOAT_EQ(fix.groundSpeed, 5.0F);
    // The date is still read when course and speed are missing.
    EXPECT_EQ(state.date.day, 24);

    // Moving, course empty: position only.
    fix.sourceMask = 0;
    // A nonzero speed with no course cannot give a course, so only the position counts.
    EXPECT_TRUE(HandleBody("GPRMC,123519,A,4807.038,N,01131.000,E,12.0,,230394,,").accepted);
    EXPECT_EQ(fix.sourceMask, source_bit::kPositionOnly);
}

TEST_F(PositionTest, MalformedRmcLeavesThePendingValuesAlone) {
    const char* const bodies[] = {
        "GPRMC,123519,A,4807.038,X,01131.000,E,022.4,084.4,230394,003.1,W",     // hemisphere
        "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,Q",     // variation letter
        "GPRMC,123519,A,9507.038,N,01131.000,E,022.4,084.4,230394,003.1,W",     // beyond the pole
        "GPRMC,123519,A,4807.038,N,18131.000,E,022.4,084.4,230394,003.1,W",     // beyond 180
        "GPRMC,123519,A,4807.038,N,01131.000",                                  // too short
        "GPRMC,123519,A,4807.038e99,N,01131.000,E,022.4,084.4,230394,003.1,W",  // absurd
    };
    for (const char* body : bodies) {
        // Resetting the variation each round shows that no bad field reaches it.
        fix.variation = 7.0;
        EXPECT_FALSE(HandleBody(body).accepted) << body;
        EXPECT_EQ(fix.valueMask, 0U) << body;
        EXPECT_EQ(fix.latitude, 0.0) << body;
        EXPECT_EQ(fix.variation, 7.0) << body;
    }
}

TEST_F(PositionTest, CoursesAreBroughtIntoRange) {
    environment.variation = 10.0;
    // 725.5 − 720 = 5.5. Magnetic is 5.5 − 10 = -4.5, wrapped to 355.5.
    EXPECT_TRUE(HandleBody("GPRMC,123519,A,4807.038,N,01131.000,E,10,725.5,230394,,").accepted);
    EXPECT_DOUBLE_EQ(fix.trueCourse, 5.5);
    EXPECT_DOUBLE_EQ(fix.magneticCourse, 355.5);
    // -90 + 360 = 270.
    EXPECT_TRUE(HandleBody("GPRMC,123519,A,4807.038,N,01131.000,E,10,-90,230394,,").accepted);
    EXPECT_DOUBLE_EQ(fix.trueCourse, 270.0);
}

TEST_F(PositionTest, NmeaCodeDecidesWhichSentencesGivePositions) {
    // Code 0: RMC only; VTG and GLL are ignored, GGA gives no position.
    EXPECT_FALSE(HandleBody("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K").accepted);
    EXPECT_FALSE(HandleBody("GPGLL,4916.45,N,12311.12,W,225444,A").accepted);
    // GGA is still accepted for its altitude, but it gives no position bit.
    EXPECT_TRUE(HandleBody(kClassicGga).accepted);
    EXPECT_EQ(fix.valueMask & value_bit::kPosition, 0U);
    EXPECT_EQ(fix.valueMask & value_bit::kGpsAltitude, value_bit::kGpsAltitude);

    settings.port.nmeaCode = 1;
    // Under code 1, RMC is rejected and GLL gives the position.
    EXPECT_FALSE(HandleBody(kClassicRmc).accepted);
    EXPECT_TRUE(HandleBody("GPGLL,4916.45,N,12311.12,W,225444,A").accepted);
    EXPECT_DOUBLE_EQ(fix.latitude, Radians(49 + 16.45 / 60));
    // W gives a positive longitude, the reverse of RMC's E being negative.
    EXPECT_DOUBLE_EQ(fix.longitude, Radians(123 + 11.12 / 60));  // west is positive
    EXPECT_EQ(fix.hours, 22);
    EXPECT_EQ(fix.sourceMask & source_bit::kPositionOnly, source_bit::kPositionOnly);
    // A GLL with status V is rejected.
    EXPECT_FALSE(HandleBody("GPGLL,4916.45,N,12311.12,W,225444,V").accepted);

    settings.port.nmeaCode = 2;
    fix = GpsFixRecord{};
    // Under code 2, GGA supplies both the position and the GPS altitude.
    EXPECT_TRUE(HandleBody(kClassicGga).accepted);
    EXPECT_DOUBLE_EQ(fix.latitude, Radians(48 + 7.038 / 60));
    EXPECT_EQ(fix.sourceMask, source_bit::kGgaPosition | source_bit::kGpsAltitude);
    EXPECT_EQ(fix.valueMask, value_bit::kPosition | value_bit::kFixTime | value_bit::kGpsAltitude);
}

TEST_F(PositionTest, VtgForms) {
    settings.port.nmeaCode = 1;
    // This course stands in when VTG's course is empty and the speed is zero.
    environment.trueCourse = 200.0;
    struct Case {
        const char* body;
        bool accepted;
        double trueCourse;
        double magneticCourse;
        float speed;
        double variation;
    };
    // Variation is true minus magnetic, wrapped into range. 54.7 − 34.4 = 20.3. 10 − 350 = -340,
    // wrapped to 20. With magnetic empty, magnetic equals true and the variation is 0. The short
    // form without the empty field is accepted. An empty course at speed 0 takes the 200 from the
    // environment.
    const Case cases[] = {
        {"GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", true, 54.7, 34.4, 5.5F, 20.3},
        {"GPVTG,010.0,T,350.0,M,005.5,N,010.2,K", true, 10.0, 350.0, 5.5F, 20.0},
        {"GPVTG,054.7,T,,M,005.5,N,010.2,K,A", true, 54.7, 54.7, 5.5F, 0.0},
        {"GPVTG,054.7,T,M,005.5,N", true, 54.7, 54.7, 5.5F, 0.0},
        {"GPVTG,,T,,M,0.0,N,0.0,K", true, 200.0, 200.0, 0.0F, 0.0},
        {"GPVTG,,T,,M,1.0,N,1.9,K", false, 0, 0, 0, 0},                // no course while moving
        {"GPVTG,054.7,T,034.4,M,005.5,K,010.2,K", false, 0, 0, 0, 0},  // not knots
        {"GPVTG,054.7,M,034.4,M,005.5,N,010.2,K", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        fix = GpsFixRecord{};
        EXPECT_EQ(HandleBody(c.body).accepted, c.accepted) << c.body;
        if (!c.accepted) {
            EXPECT_EQ(fix.valueMask, 0U) << c.body;
            continue;
        }
        EXPECT_NEAR(fix.trueCourse, c.trueCourse, 1e-9) << c.body;
        EXPECT_NEAR(fix.magneticCourse, c.magneticCourse, 1e-9) << c.body;
        EXPECT_FLOAT_EQ(fix.groundSpeed, c.speed) << c.body;
        EXPECT_NEAR(fix.variation, c.variation, 1e-9) << c.body;
        EXPECT_EQ(fix.sourceMask, source_bit::kVtg);
        EXPECT_EQ(fix.valueMask, value_bit::kCourseAndSpeed | value_bit::kVariation);
    }
    // With useGpsVariation 0, the manual -1.5 replaces the 20.3 computed from the sentence.
    settings.variation = {.variation = -1.5, .useGpsVariation = 0};
    EXPECT_TRUE(HandleBody("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K").accepted);
    EXPECT_DOUBLE_EQ(fix.variation, -1.5);
}

TEST_F(PositionTest, GgaAltitudeGeoidAndHdop) {
    EXPECT_TRUE(HandleBody(kClassicGga).accepted);
    // The altitude is converted from metres: 545.4 × 3.2808 ≈ 1789.35 ft.
    EXPECT_FLOAT_EQ(fix.gpsAltitude, 545.4F * 3.2808F);
    EXPECT_EQ(fix.gpsAltitudeValid, 1);
    EXPECT_FLOAT_EQ(fix.geoidSeparation, 46.9F * 3.2808F);
    EXPECT_TRUE(state.geoidToStore);  // for the owner of the settings to put in force
    EXPECT_TRUE(state.geoidFromGps);
    EXPECT_FLOAT_EQ(state.hdop, 0.9F);
    EXPECT_EQ(state.ggaAltitudeSeen, 1);
    EXPECT_FLOAT_EQ(state.glideGpsAltitude, fix.gpsAltitude);
    // The altitude is stamped with the sentence time in hours: 12:35:19 gives ≈ 12.5886.
    EXPECT_NEAR(fix.gpsAltitudeTime, 12 + 35 / 60.0 + 19 / 3600.0, 1e-5);
    EXPECT_EQ(fix.sourceMask, source_bit::kGpsAltitude);

    // With sirfGga set, the separation is subtracted from the altitude.
    settings.port.sirfGga = 1;
    environment.geoidSeparation = 100.0;  // the receiver's own separation counts
    EXPECT_TRUE(HandleBody(kClassicGga).accepted);
    EXPECT_FLOAT_EQ(fix.gpsAltitude, 545.4F * 3.2808F - 46.9F * 3.2808F);
    // Without one, the separation in force.
    EXPECT_TRUE(HandleBody("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M").accepted);
    // The sentence has no separation field, so the environment's 100 ft is subtracted.
    EXPECT_FLOAT_EQ(fix.gpsAltitude, 545.4F * 3.2808F - 100.0F);
}

TEST_F(PositionTest, GgaWithFewSatellitesInvalidatesTheAltitude) {
    fix.gpsAltitudeValid = 1;
    fix.gpsAltitude = 1000;
    // With 2 satellites the altitude is marked invalid but its value is kept. Under code 0 the
    // line has no other use, so it is rejected.
    EXPECT_FALSE(
        HandleBody("GPGGA,123519,4807.038,N,01131.000,E,1,02,0.9,545.4,M,46.9,M,,").accepted);
    EXPECT_EQ(fix.gpsAltitudeValid, 0);
    EXPECT_FLOAT_EQ(fix.gpsAltitude, 1000);

    // Under code 2 the same line still gives a position, but the altitude value bit stays clear.
    settings.port.nmeaCode = 2;  // the position still counts
    fix.gpsAltitudeValid = 1;
    EXPECT_TRUE(
        HandleBody("GPGGA,123519,4807.038,N,01131.000,E,1,02,0.9,545.4,M,46.9,M,,").accepted);
    EXPECT_EQ(fix.gpsAltitudeValid, 0);
    EXPECT_EQ(fix.valueMask & value_bit::kGpsAltitude, 0U);
    EXPECT_EQ(fix.valueMask & value_bit::kPosition, value_bit::kPosition);

    fix = GpsFixRecord{};
    EXPECT_FALSE(  // no fix
        HandleBody("GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,").accepted);
    // A GGA cut off after the longitude is rejected.
    EXPECT_FALSE(HandleBody("GPGGA,123519,4807.038,N,01131.000,E").accepted);
    EXPECT_EQ(fix.valueMask, 0U);
}

}  // namespace
}  // namespace gps::testing
