/*
 * Checks PolygonSpans pixel for pixel against cairo's even-odd fill without antialiasing.
 * PolygonSpans turns fixed-point corners into row spans cut to a clip rectangle. Both sides are
 * rendered into one character per pixel with a newline per row, so a mismatch shows as a differing
 * picture. Fixed polygons come first, then thousands of random ones of five kinds, with and
 * without a clip. A second test fills through Canvas with solid and patterned brushes and excluded
 * clip regions. It compares the result with cairo filling the same path from a repeated 8 x 8
 * tile.
 */
#include "platform/polygon_spans.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace platform {
namespace {

// The canvas size. Random corners reach beyond it on every side.
constexpr int kWidth = 40;
constexpr int kHeight = 30;

using Corners = std::vector<ClipPoint>;

// Converts each corner with ToFixedPoint, the form PolygonSpans takes.
std::vector<FixedPoint> Fixed(const Corners& corners) {
    std::vector<FixedPoint> fixed;
    for (const ClipPoint p : corners)
        fixed.push_back(ToFixedPoint(p.x, p.y));
    return fixed;
}

// Needs at least one corner, as corners[0] is read unchecked.
void Trace(cairo_t* cairo, const Corners& corners) {
    cairo_new_path(cairo);
    cairo_move_to(cairo, corners[0].x, corners[0].y);
    for (std::size_t i = 1; i < corners.size(); ++i)
        cairo_line_to(cairo, corners[i].x, corners[i].y);
    cairo_close_path(cairo);
}

// The pixels cairo's even-odd fill without antialiasing sets, one char
// per pixel, cut to clip (or the surface) as a clip region of one box.
std::string CairoFill(const Corners& corners, const PixelRect* clip) {
    // Black RGB24 background under a white fill, so any non-zero colour bits mark a filled pixel.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_paint(cairo);
    // Without antialiasing each pixel is either filled or not, which a span list can match
    // exactly.
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    if (clip != nullptr) {
        cairo_rectangle(cairo, clip->left, clip->top, clip->Width(), clip->Height());
        cairo_clip(cairo);
    }
    Trace(cairo, corners);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_fill(cairo);
    // Flushes pending drawing before the pixel memory is read directly.
    cairo_surface_flush(surface);
    std::string pixels;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < kWidth; ++x)
            pixels += (row[x] & 0xFFFFFF) != 0 ? '#' : '.';
        pixels += '\n';
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return pixels;
}

std::string SpanFill(const Corners& corners, const PixelRect* clip) {
    std::vector<PixelSpan> spans;
    // Kept from fill to fill, as a canvas keeps it: what one polygon left
    // there must not reach the next.
    static PolygonSpanScratch kept;
    // Without a clip the whole canvas serves as the clip rectangle.
    PolygonSpans(Fixed(corners), clip != nullptr ? *clip : PixelRect{0, 0, kWidth, kHeight}, spans,
                 &kept);
    std::string pixels;
    for (int y = 0; y < kHeight; ++y)
        pixels += std::string(kWidth, '.') + '\n';
    for (const PixelSpan& span : spans) {
        EXPECT_LT(span.left, span.right);
        for (int x = span.left; x < span.right; ++x)
            pixels[static_cast<std::size_t>(span.y * (kWidth + 1) + x)] = '#';
    }
    return pixels;
}

// Corners of the kinds a fill meets: on whole or half pixels (centres on
// the edges), on the fixed-point grid, anywhere, and far beyond the canvas.
Corners RandomPolygon(std::mt19937& draws, int kind) {
    // Kind 2 draws 3 to 42 corners and the others 3 to 11.
    const int count = 3 + static_cast<int>(draws() % (kind == 2 ? 40 : 9));
    std::uniform_real_distribution<double> near(-5.0, 45.0);
    std::uniform_real_distribution<double> far(-300.0, 340.0);
    Corners corners;
    for (int i = 0; i < count; ++i) {
        // Draws a whole number below reach * steps, subtracts 5 * steps and divides by steps. With
        // steps 2 and reach 50, draws 0 to 99 give -5.0 to 44.5 in halves, covering 5 pixels
        // beyond each side of a 40-pixel width.
        const auto grid = [&](int steps, int reach) {
            return (static_cast<int>(draws() % static_cast<unsigned>(reach * steps)) - 5 * steps) /
                   static_cast<double>(steps);
        };
        switch (kind) {
            case 0:
                corners.push_back({grid(1, 50), grid(1, 40)});
                break;
            case 1:
                corners.push_back({grid(2, 50), grid(2, 40)});
                break;
            case 2:
                // 256 steps a pixel give corners on multiples of 1/256.
                corners.push_back({grid(256, 50), grid(256, 40)});
                break;
            case 3:
                corners.push_back({near(draws), near(draws)});
                break;
            default:
                // Far corners test edges that are cut where they leave the canvas.
                corners.push_back({far(draws), far(draws)});
                break;
        }
    }
    return corners;
}

