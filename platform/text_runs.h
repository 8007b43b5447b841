#pragma once
// Lines of text shaped once and drawn again from their glyphs.
//
// A ShapedLine is what a laid-out line of one paragraph draws: for each run
// the font (cairo's scaled font, referenced), where the run starts and
// where each glyph of it lies, all in pango units relative to the layout's
// top left corner, plus the layout's size in pixels. It lies in one
// allocation with its count of owners, its runs and its glyphs, so that a
// frame drawing it reads a few cache lines side by side. Drawing it places
// the glyphs with the same arithmetic pango's cairo renderer uses, so a line
// drawn from its runs has the pixels of the layout it was taken from.
// Lines that pango draws otherwise (a glyph the font lacks, drawn as a box;
// a vertical run) are not taken. A line whose glyphs all have masks
// (platform/glyph_masks.h) is drawn by the canvas writing them; it keeps
// each glyph's mask beside the pixel the glyph's origin rounds to from a
// whole-pixel corner, worked out once when the line is made.
//
// TextRunCache keeps shaped lines keyed by font and text, so that a label
// drawn in every frame is laid out once: bounded by the bytes it holds
// (the least recently used lines go first). Shaping does not depend on
// the map's scale or position, and a line of another font has another key,
// so nothing goes stale; Clear() drops every line (a new map). A font is
// given a number the first time it is seen and keeps it for the cache's
// life, so a drawer whose font stays the same looks its number up once and
// finds each line by number and text. A text drawn in many frames may be
// hashed once (HashText) and looked up with its hash.
//
// A drawer that calls BeginFrame() before each frame never has the lines
// of the frame it draws evicted to make room for more of the same frame.
// When a frame needs more than the cache holds, the cache grows towards
// its ceiling; beyond the ceiling the rest of that frame is shaped and
// drawn but not kept, so a frame with more labels than the ceiling allows
// still finds the same part of them every time, instead of evicting each
// line just before the next frame would have found it. Clear() brings the
// size back to where it started. Once thousands of lines were added, the
// next BeginFrame() has the memory they lie in backed by large pages, as
// the cull index has the elements' (platform/large_pages.h).
//
// Threads: a ShapedLine is immutable once made and may be drawn by any
// number of threads at once (cairo locks its scaled fonts itself). The
// cache may be used from any thread: every call takes its lock, and what it
// hands out is shared, so a line evicted while another thread draws it
// lives on until that draw ends.

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drawing_tools.h"
#include "platform/glyph_masks.h"

using PangoLayout = struct _PangoLayout;

namespace platform {

class ShapedLine {
    struct Token {
        explicit Token() = default;
    };

  public:
    struct Glyph {
        std::uint32_t index;
        int x;        // pango units from the run's start
        int yOffset;  // pango units below the baseline
    };
    struct Run {
        cairo_scaled_font_t* font = nullptr;  // referenced while the line lives
        int x = 0;  // pango units from the layout's left edge
        int y = 0;  // the baseline, pango units from the layout's top
        std::uint32_t first = 0;  // its first glyph in the line's
        std::uint32_t count = 0;
    };
    // A glyph of a masked line as the canvas writes it: its mask, and the
    // pixel its origin rounds to when the line's corner is the pixel (0, 0)
    // (meaningful only when the line has its ink).
    struct Placed {
        const GlyphMask* mask;
        Point origin;
    };
    // What a line is made of, gathered while it is shaped.
    struct Draft {
        struct Run {
            std::shared_ptr<cairo_scaled_font_t> font;
            int x = 0;
            int y = 0;
            std::vector<Glyph> glyphs;
            // One per glyph when the line is masked, each in maskSet.
            std::vector<const GlyphMask*> masks;
        };
        Size size;
        std::vector<Run> runs;
        bool masked = false;  // every glyph has its mask
        std::shared_ptr<GlyphMaskSet> maskSet;  // where the masks were found
    };

    // The line of draft in one allocation.
    static std::shared_ptr<const ShapedLine> Make(const Draft& draft);

