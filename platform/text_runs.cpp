#include "platform/text_runs.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

#include "platform/large_pages.h"

namespace platform {

namespace {

static_assert(text_runs_detail::kPangoScale == PANGO_SCALE);

// An allocator that asks for `extra` bytes beyond the object it is asked
// for and tells where they start: a line's count of owners, the line and
// its arrays in one allocation.
template <class T>
struct TrailingAllocator {
    using value_type = T;
    std::size_t extra;
    std::byte** tail;
    TrailingAllocator(std::size_t extraBytes, std::byte** tailOut)
        : extra(extraBytes), tail(tailOut) {}
    template <class U>
    TrailingAllocator(const TrailingAllocator<U>& other) : extra(other.extra), tail(other.tail) {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        auto* bytes = static_cast<std::byte*>(::operator new(n * sizeof(T) + extra));
        *tail = bytes + n * sizeof(T);
        return reinterpret_cast<T*>(bytes);
    }
    void deallocate(T* p, std::size_t /*n*/) { ::operator delete(p); }
    template <class U>
    bool operator==(const TrailingAllocator<U>& other) const {
        return extra == other.extra && tail == other.tail;
    }
};

// Where each array of a line lies after its end: the placed glyphs at the
// end itself, then the runs (both of pointer alignment), then the glyphs.
struct Layout {
    std::size_t runs = 0;
    std::size_t glyphs = 0;
    std::size_t bytes = 0;
};

Layout LayOut(std::size_t placed, std::size_t runs, std::size_t glyphs) {
    static_assert(sizeof(ShapedLine::Placed) % alignof(ShapedLine::Run) == 0);
    static_assert(sizeof(ShapedLine::Run) % alignof(ShapedLine::Glyph) == 0);
    Layout layout;
    layout.runs = placed * sizeof(ShapedLine::Placed);
    layout.glyphs = layout.runs + runs * sizeof(ShapedLine::Run);
    layout.bytes = layout.glyphs + glyphs * sizeof(ShapedLine::Glyph);
    return layout;
}

std::size_t GlyphCount(const ShapedLine::Draft& draft) {
    std::size_t count = 0;
    for (const ShapedLine::Draft::Run& run : draft.runs)
        count += run.glyphs.size();
    return count;
}

}  // namespace

std::shared_ptr<const ShapedLine> ShapedLine::Make(const Draft& draft) {
    const std::size_t glyphs = GlyphCount(draft);
    const Layout layout = LayOut(draft.masked ? glyphs : 0, draft.runs.size(), glyphs);
    std::byte* tail = nullptr;
    return std::allocate_shared<ShapedLine>(TrailingAllocator<ShapedLine>(layout.bytes, &tail),
                                            Token{}, draft, &tail);
}

ShapedLine::ShapedLine(Token, const Draft& draft, std::byte* const* tail)
    : size(draft.size), masked(draft.masked) {
    const std::size_t glyphs = GlyphCount(draft);
    const Layout layout = LayOut(masked ? glyphs : 0, draft.runs.size(), glyphs);
    std::byte* const at = *tail;
    auto* placed = reinterpret_cast<Placed*>(at);
    auto* runs = reinterpret_cast<Run*>(at + layout.runs);
    auto* glyph = reinterpret_cast<Glyph*>(at + layout.glyphs);
    placed_ = placed;
    runs_ = runs;
    glyphs_ = glyph;
    placedCount_ = static_cast<std::uint32_t>(masked ? glyphs : 0);
    runCount_ = static_cast<std::uint32_t>(draft.runs.size());
    bytes_ = sizeof(ShapedLine) + layout.bytes;
    if (masked) maskSet_ = draft.maskSet;
    std::uint32_t first = 0;
    for (const Draft::Run& run : draft.runs) {
        cairo_scaled_font_t* font = run.font.get();
        if (font != nullptr) cairo_scaled_font_reference(font);
        const auto count = static_cast<std::uint32_t>(run.glyphs.size());
        new (runs++) Run{font, run.x, run.y, first, count};
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            new (glyph++) Glyph(run.glyphs[i]);
            if (masked) new (placed++) Placed{run.masks[i], {}};
        }
        first += count;
    }
    if (!masked) return;
    // The pixels the masks set from the corner (0, 0), each glyph at its
    // origin rounded as the canvas rounds it.
    PixelRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    Placed* const placedGlyphs = const_cast<Placed*>(placed_);
    std::size_t next = 0;
    for (const Run& run : Runs()) {
        for (const Glyph& g : Glyphs(run)) {
            Point& origin = placedGlyphs[next].origin;
            if (!text_runs_detail::GlyphPixel(0, 0, run, g, origin)) return;
            for (const GlyphMask::Span& span : placedGlyphs[next].mask->spans) {
                box.left = std::min(box.left, origin.x + span.left);
                box.right = std::max(box.right, origin.x + span.right);
                box.top = std::min(box.top, origin.y + span.y);
                box.bottom = std::max(box.bottom, origin.y + span.y + 1);
            }
            ++next;
        }
    }
    ink = box.left > box.right ? PixelRect{} : box;
}

