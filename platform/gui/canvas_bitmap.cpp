/*
 * Turns a finished canvas's 32-bit pixels into something wx can paint: an RGB wxImage, a 24-bit
 * wxBitmap updated in place, or a direct cairo fill from the pixels' own surface. Each pixel is
 * read as one 32-bit word whose bits 16–23, 8–15 and 0–7 give red, green and blue, and its top
 * byte is never copied. CopyFinished runs the bitmap copy inside the hand-over's Read.
 */
#include "platform/gui/canvas_bitmap.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/rawbmp.h>

#include <algorithm>
#include <cstdint>

namespace platform::gui {

wxImage ToWxImage(const Image& pixels) {
    if (pixels.Empty()) return {};
    // Created without clearing, since the loop below writes every byte; wxImage data is packed RGB
    // with no row padding, so rgb advances by 3 per pixel.
    wxImage out(pixels.Width(), pixels.Height(), false);
    unsigned char* rgb = out.GetData();
    for (int y = 0; y < pixels.Height(); ++y) {
        const std::uint32_t* row = pixels.Row(y);
        for (int x = 0; x < pixels.Width(); ++x, rgb += 3) {
            // For example 0xFF336699 gives red 0x33, green 0x66 and blue 0x99; each cast keeps
            // only the low byte of the shifted word.
            rgb[0] = static_cast<unsigned char>(row[x] >> 16);
            rgb[1] = static_cast<unsigned char>(row[x] >> 8);
            rgb[2] = static_cast<unsigned char>(row[x]);
        }
    }
    return out;
}

bool CopyToBitmap(const Image& pixels, wxBitmap& bitmap) {
    return CopyToBitmap(pixels, bitmap, {0, 0, pixels.Width(), pixels.Height()});
}

bool CopyToBitmap(const Image& pixels, wxBitmap& bitmap, const PixelRect& area) {
    if (pixels.Empty()) return false;
    // Clamps the area to the pixels: {-5, 10, 900, 20} on an 800×600 canvas becomes {0, 10, 800,
    // 20}.
    PixelRect copied{std::max(area.left, 0), std::max(area.top, 0),
                     std::min(area.right, pixels.Width()), std::min(area.bottom, pixels.Height())};
    // A bitmap of another size or depth cannot line up with the pixels, so it is remade and the
    // clamped area is widened to the whole canvas.
    if (!bitmap.IsOk() || bitmap.GetWidth() != pixels.Width() ||
        bitmap.GetHeight() != pixels.Height() || bitmap.GetDepth() != 24) {
        bitmap = wxBitmap(pixels.Width(), pixels.Height(), 24);
        copied = {0, 0, pixels.Width(), pixels.Height()};  // a new bitmap holds nothing yet
    }
    // An area that clamps to nothing, such as one lying wholly off the canvas, copies no pixel and
    // still succeeds.
    if (copied.right <= copied.left || copied.bottom <= copied.top) return true;
    wxNativePixelData data(bitmap);
    // When the bitmap's native pixels cannot be reached, a whole new bitmap is built from a
    // wxImage, copying every pixel whatever the area.
    if (!data) {
        bitmap = wxBitmap(ToWxImage(pixels));
        return bitmap.IsOk();
    }
    wxNativePixelData::Iterator rowStart(data);
    // rowStart marks the first copied pixel of each row; OffsetY moves it one row down, and each
    // row's walk starts from a copy of it.
    rowStart.Offset(data, copied.left, copied.top);
    for (int y = copied.top; y < copied.bottom; ++y) {
        const std::uint32_t* row = pixels.Row(y);
        wxNativePixelData::Iterator at = rowStart;
        for (int x = copied.left; x < copied.right; ++x, ++at) {
            at.Red() = static_cast<unsigned char>(row[x] >> 16);
            at.Green() = static_cast<unsigned char>(row[x] >> 8);
            at.Blue() = static_cast<unsigned char>(row[x]);
        }
        rowStart.OffsetY(data, 1);
    }
    return true;
}

bool PaintPixels(wxDC& dc, const Image& pixels) {
    if (pixels.Empty()) return false;
    wxGraphicsContext* context = dc.GetGraphicsContext();
    auto* cairo = context != nullptr ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    if (cairo == nullptr) return false;
    cairo_surface_t* surface = pixels.Surface();
    // Rows written directly: cairo must not show a copy it kept of them.
    cairo_surface_mark_dirty(surface);
    cairo_save(cairo);
    // SOURCE replaces what the window held instead of compositing over it; save and restore keep
    // this operator and source from reaching the DC's later drawing.
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cairo, surface, 0.0, 0.0);
    cairo_rectangle(cairo, 0.0, 0.0, pixels.Width(), pixels.Height());
    cairo_fill(cairo);
    cairo_restore(cairo);
    return true;
}

bool CopyFinished(const CanvasHandover& handover, wxBitmap& bitmap) {
    bool copied = false;
    // copied stays false unless the lambda runs, and then it takes CopyToBitmap's result.
    handover.Read([&](const Image& pixels) { copied = CopyToBitmap(pixels, bitmap); });
    return copied;
}

}  // namespace platform::gui
