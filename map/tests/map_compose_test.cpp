/*
 * Checks how a map frame is composed from a back canvas and a set of layers: the task layer is
 * ANDed and the reachable layer XORed over the back pixels, then sprites, the goto line, the
 * button column and the wind disc are drawn on top. Further tests cover composing only listed
 * rectangles, the wind disc's colour and arrow choice, and composing from a canvas handover. Argb
 * gives the expected pixel for an opaque colour and Filled gives a finished solid canvas, so every
 * expectation is a plain pixel comparison.
 */
#include "map/map_compose.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "map/map_draw_math.h"

namespace map {
namespace {

// Opaque colours come back from the composed image as premultiplied ARGB, so expectations are
// built the same way.
std::uint32_t Argb(platform::Colour c) { return platform::PremultipliedArgb(255, c.red, c.green, c.blue); }

// The canvas is finished after the fill so that its Pixels() already hold the colour when a test
// reads them.
std::unique_ptr<platform::Canvas> Filled(int w, int h, platform::Colour colour) {
    auto canvas = std::make_unique<platform::Canvas>(w, h);
    canvas->FillRect(canvas->Bounds(), platform::Brush::Solid(colour));
    canvas->Finish();
    return canvas;
}

TEST(ComposeMapFrame, CopiesAndsXorsThenDrawsSpritesColumnAndDisc) {
    const platform::Colour ground{10, 20, 30};
    const auto back = Filled(80, 200, ground);
    // White everywhere except a green block at x 40 to 80, y 0 to 10; ANDing white keeps the
    // ground, and ANDing {10,20,30} with {0,255,0} gives {0,20,0}.
    const auto task = Filled(80, 200, platform::kWhite);
    task->FillRect({40, 0, 80, 10}, platform::Brush::Solid({0, 255, 0}));
    task->Finish();
    // Black everywhere except a red block at y 20 to 30; XOR with black keeps the ground, and
    // {10,20,30} XOR {255,0,0} gives {245,20,30}.
    const auto reach = Filled(80, 200, platform::kBlack);
    reach->FillRect({40, 20, 80, 30}, platform::Brush::Solid({255, 0, 0}));
    reach->Finish();
    // A 3 by 3 opaque blue picture shared by both sprites; only the one moved to (60,100) is
    // checked on the frame.
    platform::Image picture(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) picture.SetPixel(x, y, 0xFF0000FFU);
    picture.MarkDirty();
    MapSprite sprite;
    sprite.SetImage({&picture, std::nullopt});
    sprite.MoveTo({60, 100});
    MapSprite hidden;
    hidden.SetImage({&picture, std::nullopt});

    ComposeLayers layers;
    layers.taskLayer = &std::as_const(*task).Pixels();
    layers.reachable = &std::as_const(*reach).Pixels();
    layers.sprites = {&sprite, &hidden};
    // A speed of 8.1 is just over the green limit, so the disc's centre pixel is expected yellow.
    layers.wind = WindInput{8.1F, 0.0};
    platform::Canvas out(80, 200);
    ComposeMapFrame(out, std::as_const(*back).Pixels(), layers);
    const platform::Image& img = out.Pixels();
    EXPECT_EQ(img.Pixel(30, 50), Argb(ground));
    EXPECT_EQ(img.Pixel(50, 5), Argb({0, 20, 0}));     // ANDed
    EXPECT_EQ(img.Pixel(50, 25), Argb({245, 20, 30}));  // XORed
    EXPECT_EQ(img.Pixel(60, 100), 0xFF0000FFU);        // the sprite, over the map
    // x 12 lies under the button column, which is painted in kButtonFace over the ground.
    EXPECT_EQ(img.Pixel(12, 50), Argb(kButtonFace));
    EXPECT_EQ(img.Pixel(12, kWindDiscTop + 11), Argb({255, 255, 0}));

    // No back canvas yet: the map area is white and the rest still drawn.
    layers.taskLayer = nullptr;
    layers.reachable = nullptr;
    // With no back pixels the map area becomes white, while the sprite is still expected at
    // (60,100).
    ComposeMapFrame(out, nullptr, layers);
    EXPECT_EQ(out.Pixels().Pixel(30, 50), Argb(platform::kWhite));
    EXPECT_EQ(out.Pixels().Pixel(60, 100), 0xFF0000FFU);
}

TEST(ComposeMapFrame, GotoLineIsClippedToTheMapArea) {
    const auto back = Filled(100, 60, platform::kWhite);
    ComposeLayers layers;
    // The map centre is (60,30) and k is 10000, so a longitude change of 50e-4 is 50 pixels: the
    // line runs from x 60 to x 10 at y 30.
    layers.state.cx = 60.0F;
    layers.state.cy = 30.0F;
    layers.state.k = 10000.0F;
    // From the centre to 50 px left of it: across the button column.
    layers.gotoLine = GotoLineInput{{0.0, 0.0, false}, {0.0, -50e-4, false}};
    platform::Canvas out(100, 60);
    ComposeMapFrame(out, std::as_const(*back).Pixels(), layers);
    // x 40 lies in the map area and shows the line's colour; x 20 lies under the button column,
    // which covers the line.
    EXPECT_EQ(out.Pixels().Pixel(40, 30), Argb({0, 0, 200}));
    EXPECT_EQ(out.Pixels().Pixel(20, 30), Argb(kButtonFace));
}

TEST(ComposeMapFrame, AnAreaComposesOnlyThatPartAnew) {
    const platform::Colour before{10, 20, 30};
    const platform::Colour after{200, 100, 50};
    platform::Canvas out(80, 60);
    // The first compose has no area, so the whole frame takes the first colour.
    ComposeMapFrame(out, std::as_const(*Filled(80, 60, before)).Pixels(), {});
    ComposeLayers layers;
    // The rectangles are half-open: the first holds x 40 to 49 and y 10 to 19, the second x 60 to
    // 61 and y 40 to 41.
    layers.area = {platform::PixelRect{40, 10, 50, 20}, platform::PixelRect{60, 40, 62, 42}};
    ComposeMapFrame(out, std::as_const(*Filled(80, 60, after)).Pixels(), layers);
    const platform::Image& img = out.Pixels();
    EXPECT_EQ(img.Pixel(40, 10), Argb(after));
    EXPECT_EQ(img.Pixel(49, 19), Argb(after));
    EXPECT_EQ(img.Pixel(50, 15), Argb(before));  // right and bottom edges outside
    EXPECT_EQ(img.Pixel(45, 20), Argb(before));
    EXPECT_EQ(img.Pixel(39, 15), Argb(before));
    EXPECT_EQ(img.Pixel(61, 41), Argb(after));   // the second part
    EXPECT_EQ(img.Pixel(55, 30), Argb(before));  // between them
    // The next compose without an area draws everywhere again.
    ComposeMapFrame(out, std::as_const(*Filled(80, 60, after)).Pixels(), {});
    EXPECT_EQ(out.Pixels().Pixel(70, 50), Argb(after));
}

TEST(WindIndicator, ColourBySpeedAndArrowBySectorOnTheTurnedMap) {
    struct Case {
        float speed;
        platform::Colour disc;
    };
    // The cases set the limits: 8.0 is still green, above 8 up to 19.0 is yellow, and above 19 is
    // red.
    for (const Case& c : {Case{8.0F, {0, 255, 0}}, Case{8.1F, {255, 255, 0}}, Case{19.0F, {255, 255, 0}},
                          Case{19.1F, {255, 0, 0}}}) {
        EXPECT_EQ(WindDiscColour(c.speed), c.disc) << c.speed;
    }
    // One arrow image per sector, each a single pixel in its own colour.
    std::array<platform::Image, kWindArrows> arrows;
    // The blue channel of each arrow's single pixel is ten times its sector index, so the drawn
    // pixel tells which arrow was chosen.
    for (std::size_t k = 0; k < arrows.size(); ++k) {
        arrows[k] = platform::Image(32, 32);
        arrows[k].SetPixel(16, 16, platform::PremultipliedArgb(255, 0, 0, static_cast<std::uint8_t>(10 * k)));
        arrows[k].MarkDirty();
    }
    ComposeLayers layers;
    layers.windArrows = &arrows;
    // A negative direction and a rotation over 360 are included; the expected arrow comes from
    // WindArrowSector itself.
    for (const auto& [direction, rotation] : {std::pair{0.0, 0.0}, {90.0, 180.0}, {-30.0, 400.0}}) {
        layers.wind = WindInput{20.0F, direction};
        layers.rotationDeg = rotation;
        platform::Canvas canvas(24, 200);
        DrawWindIndicator(canvas, layers);
        canvas.Finish();
        const int k = WindArrowSector(direction, rotation);
        EXPECT_EQ(canvas.Pixels().Pixel(12, kWindDiscTop + 11),
                  platform::PremultipliedArgb(255, 0, 0, static_cast<std::uint8_t>(10 * k)))
            << direction << " " << rotation;
        // Two pixels below the disc's top the disc colour shows, red for 20, since the arrow's
        // pixel sits only at the centre.
        EXPECT_EQ(canvas.Pixels().Pixel(12, kWindDiscTop + 2), Argb({255, 0, 0}));
    }
    // No valid wind, or no place for the disc: the column is left alone.
    const auto column = Filled(24, 200, platform::kBlack);
    layers.wind.reset();
    DrawWindIndicator(*column, layers);
    layers.wind = WindInput{5.0F, 0.0};
    // With the top WindDiscTop gives for 2 and 1, this second draw also leaves the column black.
    layers.windTop = WindDiscTop(2, 1);
    DrawWindIndicator(*column, layers);
    column->Finish();
    EXPECT_EQ(column->Pixels().Pixel(12, kWindDiscTop + 11), Argb(platform::kBlack));
    // A zero in either argument gives the default top, and 2 and 2 move it 24 pixels up.
    EXPECT_EQ(WindDiscTop(0, 1), kWindDiscTop);
    EXPECT_EQ(WindDiscTop(2, 0), kWindDiscTop);
    EXPECT_EQ(WindDiscTop(2, 2), kWindDiscTop - 24);
}

TEST(ComposeFromHandover, ComposesOnWhiteUntilACanvasIsHandedOver) {
    // The handover starts empty, so the compose returns false and draws on white; after Publish it
    // returns true and uses the published canvas.
    platform::CanvasHandover handover;
    platform::Canvas out(60, 40);
    EXPECT_FALSE(ComposeFromHandover(out, handover, nullptr, {}));
    EXPECT_EQ(out.Pixels().Pixel(40, 20), Argb(platform::kWhite));
    handover.Publish(Filled(60, 40, {1, 2, 3}));
    EXPECT_TRUE(ComposeFromHandover(out, handover, nullptr, {}));
    EXPECT_EQ(out.Pixels().Pixel(40, 20), Argb({1, 2, 3}));
}

}  // namespace
}  // namespace map