    // For Make() alone (std::allocate_shared constructs it).
    ShapedLine(Token, const Draft& draft, std::byte* const* tail);
    ~ShapedLine();
    ShapedLine(const ShapedLine&) = delete;
    ShapedLine& operator=(const ShapedLine&) = delete;

    std::span<const Run> Runs() const { return {runs_, runCount_}; }
    std::span<const Glyph> Glyphs(const Run& run) const { return {glyphs_ + run.first, run.count}; }
    // Every glyph in order, for a masked line; none otherwise.
    std::span<const Placed> Placements() const { return {placed_, placedCount_}; }

    Size size;  // the layout's logical size in pixels
    // Every glyph has its mask: the line may be drawn by writing them.
    bool masked = false;
    // For a masked line, the pixels its masks set when its top left corner
    // lies on a whole pixel, relative to that pixel; none when a glyph's
    // origin would lie on a half pixel (cairo draws that line).
    std::optional<PixelRect> ink;

    // The memory the line holds.
    std::size_t Bytes() const { return bytes_; }

  private:
    const Placed* placed_ = nullptr;
    const Run* runs_ = nullptr;
    const Glyph* glyphs_ = nullptr;
    std::shared_ptr<const GlyphMaskSet> maskSet_;  // holds its masks
    std::uint32_t placedCount_ = 0;
    std::uint32_t runCount_ = 0;
    std::size_t bytes_ = 0;
};

namespace text_runs_detail {

inline constexpr double kPangoScale = 1024;  // PANGO_SCALE, pango units in a pixel

// The pixel a glyph's origin rounds to with the line's corner at (x, y):
// the sums ShowShapedLine makes, rounded to the nearest pixel, halves up
// as cairo rounds them; false on a half pixel.
inline bool GlyphPixel(double x, double y, const ShapedLine::Run& run, const ShapedLine::Glyph& g,
                       Point& pixel) {
    const double baseX = x + static_cast<double>(run.x) / kPangoScale;
    const double baseY = y + static_cast<double>(run.y) / kPangoScale;
    const double gx = baseX + static_cast<double>(g.x) / kPangoScale;
    const double gy = g.yOffset == 0 ? baseY : baseY + static_cast<double>(g.yOffset) / kPangoScale;
    const double rx = std::floor(gx + 0.5);
    const double ry = std::floor(gy + 0.5);
    if (rx - gx == 0.5 || ry - gy == 0.5) return false;
    pixel = {static_cast<int>(rx), static_cast<int>(ry)};
    return true;
}

}  // namespace text_runs_detail

// Calls visit(mask, pixel) for each glyph of a masked line, in order, with
// the pixel its origin rounds to when the line's top left corner is at
// (x, y); false, having visited none, when an origin lies on a half pixel.
// A corner on a whole pixel moves every glyph by exactly that many pixels
// (the sums are exact there), so the pixels worked out when the line was
// made serve; another corner has them summed again.
template <class Visit>
bool ForEachGlyphPixel(const ShapedLine& line, double x, double y, Visit&& visit) {
    const std::span<const ShapedLine::Placed> placed = line.Placements();
    if (x == std::floor(x) && y == std::floor(y) && std::abs(x) < 0x1p30 && std::abs(y) < 0x1p30) {
        if (!line.ink) return false;
        const int left = static_cast<int>(x);
        const int top = static_cast<int>(y);
        for (const ShapedLine::Placed& p : placed)
            visit(*p.mask, Point{left + p.origin.x, top + p.origin.y});
        return true;
    }
    Point pixel;
    for (const ShapedLine::Run& run : line.Runs()) {
        for (const ShapedLine::Glyph& g : line.Glyphs(run))
            if (!text_runs_detail::GlyphPixel(x, y, run, g, pixel)) return false;
    }
    std::size_t next = 0;
    for (const ShapedLine::Run& run : line.Runs()) {
        for (const ShapedLine::Glyph& g : line.Glyphs(run)) {
            text_runs_detail::GlyphPixel(x, y, run, g, pixel);
            visit(*placed[next++].mask, pixel);
        }
    }
    return true;
}

// The runs of a laid-out layout; none when pango must draw it itself.
// With `masks`, each glyph is given its mask from them.
std::shared_ptr<const ShapedLine> ShapeLine(PangoLayout* layout, GlyphMasks* masks = nullptr);

// Draws line with its top left corner at the current point of cairo, in
// cairo's current source, as pango_cairo_show_layout would; the current
// point is left where it was, cairo's font is the line's last (the caller
// saves cairo's state around it). `glyphs` is scratch space, kept by the
// caller so that a line needs no allocation.
void ShowShapedLine(cairo_t* cairo, const ShapedLine& line, std::vector<cairo_glyph_t>& glyphs);

// The hash TextRunCache finds a text by, in any font.
inline std::size_t HashText(std::string_view utf8) {
    return std::hash<std::string_view>{}(utf8);
}

// A line of text drawn in many frames, converted and hashed once.
struct HashedText {
    HashedText() = default;
    explicit HashedText(std::string text) : utf8(std::move(text)), hash(HashText(utf8)) {}
    std::string utf8;
    std::size_t hash = 0;
};

class TextRunCache {
  public:
    static constexpr std::size_t kDefaultBytes = std::size_t{16} << 20;
    // A map label's line takes about 580 bytes here: the ceiling holds the
    // lines of a frame of some 450,000 labels (all of a map of 1.8 million
    // elements in view); a frame of 100,000 needs 58 MB.
    static constexpr std::size_t kCeilingBytes = std::size_t{256} << 20;

