// Drawing map elements: outlines with their pens, solid and patterned
// fills (straight and through the mask), arcs and their sweep, labels and
// symbols.
// Pixels are checked where the result is unambiguous.
#include "mapdata/map_element_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace mapdata {
namespace {

// Side of the square test canvases in pixels. The view centre sits at (40, 40).
constexpr int kSize = 80;

class MapElementDrawTest : public ::testing::Test {
  protected:
    // The canvas starts all white so that any drawn pixel differs from 0xFFFFFFFF. mask_ is a
    // second canvas used only by tests that set context_.mask.
    MapElementDrawTest() : canvas_(kSize, kSize), mask_(kSize, kSize) {
        canvas_.FillRect(canvas_.Bounds(), platform::Brush::Solid(platform::kWhite));
        context_.canvas = &canvas_;
        context_.state.cx = kSize / 2.0F;
        context_.state.cy = kSize / 2.0F;
        context_.state.k = 400.0F;
        context_.state.pixelsPerKm = 1.0F;
        context_.state.visibleBox = {-180.0, -90.0, 180.0, 90.0};
    }
    // Maps the centre of pixel (x, y), at an offset of 0.5, back onto the sphere, so that a point
    // drawn there lands on that pixel.
    UnitVector At(int x, int y) const {
        return ScreenToUnitVector(context_.state, static_cast<float>(x) + 0.5F,
                                  static_cast<float>(y) + 0.5F);
    }
    // Builds a closed square of five points, the last repeating the first. Every point carries the
    // same pen, and AppendPointRecord must accept each one. ComputeBounds runs last so that the
    // drawing sees the element's extent.
    CMapPolyElement Square(int left, int top, int right, int bottom, int pen) const {
        CMapPolyElement poly;
        for (auto [x, y] : std::vector<std::pair<int, int>>{
                 {left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}) {
            const UnitVector p = At(x, y);
            EXPECT_TRUE(poly.AppendPointRecord({p.x, p.y, p.z, pen, 0}));
        }
        poly.ComputeBounds();
        return poly;
    }
    // Finish must run before the pixels are read. The alpha byte is forced on so that comparisons
    // depend only on colour.
    std::uint32_t Pixel(int x, int y) {
        canvas_.Finish();
        return canvas_.Pixels().Pixel(x, y) | 0xFF000000u;
    }

    platform::Canvas canvas_;
    platform::Canvas mask_;
    MapDrawContext context_;
};

TEST_F(MapElementDrawTest, OutlineUsesEachPointsPen) {
    CMapPolyElement poly = Square(10, 10, 50, 50, 13);  // palette 13: red
    // There is no fill, so only the edges take the pen's red; the middle stays white.
    DrawMapElement(poly, context_);
    EXPECT_EQ(Pixel(30, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(50, 30), 0xFFFF0000u);
    EXPECT_EQ(Pixel(30, 30), 0xFFFFFFFFu);
}

TEST_F(MapElementDrawTest, SolidFillAndOutlineFlag) {
    CMapPolyElement poly = Square(10, 10, 50, 50, 13);
    poly.fillStyle = 1;
    // As a COLORREF (0x00BBGGRR), 0xFF0000 is blue, hence the 0xFF0000FF pixel in the middle.
    poly.fillColour = 0xFF0000;  // COLORREF blue
    poly.outline = false;
    DrawMapElement(poly, context_);
    EXPECT_EQ(Pixel(30, 30), 0xFF0000FFu);
    // With the outline flag off, the edge row does not get the points' red pen.
    EXPECT_NE(Pixel(30, 10), 0xFFFF0000u);
}

TEST_F(MapElementDrawTest, PatternFillGoesThroughTheMaskAndIsLeftOutWhenTooLow) {
    CMapPolyElement poly = Square(8, 8, 60, 60, 1);
    poly.fillStyle = 2 | (3 << 4);  // horizontal lines, phase 3 rows down
    poly.fillColour = 0x0000FF;     // red
    poly.outline = false;
    context_.mask = &mask_;
    // With a client height of 10 the pattern is left out, so the first drawing leaves (30, 28)
    // white.
    context_.clientHeight = 10;
    DrawMapElement(poly, context_);
    EXPECT_EQ(Pixel(30, 28), 0xFFFFFFFFu);
    context_.clientHeight = 480;
    DrawMapElement(poly, context_);
    // Row 1 of the pattern is the line: device rows with (y - 3) mod 8 == 1.
    EXPECT_EQ(Pixel(30, 28), 0xFFFF0000u);
    EXPECT_EQ(Pixel(30, 29), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(30, 36), 0xFFFF0000u);
    // x = 70 lies outside the square (8..60), so the mask limits the pattern to the area.
    EXPECT_EQ(Pixel(70, 28), 0xFFFFFFFFu);  // outside the area the target is kept
}

TEST_F(MapElementDrawTest, FilledCircleWithPaletteColourAndNoPen) {
    CMapCircleElement circle;
    circle.centre = At(40, 40);
    circle.radiusKm = 20.0F;
    circle.fillStyle = 1;
    circle.colourNumber = 6;  // blue
    circle.ComputeBounds();
    // The radius is 20 km at 1 pixel per km. (40, 25) is 15 px from the centre, so it is blue.
    // (40, 5) is 35 px away, so it stays white. No pen means no outline colour at the edge.
    DrawMapElement(circle, context_);
    EXPECT_EQ(Pixel(40, 40), 0xFF0000FFu);
    EXPECT_EQ(Pixel(40, 25), 0xFF0000FFu);
    EXPECT_EQ(Pixel(40, 5), 0xFFFFFFFFu);
}

TEST_F(MapElementDrawTest, ArcRunsFromStartToEndBearing) {
    CMapCircleElement arc;
    arc.centre = At(40, 40);
    arc.radiusKm = 30.0F;
    arc.penNumber = 13;
    // Start below end with bearings decreasing: from north through west and
    // south to east, three quarters of a turn.
    arc.startBearing = 0.0F;
    arc.endBearing = 1.5707963F;
    arc.counterClockwise = true;
    arc.ComputeBounds();
    DrawMapElement(arc, context_);
    // The radius is 30 px: (10, 40) lies 30 px west and (40, 70) 30 px south of the centre, and
    // both lie on the arc.
    EXPECT_EQ(Pixel(10, 40), 0xFFFF0000u);  // west
    EXPECT_EQ(Pixel(40, 70), 0xFFFF0000u);  // south
    int redInNorthEast = 0;
    // The scan leaves out the axis pixels (x from 42, y up to 37). The north-east quarter, between
    // the end bearing and the start, must have no red.
    for (int y = 10; y < 38; ++y)
        for (int x = 42; x < 71; ++x) redInNorthEast += Pixel(x, y) == 0xFFFF0000u;
    EXPECT_EQ(redInNorthEast, 0);
}

TEST_F(MapElementDrawTest, LabelLinesAreCentredAroundThePoint) {
    CMapTextElement label;
    label.kindCode = kLabelCode;
    label.text = L"III\\III\\III";
    label.position = At(40, 40);
    DrawMapElement(label, context_);
    // A line height taken from the extent of a sample string, used to check the vertical spread of
    // the three label lines.
    const int lineHeight = canvas_.TextExtent(std::wstring_view(L"WOWOWO")).height;
    int top = kSize;
    int bottom = -1;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (Pixel(x, y) != 0xFFFFFFFFu) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Three lines centred on y = 40 must ink beyond half a line above and below, and the ink's
    // midpoint must sit within half a line of the point.
    EXPECT_LT(top, 40 - lineHeight / 2);
    EXPECT_GT(bottom, 40 + lineHeight / 2);
    EXPECT_NEAR((top + bottom) / 2.0, 40.0, lineHeight / 2.0);
}

TEST_F(MapElementDrawTest, SymbolsResolveToIconsAndTransparentUserBitmaps) {
    MapSymbolImages symbols;
    // Built-in icon 0 is a 4×4 red square. The user bitmap is 32×32, green on its left half and
    // blue on its right. Blue is also its key colour.
    symbols.icons[0] = platform::Image(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) symbols.icons[0].SetPixel(x, y, 0xFFFF0000u);
    platform::Image user(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) user.SetPixel(x, y, x < 16 ? 0xFF00FF00u : 0xFF0000FFu);
    symbols.users.push_back({std::move(user), platform::Colour{0, 0, 255}});
    context_.symbols = &symbols;
    CMapTextElement symbol;
    symbol.position = At(20, 20);
    symbol.kindCode = 99;  // above the loaded symbols: built-in symbol 0
    DrawMapElement(symbol, context_);
    // The built-in icon drawn at (20, 20) covers (4, 4) with red.
    EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
    symbol.position = At(50, 50);
    symbol.kindCode = 16;  // the first user symbol
    DrawMapElement(symbol, context_);
    // (36, 50) lies left of the user symbol's position and shows the green half. (60, 50) lies in
    // the blue key half, which is not drawn, so the target stays white.
    EXPECT_EQ(Pixel(36, 50), 0xFF00FF00u);
    EXPECT_EQ(Pixel(60, 50), 0xFFFFFFFFu);  // the key colour leaves the target
    symbol.kindCode = -3;  // other negative codes draw nothing
    symbol.position = At(60, 10);
    DrawMapElement(symbol, context_);
    // Code -3 leaves the area around (60, 10) white.
    EXPECT_EQ(Pixel(45, 0), 0xFFFFFFFFu);
}

TEST_F(MapElementDrawTest, FaiAreaIsDrawnOnTheSideOfTheThirdPoint) {
    CFaiAreaElement area;
    // a and b lie on the equator at ±0.004 rad of longitude, and the third point lies 0.004 rad
    // north. k is raised to 3000 so that this small area covers many pixels.
    const core::WaypointRecord a(0.0, 0.004, false);
    const core::WaypointRecord b(0.0, -0.004, false);
    const core::WaypointRecord side(0.004, 0.0, false);
    ASSERT_TRUE(area.BuildOutline(a, b, side));
    context_.state.k = 3000.0F;
    DrawMapElement(area, context_);
    int north = 0;
    int south = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (Pixel(x, y) != 0xFFFFFFFFu) (y < 39 ? north : south) += 1;
    // Rows above 39 count as north. The area must ink more than 20 pixels there and none below,
    // that is, only on the third point's side.
    EXPECT_GT(north, 20);
    EXPECT_EQ(south, 0);
}

}  // namespace
}  // namespace mapdata
