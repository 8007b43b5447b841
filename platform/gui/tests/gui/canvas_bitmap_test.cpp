/*
 * Checks that a canvas published through a CanvasHandover reaches a wxBitmap pixel for pixel, both
 * read back directly and after being drawn through a memory DC as a paint handler would, and that
 * copying an area changes only that area of a bitmap already made. Gradient gives each pixel a
 * colour of its own, so a swapped channel or a shifted row would show. ExpectSamePixels compares a
 * wxImage with the canvas Image one pixel at a time.
 */
#include "platform/gui/canvas_bitmap.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <memory>
#include <tuple>
#include <utility>

#include "platform/canvas.h"
#include "platform/canvas_handover.h"
#include "testing/wx_test_app.h"

namespace platform::gui {
namespace {

// A canvas whose every pixel has its own colour.
std::unique_ptr<Canvas> Gradient(int width, int height) {
    auto canvas = std::make_unique<Canvas>(width, height);
    for (int y = 0; y < height; ++y) {
        // For the 37 x 23 canvas, red and green stay below 256: 36 * 7 = 252 and 22 * 11 = 242.
        // Red and green alone therefore tell every pixel apart.
        for (int x = 0; x < width; ++x)
            canvas->SetPixel(
                {x, y}, Colour{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                               static_cast<std::uint8_t>(x ^ y)});
    }
    // The line from (2, 2) to (20, 9) lies at y ≈ 5.1 where x = 10. With the pen 3 wide, (10, 6)
    // falls inside the stroke, and the test checks that pixel below.
    canvas->SetPen(Pen::Solid(kBlack, 3));
    canvas->MoveTo({2, 2});
    canvas->LineTo({20, 9});  // a pending wide stroke: the hand-over finishes it
    return canvas;
}

// Only red, green and blue are compared. The ASSERTs return from this helper alone, so a size
// mismatch stops the loop before it reads outside the image.
void ExpectSamePixels(const wxImage& shown, const Image& pixels) {
    ASSERT_TRUE(shown.IsOk());
    ASSERT_EQ(shown.GetWidth(), pixels.Width());
    ASSERT_EQ(shown.GetHeight(), pixels.Height());
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            const Colour want = Colour::FromArgb(pixels.Pixel(x, y));
            ASSERT_EQ((Colour{shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)}), want)
                << x << "," << y;
        }
    }
}

TEST(CanvasBitmapTest, TheBitmapShowsTheFinishedCanvasPixels) {
    CanvasHandover handover;
    wxBitmap bitmap;
    // Nothing has been published yet, so there is nothing to copy.
    EXPECT_FALSE(CopyFinished(handover, bitmap));

    handover.Publish(Gradient(37, 23));
    ASSERT_TRUE(CopyFinished(handover, bitmap));
    EXPECT_EQ(bitmap.GetWidth(), 37);

    // Painted as a paint handler would: onto another bitmap through a DC.
    wxBitmap screen(40, 30, 24);
    {
        // The DC lives in its own block so the bitmap is deselected from it before ConvertToImage
        // reads it.
        wxMemoryDC dc(screen);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.DrawBitmap(bitmap, 0, 0);
    }
    // The screen bitmap is 40 x 30. Only the 37 x 23 part the canvas covered is compared, and the
    // white margin is left out.
    const wxImage painted = screen.ConvertToImage().GetSubImage(wxRect(0, 0, 37, 23));
    handover.Read([&](const Image& pixels) {
        ExpectSamePixels(bitmap.ConvertToImage(), pixels);
        ExpectSamePixels(painted, pixels);
        EXPECT_EQ(Colour::FromArgb(pixels.Pixel(10, 6)), kBlack);  // the stroke
    });

    // Another size remakes the bitmap.
    handover.Publish(Gradient(12, 5));
    ASSERT_TRUE(CopyFinished(handover, bitmap));
    EXPECT_EQ(bitmap.GetWidth(), 12);
    handover.Read([&](const Image& pixels) { ExpectSamePixels(ToWxImage(pixels), pixels); });
}

// `filled` clones the pixels so they outlive the canvas that drew them.
TEST(CanvasBitmapTest, AnAreaCopiesOnlyThatPartIntoABitmapOfTheSameSize) {
    const auto filled = [](Colour colour) {
        Canvas canvas(20, 10);
        canvas.FillRect(canvas.Bounds(), Brush::Solid(colour));
        canvas.Finish();
        // std::as_const selects the const overload of Pixels.
        return std::as_const(canvas).Pixels().Clone();
    };
    const Colour orange{200, 100, 50};
    wxBitmap bitmap;
    ASSERT_TRUE(CopyToBitmap(filled(kBlack), bitmap, {5, 2, 9, 4}));
    // A new bitmap takes every pixel, whatever the area.
    EXPECT_EQ(bitmap.ConvertToImage().GetBlue(15, 8), 0);
    // The bitmap already has the size of the canvas, so only the area is overwritten with orange.
    ASSERT_TRUE(CopyToBitmap(filled(orange), bitmap, {5, 2, 9, 4}));
    const wxImage shown = bitmap.ConvertToImage();
    // The cases show that 9 and 4 are exclusive right and bottom edges. (5, 2) and (8, 3) are
    // inside the area. (9, 3) and (8, 4) are not.
    for (const auto& [x, y, inside] : {std::tuple{5, 2, true},
                                       {8, 3, true},
                                       {9, 3, false},
                                       {8, 4, false},
                                       {4, 2, false},
                                       {15, 8, false}}) {
        EXPECT_EQ((Colour{shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)}),
                  inside ? orange : kBlack)
            << x << "," << y;
    }
}

}  // namespace
}  // namespace platform::gui
