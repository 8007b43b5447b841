// Headings, altitudes, the flight instruments' sentences and GSA.
#include <cmath>

#include "gps/tests/nmea_test_support.h"

namespace gps::testing {
namespace {

// Value mask expected from a complete PBB50 sentence. The second B50 case expects it less the
// ballast and indicated-airspeed bits.
constexpr std::uint32_t kAllB50Values = 0x107C4;
// Value mask expected from the '!w' sentence. BangWInstrumentAndItsWind ORs the instrument-wind
// bit onto it when a new wind is taken.
constexpr std::uint32_t kAllBangWValues = 0x35C4;

// Adds two things to the shared fixture: feeding '!w' lines in the stored form, and reading the
// fake local clock as fractional hours, which the B50 test compares with the instrument time.
class InstrumentTest : public NmeaTest {
  protected:
    // A '!'-started sentence as the reader stores it: '$', three zero bytes.
    NmeaLineResult HandleBangW(std::string_view fields) {
        // Sentence computes the checksum over "w," plus the fields, so the check value is fixed
        // before the extra bytes go in.
        std::string line = Sentence(std::string("w,") + std::string(fields));
        // Putting three NULs at index 1 turns "$w,..." into "$\0\0\0w,...". The checksum already
        // written is left as it was.
        line.insert(1, 3, '\0');
        return Handle(line);
    }
    // Minutes count as sixtieths of an hour, and seconds with their milliseconds as 3600ths. For
    // example, 14:47:49.600 gives 14 + 0.78333 + 0.01378 ≈ 14.7971.
    float LocalHours() const {
        const platform::SystemTime& t = environment.local;
        return t.hour + t.minute / 60.0F + (t.second + t.milliseconds / 1000.0F) / 3600.0F;
    }
};

// Every heading gets the 2° compass correction. True and magnetic headings then differ by the 5°
// variation in use.
TEST_F(InstrumentTest, HeadingsAddTheCorrectionAndTheVariation) {
    settings.compass.correction = 2.0F;
    environment.variation = 5.0;
    struct Case {
        const char* body;
        int hdgTrue;
        float magnetic;
        float trueHeading;
    };
    // The cases trace as follows. HDM 100 gives 102 magnetic and 107 true. HDT 358 gives 360 true,
    // wrapped to 0, and 355 magnetic. HDG 100 with hcHdgTrue 1 gives 102 true and 97 magnetic;
    // with hcHdgTrue 0 it gives 102 magnetic and 107 true. HDM -10 with a lowercase unit gives -8,
    // wrapped to 352, and 357 true.
    const Case cases[] = {
        {"HCHDM,100,M", 1, 102, 107},    {"HCHDT,358,T", 1, 355, 0},
        {"HCHDG,100,,,5,E", 1, 97, 102}, {"HCHDG,100,,,5,E", 0, 102, 107},
        {"HCHDM,-10,m", 1, 352, 357},
    };
    for (const Case& c : cases) {
        settings.compass.hcHdgTrue = c.hdgTrue;
        // A fresh fix per case lets the masks be compared whole against the heading bit alone.
        fix = GpsFixRecord{};
        ASSERT_TRUE(HandleBody(c.body).accepted) << c.body;
        EXPECT_FLOAT_EQ(fix.magneticHeading, c.magnetic) << c.body;
        EXPECT_NEAR(fix.trueHeading, c.trueHeading, 1e-4) << c.body;
        // The parser state keeps the sine and cosine of the true heading, not of the magnetic one.
        EXPECT_NEAR(state.sinHeading, std::sin(Radians(c.trueHeading)), 1e-6);
        EXPECT_NEAR(state.cosHeading, std::cos(Radians(c.trueHeading)), 1e-6);
        EXPECT_EQ(fix.valueMask, value_bit::kHeading);
        EXPECT_EQ(fix.sourceMask, source_bit::kHeading);
    }
    // The rejected forms are: HDM with a T unit, HDT without its unit, and HDG without a heading.
    EXPECT_FALSE(HandleBody("HCHDM,100,T").accepted);
    EXPECT_FALSE(HandleBody("HCHDT,100").accepted);
    EXPECT_FALSE(HandleBody("HCHDG,").accepted);
}

// With a FLARM seen on the port, RMZ feeds the pressure altitude, whatever fix type is given.
TEST_F(InstrumentTest, RmzIsPressureAltitudeOnceFlarmWasSeen) {
    environment.fixTime = 13.5;
    state.flarmOnPort = true;
    // The altitude is in feet ("F"), so it is stored unchanged as 1234.
    EXPECT_TRUE(HandleBody("PGRMZ,1234,F,2").accepted);
    EXPECT_FLOAT_EQ(fix.pressureAltitude, 1234);
    EXPECT_EQ(state.pressureSource, pressure_source::kRmz);
    EXPECT_EQ(fix.pressureSource, pressure_source::kRmz);
    EXPECT_FLOAT_EQ(fix.pressureAltitudeTime, 13.5F);
    EXPECT_EQ(fix.sourceMask, source_bit::kPressureAltitude);
    EXPECT_EQ(fix.valueMask, value_bit::kPressureAltitude);

    fix = GpsFixRecord{};
    // With an "m" unit the value is taken as metres and converted: 400 × 3.2808 = 1312.32 ft.
    EXPECT_TRUE(HandleBody("PGRMZ,400,m").accepted);  // two values: pressure altitude
    EXPECT_FLOAT_EQ(fix.pressureAltitude, 400 * 3.2808F);

    // A FLARM in flight says 3, beside a receiver's GGA altitudes.
    state.ggaAltitudeSeen = 1;
    fix = GpsFixRecord{};
    // A lowercase "f" is accepted too. GGA altitudes having been seen does not stop the pressure
    // altitude here.
    EXPECT_TRUE(HandleBody("PGRMZ,4395,f,3").accepted);
    EXPECT_FLOAT_EQ(fix.pressureAltitude, 4395);
    EXPECT_EQ(fix.valueMask, value_bit::kPressureAltitude);

    state.pressureSource |= pressure_source::kInstrument;  // an instrument has it
    fix = GpsFixRecord{};
    // Once an instrument supplies pressure altitude, RMZ is rejected and sets nothing.
    EXPECT_FALSE(HandleBody("PGRMZ,1234,F,2").accepted);
    EXPECT_EQ(fix.valueMask, 0U);
}

// With no FLARM and no GGA altitudes, a fix-type-3 RMZ stands in for the GPS altitude.
TEST_F(InstrumentTest, RmzIsGpsAltitudeWithoutGgaAltitudes) {
    environment.fixTime = 10.25;
    EXPECT_TRUE(HandleBody("PGRMZ,1234,F,3").accepted);
    EXPECT_FLOAT_EQ(fix.gpsAltitude, 1234);
    EXPECT_EQ(fix.gpsAltitudeValid, 1);
    EXPECT_TRUE(state.rmzAltitudeSeen);
    EXPECT_FLOAT_EQ(fix.gpsAltitudeTime, 10.25F);
    EXPECT_EQ(fix.sourceMask, source_bit::kGpsAltitude);
    EXPECT_EQ(fix.valueMask, value_bit::kGpsAltitude);

    EXPECT_FALSE(HandleBody("PGRMZ,1234,F,2").accepted);  // no FLARM: a 2D fix's altitude
    // The rejected 2D line also clears the validity left by the previous line.
    EXPECT_EQ(fix.gpsAltitudeValid, 0);

    // An empty altitude leaves no stale altitude marked valid either.
    for (const char* body : {"PGRMZ,,F,3", "PGRMZ,", "PGRMZ,1234"}) {
        // Each body starts from a freshly validated altitude, so a bad body that left the flag set
        // would be caught.
        SCOPED_TRACE(body);
        ASSERT_TRUE(HandleBody("PGRMZ,1234,F,3").accepted);
        EXPECT_FALSE(HandleBody(body).accepted);
        EXPECT_EQ(fix.gpsAltitudeValid, 0);
    }

    // Once GGA altitudes are seen, RMZ gives no GPS altitude. Even its empty form is rejected.
    state.ggaAltitudeSeen = 1;
    fix = GpsFixRecord{};
    EXPECT_FALSE(HandleBody("PGRMZ,1234,F,3").accepted);
    EXPECT_EQ(fix.valueMask, 0U);
    EXPECT_FALSE(HandleBody("PGRMZ,,F,3").accepted);
}

// Several instruments' sentences give pressure altitude in metres. Each is stored in feet, marked
// as coming from an instrument and stamped with the fix time.
TEST_F(InstrumentTest, PressureAltitudesInMetres) {
    environment.fixTime = 9.0;
    struct Case {
        const char* body;
        float metres;
    };
    // Traced from the expected values: PGCS's third field is read as signed 16-bit hex (FFF6 to
    // -10, 0220 to 544), LPWIN's 6850 is tenths (685 m), and PZAN1 keeps its leading zero (01234
    // to 1234).
    const Case cases[] = {
        {"PGAID,A,523.0", 523.0F},      {"PGCS,1,0FC2,FFF6,0220", -10.0F},
        {"PGCS,1,0FC2,0220,,", 544.0F}, {"LPWIN,1,2,6850", 685.0F},
        {"PZAN1,01234", 1234.0F},       {"PFSRA,1234.5", 1234.5F},
    };
    for (const Case& c : cases) {
        fix = GpsFixRecord{};
        ASSERT_TRUE(HandleBody(c.body).accepted) << c.body;
        // For example, 523 m × 3.2808 = 1715.86 ft.
        EXPECT_FLOAT_EQ(fix.pressureAltitude, c.metres * 3.2808F) << c.body;
        EXPECT_EQ(fix.pressureSource & pressure_source::kInstrument, pressure_source::kInstrument);
        EXPECT_FLOAT_EQ(fix.pressureAltitudeTime, 9.0F);
        EXPECT_EQ(fix.sourceMask, source_bit::kPressureAltitude);
        EXPECT_EQ(fix.valueMask, value_bit::kPressureAltitude);
    }
    fix = GpsFixRecord{};
    // A non-numeric altitude is rejected before any value bit is set.
    EXPECT_FALSE(HandleBody("PZAN1,abc").accepted);
    EXPECT_EQ(fix.valueMask, 0U);
}

TEST_F(InstrumentTest, B50) {
    // The expected values below trace as follows. Field four, 10000, is a square giving 100
    // indicated. The bugs field, 10, becomes 1 / (1.0005 − 0.10) ≈ 1.1105. The ballast field,
    // 1.21, becomes its root, 1.1.
    ASSERT_TRUE(HandleBody("PBB50,100,.5,1.5,10000,10,1.21,1,15").accepted);
    EXPECT_EQ(state.instrumentKind, InstrumentKind::kB50);
    EXPECT_FLOAT_EQ(fix.trueAirspeed, 100);
    EXPECT_FLOAT_EQ(state.instrumentAirspeed, 100);
    EXPECT_FLOAT_EQ(state.instrumentAirspeedSquared, 10000);
    EXPECT_FLOAT_EQ(fix.indicatedAirspeed, 100);
    EXPECT_FLOAT_EQ(fix.vario, 0.5F);
    EXPECT_FLOAT_EQ(fix.macCready, 1.5F);
    // The 0.0005 in the divisor keeps it from reaching zero at 100 bugs percent.
    EXPECT_FLOAT_EQ(fix.bugs, 1 / (1.0005F - 0.1F));
    EXPECT_FLOAT_EQ(fix.ballast, 1.1F);
    EXPECT_EQ(state.circlingMode, 1);
    EXPECT_FLOAT_EQ(fix.temperature, 15);
    // The instrument time comes from the local clock, not UTC.
    EXPECT_FLOAT_EQ(fix.instrumentTime, LocalHours());
    EXPECT_EQ(fix.valueMask, kAllB50Values);
    EXPECT_EQ(fix.sourceMask, source_bit::kB50 | source_bit::kAirspeed);
    EXPECT_TRUE(state.instruments.vario && state.instruments.ballast && state.instruments.bugs);

    // Fields whose formulas give no number never reach the polar.
    fix = GpsFixRecord{};
    // The preset values show that the fields which fail are left as they were, not zeroed.
    fix.ballast = 1.0F;
    fix.indicatedAirspeed = 50;
    // Here -4 and -1 have no square root, so indicated airspeed and ballast are skipped. A bugs
    // field of 0 still gives 1 / 1.0005.
    ASSERT_TRUE(HandleBody("PBB50,100,.5,1.5,-4,0,-1,1,15").accepted);
    EXPECT_FLOAT_EQ(fix.ballast, 1.0F);
    EXPECT_FLOAT_EQ(fix.indicatedAirspeed, 50);
    EXPECT_EQ(fix.valueMask,
              kAllB50Values & ~(value_bit::kBallast | value_bit::kIndicatedAirspeed));

    fix = GpsFixRecord{};
    // With seven fields instead of eight, the whole sentence is rejected and no value bit is set.
    EXPECT_FALSE(HandleBody("PBB50,100,.5,1.5,10000,10,1.21,1").accepted);
    EXPECT_EQ(fix.valueMask, 0U);
}

// The wind direction is stored turned by 180°, and its speed is scaled by 0.19438446. The airspeed
// field is scaled by 0.019438444: 2500 gives about 48.6. Indicated airspeed is that true airspeed
// times the 0.9 density factor.
TEST_F(InstrumentTest, BangWInstrumentAndItsWind) {
    environment.densityFactor = 0.9;
    environment.gpsAltitude = 3000;
    environment.fixTime = 11.5;
    ASSERT_TRUE(HandleBangW("180,50,0,500,1100,1013,2500,210,200,195,15,0,0").accepted);
    EXPECT_EQ(state.instrumentKind, InstrumentKind::kBangW);
    // 2500 × 0.019438444 ≈ 48.596.
    const float airspeed = 2500 * 0.019438444F;
    EXPECT_FLOAT_EQ(fix.trueAirspeed, airspeed);
    EXPECT_FLOAT_EQ(fix.indicatedAirspeed, airspeed * 0.9F);
    EXPECT_FLOAT_EQ(fix.vario, 0.5F);
    EXPECT_FLOAT_EQ(fix.averageVario, 0.0F);
    EXPECT_FLOAT_EQ(fix.secondVario, -0.25F);
    EXPECT_FLOAT_EQ(fix.macCready, 1.5F);
    EXPECT_FLOAT_EQ(fix.ballast, 1.0F);
    EXPECT_EQ(fix.valueMask, kAllBangWValues | value_bit::kInstrumentWind);
    EXPECT_EQ(fix.sourceMask, source_bit::kBangW | source_bit::kAirspeed);

    // A wind from the north: x (north) carries it all.
    const WindRecord& wind = fix.instrumentWind;
    // 50 × 0.19438446 ≈ 9.719.
    const float speed = 50 * 0.19438446F;
    EXPECT_FLOAT_EQ(wind.direction, 0);
    EXPECT_FLOAT_EQ(wind.speed, speed);
    EXPECT_FLOAT_EQ(wind.speedAgain, speed);
    EXPECT_FLOAT_EQ(wind.speedSquared, speed * speed);
    EXPECT_FLOAT_EQ(wind.x, speed);
    EXPECT_NEAR(wind.y, 0, 1e-6);
    // The wind is stamped with the environment's GPS altitude and fix time, not values from the
    // sentence.
    EXPECT_FLOAT_EQ(wind.altitude, 3000);
    EXPECT_FLOAT_EQ(wind.time, 11.5F);

    // From the east: y (east) carries it.
    ASSERT_TRUE(HandleBangW("270,50,0,500,1100,1013,2500,210,200,195,15,0,0").accepted);
    // A sentence direction of 270 is stored as 90, with x ≈ 0 and y carrying the full speed.
    EXPECT_FLOAT_EQ(wind.direction, 90);
    EXPECT_NEAR(wind.x, 0, 1e-5);
    EXPECT_FLOAT_EQ(wind.y, speed);
}

// The instrument-wind bit needs two things: the wind method set to the instrument, and a wind that
// differs from the one the environment already holds.
TEST_F(InstrumentTest, InstrumentWindOnlyWhenTakenFromTheInstrumentAndNew) {
    const char* const fields = "270,50,0,500,1100,1013,2500,210,200,195,15,0,0";
    settings.wind = {.method = WindMethod::kHeading};  // computed on each heading
    ASSERT_TRUE(HandleBangW(fields).accepted);
    EXPECT_EQ(fix.valueMask & value_bit::kInstrumentWind, 0U);

    settings.wind = {.method = WindMethod::kInstrument};
    // Speed 9.719 and direction 90 are exactly what the fields below decode to, so the received
    // wind is nothing new.
    environment.windSpeed = 50 * 0.19438446F;
    environment.windDirection = 90;
    // Clearing the mask leaves only this call's bits to check.
    fix.valueMask = 0;
    ASSERT_TRUE(HandleBangW(fields).accepted);
    EXPECT_EQ(fix.valueMask & value_bit::kInstrumentWind, 0U);
}

// The three vario fields are averaged and divided by 0.5145: 1.65 / 0.5145 ≈ 3.207. The airspeed,
// 222.3, is divided by 1.852, giving about 120.03 indicated. True airspeed is that divided by the
// 0.8 density factor, about 150.04. The wind speed is 10.1 / 1.852 ≈ 5.45.
TEST_F(InstrumentTest, Lxwp0) {
    environment.densityFactor = 0.8;
    ASSERT_TRUE(HandleBody("LXWP0,Y,222.3,1665.5,1.71,1.65,1.59,,,,239,174,10.1").accepted);
    EXPECT_FLOAT_EQ(fix.vario, (1.71F + 1.65F + 1.59F) / 3 / 0.5145F);
    EXPECT_FLOAT_EQ(fix.pressureAltitude, 1665.5F * 3.2808F);
    EXPECT_EQ(fix.pressureSource, pressure_source::kInstrument);
    EXPECT_FLOAT_EQ(fix.indicatedAirspeed, 222.3F / 1.852F);
    EXPECT_FLOAT_EQ(fix.trueAirspeed, 222.3F / 1.852F / 0.8F);
    EXPECT_FLOAT_EQ(fix.instrumentWind.direction, 174);
    EXPECT_FLOAT_EQ(fix.instrumentWind.speed, 10.1F / 1.852F);
    // The vario came first: its pressure altitude is no separate source.
    EXPECT_EQ(fix.sourceMask, source_bit::kLx | source_bit::kAirspeed);
    EXPECT_EQ(fix.valueMask, value_bit::kVario | value_bit::kPressureAltitude |
                                 value_bit::kIndicatedAirspeed | value_bit::kTrueAirspeed |
                                 value_bit::kInstrumentWind);
}

TEST_F(InstrumentTest, Lxwp0FieldsMayBeMissingOneByOne) {
    environment.fixTime = 8.0;
    // A zero density factor also blocks the indicated airspeed: 88.0 gives no value bit.
    environment.densityFactor = 0.0;  // a true airspeed cannot be had
    ASSERT_TRUE(HandleBody("LXWP0,N,88.0,1200,1.71,,,,,,239,,").accepted);
    // A single vario value with the other two empty gives no vario, so only the pressure altitude
    // remains.
    EXPECT_EQ(fix.valueMask, value_bit::kPressureAltitude);
    // With no vario taken, the pressure altitude does count as its own source, unlike in Lxwp0.
    EXPECT_EQ(fix.sourceMask, source_bit::kLx | source_bit::kPressureAltitude);
    EXPECT_FLOAT_EQ(fix.pressureAltitudeTime, 8.0F);
    EXPECT_FALSE(state.instruments.trueAirspeed);
}

TEST_F(InstrumentTest, Lxwp2BugsArePercentOfDegradation) {
    // MacCready becomes 1.5 / 0.5145 ≈ 2.915, and ballast 1.21 becomes its root, 1.1. Bugs of 10
    // percent become 1 + 10/100 = 1.1.
    ASSERT_TRUE(HandleBody("LXWP2,1.5,1.21,10,2.96,-3.03,1.35,45").accepted);
    EXPECT_FLOAT_EQ(fix.macCready, 1.5F / 0.5145F);
    EXPECT_FLOAT_EQ(fix.ballast, 1.1F);
    EXPECT_FLOAT_EQ(fix.bugs, 1.1F);
    EXPECT_EQ(state.instrumentKind, InstrumentKind::kLx);
    EXPECT_EQ(fix.sourceMask, source_bit::kLx);
    EXPECT_EQ(fix.valueMask, value_bit::kMacCready | value_bit::kBallast | value_bit::kBugs);

    // Resetting the parser state shows which instrument kind the second line sets on its own.
    state = NmeaParserState{};
    fix = GpsFixRecord{};
    // An empty MacCready sets no MacCready. Ballast -1 has no root and is skipped, and 0 percent
    // bugs gives 1.0. The expected kind stays kNone.
    ASSERT_TRUE(HandleBody("LXWP2,,-1,0").accepted);  // clean, and a ballast with no root
    EXPECT_FLOAT_EQ(fix.bugs, 1.0F);
    EXPECT_EQ(fix.valueMask, value_bit::kBugs);
    EXPECT_EQ(state.instrumentKind, InstrumentKind::kNone);
}

TEST_F(InstrumentTest, PilcSetsTheQnhAndPda1UsesIt) {
    environment.automaticQnh = 55.0;
    // With no QNH set by PILC, the environment's automatic correction is added: 3280.8 + 55.
    ASSERT_TRUE(HandleBody("PILC,PDA1,1000,1.5,270,36,80").accepted);
    EXPECT_FLOAT_EQ(fix.pressureAltitude, 1000 * 3.2808F + 55.0F);

    // PILC,SET returns not accepted, yet it stores a QNH correction.
    EXPECT_FALSE(HandleBody("PILC,SET,1023.25").accepted);
    // The hPa value is turned into inHg above 29.92. For 1023.25: x ≈ 30.2168 − 29.92 = 0.2968, so
    // the correction ≈ 0.2968 × (4.657 − 923.516) ≈ -272.7 ft.
    const float x = 1023.25F / 33.863636F - 29.92F;
    const float correction = x * (x * 15.6928F - 923.516F);
    EXPECT_FLOAT_EQ(state.qnhCorrection, correction);
    EXPECT_LT(correction, -250);  // about 27 ft per hPa above standard

    fix = GpsFixRecord{};
    ASSERT_TRUE(HandleBody("PILC,PDA1,1000,1.5,270,36,80").accepted);
    // The stored correction replaces the automatic 55.
    EXPECT_FLOAT_EQ(fix.pressureAltitude, 1000 * 3.2808F + correction);
    // The divisor for this vario is 0.5144, while the LX sentences use 0.5145.
    EXPECT_FLOAT_EQ(fix.vario, 1.5F / 0.5144F);
    EXPECT_EQ(state.pressureSource, pressure_source::kInstrument);
    EXPECT_EQ(state.instrumentKind, InstrumentKind::kPilc);
    EXPECT_FLOAT_EQ(fix.instrumentWind.direction, 270);
    EXPECT_EQ(fix.valueMask,
              value_bit::kVario | value_bit::kPressureAltitude | value_bit::kInstrumentWind);

    fix = GpsFixRecord{};
    // With the last field at 70 instead of 80, the wind is not taken but vario and altitude are.
    ASSERT_TRUE(HandleBody("PILC,PDA1,1000,1.5,270,36,70").accepted);  // poor wind
    EXPECT_EQ(fix.valueMask, value_bit::kVario | value_bit::kPressureAltitude);
    // A PDA1 line that is too short is rejected, and so is an unknown PILC subtype.
    EXPECT_FALSE(HandleBody("PILC,PDA1,1000").accepted);
    EXPECT_FALSE(HandleBody("PILC,XYZ,1").accepted);
}

TEST_F(InstrumentTest, Ptas1WaitsForTheNextSentence) {
    environment.densityFactor = 0.9;
    // The fields trace as follows: vario (201 − 200) / 10 = 0.1, average vario (203 − 200) / 10 =
    // 0.3, pressure altitude 2356 − 2000 = 356, true airspeed 100, and indicated airspeed 100 ×
    // 0.9 = 90.
    const NmeaLineResult result = HandleBody("PTAS1,201,203,02356,100");
    EXPECT_EQ(result.type, SentenceType::kPtas1);
    // The values are stored but the line counts as not accepted, so the pending fix waits for a
    // later sentence.
    EXPECT_FALSE(result.accepted);
    EXPECT_FLOAT_EQ(fix.vario, 0.1F);
    EXPECT_FLOAT_EQ(fix.averageVario, 0.3F);
    EXPECT_FLOAT_EQ(fix.pressureAltitude, 356);
    EXPECT_FLOAT_EQ(fix.trueAirspeed, 100);
    EXPECT_FLOAT_EQ(fix.indicatedAirspeed, 90);
    EXPECT_EQ(state.instrumentKind, InstrumentKind::kPtas1);
    EXPECT_EQ(fix.sourceMask, source_bit::kPtas1 | source_bit::kAirspeed);
    EXPECT_EQ(fix.valueMask, value_bit::kVario | value_bit::kAverageVario |
                                 value_bit::kPressureAltitude | value_bit::kTrueAirspeed |
                                 value_bit::kIndicatedAirspeed);
}

TEST_F(InstrumentTest, GsaSatelliteList) {
    // The used ids are joined two digits each, with empty slots skipped.
    EXPECT_TRUE(HandleBody("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1").accepted);
    EXPECT_EQ(state.satellites.Text(), "0405091224");
    EXPECT_TRUE(state.satellites.changed);

    // Until the log writer takes the change, later lists wait.
    EXPECT_TRUE(HandleBody("GPGSA,A,3,07,,,,,,,,,,,,2.5,1.3,2.1").accepted);
    // While changed is still set, a different list is accepted but not stored.
    EXPECT_EQ(state.satellites.Text(), "0405091224");

    // Clearing the flag stands in for the log writer taking the change.
    state.satellites.changed = false;
    EXPECT_TRUE(HandleBody("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1").accepted);
    // A list equal to the stored one does not set changed again.
    EXPECT_FALSE(state.satellites.changed);

    // One-digit ids get a '0'; longer ones and junk are left out.
    EXPECT_TRUE(HandleBody("GPGSA,A,3,4,135,7,x1,99,01,02,03,04,05,06,07,08,2.5,1.3,2.1").accepted);
    // Only the twelve id slots are read. The trace: 4 to 04, 135 dropped, 7 to 07, x1 dropped,
    // then 99 and 01 to 07. The "08" lies in the PDOP position and is not taken.
    EXPECT_EQ(state.satellites.Text(), "04079901020304050607");
    EXPECT_TRUE(state.satellites.changed);
}

}  // namespace
}  // namespace gps::testing