    // Holds byteLimit bytes of lines, more (up to ceiling) while one frame
    // needs more.
    explicit TextRunCache(std::size_t byteLimit = kDefaultBytes,
                          std::size_t ceiling = kCeilingBytes)
        : initialLimit_(byteLimit), ceiling_(std::max(byteLimit, ceiling)), limit_(byteLimit) {}
    TextRunCache(const TextRunCache&) = delete;
    TextRunCache& operator=(const TextRunCache&) = delete;

    // The number of font in this cache, the same for its whole life.
    std::uint32_t FontNumber(const Font& font);
    // The line of text in the font of that number, when kept (it becomes
    // the most recent); hash is HashText(utf8).
    std::shared_ptr<const ShapedLine> Find(std::uint32_t font, std::string_view utf8,
                                           std::size_t hash);
    std::shared_ptr<const ShapedLine> Find(const Font& font, std::string_view utf8) {
        return Find(FontNumber(font), utf8, HashText(utf8));
    }
    // Keeps line for text in the font of that number, dropping the least
    // recent lines while the cache holds more than its limit; keeps nothing
    // when that would drop a line found or added since the last
    // BeginFrame().
    void Add(std::uint32_t font, std::string_view utf8, std::size_t hash,
             std::shared_ptr<const ShapedLine> line);
    void Add(const Font& font, std::string_view utf8, std::shared_ptr<const ShapedLine> line) {
        Add(FontNumber(font), utf8, HashText(utf8), std::move(line));
    }
    // Starts a frame: the lines it finds or adds stay until the next.
    void BeginFrame();
    void Clear();
    // The glyph masks of the lines shaped for this cache.
    GlyphMasks& Masks() { return masks_; }
    std::size_t Count() const;
    std::size_t Bytes() const;