ShapedLine::~ShapedLine() {
    for (const Run& run : Runs())
        if (run.font != nullptr) cairo_scaled_font_destroy(run.font);
}

namespace {

// The runs of one line, placed as pango's renderer places them: the line at
// its logical left edge and baseline, each run after the widths (and the
// offsets before and after) of those before it, raised by its own offset.
bool AddLineRuns(PangoLayoutLine* line, int lineX, int baseline, ShapedLine::Draft& shaped) {
    int along = 0;
    for (GSList* l = line->runs; l != nullptr; l = l->next) {
        const auto* run = static_cast<PangoLayoutRun*>(l->data);
        if ((run->item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) != 0) return false;
        auto* font = PANGO_CAIRO_FONT(run->item->analysis.font);
        cairo_scaled_font_t* scaled = font != nullptr ? pango_cairo_font_get_scaled_font(font) : nullptr;
        if (scaled == nullptr || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) return false;
        along += run->start_x_offset;
        ShapedLine::Draft::Run out;
        out.font = std::shared_ptr<cairo_scaled_font_t>(cairo_scaled_font_reference(scaled),
                                                        cairo_scaled_font_destroy);
        out.x = lineX + along;
        out.y = baseline - run->y_offset;
        const PangoGlyphString* glyphs = run->glyphs;
        out.glyphs.reserve(static_cast<std::size_t>(glyphs->num_glyphs));
        int position = 0;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& g = glyphs->glyphs[i];
            if (g.glyph != PANGO_GLYPH_EMPTY) {
                // A missing glyph is drawn as a box of its code by pango.
                if ((g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) return false;
                out.glyphs.push_back(
                    {g.glyph, position + g.geometry.x_offset, g.geometry.y_offset});
                if (shaped.masked) {
                    out.masks.push_back(shaped.maskSet->Find(scaled, g.glyph));
                    shaped.masked = out.masks.back() != nullptr;
                }
            }
            position += g.geometry.width;
        }
        along += pango_glyph_string_get_width(run->glyphs) + run->end_x_offset;
        shaped.runs.push_back(std::move(out));
    }
    return true;
}

}  // namespace

std::shared_ptr<const ShapedLine> ShapeLine(PangoLayout* layout, GlyphMasks* masks) {
    ShapedLine::Draft shaped;
    shaped.masked = masks != nullptr;
    if (masks != nullptr) shaped.maskSet = masks->Current();
    pango_layout_get_pixel_size(layout, &shaped.size.width, &shaped.size.height);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    bool drawable = true;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        drawable = AddLineRuns(pango_layout_iter_get_line_readonly(iter), logical.x,
                               pango_layout_iter_get_baseline(iter), shaped);
    } while (drawable && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    if (!drawable) return nullptr;
    return ShapedLine::Make(shaped);
}

