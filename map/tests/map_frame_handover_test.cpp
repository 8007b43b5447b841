#include "map/map_frame_handover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "map/map_compose.h"
#include "mapdata/map_file.h"

namespace map {
namespace {

constexpr double kRadPerDegree = 3.14159265358979323846 / 180.0;
constexpr float kThermalZoom = 3.0e6F;  // about 0.47 pixels a metre

// The map about a centre (degrees, longitude west) with that centre at the
// same place on a 200 x 120 screen, as the map recentres on a glider.
mapdata::MapDrawState StateAbout(double lat, double lonWest, float k) {
    mapdata::CMapFile file;
    file.SetCenter(core::WaypointRecord(lat, lonWest, true));
    return file.DrawState(112.0F, 60.0F, k);
}

mapdata::ScreenPoint Pixel(const mapdata::MapDrawState& state, double lat, double lonWest) {
    return mapdata::ProjectToScreen(
        state, mapdata::ToUnitVector(lonWest * kRadPerDegree, lat * kRadPerDegree));
}

// A thermal's point near both centres.
constexpr double kLat = -36.4;
constexpr double kLonWest = -146.3;

TEST(PlaceCanvas, PutsACanvasOfAnotherCentreOrScaleWhereTheFrameWantsItsPoints) {
    const mapdata::MapDrawState drawn = StateAbout(kLat, kLonWest, kThermalZoom);
    struct Case {
        const char* what;
        double dLat, dLon;  // the new centre, degrees from the old
        float k;
    };
    const Case cases[] = {{"the same view", 0.0, 0.0, kThermalZoom},
                          {"recentred 400 m away", 0.003, -0.0025, kThermalZoom},
                          {"recentred and zoomed in", -0.002, 0.001, 2.0F * kThermalZoom},
                          {"the cruise scale", 0.01, 0.02, kThermalZoom / 40.0F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const mapdata::MapDrawState shown = StateAbout(kLat + c.dLat, kLonWest + c.dLon, c.k);
        const std::optional<CanvasPlacement> placement = PlaceCanvas(drawn, shown);
        ASSERT_TRUE(placement);
        EXPECT_NEAR(placement->scale, c.k / kThermalZoom, 1e-6);
        // Points around both views: where the canvas drew them, placed,
        // fall where the frame projects them.
        for (const auto& [lat, lon] : {std::pair{0.0, 0.0}, {0.001, 0.001}, {-0.0015, 0.002}}) {
            const mapdata::ScreenPoint was = Pixel(drawn, kLat + lat, kLonWest + lon);
            const mapdata::ScreenPoint now = Pixel(shown, kLat + lat, kLonWest + lon);
            EXPECT_NEAR(placement->scale * was.x + placement->offsetX, now.x, 0.05);
            EXPECT_NEAR(placement->scale * was.y + placement->offsetY, now.y, 0.05);
        }
    }
    // A map turned otherwise cannot be moved into place.
    mapdata::MapDrawState turned = drawn;
    turned.r01 = 0.5F;
    turned.r10 = -0.5F;
    EXPECT_FALSE(PlaceCanvas(drawn, turned));
}

std::uint32_t FrameArgb(platform::Colour c) {
    return platform::PremultipliedArgb(255, c.red, c.green, c.blue);
}

// The canvas the render drew before the map recentred on the glider: its
// track ends at the thermal's point. The frame of the new centre shows that
// end where the new centre puts the point, the strip the old canvas does
// not cover white, and never the old canvas's button column in the map.
TEST(ComposeFromHandover, MovesACanvasOfTheTransformBeforeToTheFramesTransform) {
    const mapdata::MapDrawState before = StateAbout(kLat, kLonWest, kThermalZoom);
    // 100 m south-west: the picture moves right and up.
    const mapdata::MapDrawState now = StateAbout(kLat - 0.0009, kLonWest + 0.0011, kThermalZoom);
    const platform::Colour track{255, 0, 0};
    auto canvas = std::make_unique<platform::Canvas>(200, 120);
    canvas->FillRect(canvas->Bounds(), platform::Brush::Solid(platform::kWhite));
    canvas->FillRect({0, 0, kButtonColumn, 120}, platform::Brush::Solid(kButtonFace));
    const mapdata::ScreenPoint end = Pixel(before, kLat, kLonWest);
    const int ex = static_cast<int>(std::lround(end.x));
    const int ey = static_cast<int>(std::lround(end.y));
    canvas->FillRect({ex - 2, ey - 2, ex + 3, ey + 3}, platform::Brush::Solid(track));
    MapFrameHandover back;
    back.Publish(std::move(canvas), before);

    ComposeLayers layers;
    layers.state = now;
    platform::Canvas out(200, 120);
    ASSERT_TRUE(ComposeFromHandover(out, back, nullptr, layers));
    const platform::Image& frame = out.Pixels();
    const mapdata::ScreenPoint moved = Pixel(now, kLat, kLonWest);
    ASSERT_GT(moved.x - end.x, 30.0F);
    ASSERT_LT(moved.y - end.y, -30.0F);
    EXPECT_EQ(
        frame.Pixel(static_cast<int>(std::lround(moved.x)), static_cast<int>(std::lround(moved.y))),
        FrameArgb(track));
    EXPECT_EQ(frame.Pixel(ex, ey), FrameArgb(platform::kWhite));
    EXPECT_EQ(frame.Pixel(kButtonColumn + 3, 60), FrameArgb(platform::kWhite));
    EXPECT_EQ(frame.Pixel(150, 118), FrameArgb(platform::kWhite));

    // Drawn with the frame's own transform, the canvas is shown as it is.
    layers.state = before;
    ASSERT_TRUE(ComposeFromHandover(out, back, nullptr, layers));
    EXPECT_EQ(out.Pixels().Pixel(ex, ey), FrameArgb(track));
}

// The cruise map's canvas is not blown up into the thermal view: its few
// pixels would show as blocks. The map stays white until its own comes.
TEST(ComposeFromHandover, ShowsNoCanvasOfAFarScaleWhileTheFramesOwnIsDrawn) {
    const mapdata::MapDrawState cruise = StateAbout(kLat, kLonWest, kThermalZoom / 40.0F);
    auto canvas = std::make_unique<platform::Canvas>(200, 120);
    canvas->FillRect(canvas->Bounds(), platform::Brush::Solid(platform::Colour{255, 0, 0}));
    MapFrameHandover back;
    back.Publish(std::move(canvas), cruise);
    ComposeLayers layers;
    layers.state = StateAbout(kLat, kLonWest, kThermalZoom);
    platform::Canvas out(200, 120);
    ASSERT_TRUE(ComposeFromHandover(out, back, nullptr, layers));
    EXPECT_EQ(out.Pixels().Pixel(112, 60), FrameArgb(platform::kWhite));
    // A step of the zoom buttons shows it scaled meanwhile.
    layers.state = StateAbout(kLat, kLonWest, 1.6F * kThermalZoom / 40.0F);
    ASSERT_TRUE(ComposeFromHandover(out, back, nullptr, layers));
    EXPECT_EQ(out.Pixels().Pixel(112, 60), FrameArgb({255, 0, 0}));
}

}  // namespace
}  // namespace map
