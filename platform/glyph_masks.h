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
// The masks are kept in sets: a shaped line holds the set its masks were
// found in (one reference, where one per glyph would be the larger part of
// a short label's line), so a set lives until the last line made from it
// goes, however long after GlyphMasks started a new one.
//
// Threads: GlyphMasks and each set take their locks in every call; a mask
// is immutable.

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
std::unique_ptr<const GlyphMask> MakeGlyphMask(cairo_scaled_font_t* font, unsigned long index);

class GlyphMaskSet {
  public:
    GlyphMaskSet() = default;
    GlyphMaskSet(const GlyphMaskSet&) = delete;
    GlyphMaskSet& operator=(const GlyphMaskSet&) = delete;

    // The mask of a glyph, made the first time it is asked for; null when
    // it has none. It lives as long as the set.
    const GlyphMask* Find(cairo_scaled_font_t* font, unsigned long index);

  private:
    struct Entry {
        std::shared_ptr<cairo_scaled_font_t> font;  // held, so its address names it alone
        std::unique_ptr<const GlyphMask> mask;
    };
    std::mutex mutex_;
    std::map<std::pair<const cairo_scaled_font_t*, unsigned long>, Entry> masks_;
};

class GlyphMasks {
  public:
    GlyphMasks() = default;
    GlyphMasks(const GlyphMasks&) = delete;
    GlyphMasks& operator=(const GlyphMasks&) = delete;

    // The set masks are found in now.
    std::shared_ptr<GlyphMaskSet> Current() const;
    // Starts a new set; the lines made from the last one keep it.
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<GlyphMaskSet> current_ = std::make_shared<GlyphMaskSet>();
};

}  // namespace platform
