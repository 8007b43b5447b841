// The IGC log's records as text: the header, the fixes' B and F records,
// the closing G records and the C records of a declared task.
#include "services/igc_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testing/units.h"

namespace services {
namespace {

using test_support::kRadiansPerDegree;

TEST(IgcRecordsTest, FixRecordsHoldEachFieldToItsWidth) {
    // Traced through the expected line: 12:35:19.9 gives 123519, with the fraction dropped.
    // 48°7.038' gives 4807038N and 11°31.0' gives 01131000E. The altitudes give 00545 and 00592,
    // and the FXA gives 009.
    const IgcFix plain{.hours = 12,
                       .minutes = 35,
                       .seconds = 19.9,
                       .latDegrees = 48,
                       .latMinutes = 7.038,
                       .latLetter = 'N',
                       .lonDegrees = 11,
                       .lonMinutes = 31.0,
                       .lonLetter = 'E',
                       .pressureMetres = 545.4,
                       .gnssMetres = 592.3,
                       .fxa = 9.0,
                       .engineNoise = {}};
    struct Case {
        const char* what;
        IgcFix fix;
        const char* line;
    };
    // 59.99996 minutes is 59999.96 thousandths, which rounds to 60000; the carry makes 48°00.000
    // and 8°00.000, and the lower-case letters come out as S and W.
    IgcFix carry = plain;
    carry.latDegrees = 47;
    carry.latMinutes = 59.99996;
    carry.latLetter = 's';
    carry.lonDegrees = 7;
    carry.lonMinutes = 59.99996;
    carry.lonLetter = 'w';
    // Each field is clamped to what it can hold: the hours to 99, the negative seconds to 00, the
    // NaN minutes to 00000 and the longitude degrees to 180. The pressure becomes -9999, the GNSS
    // altitude 99999, the FXA 999 and the engine noise 999.
    IgcFix absurd = plain;
    absurd.hours = 1e30;
    absurd.seconds = -5.0;
    absurd.latMinutes = std::nan("");
    absurd.lonDegrees = 400.0;
    absurd.pressureMetres = -1e30;
    absurd.gnssMetres = 1e30;
    absurd.fxa = 1e30;
    absurd.engineNoise = 1234;
    // An FXA of 0.05 is written as 001, and the engine noise 42 is appended as 042.
    IgcFix low = plain;
    low.fxa = 0.05;
    low.engineNoise = 42;
    const Case cases[] = {
        {"as received", plain, "B1235194807038N01131000EA0054500592009\r\n"},
        {"minutes rounding to 60 carry into the degrees", carry,
         "B1235194800000S00800000WA0054500592009\r\n"},
        {"absurd values stay inside their fields", absurd,
         "B9935004800000N18031000EA-999999999999999\r\n"},
        {"FXA at least 1; the engine noise level", low,
         "B1235194807038N01131000EA0054500592001042\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IgcBRecord(c.fix), c.line) << c.what;

    // Hours below 0 give 00, 120 minutes give 99 and NaN seconds give 00; an empty text adds
    // nothing.
    EXPECT_EQ(IgcFRecord(12, 35, 19.9, "050712"), "F123519050712\r\n");
    EXPECT_EQ(IgcFRecord(-1, 120, std::nan(""), ""), "F009900\r\n");
}

// The two G lines for "abc" on seed 0 are fixed expected texts; with seed 249 only the opening of
// the second line is checked.
TEST(IgcRecordsTest, TheDigestExampleGivesItsGRecords) {
    IgcDigest digest;
    digest.Start(0);
    digest.Fold("abc\r\n");
    const auto lines = IgcSecurityLines(digest);
    EXPECT_EQ(lines[0], "G17>D@AAAABDEFHJLNQSNIDHKOSOKHMQNLIOMKIONLKKJIIIIIJJKLMOPJLFHKNPKOJN\r\n");
    EXPECT_EQ(lines[1], "G@ABBN@X@XV:DTJFHP>RLLR>PHFJTD:VX@NB<<BN@XV:DTJFHP>RLLR>PHFJTD:VX@NB\r\n");
    // The second line carries the seed.
    digest.Start(249);
    EXPECT_EQ(IgcSecurityLines(digest)[1].substr(0, 3), "GOJ");
}

TEST(IgcRecordsTest, HeaderValuesAreFilteredButTheFixedTextsKeepTheirComma) {
    IgcHeaderValues values;
    values.pilot = L"Jos\u00e9 M\uff41ller,*";
    values.programVersion = L"1.3.3.0";
    // The accented e and the full-width a in the pilot's name become plain e and a, and the comma
    // and asterisk become spaces. Yet block[7]'s fixed text keeps its comma.
    const std::vector<std::string> block = IgcHeaderBlock(values);
    ASSERT_EQ(block.size(), 10U);
    EXPECT_EQ(block[0], "HFFXA010\r\n");
    EXPECT_EQ(block[1], "HFPLTPILOT: Jose Maller  \r\n");
    EXPECT_EQ(block[4], "HFDTM100GPSDATUM: WGS-84\r\n");
    EXPECT_EQ(block[5], "HFRFWFIRMWARE VERSION: KOR_VAN WinCE 1.3.3.0\r\n");
    EXPECT_EQ(block[7], "HFFTYFRTYPE: TarnwellAvionics,KOR_VAN WinCE\r\n");
    EXPECT_EQ(block[9], "HFPRSPRESSALTSENSOR: UNKNOWN\r\n");
    EXPECT_EQ(IgcARecord(L"Q7Z"), "AXKVQ7Z KOR_VAN_WinCE\r\n");
    EXPECT_EQ(IgcDateHeader(8, 12, 2025), "HFDTE081225\r\n");
    // FXA occupies bytes 36 to 38 of a B record (B, 6 time, 8 latitude, 9 longitude, A, 5 and 5
    // altitude bytes come first). With engine noise, ENL follows at 39 to 41.
    EXPECT_EQ(IgcIRecord(false), "I013638FXA\r\n");
    EXPECT_EQ(IgcIRecord(true), "I023638FXA3941ENL\r\n");
}

// One record: printable bytes, then its own CR LF and no other.
::testing::AssertionResult OneRecord(const std::string& line) {
    // A record passes only when it ends in CR LF and every byte before that lies from space up to,
    // but not including, '~'.
    if (!line.ends_with("\r\n")) return ::testing::AssertionFailure() << "no CR LF: " << line;
    for (std::size_t i = 0; i + 2 < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < ' ' || byte >= '~')
            return ::testing::AssertionFailure()
                   << "byte " << int{byte} << " at " << i << ": " << line;
    }
    return ::testing::AssertionSuccess();
}

TEST(IgcRecordsTest, NoTextCanStartARecordOfItsOwn) {
    // The forged text tries to slip its own B and L records in; in the expected text each CR and
    // each LF has become a space.
    const std::wstring forged = L"Evil\r\nB1200000000000N00000000EA0000000000\r\nLXKV injected";
    const std::string flattened = "Evil  B1200000000000N00000000EA0000000000  LXKV injected";
    IgcHeaderValues values;
    values.pilot = forged;
    values.gliderType = L"LS8\n";
    values.gliderId = L"D-1234\r";
    // The value is cut at the NUL, so only "u" reaches the GPS header line.
    values.gpsText = std::wstring(L"u\0\r\nB", 5);  // ends at the NUL
    values.pressureSensor = forged;
    for (const std::string& line : IgcHeaderBlock(values))
        EXPECT_TRUE(OneRecord(line));
    EXPECT_EQ(IgcHeaderBlock(values)[1], "HFPLTPILOT: " + flattened + "\r\n");
    EXPECT_EQ(IgcHeaderBlock(values)[8], "HFGPS: u\r\n");

    // The header dialog's own lines keep one line end.
    EXPECT_EQ(IgcTextLine(L"HFCIDCOMPETITION ID: " + forged + L"\r\n"),
              "HFCIDCOMPETITION ID: " + flattened + "\r\n");
    EXPECT_EQ(IgcTextLine(L"HFCCLCOMPETITION CLASS: Std"), "HFCCLCOMPETITION CLASS: Std\r\n");

    DeclaredPoint point;
    point.name = forged;
    const platform::SystemTime utc{2025, 12, 1, 8, 9, 5, 7, 0};
    // Every C line, both for plain points and for area points, must also be a single record.
    for (const bool area : {false, true}) {
        point.area = area;
        for (const std::string& line : IgcCRecords({point, point, point, point}, utc, 1))
            EXPECT_TRUE(OneRecord(line));
    }
}

// Converts degrees to radians. lonWest counts west as positive, so -8.25 comes out as 00815000E.
DeclaredPoint Point(const wchar_t* name, double latDeg, double lonWestDeg) {
    DeclaredPoint point;
    point.name = name;
    point.latitude = latDeg * core::kRadiansPerDegree;
    point.lonWest = lonWestDeg * core::kRadiansPerDegree;
    return point;
}

TEST(IgcRecordsTest, TheCBlockCountsThePointsItWrites) {
    // The SystemTime holds year, month, weekday, day, hour, minute, second and milliseconds, which
    // is why the first C line reads 081225 for the date and 090507 for the time.
    const platform::SystemTime utc{2025, 12, 1, 8, 9, 5, 7, 0};
    std::vector<DeclaredPoint> points = {
        Point(L"Home", 47.5, -8.25),
        Point(L"Start", -33.0 - 59.9999 / 60.0, 70.0),  // minutes that round to 60
        Point(L"Left out", 47.0, -8.0),
        Point(L"TP, one", 47.25, -9.0),
        Point(L"Home", 47.5, -8.25),
    };
    points[2].notDeclared = true;
    points[3].area = true;
    points[3].hasSector = true;
    points[3].sectorRadiusKm = 20.0;
    points[3].innerRadiusKm = 5.0;
    points[3].sectorDirectionDeg = 10.0;
    points[3].sectorAngleDeg = 90.0;
    const std::vector<std::string> lines = IgcCRecords(points, utc, 3);
    // Start: 33°59.9999' S rounds to 34°00.000. The left-out point is skipped. The turn point's
    // comma becomes a space, its radii appear in metres (0005000 and 0020000) and its bearings 325
    // and 55 are 10 minus and plus 45 degrees, the first wrapped into 0..360.
    const std::vector<std::string> expected = {
        "C081225090507000000000300\r\n",
        "C4730000N00815000E Home - takeoff site\r\n",
        "C3400000S07000000W Start\r\n",
        "C4715000N00900000E00050000020000325000055000 TP  one AREA\r\n",
        "C4730000N00815000E Home - landing site\r\n",
    };
    EXPECT_EQ(lines, expected);

    // A cylinder of 0.5 km gives inner radius 0, outer radius 500 m and bearings 0 to 360. The
    // name is cut to its first 26 characters.
    points[3].hasSector = false;
    points[3].cylinderRadiusKm = 0.5;
    points[3].name = L"A name far longer than twenty-six";
    EXPECT_EQ(IgcCRecords(points, utc, 1)[3],
              "C4715000N00900000E00000000000500000000360000 A name far longer than twe AREA\r\n");

    // With only three declared points left there is no C block at all, just as for a list of three
    // points.
    points[0].notDeclared = true;  // three lines left: no block
    EXPECT_TRUE(IgcCRecords(points, utc, 1).empty());
    EXPECT_TRUE(IgcCRecords({points[1], points[3], points[4]}, utc, 1).empty());
}

}  // namespace
}  // namespace services
