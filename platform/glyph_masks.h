#pragma once
// The pixels a glyph sets when cairo draws it without antialiasing, kept
// per font and glyph so that a shaped line can be drawn by writing them.
//
// A GlyphMask holds the glyph's pixels as spans of rows, relative to the
// pixel its origin rounds to: cairo places a glyph's bitmap at its origin
// rounded to the nearest pixel, and an opaque colour over a one-bit mask
// sets exactly the mask's pixels. A glyph whose drawing leaves any pixel
// partly covered (a font drawn with antialiasing) has no mask, and lines
// of it are drawn by cairo.
//
// Threads: GlyphMasks takes its lock in every call; a mask is immutable.

#include <cairo.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

struct GlyphMask {
    struct Span {
        int y;      // rows below the origin's pixel
        int left;   // columns right of it, the first set
        int right;  // one past the last
    };
    std::vector<Span> spans;
};

// The mask of glyph `index` of `font`, drawn by cairo once into a scratch
// picture; none when it cannot stand for the glyph.
std::shared_ptr<const GlyphMask> MakeGlyphMask(cairo_scaled_font_t* font, unsigned long index);

class GlyphMasks {
  public:
    GlyphMasks() = default;
    GlyphMasks(const GlyphMasks&) = delete;
    GlyphMasks& operator=(const GlyphMasks&) = delete;

    // The mask of a glyph, made the first time it is asked for.
    std::shared_ptr<const GlyphMask> Find(cairo_scaled_font_t* font, unsigned long index);
    void Clear();

  private:
    struct Entry {
        std::shared_ptr<cairo_scaled_font_t> font;  // held, so its address names it alone
        std::shared_ptr<const GlyphMask> mask;
    };
    std::mutex mutex_;
    std::map<std::pair<const cairo_scaled_font_t*, unsigned long>, Entry> masks_;
};

}  // namespace platform
