// Text of the canvas: pango-cairo layouts without antialiasing.
//
// The layout belongs to the thread that made it (pango's font map is one
// per thread); a canvas drawn later by another thread makes a new one.

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/canvas.h"
#include "platform/canvas_clip.h"
#include "platform/utf.h"

namespace platform {

namespace {

// Builds a new font description from font and hands it to the layout, which keeps its own copy, so
// it is freed at once. The absolute size is in pango units, so the pixel height is scaled by
// PANGO_SCALE; a height of 0 or less becomes 1 pixel, which is 1024 units. The weight is clamped
// to 100..1000.
void Describe(PangoLayout* layout, const Font& font) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.face.c_str());
    pango_font_description_set_absolute_size(description,
                                             std::max(1, font.height) * double{PANGO_SCALE});
    pango_font_description_set_weight(description,
                                      static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
}

// Whether a line of that ink with its corner at (x, y) sets only pixels
// inside keep.
bool WithinKeep(double x, double y, const std::optional<PixelRect>& ink, const PixelRect& keep) {
    // A corner that is off whole pixels, or a line with no ink, answers false, so the caller takes
    // the path that checks each span. For example, with a corner at (5, 5), an ink right edge of
    // 20 and a keep right edge of 25, the ink ends at 25 and is kept.
    if (!ink || x != std::floor(x) || y != std::floor(y)) return false;
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    return keep.left <= left + ink->left && left + ink->right <= keep.right &&
           keep.top <= top + ink->top && top + ink->bottom <= keep.bottom;
}

}  // namespace

