/*
 * Tests Image, a pixel buffer of 4 bytes per pixel behind a cairo surface. Each test checks the
 * API from a different side: new images start cleared, sizes it cannot hold give an empty image,
 * and moving hands the surface over while Clone copies it. Drawing through cairo and reading with
 * Pixel see the same memory, and window-sized images start on a large-page boundary. The last
 * tests cover the premultiplying colour helper and decoding PNG bytes with FromPng, where
 * truncated, foreign or empty input gives an empty image.
 */
#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/large_pages.h"

namespace platform {
namespace {

TEST(ImageTest, NewImageIsClearedAndSized) {
    const Image image(5, 3);
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.Width(), 5);
    EXPECT_EQ(image.Height(), 3);
    // Rows hold 4 bytes a pixel and may be padded, so the stride is at least width times 4.
    EXPECT_GE(image.Stride(), 5 * 4);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(image.Pixel(x, y), 0u);
    }
}

TEST(ImageTest, ImpossibleSizesGiveAnEmptyImage) {
    // Zero width, negative height and a 40000-pixel width are each refused.
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, -1}, std::pair{40000, 1}}) {
        const Image image(w, h);
        EXPECT_TRUE(image.Empty()) << w << "x" << h;
        EXPECT_EQ(image.Width(), 0);
        EXPECT_EQ(image.Surface(), nullptr);
    }
}

TEST(ImageTest, MovingHandsTheSurfaceOverAndCloneCopies) {
    Image a(2, 2);
    a.SetPixel(1, 1, 0xFF112233u);
    cairo_surface_t* surface = a.Surface();
    Image b = std::move(a);
    // After the move only b holds the surface.
    EXPECT_TRUE(a.Empty());  // NOLINT(bugprone-use-after-move): moved-from state is specified
    EXPECT_EQ(b.Surface(), surface);

    Image c = b.Clone();
    // The clone has its own surface, so the write below leaves b untouched.
    EXPECT_NE(c.Surface(), surface);
    EXPECT_EQ(c.Pixel(1, 1), 0xFF112233u);
    c.SetPixel(1, 1, 0u);
    EXPECT_EQ(b.Pixel(1, 1), 0xFF112233u);

    // Move assignment replaces b's surface with c's.
    b = std::move(c);
    EXPECT_EQ(b.Pixel(1, 1), 0u);
}

TEST(ImageTest, PixelsAndCairoDrawingSeeTheSameMemory) {
    Image image(4, 4);
    cairo_t* cr = cairo_create(image.Surface());
    cairo_set_source_rgba(cr, 1.0, 0.0, 0.0, 0.5);
    cairo_rectangle(cr, 0, 0, 2, 4);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Half-transparent red over a transparent pixel: alpha 0.5 becomes 128, and red premultiplied
    // by 128/255 gives 128, as the PremultipliedArgb checks below confirm.
    EXPECT_EQ(image.Pixel(0, 0), PremultipliedArgb(128, 255, 0, 0));
    EXPECT_EQ(image.Pixel(3, 0), 0u);

    image.SetPixel(3, 3, 0xFF0000FFu);
    cr = cairo_create(image.Surface());
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);  // paints only where empty
    cairo_set_source_rgb(cr, 0.0, 1.0, 0.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The opaque blue pixel is not painted over.
    EXPECT_EQ(image.Pixel(3, 3), 0xFF0000FFu);
    // The transparent pixel takes opaque green.
    EXPECT_EQ(image.Pixel(3, 0), 0xFF00FF00u);
}

// A whole-window image sits in 2 MiB pages of its own and behaves as any
// other: cleared, drawn by cairo, cloned, and released with its last user.
TEST(ImageTest, WholeWindowImagesLieInLargePages) {
    Image image(800, 480);
    ASSERT_FALSE(image.Empty());
    constexpr std::uintptr_t kLargePage = std::uintptr_t{1} << LargePageBlocks::kBlockShift;
    // The first row starts exactly on a large-page boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.Row(0)) % kLargePage, 0u);
    EXPECT_EQ(image.Pixel(0, 0), 0u);
    EXPECT_EQ(image.Pixel(799, 479), 0u);

    cairo_t* cr = cairo_create(image.Surface());
    cairo_set_source_rgb(cr, 0.0, 0.0, 1.0);
    cairo_rectangle(cr, 700, 400, 100, 80);
    cairo_fill(cr);
    cairo_destroy(cr);
    EXPECT_EQ(image.Pixel(799, 479), 0xFF0000FFu);
    // Column 699 lies just left of the rectangle, which starts at x 700.
    EXPECT_EQ(image.Pixel(699, 479), 0u);

    // A pattern holding the surface keeps its pixels after the image goes.
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.Surface());
    const Image copy = image.Clone();
    // The image gives up its surface while the pattern still holds a cairo reference to it.
    image = Image();
    EXPECT_EQ(copy.Pixel(799, 479), 0xFF0000FFu);
    Image target(800, 480);
    cr = cairo_create(target.Surface());
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_pattern_destroy(pattern);
    EXPECT_EQ(target.Pixel(799, 479), 0xFF0000FFu);
}

TEST(ImageTest, PremultipliesColours) {
    EXPECT_EQ(PremultipliedArgb(255, 0x12, 0x34, 0x56), 0xFF123456u);
    // Each colour channel is scaled by alpha: 255 * 128 / 255 = 128 = 0x80, for both red and blue.
    EXPECT_EQ(PremultipliedArgb(128, 255, 0, 255), 0x80800080u);
    // Zero alpha clears every channel.
    EXPECT_EQ(PremultipliedArgb(0, 255, 255, 255), 0u);
}

}  // namespace
}  // namespace platform

namespace {

// Encodes through cairo's PNG stream writer, appending each chunk it hands over to the vector
// passed as the closure.
std::vector<unsigned char> EncodePng(const platform::Image& image) {
    std::vector<unsigned char> png;
    cairo_surface_write_to_png_stream(
        image.Surface(),
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<unsigned char>*>(closure);
            out->insert(out->end(), data, data + length);
            // Reporting success lets cairo go on writing the rest of the stream.
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    return png;
}

}  // namespace

TEST(ImageTest, PngBytesDecodeToTheirPixelsAndBadBytesToNothing) {
    platform::Image source(3, 2);
    source.SetPixel(0, 0, platform::PremultipliedArgb(255, 200, 10, 20));
    source.SetPixel(2, 1, platform::PremultipliedArgb(255, 0, 0, 255));
    // Tells cairo the pixels were written directly, so the encoder reads the new values.
    source.MarkDirty();
    const std::vector<unsigned char> png = EncodePng(source);
    ASSERT_FALSE(png.empty());

    const platform::Image decoded = platform::Image::FromPng(png);
    ASSERT_EQ(decoded.Width(), 3);
    ASSERT_EQ(decoded.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(decoded.Pixel(x, y), source.Pixel(x, y)) << x << "," << y;

    // Half of the encoded bytes form a truncated PNG.
    const std::span<const unsigned char> cut(png.data(), png.size() / 2);
    EXPECT_TRUE(platform::Image::FromPng(cut).Empty());
    const unsigned char garbage[] = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    EXPECT_TRUE(platform::Image::FromPng(garbage).Empty());
    EXPECT_TRUE(platform::Image::FromPng({}).Empty());
}
