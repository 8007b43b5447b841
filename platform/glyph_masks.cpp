#include "platform/glyph_masks.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace platform {

namespace {

// The margin round the ink box: a pixel set on the margin's edge says the
// box was too small, and the glyph gets no mask.
constexpr int kGlyphMargin = 4;

// Where a glyph is drawn: its ink box with the margin, in pixels from the
// glyph's origin.
struct GlyphBox {
    int left;
    int top;
    int width;
    int height;
};

// The box of a glyph of these extents; none for extents that are not
// finite or too large.
std::optional<GlyphBox> GlyphBoxOf(const cairo_text_extents_t& extents) {
    constexpr double kLargest = 4096.0;
    if (!std::isfinite(extents.x_bearing) || !std::isfinite(extents.y_bearing) ||
        !(extents.width < kLargest) || !(extents.height < kLargest) ||
        std::fabs(extents.x_bearing) > kLargest || std::fabs(extents.y_bearing) > kLargest)
        return std::nullopt;
    const int left = static_cast<int>(std::floor(extents.x_bearing)) - kGlyphMargin;
    const int top = static_cast<int>(std::floor(extents.y_bearing)) - kGlyphMargin;
    return GlyphBox{
        left, top,
        static_cast<int>(std::ceil(extents.x_bearing + extents.width)) + kGlyphMargin - left,
        static_cast<int>(std::ceil(extents.y_bearing + extents.height)) + kGlyphMargin - top};
}

// The glyph drawn black on white in a surface of the box's size; drawn
// says whether cairo drew it without error.
cairo_surface_t* DrawGlyph(cairo_scaled_font_t* font, cairo_glyph_t glyph, const GlyphBox& box,
                           bool& drawn) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
    cairo_paint(cairo);
    cairo_set_source_rgb(cairo, 0.0, 0.0, 0.0);
    cairo_set_scaled_font(cairo, font);
    glyph.x = -box.left;
    glyph.y = -box.top;
    cairo_show_glyphs(cairo, &glyph, 1);
    drawn = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    return surface;
}

// The runs of ink of the drawn glyph added to mask; false when a pixel is
// partly covered or ink reaches the box's edge.
bool ReadInkSpans(cairo_surface_t* surface, const GlyphBox& box, GlyphMask& mask) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    constexpr std::uint32_t kInk = 0xFF000000U;
    constexpr std::uint32_t kPaper = 0xFFFFFFFFU;
    for (int y = 0; y < box.height; ++y) {
        const auto* row =
            static_cast<const std::uint32_t*>(static_cast<const void*>(data + y * stride));
        for (int x = 0; x < box.width;) {
            if (row[x] == kPaper) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < box.width && row[x] == kInk)
                ++x;
            const bool onEdge = start == 0 || x == box.width || y == 0 || y == box.height - 1;
            if (x == start || onEdge) return false;  // a pixel partly covered, or the box too small
            mask.spans.push_back({y + box.top, start + box.left, x + box.left});
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<const GlyphMask> MakeGlyphMask(cairo_scaled_font_t* font, unsigned long index) {
    const cairo_glyph_t glyph{index, 0.0, 0.0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font, &glyph, 1, &extents);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return nullptr;
    const std::optional<GlyphBox> box = GlyphBoxOf(extents);
    if (!box) return nullptr;
    bool drawn = false;
    cairo_surface_t* surface = DrawGlyph(font, glyph, *box, drawn);
    auto mask = std::make_unique<GlyphMask>();
    const bool exact = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                       ReadInkSpans(surface, *box, *mask);
    cairo_surface_destroy(surface);
    if (!exact) return nullptr;
    return mask;
}

const GlyphMask* GlyphMaskSet::Find(cairo_scaled_font_t* font, unsigned long index) {
    const std::lock_guard lock(mutex_);
    const auto key = std::make_pair(static_cast<const cairo_scaled_font_t*>(font), index);
    if (const auto found = masks_.find(key); found != masks_.end()) return found->second.mask.get();
    Entry entry{std::shared_ptr<cairo_scaled_font_t>(cairo_scaled_font_reference(font),
                                                     cairo_scaled_font_destroy),
                MakeGlyphMask(font, index)};
    return masks_.emplace(key, std::move(entry)).first->second.mask.get();
}

std::shared_ptr<GlyphMaskSet> GlyphMasks::Current() const {
    const std::lock_guard lock(mutex_);
    return current_;
}

void GlyphMasks::Clear() {
    auto fresh = std::make_shared<GlyphMaskSet>();
    const std::lock_guard lock(mutex_);
    current_.swap(fresh);
}

}  // namespace platform