void ShowShapedLine(cairo_t* cairo, const ShapedLine& line, std::vector<cairo_glyph_t>& glyphs) {
    const bool hadPoint = cairo_has_current_point(cairo) != 0;
    double left = 0;
    double top = 0;
    cairo_get_current_point(cairo, &left, &top);
    for (const ShapedLine::Run& run : line.Runs()) {
        // The same sums, in the same order, as pango's renderer.
        const double baseX = left + static_cast<double>(run.x) / PANGO_SCALE;
        const double baseY = top + static_cast<double>(run.y) / PANGO_SCALE;
        glyphs.clear();
        for (const ShapedLine::Glyph& g : line.Glyphs(run)) {
            glyphs.push_back({g.index, baseX + static_cast<double>(g.x) / PANGO_SCALE,
                              g.yOffset == 0 ? baseY : baseY + static_cast<double>(g.yOffset) / PANGO_SCALE});
        }
        cairo_set_scaled_font(cairo, run.font);
        cairo_show_glyphs(cairo, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    if (hadPoint)
        cairo_move_to(cairo, left, top);
    else
        cairo_new_path(cairo);
}

// ---- the cache ----

std::uint32_t TextRunCache::FontNumber(const Font& font) {
    const std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(fonts_, font);
    if (found != fonts_.end()) return static_cast<std::uint32_t>(found - fonts_.begin());
    fonts_.push_back(font);
    return static_cast<std::uint32_t>(fonts_.size() - 1);
}

std::string TextRunCache::Key(std::uint32_t fontNumber, std::string_view utf8) {
    // The font's number, then the text: a short text's key is held within
    // its string, and read without another trip to memory.
    std::string key(sizeof fontNumber + utf8.size(), '\0');
    std::memcpy(key.data(), &fontNumber, sizeof fontNumber);
    std::ranges::copy(utf8, key.begin() + sizeof fontNumber);
    return key;
}

bool TextRunCache::IsKey(std::string_view key, std::uint32_t fontNumber, std::string_view utf8) {
    return key.size() == sizeof fontNumber + utf8.size() &&
           std::memcmp(key.data(), &fontNumber, sizeof fontNumber) == 0 &&
           key.substr(sizeof fontNumber) == utf8;
}

std::size_t TextRunCache::Hash(std::string_view key) {
    std::uint32_t fontNumber = 0;
    std::memcpy(&fontNumber, key.data(), sizeof fontNumber);
    return Hash(fontNumber, HashText(key.substr(sizeof fontNumber)));
}

std::shared_ptr<const ShapedLine> TextRunCache::Find(std::uint32_t font, std::string_view utf8,
                                                     std::size_t textHash) {
    const std::lock_guard lock(mutex_);
    // A frame draws its labels in the order of the frame before: the entry
    // that followed the last one found then is read first, before the
    // table, whose slots lie scattered over a large map's many labels.
    std::uint32_t at = lastFound_ != kNone ? entries_[lastFound_].next : frameFirst_;
    if (at == kNone || !entries_[at].line || !IsKey(entries_[at].key, font, utf8)) {
        const std::size_t slot = Probe(font, utf8, Hash(font, textHash));
        if (slot == slots_.size() || slots_[slot].entry == kNone) return nullptr;
        at = slots_[slot].entry;
    }
    Follow(at);
    if (newest_ != at) {
        Unlink(at);
        LinkFront(at);
    }
    entries_[at].frame = static_cast<std::uint32_t>(frame_);
    PrefetchNext(entries_[at]);
    return entries_[at].line;
}

std::size_t TextRunCache::Probe(std::uint32_t fontNumber, std::string_view utf8,
                                std::size_t hash) const {
    if (slots_.empty()) return 0;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.entry == kNone || (slot.hash == static_cast<std::uint32_t>(hash) &&
                                    IsKey(entries_[slot.entry].key, fontNumber, utf8)))
            return i;
    }
}