  private:
    // Entries lie in one pool in the order they were first added, chained
    // from the most recent to the least by their places in it: a frame
    // that finds its lines in the order of the frame before moves each to
    // the front past neighbours that lie beside it in memory, where nodes
    // of their own lay scattered over the heap.
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // One cache line: what a lookup reads and writes of it lies together.
    // Its hash lives in its slot, its bytes are worked out again from its
    // key and line when it goes.
    struct alignas(64) Entry {
        std::string key;
        std::shared_ptr<const ShapedLine> line;
        std::uint32_t frame = 0;  // the frame that last found or added it (its low bits)
        std::uint32_t newer = kNone;
        std::uint32_t older = kNone;
        // The entry found or added right after this one, the last time:
        // where the next lookup of a frame like the last looks first.
        std::uint32_t next = kNone;
    };
    static_assert(sizeof(Entry) == 64);
    // The bytes an entry of that key and line counts for.
    static std::size_t EntryBytes(std::string_view key, const ShapedLine& line);
    // Hints that the entry after `entry` will be looked up next: the line
    // of the next one (whose entry the lookup before asked for) and the
    // entry of the one after it, so that the next label's line arrives
    // while this one is drawn, without first waiting for its entry.
    void PrefetchNext(const Entry& entry) const;
    // Notes entry as found or added now: it follows the one before.
    void Follow(std::uint32_t entry);
    // Takes entry out of the chain of recency, or puts it at its front.
    void Unlink(std::uint32_t entry);
    void LinkFront(std::uint32_t entry);
    // Once this many lines were added since, the next BeginFrame() asks for
    // the memory of the lines and of the table to be backed by large pages
    // (platform/large_pages.h): a frame of tens of thousands of labels
    // reads each line's runs and glyphs scattered over the heap, and would
    // otherwise wait on the page tables before each of them.
    static constexpr std::size_t kLargePageLines = 4096;
    void BackWithLargePages() const;
    // Drops an entry from the chain, the table and the pool.
    void Drop(std::uint32_t entry, std::size_t slot);

    // Whether the least recent lines can give room for bytes more without
    // dropping one of the present frame's, growing the limit towards the
    // ceiling when that alone would give it.
    bool MakeRoomInFrame(std::size_t bytes);

    // The key of text in the font of that number.
    static std::string Key(std::uint32_t fontNumber, std::string_view utf8);
    // Whether key is that of text in the font of that number.
    static bool IsKey(std::string_view key, std::uint32_t fontNumber, std::string_view utf8);
    // The slot hash of a text of that HashText in the font of that number.
    static std::size_t Hash(std::uint32_t fontNumber, std::size_t textHash) {
        return textHash ^ (fontNumber * std::size_t{0x9E3779B97F4A7C15});
    }
    // The slot hash of a key.
    static std::size_t Hash(std::string_view key);

    const std::size_t initialLimit_;
    const std::size_t ceiling_;
    std::size_t limit_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> freeEntries_;  // places in entries_ to reuse
    std::uint32_t newest_ = kNone;
    std::uint32_t oldest_ = kNone;
    std::size_t count_ = 0;
    // The entry last found or added, and the first of the frame before.
    std::uint32_t lastFound_ = kNone;
    std::uint32_t frameFirst_ = kNone;
    // The lines by key: an open-addressed table (linear probing, a power of
    // two of slots, at most half of them used) of each key's hash and its
    // entry. A lookup reads one slot and the entry, where a table of chained
    // nodes reads a node before and after the bucket as well; on a frame of
    // tens of thousands of labels that was the cache's cost.
    // A slot keeps the low half of its key's hash: enough to tell most
    // keys apart without reading their entries, and to find the slot a key
    // starts from (the table has fewer than 2^32 slots).
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t entry = kNone;  // kNone: free
    };
    // The slot of text in the font of that number: the one holding it, or
    // the free one it would take.
    std::size_t Probe(std::uint32_t fontNumber, std::string_view utf8, std::size_t hash) const;
    std::size_t Probe(std::string_view key, std::size_t hash) const;
    void Index(std::uint32_t entry, std::size_t hash);
    void Unindex(std::size_t slot);
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::size_t bytes_ = 0;
    std::size_t addedSinceBacked_ = 0;
    std::uint64_t frame_ = 0;  // 0: no frame begun, plain least-recent eviction
    std::vector<Font> fonts_;  // the fonts of the keys, by number (kept by Clear())
    GlyphMasks masks_;
};

}  // namespace platform
