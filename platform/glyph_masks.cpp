#include "platform/glyph_masks.h"

#include <cmath>
#include <cstdint>

namespace platform {

std::unique_ptr<const GlyphMask> MakeGlyphMask(cairo_scaled_font_t* font, unsigned long index) {
    cairo_glyph_t glyph{index, 0.0, 0.0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font, &glyph, 1, &extents);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return nullptr;
    // The ink box with a margin: a pixel set on the margin's edge says the
    // box was too small, and the glyph gets no mask.
    constexpr int kMargin = 4;
    constexpr double kLargest = 4096.0;
    if (!std::isfinite(extents.x_bearing) || !std::isfinite(extents.y_bearing) ||
        !(extents.width < kLargest) || !(extents.height < kLargest) ||
        std::fabs(extents.x_bearing) > kLargest || std::fabs(extents.y_bearing) > kLargest)
        return nullptr;
    const int left = static_cast<int>(std::floor(extents.x_bearing)) - kMargin;
    const int top = static_cast<int>(std::floor(extents.y_bearing)) - kMargin;
    const int width =
        static_cast<int>(std::ceil(extents.x_bearing + extents.width)) + kMargin - left;
    const int height =
        static_cast<int>(std::ceil(extents.y_bearing + extents.height)) + kMargin - top;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
    cairo_paint(cairo);
    cairo_set_source_rgb(cairo, 0.0, 0.0, 0.0);
    cairo_set_scaled_font(cairo, font);
    glyph.x = -left;
    glyph.y = -top;
    cairo_show_glyphs(cairo, &glyph, 1);
    const bool drawn = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cairo);
    cairo_surface_flush(surface);

    auto mask = std::make_unique<GlyphMask>();
    bool exact = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    constexpr std::uint32_t kInk = 0xFF000000U;
    constexpr std::uint32_t kPaper = 0xFFFFFFFFU;
    for (int y = 0; exact && y < height; ++y) {
        const auto* row =
            static_cast<const std::uint32_t*>(static_cast<const void*>(data + y * stride));
        for (int x = 0; x < width;) {
            if (row[x] == kPaper) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && row[x] == kInk)
                ++x;
            const bool onEdge = start == 0 || x == width || y == 0 || y == height - 1;
            if (x == start || onEdge) {
                exact = false;  // a pixel partly covered, or the box too small
                break;
            }
            mask->spans.push_back({y + top, start + left, x + left});
        }
    }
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