PangoLayout* Canvas::Layout() {
    // The layout is reused only on the thread that made it. On any other thread the old one is
    // released and a new one is made against the canvas's cairo context.
    if (layout_ != nullptr && layoutOwner_ == std::this_thread::get_id()) return layout_;
    ReleaseText();
    layoutOwner_ = std::this_thread::get_id();
    layout_ = pango_cairo_create_layout(cairo_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    // No antialiasing with full hinting and hinted metrics. pango_layout_context_changed must
    // follow setting the options, or the layout goes on using the metrics it already had.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    PangoContext* context = pango_layout_get_context(layout_);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_layout_context_changed(layout_);
    // In single-paragraph mode a newline is shown as a glyph rather than starting a second line,
    // so every layout measures and draws as one line.
    pango_layout_set_single_paragraph_mode(layout_, TRUE);
    // A new layout starts with the default font, so the current one is applied here.
    Describe(layout_, font_);
    return layout_;
}

void Canvas::ReleaseText() {
    if (layout_ != nullptr) g_object_unref(layout_);
    layout_ = nullptr;
}

// An equal font returns early, which leaves fontChanges_ and the cached font number alone.
// runFont_ is reset so that PrepareLine looks the number up again. A layout owned by another
// thread is left as it is; Layout describes its replacement when it makes it.
void Canvas::SetFont(const Font& font) {
    if (font == font_) return;
    font_ = font;
    ++fontChanges_;
    runFont_.reset();
    if (layout_ != nullptr && layoutOwner_ == std::this_thread::get_id()) Describe(layout_, font_);
}

// The layout keeps this text afterwards. ShapeLine, and the pango fallback in ShowText, read it
// from there, so they must follow this call with no other text set in between.
Size Canvas::PrepareText(std::string_view utf8) {
    PangoLayout* layout = Layout();
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    Size size;
    pango_layout_get_pixel_size(layout, &size.width, &size.height);
    return size;
}

// Without a run cache the line is only measured and drawn from the layout. With one, the font
// number is looked up once per font and the hash is computed when none is given. A hit returns the
// cached shape without touching the layout. A miss lays the text out, shapes it from layout_ and
// stores it. A null shape is not stored, and the caller then falls back to the layout.
Canvas::PreparedLine Canvas::PrepareLine(std::string_view utf8, std::optional<std::size_t> hash) {
    if (textRuns_ == nullptr) return {PrepareText(utf8), nullptr};
    if (!runFont_) runFont_ = textRuns_->FontNumber(font_);
    if (!hash) hash = HashText(utf8);
    if (auto kept = textRuns_->Find(*runFont_, utf8, *hash)) return {kept->size, std::move(kept)};
    const Size size = PrepareText(utf8);
    std::shared_ptr<const ShapedLine> shape = ShapeLine(layout_, &textRuns_->Masks());
    if (!shape) return {size, nullptr};
    textRuns_->Add(*runFont_, utf8, *hash, shape);
    return {size, std::move(shape)};
}

Size Canvas::TextExtent(std::string_view utf8) {
    if (!Valid()) return {};
    return PrepareLine(utf8).size;
}

// The wide text is converted into the reused utf8Scratch_ buffer and then measured as UTF-8.
Size Canvas::TextExtent(std::wstring_view text) {
    ToUtf8(text, utf8Scratch_);
    return TextExtent(std::string_view(utf8Scratch_));
}

void Canvas::ShowText(double x, double y, Size extent, const PixelRect* clip, const ShapedLine* shape) {
    // Text that cannot reach the canvas is left out before cairo sees its
    // coordinates (far beyond its fixed-point range they would wrap).
    if (x + extent.width < 0 || y + extent.height < 0 || x > Width() || y > Height()) return;
    // The masked path is tried only on a transparent background, because an opaque one needs the
    // background rectangle filled first. A false result (an origin on a half pixel) falls through
    // to cairo.
    const bool masked = shape != nullptr && shape->masked;
    if (masked && backgroundMode_ == BackgroundMode::kTransparent &&
        ShowMaskedLine(x, y, *shape, clip))
        return;
    // save and restore bound the clip and the source colour to this call. The early return for an
    // empty clip restores first, so every save still has its restore.
    cairo_save(cairo_);
    if (clip != nullptr) {
        const PixelRect inside{std::max(clip->left, 0), std::max(clip->top, 0),
                               std::min(clip->right, Width()), std::min(clip->bottom, Height())};
        if (inside.Empty()) {
            cairo_restore(cairo_);
            return;
        }
        cairo_new_path(cairo_);
        cairo_rectangle(cairo_, inside.left, inside.top, inside.Width(), inside.Height());
        cairo_clip(cairo_);
    }
    if (backgroundMode_ == BackgroundMode::kOpaque) {
        cairo_new_path(cairo_);
        cairo_rectangle(cairo_, x, y, extent.width, extent.height);
        cairo_set_source_rgb(cairo_, backgroundColour_.red / 255.0, backgroundColour_.green / 255.0,
                             backgroundColour_.blue / 255.0);
        cairo_fill(cairo_);
    }
    cairo_set_source_rgb(cairo_, textColour_.red / 255.0, textColour_.green / 255.0,
                         textColour_.blue / 255.0);
    // The text's top-left corner is placed at the current point.
    cairo_move_to(cairo_, x, y);
    if (shape != nullptr)
        ShowShapedLine(cairo_, *shape, glyphScratch_);
    else
        pango_cairo_show_layout(cairo_, layout_);
    cairo_restore(cairo_);
}

bool Canvas::ShowMaskedLine(double x, double y, const ShapedLine& line, const PixelRect* clip) {
    LineTarget target = ThinLineTarget();
    // keep starts as the canvas or its single clip rectangle (empty under an empty clip) and is
    // narrowed to the text's own clip.
    PixelRect& keep = target.keep;
    if (clip != nullptr) {
        keep = {std::max(keep.left, clip->left), std::max(keep.top, clip->top),
                std::min(keep.right, clip->right), std::min(keep.bottom, clip->bottom)};
    }
    const std::uint32_t argb = textColour_.Argb();
    if (!target.lookUp && WithinKeep(x, y, line.ink, keep)) {
        // Wholly inside: written span by span without a bound check.
        std::uint32_t* const pixels = target.pixels;
        const std::ptrdiff_t stride = target.stride;
        BeginPixels();
        ForEachGlyphPixel(line, x, y, [pixels, stride, argb](const GlyphMask& mask, Point origin) {
            std::uint32_t* const at = pixels + origin.y * stride + origin.x;
            for (const GlyphMask::Span& span : mask.spans) {
                std::uint32_t* pixel = at + span.y * stride + span.left;
                for (int n = span.right - span.left; n > 0; --n)
                    *pixel++ = argb;
            }
        });
        EndPixels();
        return true;
    }
    // Each glyph at its origin rounded as cairo rounds it; an origin on a
    // half pixel is left to cairo, before anything is written.
    BeginPixels();
    // Each span's row is tested against keep and its columns are cut to [keep.left, keep.right).
    // For example, a span from 3 to 10 at origin x 95 with keep.right 100 writes only columns 98
    // and 99. Under a clip of several rectangles each pixel is also checked with Inside.
    const bool written = ForEachGlyphPixel(line, x, y, [&](const GlyphMask& mask, Point origin) {
        for (const GlyphMask::Span& span : mask.spans) {
            const int row = origin.y + span.y;
            if (row < keep.top || row >= keep.bottom) continue;
            const int from = std::max(origin.x + span.left, keep.left);
            const int to = std::min(origin.x + span.right, keep.right);
            if (from >= to) continue;
            std::uint32_t* pixels = target.pixels + row * target.stride;
            if (!target.lookUp) {
                std::fill(pixels + from, pixels + to, argb);
                continue;
            }
            for (int column = from; column < to; ++column) {
                if (Inside(column, row)) pixels[column] = argb;
            }
        }
    });
    EndPixels();
    return written;
}

void Canvas::DrawText(std::string_view utf8, const PixelRect& rect, unsigned format) {
    DrawLine(utf8, std::nullopt, rect, format);
}

void Canvas::DrawText(const HashedText& text, const PixelRect& rect, unsigned format) {
    DrawLine(text.utf8, text.hash, rect, format);
}

void Canvas::DrawLine(std::string_view utf8, std::optional<std::size_t> hash, const PixelRect& rect,
                      unsigned format) {
    if (!Valid()) return;
    // Pending wide-line strokes are painted first, so the text lands on top of them.
    FlushStroke();
    const PreparedLine line = PrepareLine(utf8, hash);
    const Size size = line.size;
    int x = rect.left;
    // Centring uses integer division: a rectangle 100 wide and text 37 wide give x = left + 31.
    if ((format & kTextCenter) != 0)
        x = rect.left + (rect.Width() - size.width) / 2;
    else if ((format & kTextRight) != 0)
        x = rect.right - size.width;
    int y = rect.top;
    if ((format & kTextVCenter) != 0)
        y = rect.top + (rect.Height() - size.height) / 2;
    else if ((format & kTextBottom) != 0)
        y = rect.bottom - size.height;
    ShowText(x, y, size, (format & kTextNoClip) != 0 ? nullptr : &rect, line.shape.get());
}

void Canvas::DrawText(std::wstring_view text, const PixelRect& rect, unsigned format) {
    ToUtf8(text, utf8Scratch_);
    DrawText(std::string_view(utf8Scratch_), rect, format);
}

void Canvas::DrawTextCentred(std::string_view utf8, int centreX, int top, int height) {
    DrawLineCentred(utf8, std::nullopt, centreX, top, height);
}

void Canvas::DrawTextCentred(const HashedText& text, int centreX, int top, int height) {
    DrawLineCentred(text.utf8, text.hash, centreX, top, height);
}

void Canvas::DrawLineCentred(std::string_view utf8, std::optional<std::size_t> hash, int centreX,
                             int top, int height) {
    if (!Valid()) return;
    FlushStroke();
    const PreparedLine line = PrepareLine(utf8, hash);
    const Size size = line.size;
    // With centreX 50 and text 31 wide, left is 35 and the clip spans 35..66. The clip's height is
    // the given height, not the text's, so taller text is cut.
    const int left = centreX - size.width / 2;
    const PixelRect rect{left, top, left + size.width, top + height};
    ShowText(left, top, size, &rect, line.shape.get());
}

void Canvas::DrawTextCentred(std::wstring_view text, int centreX, int top, int height) {
    ToUtf8(text, utf8Scratch_);
    DrawTextCentred(std::string_view(utf8Scratch_), centreX, top, height);
}

void Canvas::DrawTextAt(Point at, std::string_view utf8) {
    if (!Valid()) return;
    FlushStroke();
    // escapement is in tenths of a degree, so a multiple of 3600 means no turn and the shaped path
    // is used.
    if (font_.escapement % 3600 == 0) {
        const PreparedLine line = PrepareLine(utf8);
        ShowText(at.x, at.y, line.size, nullptr, line.shape.get());
        return;
    }
    const Size size = PrepareText(utf8);
    // Turned text reaches at most its width from its corner.
    const int reach = std::max(size.width, size.height);
    if (at.x < -reach || at.y < -reach || at.x > Width() + reach || at.y > Height() + reach) return;
    cairo_save(cairo_);
    cairo_translate(cairo_, at.x, at.y);
    // The angle is negated, so 900 turns by -π/2, which on cairo's y-down surface is a quarter
    // turn counter-clockwise.
    cairo_rotate(cairo_, -font_.escapement / 10.0 * std::numbers::pi / 180.0);
    // The layout is updated to the turned matrix before drawing, and again after restore so that
    // later unturned text is laid out for the plain matrix.
    pango_cairo_update_layout(cairo_, layout_);
    ShowText(0, 0, size, nullptr);
    cairo_restore(cairo_);
    pango_cairo_update_layout(cairo_, layout_);
}

void Canvas::DrawTextAt(Point at, std::wstring_view text) {
    ToUtf8(text, utf8Scratch_);
    DrawTextAt(at, std::string_view(utf8Scratch_));
}

}  // namespace platform