std::size_t TextRunCache::Probe(std::string_view key, std::size_t hash) const {
    std::uint32_t fontNumber = 0;
    std::memcpy(&fontNumber, key.data(), sizeof fontNumber);
    return Probe(fontNumber, key.substr(sizeof fontNumber), hash);
}

void TextRunCache::Index(std::uint32_t entry, std::size_t hash) {
    if (2 * (used_ + 1) > slots_.size()) {
        // Twice the slots, every entry placed again.
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, 2 * old.size()), Slot{});
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.entry != kNone) Index(slot.entry, slot.hash);
    }
    slots_[Probe(entries_[entry].key, hash)] = {static_cast<std::uint32_t>(hash), entry};
    ++used_;
}

void TextRunCache::Unindex(std::size_t slot) {
    // The entries after it in its run move back over the gap where their
    // probe would otherwise stop short of them.
    const std::size_t mask = slots_.size() - 1;
    std::size_t gap = slot;
    for (std::size_t i = (slot + 1) & mask; slots_[i].entry != kNone; i = (i + 1) & mask) {
        const std::size_t home = slots_[i].hash & mask;
        // Whether home lies cyclically in (gap, i]: then it stays.
        const bool stays = gap <= i ? (gap < home && home <= i) : (gap < home || home <= i);
        if (stays) continue;
        slots_[gap] = slots_[i];
        gap = i;
    }
    slots_[gap] = Slot{};
    --used_;
}

std::size_t TextRunCache::EntryBytes(std::string_view key, const ShapedLine& line) {
    return line.Bytes() + 2 * key.size() + sizeof(Entry) + 64;
}