TEST(PolygonSpansTest, SetThePixelsCairosFillSets) {
    // Found while matching the two: the one-pixel gap between two spans
    // of a row filled, an edge cut where it leaves the canvas, and a
    // crossing beyond the polygon's own extent on a row its edge barely
    // reaches.
    const std::vector<Corners> found = {
        {{34, -1}, {13, 18}, {8, 6}, {36, 34}, {27, 3}, {44, 31}, {38, 8}, {35, 17}},
        {{39.835582493215007, 22.465579861818537},
         {-3.2420458030704467, 22.505532854623969},
         {31.016897983638849, 2.200390153839848}},
        {{1.5390625, 19.0078125},
         {21.6953125, 1.38671875},
         {35.91015625, 31.3828125},
         {35.12109375, -2.30078125},
         {3.1015625, 21.70703125},
         {21.4921875, 19.22265625},
         {38.7109375, 26.5},
         {4.37109375, 26.5078125},
         {12.76171875, 14.765625},
         {22.43359375, 5.6796875},
         {-1.78125, 31.04296875}},
    };
    // Left 5, top 3, right 37, bottom 26: a clip inside the canvas on every side.
    const PixelRect clip{5, 3, 37, 26};
    for (const Corners& corners : found) {
        EXPECT_EQ(SpanFill(corners, nullptr), CairoFill(corners, nullptr));
        EXPECT_EQ(SpanFill(corners, &clip), CairoFill(corners, &clip));
    }
    // A fixed seed keeps the polygons the same on every run. i % 5 cycles through the kinds, and
    // odd i adds the clip.
    std::mt19937 draws(20261212);
    for (int i = 0; i < 4000; ++i) {
        const Corners corners = RandomPolygon(draws, i % 5);
        const PixelRect* box = i % 2 != 0 ? &clip : nullptr;
        // Stops at the first mismatch and names its polygon index so it can be replayed.
        ASSERT_EQ(SpanFill(corners, box), CairoFill(corners, box)) << "polygon " << i;
    }
}

TEST(PolygonSpansTest, CanvasFillsMatchCairoWithBrushesAndClips) {
    // Solid and patterned brushes, with the clip regions of one box the
    // canvas fills itself and of two that it leaves to cairo.
    const Brush brushes[] = {
        Brush::Solid(Colour{0, 128, 0}),
        Brush::Pattern({0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, Colour{0, 0, 255},
                       Colour{255, 255, 0}, Point{3, 5}),
    };
    std::mt19937 draws(7);
    for (int i = 0; i < 400; ++i) {
        // The canvas takes whole pixels.
        Corners corners = RandomPolygon(draws, i % 5);
        for (ClipPoint& p : corners)
            p = {std::round(p.x), std::round(p.y)};
        const Brush& brush = brushes[i % 2];
        Canvas canvas(kWidth, kHeight);
        Canvas::StateGuard guard(canvas);
        // The white background matches the white paint of the cairo reference below.
        canvas.FillRect(canvas.Bounds(), Brush::Solid(kWhite));
        // A strip at the left or a box in the middle is excluded, so the clip becomes several
        // rectangles.
        if (i % 3 == 1) canvas.ExcludeClip({0, 0, 6, kHeight});
        if (i % 3 == 2) canvas.ExcludeClip({10, 10, 20, 20});
        std::vector<Point> points;
        for (const ClipPoint p : corners)
            points.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
        canvas.SetPen(Pen::None());
        canvas.SetBrush(brush);
        canvas.Polygon(points);
        // The same through cairo alone: the brush's colours in its 8 x 8
        // tile repeated from its origin.
        const Image& pixels = canvas.Pixels();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        cairo_t* cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
        // The clip rectangles are added to one path, and the clip takes their union.
        for (const PixelRect& r : canvas.ClipRectangles())
            cairo_rectangle(cairo, r.left, r.top, r.Width(), r.Height());
        cairo_clip(cairo);
        Trace(cairo, corners);
        cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
        auto* data = cairo_image_surface_get_data(tile);
        for (int y = 0; y < 8; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(tile));
            for (int x = 0; x < 8; ++x) {
                // The most significant bit is x 0, so a row of 0x81 sets x 0 and x 7. A set bit
                // takes the background colour and a clear bit the brush colour, and a solid brush
                // has no set bits.
                const bool one = brush.kind == Brush::Kind::kPattern &&
                                 (brush.rows[static_cast<std::size_t>(y)] >> (7 - x) & 1) != 0;
                row[x] = (one ? brush.background : brush.colour).Argb();
            }
        }
        // The tile was written directly, so cairo must be told before it samples from it.
        cairo_surface_mark_dirty(tile);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t matrix;
        // The pattern matrix maps user space to pattern space, so translating by minus the origin
        // puts tile pixel (0, 0) at user point (3, 5).
        cairo_matrix_init_translate(&matrix, -brush.origin.x, -brush.origin.y);
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_set_source(cairo, pattern);
        cairo_fill(cairo);
        cairo_surface_flush(surface);
        const unsigned char* expected = cairo_image_surface_get_data(surface);
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                expected + y * cairo_image_surface_get_stride(surface));
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(pixels.Pixel(x, y) & 0xFFFFFF, row[x] & 0xFFFFFF)
                    << "polygon " << i << " at " << x << "," << y;
        }
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(tile);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
}

}  // namespace
}  // namespace platform
