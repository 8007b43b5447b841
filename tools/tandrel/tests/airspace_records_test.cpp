// The map records of one airspace.
#include "tools/tandrel/airspace_records.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "core/geodesy.h"

#include "platform/numbers.h"

namespace tandrel {
namespace {

// Collects everything WriteMap writes for one airspace into a single string, so each test can
// compare whole records or search for one record in them.
std::string Records(const CAirspace& airspace, const MapStyle& style) {
    std::string out;
    WriteMap(airspace, style, out);
    return out;
}

// A special-use circle from one "C" boundary line, centred at 49.5 / -8.25 with radius 4. Its
// limits, GND to 3000 AGL, exercise both offsets in the test below.
CAirspace Circle() {
    CAirspace a(AirspaceKind::kSpecialUse);
    a.identifier = "ED-R1";
    a.label = "R1\\RESTRICTED";
    a.SetLimits(ParseAltitude("GND"), ParseAltitude("3000AGL"));
    a.AddBoundaryLine({"C", "", "", "", "", "49.5", "-8.25", "4"});
    return a;
}

// The records show the longitude with its sign flipped (-8.25 is written 8.2500000). With the
// default style the radius 4 becomes -7.40800, which is 4 × 1.852.
TEST(WriteMap, ACircleWithLimitsOffsetsAndFill) {
    MapStyle style;
    style.topOffset = 500;
    style.bottomOffset = 100;
    // Limits record: the top 3000 plus topOffset 500 gives 3500, and the bottom GND plus
    // bottomOffset 100 gives 100. The plain top 3000 follows later in the same record.
    EXPECT_EQ(Records(Circle(), style),
              ";ED-R1:\r\n"
              "49.5000000,0,0,8.2500000,0,0,-7,;3500,100,,3000,0\r\n"
              "49.5000000,0,0,8.2500000,0,0,-5,R1\\RESTRICTED#!\r\n"
              "49.5000000,0,0,8.2500000,0,0,1,@-7.40800,0,2M\r\n");

    // A second style on the same circle: fill on, border colour 0, wide border, no notes, and
    // unitFactor 1.0. With that factor the radius 4 is written as -4.00000 rather than -7.40800.
    style.fill = true;
    style.borderColour = 0;
    style.wideBorder = true;
    style.noNotes = true;
    style.unitFactor = 1.0;
    const std::string filled = Records(Circle(), style);
    // With fill on, the limits record carries an "H" in front of the plain top 3000.
    EXPECT_NE(filled.find("-7,;3500,100,H3000,0\r\n"), std::string::npos) << filled;
    // No border colour with fill: the pen is 2, negated for the wide border.
    EXPECT_NE(filled.find("1,@-4.00000,-17,-2,224,224,255M\r\n"), std::string::npos) << filled;
}

// An outline whose last segment is an arc. It checks that the arc record is trimmed at both ends
// and that the outline still closes at the arc's true end.
TEST(WriteMap, AnOutlineWithArcsShortenedAtTheirEnds) {
    CAirspace a(AirspaceKind::kControl);
    a.identifier = "A1";
    a.label = "A";
    a.SetLimits(ParseAltitude("SURFACE"), ParseAltitude("FL100"));
    a.AddBoundaryLine({"G", "49.0", "9.0", "49.1", "9.0", "", "", ""});
    // A 10-degree clockwise arc round (49, 9), last in the outline.
    constexpr double kDeg = std::numbers::pi / 180.0;
    // The inverse problem from the centre (49, 9) to the arc's start (49.1, 9) gives the distance
    // used as the arc's radius. The start lies due north, so its bearing is 0.
    const auto start =
        core::ellipsoid.GeodesicInverse(49 * kDeg, 9 * kDeg, 49.1 * kDeg, 9 * kDeg, true);
    // Going 10 degrees from north over the same distance puts the end on the same circle, so the
    // sweep is exactly 10 degrees.
    const auto end =
        core::ellipsoid.GeodesicDirect(49 * kDeg, 9 * kDeg, 10 * kDeg, start.distance, true);
    // Nine decimals keep the printed end close enough to the circle that the parsed arc still
    // sweeps 10 degrees within 1e-6.
    const std::string endLat = platform::FormatC("%.9f", end.latitude / kDeg);
    const std::string endLon = platform::FormatC("%.9f", end.lonEast / kDeg);
    a.AddBoundaryLine({"R", "49.1", "9.0", endLat, endLon, "49.0", "9.0", "6"});
    // The outline holds three segments, and the arc is the last of them, at index 2.
    ASSERT_EQ(a.Segments().size(), 3U);
    const AirspaceSegment& arc = a.Segments()[2];
    MapStyle style;
    style.borderColour = 5;
    const std::string out = Records(a, style);
    // The radius is written in kilometres (nautical miles × 1.852), followed by border colour 5.
    const std::string arcLine = platform::FormatC(
        "49.0000000,0,0,-9.0000000,0,0,-6,#%.4lf,%.4lf,%.4lf,5M\r\n", arc.radiusNm * 1.852,
        arc.startBearing + 2.0, arc.endBearing - 2.0);  // a fifth of the sweep at both ends
    // Because the sweep is 10 degrees, the 2-degree trim at each end above is exactly one fifth of
    // it.
    EXPECT_NEAR(arc.endBearing - arc.startBearing, 10.0, 1e-6);
    EXPECT_NE(out.find(arcLine), std::string::npos) << out << "\nwanted " << arcLine;
    // After a last arc: a vertex back at the first point, and the closing
    // record at the arc's untrimmed end.
    const std::string tail = "49.0000000,0,0,-9.0000000,0,0,-1,5\r\n" +
                             platform::FormatC("%.7lf,0,0,%.7lf,0,0,-2\r\n", arc.point.latitude,
                                               -arc.point.longitude);
    EXPECT_TRUE(out.ends_with(tail)) << out;
    // The outline opens at its first point with a -2 record. The end of the "G" line follows as a
    // -1 vertex carrying border colour 5.
    EXPECT_NE(out.find("49.0000000,0,0,-9.0000000,0,0,-2\r\n49.1000000,0,0,-9.0000000,0,0,-1,5\r\n"),
              std::string::npos)
        << out;
}

// Two "B" lines trace 1/2 to 1/3 and back to 1/2. An empty start field on the second line
// continues from the previous end.
TEST(WriteMap, AFilledOutlineStartsWithItsFillAndAnEmptyAirspaceWritesNothing) {
    CAirspace a(AirspaceKind::kControl);
    a.identifier = "T";
    a.AddBoundaryLine({"B", "1", "2", "1", "3", "", "", ""});
    a.AddBoundaryLine({"B", "", "", "1", "2", "", "", ""});
    MapStyle style;
    style.fill = true;
    style.fillColour = 0x102030;  // COLORREF: red 0x30, green 0x20, blue 0x10
    style.wideBorder = true;
    const std::string out = Records(a, style);
    // The opening -2 record at the first point carries 99 and then the fill colour split into red
    // 48, green 32 and blue 16, which is 0x30, 0x20, 0x10 in decimal.
    EXPECT_NE(out.find("1.0000000,0,0,-2.0000000,0,0,-2,99,48,32,16\r\n"
                       "1.0000000,0,0,-3.0000000,0,0,-3,2\r\n"),
              std::string::npos)
        << out;
    // The last record closes the outline back at its first point, 1 / -2.
    EXPECT_TRUE(out.ends_with("1.0000000,0,0,-2.0000000,0,0,-2\r\n")) << out;
    // An airspace with no boundary lines writes no records at all, not even its identifier
    // comment.
    EXPECT_EQ(Records(CAirspace(AirspaceKind::kControl), style), "");
}

}  // namespace
}  // namespace tandrel