void TextRunCache::PrefetchNext(const Entry& entry) const {
    if (entry.next == kNone) return;
    const Entry& next = entries_[entry.next];
    if (next.next != kNone) __builtin_prefetch(&entries_[next.next]);
    const ShapedLine* line = next.line.get();
    if (line == nullptr) return;
    // The line is made with its count of owners (std::allocate_shared),
    // written when the line is handed out, in the 16 bytes before it; what
    // drawing a masked line reads follows it: its placed glyphs, one for
    // each byte of its text at most. The text's length is the key's, read
    // with the entry (the line's own count would wait for the line), and
    // only the cache lines those bytes touch are asked for: a short label
    // lies in two or three, where a fixed reach fetched lines not drawn.
    constexpr std::size_t kCountBytes = 16;
    constexpr std::size_t kMostBytes = 512;
    constexpr std::uintptr_t kLine = 64;
    const std::size_t textBytes = next.key.size() - sizeof(std::uint32_t);
    const std::size_t bytes = std::min(
        kMostBytes, kCountBytes + sizeof(ShapedLine) + textBytes * sizeof(ShapedLine::Placed));
    const auto from = reinterpret_cast<std::uintptr_t>(line) - kCountBytes;
    __builtin_prefetch(reinterpret_cast<const void*>(from), 1);
    for (std::uintptr_t at = (from & ~(kLine - 1)) + kLine; at < from + bytes; at += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

void TextRunCache::Follow(std::uint32_t entry) {
    if (lastFound_ != kNone) {
        entries_[lastFound_].next = entry;
    } else if (frame_ != 0)
        frameFirst_ = entry;
    lastFound_ = entry;
}

void TextRunCache::Unlink(std::uint32_t entry) {
    Entry& e = entries_[entry];
    (e.newer == kNone ? newest_ : entries_[e.newer].older) = e.older;
    (e.older == kNone ? oldest_ : entries_[e.older].newer) = e.newer;
    e.newer = e.older = kNone;
}

void TextRunCache::LinkFront(std::uint32_t entry) {
    Entry& e = entries_[entry];
    e.newer = kNone;
    e.older = newest_;
    (newest_ == kNone ? oldest_ : entries_[newest_].newer) = entry;
    newest_ = entry;
}

void TextRunCache::Drop(std::uint32_t entry, std::size_t slot) {
    Entry& e = entries_[entry];
    bytes_ -= EntryBytes(e.key, *e.line);
    Unindex(slot);
    Unlink(entry);
    e.line.reset();
    if (lastFound_ == entry) lastFound_ = kNone;
    freeEntries_.push_back(entry);
    --count_;
}

bool TextRunCache::MakeRoomInFrame(std::size_t bytes) {
    if (frame_ == 0) return true;
    std::size_t held = bytes_ + bytes;
    for (std::uint32_t at = oldest_; held > limit_ && at != kNone; at = entries_[at].newer) {
        const Entry& entry = entries_[at];
        if (entry.frame == static_cast<std::uint32_t>(frame_)) {
            if (held > ceiling_) {
                limit_ = ceiling_;
                return false;
            }
            // Grown by a quarter at a time, so a frame that needs much more
            // reaches its size in a few steps, not one line at a time.
            limit_ = std::min(ceiling_, std::max(held, limit_ + limit_ / 4));
            return true;
        }
        held -= EntryBytes(entry.key, *entry.line);
    }
    return true;
}

void TextRunCache::Add(std::uint32_t font, std::string_view utf8, std::size_t textHash,
                       std::shared_ptr<const ShapedLine> line) {
    if (!line) return;
    const std::lock_guard lock(mutex_);
    std::string key = Key(font, utf8);
    const std::size_t bytes = EntryBytes(key, *line);
    const std::size_t hash = Hash(font, textHash);
    if (const std::size_t slot = Probe(key, hash);
        slot < slots_.size() && slots_[slot].entry != kNone)
        Drop(slots_[slot].entry, slot);
    if (!MakeRoomInFrame(bytes)) return;
    std::uint32_t at = 0;
    if (!freeEntries_.empty()) {
        at = freeEntries_.back();
        freeEntries_.pop_back();
    } else {
        at = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    entries_[at] = {std::move(key), std::move(line), static_cast<std::uint32_t>(frame_),
                    kNone,          kNone,           kNone};
    Follow(at);
    LinkFront(at);
    Index(at, hash);
    bytes_ += bytes;
    ++count_;
    ++addedSinceBacked_;
    while (bytes_ > limit_ && count_ > 1) {
        const Entry& last = entries_[oldest_];
        Drop(oldest_, Probe(last.key, Hash(last.key)));
    }
}

void TextRunCache::BeginFrame() {
    const std::lock_guard lock(mutex_);
    ++frame_;
    lastFound_ = kNone;
    if (addedSinceBacked_ >= kLargePageLines) {
        BackWithLargePages();
        addedSinceBacked_ = 0;
    }
}

void TextRunCache::BackWithLargePages() const {
    LargePageBlocks blocks;
    blocks.Add(slots_.data(), slots_.size() * sizeof(Slot));
    blocks.Add(entries_.data(), entries_.size() * sizeof(Entry));
    for (const Entry& entry : entries_) {
        if (!entry.line) continue;
        blocks.Add(entry.key.data(), entry.key.size());
        blocks.Add(entry.line.get(), entry.line->Bytes());
    }
    blocks.Collapse();
}

void TextRunCache::Clear() {
    const std::lock_guard lock(mutex_);
    slots_.clear();
    used_ = 0;
    entries_.clear();
    freeEntries_.clear();
    newest_ = oldest_ = kNone;
    lastFound_ = frameFirst_ = kNone;
    count_ = 0;
    masks_.Clear();
    bytes_ = 0;
    limit_ = initialLimit_;
    addedSinceBacked_ = 0;
}

std::size_t TextRunCache::Count() const {
    const std::lock_guard lock(mutex_);
    return count_;
}

std::size_t TextRunCache::Bytes() const {
    const std::lock_guard lock(mutex_);
    return bytes_;
}

}  // namespace platform
