// Map objects: building poly objects, the turning direction of rings and
// the records each object writes.
#include "tools/brisvel/map_objects.h"

#include <gtest/gtest.h>

#include <vector>

namespace brisvel {
namespace {

// This turns a brace list of vertices into a vector for the ring tests.
std::vector<Vertex> Ring(std::initializer_list<Vertex> vertices) { return vertices; }

// AllocateParts needs the total point count up front, so it is summed first. Each part's first
// vertex starts a new part, and orientations are computed only once every vertex is in.
CPolyObject Polygon(const std::vector<std::vector<Vertex>>& parts, bool polygon = true) {
    std::size_t points = 0;
    for (const auto& part : parts) points += part.size();
    CPolyObject poly(polygon);
    EXPECT_TRUE(poly.AllocateParts(static_cast<int>(parts.size()), static_cast<int>(points), false));
    for (const auto& part : parts)
        for (std::size_t i = 0; i < part.size(); ++i) EXPECT_TRUE(poly.AddVertex(part[i].lon, part[i].lat, i == 0));
    poly.ComputeRingOrientations();
    return poly;
}

// Going north, then east, then south in the longitude-latitude plane is clockwise, which marks an
// outer ring. The reverse order marks a hole.
TEST(RingOrientation, ClockwiseRingsAreOuterAndCounterClockwiseRingsHoles) {
    const auto clockwise = Ring({{10, 45}, {10, 46}, {11, 46}, {11, 45}, {10, 45}});
    const auto counter = Ring({{10, 45}, {11, 45}, {11, 46}, {10, 46}, {10, 45}});
    EXPECT_EQ(RingOrientation(clockwise.data(), clockwise.data() + clockwise.size()), kOuterRing);
    EXPECT_EQ(RingOrientation(counter.data(), counter.data() + counter.size()), kHole);
}

TEST(RingOrientation, CollinearAndRepeatedVerticesKeepAnOuterRingOuter) {
    // Collinear edges give a cosine that rounds above 1 in single precision;
    // the repeated vertex gives an edge too short to have a direction.
    const auto ring = Ring({{7.1F, 46.3F}, {7.1F, 46.4F}, {7.1F, 46.5F}, {7.1F, 46.5F},
                            {7.3F, 46.5F}, {7.5F, 46.5F}, {7.5F, 46.3F}, {7.1F, 46.3F}});
    EXPECT_EQ(RingOrientation(ring.data(), ring.data() + ring.size()), kOuterRing);
}

// A polygon needs at least 4 points (a closed triangle) and a line at least 2. A single point
// passes only as a multipoint. A negative part count and an empty multipoint are refused, and so
// is a second allocation on the same object.
TEST(PolyObject, AllocationRefusesShapesThatMakeNoObject) {
    struct Case {
        bool polygon;
        int parts, points;
        bool multipoint, ok;
    };
    for (const Case c : {Case{true, 1, 3, false, false}, Case{true, 1, 4, false, true},
                         Case{false, 1, 1, false, false}, Case{false, 1, 2, false, true},
                         Case{false, 1, 1, true, true}, Case{false, -1, 5, false, false},
                         Case{false, 1, 0, true, false}}) {
        CPolyObject poly(c.polygon);
        EXPECT_EQ(poly.AllocateParts(c.parts, c.points, c.multipoint), c.ok)
            << c.polygon << " " << c.parts << " " << c.points << " " << c.multipoint;
    }
    CPolyObject twice(false);
    ASSERT_TRUE(twice.AllocateParts(1, 2, false));
    EXPECT_FALSE(twice.AllocateParts(1, 2, false));
}

TEST(PolyObject, VerticesBeyondTheRoomMadeAreRefused) {
    CPolyObject poly(false);
    ASSERT_TRUE(poly.AllocateParts(1, 3, false));
    EXPECT_TRUE(poly.AddVertex(1, 1, true));
    EXPECT_TRUE(poly.AddVertex(2, 2, false));
    // Starting a new part is refused when only one part was allocated, even though there is room
    // for a point.
    EXPECT_FALSE(poly.AddVertex(3, 3, true));  // a second part: no room
    EXPECT_TRUE(poly.AddVertex(3, 3, false));
    EXPECT_FALSE(poly.AddVertex(4, 4, false));
    EXPECT_EQ(poly.PartCount(), 1);
    // The box grows only from the accepted vertices: east 3 comes from the third, and south 1 from
    // the first.
    EXPECT_EQ(poly.Box().east, 3);
    EXPECT_EQ(poly.Box().south, 1);
}

// The first record of each part carries -2 and the negated fill: -5 for the outer ring in colour
// 5, and -1 for the hole. Every further vertex carries -1 and the colour. A closing record repeats
// the last vertex with -2 alone. Latitude comes first, and longitude is written negated.
TEST(PolyObject, AFilledOuterRingAndHoleWriteTheirFillsAndLineCodes) {
    CPolyObject poly = Polygon({{{10, 45}, {10, 46}, {11, 46}, {11, 45}, {10, 45}},
                                {{10.25F, 45.25F}, {10.75F, 45.25F}, {10.75F, 45.75F}, {10.25F, 45.25F}}});
    poly.colourNumber = 5;
    std::string out;
    poly.WriteMap(out);
    EXPECT_EQ(out,
              "45.000000,0,0,-10.000000,0,0,-2,-5\r\n"
              "46.000000,0,0,-10.000000,0,0,-1,5\r\n"
              "46.000000,0,0,-11.000000,0,0,-1,5\r\n"
              "45.000000,0,0,-11.000000,0,0,-1,5\r\n"
              "45.000000,0,0,-10.000000,0,0,-1,5\r\n"
              "45.000000,0,0,-10.000000,0,0,-2\r\n"
              "45.250000,0,0,-10.250000,0,0,-2,-1\r\n"
              "45.250000,0,0,-10.750000,0,0,-1,5\r\n"
              "45.750000,0,0,-10.750000,0,0,-1,5\r\n"
              "45.250000,0,0,-10.250000,0,0,-1,5\r\n"
              "45.250000,0,0,-10.250000,0,0,-2\r\n");
}

// A width above the default changes each vertex code from -1 to -3. A line, or a polygon with
// noFill, starts its part with -2 and no fill value.
TEST(PolyObject, UnfilledObjectsStartPartsWithoutAFillAndWideLinesUseMinusThree) {
    CPolyObject line = Polygon({{{10, 45}, {11, 46}}}, false);
    line.colourNumber = 14;
    line.lineWidth = 3;
    std::string out;
    line.WriteMap(out);
    EXPECT_EQ(out,
              "45.000000,0,0,-10.000000,0,0,-2\r\n"
              "46.000000,0,0,-11.000000,0,0,-3,14\r\n"
              "46.000000,0,0,-11.000000,0,0,-2\r\n");
    CPolyObject unfilled = Polygon({{{10, 45}, {10, 46}, {11, 46}, {10, 45}}});
    unfilled.noFill = true;
    out.clear();
    unfilled.WriteMap(out);
    EXPECT_EQ(out.substr(0, out.find("\r\n")), "45.000000,0,0,-10.000000,0,0,-2");
}

// A lone point is one record, with its colour in the code field and its longitude negated (-3.5 is
// written as 3.5). CR and LF in the name each become a space.
TEST(PolyObject, ASinglePointIsWrittenAsOneRecordWithItsName) {
    CPolyObject point(false);
    ASSERT_TRUE(point.AllocateParts(1, 1, true));
    ASSERT_TRUE(point.AddVertex(-3.5F, 52.25F, true));
    point.colourNumber = 6;
    point.name = "Mast\r\nTall";
    std::string out;
    point.WriteMap(out);
    EXPECT_EQ(out, "52.250000,0,0,3.500000,0,0,6,Mast  Tall\r\n");
}

// Elevation is written between carets in feet with the fraction dropped: 1000 m gives 3280 and 10
// m gives 32. A note of only spaces is left out. A real note puts a backslash before the caret and
// follows on a second line. A negative symbol has no elevation, with name and note joined by a
// backslash. A name starting with a backslash gains a leading space.
TEST(SymbolObject, RecordsCarryElevationNoteAndName) {
    struct Case {
        int symbol;
        bool hasElevation;
        float elevation;
        const char* name;
        const char* note;
        const char* expected;
    };
    const Case cases[] = {
        {17, true, 1000.0F, "Peak", "", "46.500000,0,0,-7.250000,0,0,17,^3280^Peak\r\n"},
        {100, false, 0.0F, "Hut", "  ", "46.500000,0,0,-7.250000,0,0,100,Hut\r\n"},
        {3, true, 10.0F, "Hut", "open\\summer\r\nonly",
         "46.500000,0,0,-7.250000,0,0,3,\\^32^Hut\r\nopen\\summer \\only\r\n"},
        {-5, true, 1000.0F, "Lake\nBig", "deep\\cold",
         "46.500000,0,0,-7.250000,0,0,-5,Lake Big\\deep\\cold\r\n"},
        {5, false, 0.0F, "\\odd", "", "46.500000,0,0,-7.250000,0,0,5, \\odd\r\n"},
    };
    for (const Case& c : cases) {
        CSymbolObject symbol;
        symbol.lon = 7.25F;
        symbol.lat = 46.5F;
        symbol.symbol = c.symbol;
        symbol.hasElevation = c.hasElevation;
        symbol.elevation = c.elevation;
        symbol.name = c.name;
        symbol.note = c.note;
        std::string out;
        symbol.WriteMap(out);
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
}  // namespace brisvel
