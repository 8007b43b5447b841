/*
 * Builds, per list, an array of float boxes and scale ranges, one per element in list order, and
 * answers view queries from it. Build fills the entries, may back large lists with large pages,
 * lays the entries into a grid pyramid, builds the label lines and stamps the list's address, size
 * and change count for Answers. Candidates chooses between a straight walk of every entry and a
 * walk of the grid cells a view touches. Both write into candidates_, and the grid walk uses
 * marks_, which it leaves all clear for the next walk.
 */
#include "mapdata/cull_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>

#include "mapdata/fai_area.h"
#include "mapdata/map_circle_element.h"
#include "mapdata/map_poly_element.h"
#include "mapdata/map_text_element.h"
#include "platform/large_pages.h"

namespace mapdata {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

CullIndex::Entry CullIndex::EntryOf(const CMapElement& element) {
    core::GeoBox box = element.bounds;
    // A text element's box is the box around its single point, not the element's bounds.
    if (element.Kind() == ElementKind::kText) {
        const auto& text = static_cast<const CMapTextElement&>(element);
        box = core::GeoBox::Around(core::FromRadiansWest(text.latitude, text.longitude));
    }
    Entry e{static_cast<float>(box.west), static_cast<float>(box.south),
            static_cast<float>(box.east),  static_cast<float>(box.north),
            element.scale1,                element.scale2};
    // An FAI area also draws its large region, which has bounds and scales
    // of its own: it is always a candidate.
    if (typeid(element) == typeid(CFaiAreaElement)) {
        // Infinite edges make this entry unfiled, so it is tested on every walk, and equal scales
        // pass it at any scale. typeid is an exact match, so a class derived from CFaiAreaElement
        // is not caught here.
        e = {-kInfinity, -kInfinity, kInfinity, kInfinity, 0.0F, 0.0F};
    }
    return e;
}

std::span<const std::uint32_t> CullIndex::Candidates(float scale, const core::GeoBox& box) {
    const auto west = static_cast<float>(box.west);
    const auto south = static_cast<float>(box.south);
    const auto east = static_cast<float>(box.east);
    const auto north = static_cast<float>(box.north);
    // No entry touches a view without finite edges in order.
    if (!(west <= east && south <= north)) return WalkAll(scale, west, south, east, north);
    const int cells = 1 << grid_.finest;
    const auto span = [cells](float low, float high, float origin, float perDegree) {
        return CellOf(high, origin, perDegree, cells) - CellOf(low, origin, perDegree, cells) + 1;
    };
    // Example with finest 4, so 16 cells each way: a view over 8 by 8 cells gives 4 * 64 = 256,
    // not below 256, so every entry is walked; 7 by 8 gives 224 and the grid is walked.
    const long long touched =
        static_cast<long long>(span(west, east, grid_.west, grid_.cellsPerDegreeX)) *
        span(south, north, grid_.south, grid_.cellsPerDegreeY);
    // A view of a quarter of the grid or more walks every entry.
    if (grid_.finest == 0 || 4 * touched >= static_cast<long long>(cells) * cells)
        return WalkAll(scale, west, south, east, north);
    return WalkGrid(scale, west, south, east, north);
}

std::span<const std::uint32_t> CullIndex::WalkAll(float scale, float west, float south, float east,
                                                  float north) {
    const std::size_t count = entries_.size();
    candidates_.resize(count);
    std::uint32_t* const out = candidates_.data();
    std::size_t found = 0;
    // Each entry's verdict is added, not branched on: whether an element of
    // a large map is in view is as good as random in list order.
    for (std::size_t i = 0; i < count; ++i) {
        // The index is always written and found moves on only when the entry passes; found never
        // exceeds i, so out stays within the buffer sized to the entry count.
        out[found] = static_cast<std::uint32_t>(i);
        found += static_cast<std::size_t>(Passes(entries_[i], scale, west, south, east, north));
    }
    return {out, found};
}

std::span<const std::uint32_t> CullIndex::WalkGrid(float scale, float west, float south, float east,
                                                   float north) {
    const int cells = 1 << grid_.finest;
    const int x0 = CellOf(west, grid_.west, grid_.cellsPerDegreeX, cells);
    const int x1 = CellOf(east, grid_.west, grid_.cellsPerDegreeX, cells);
    const int y0 = CellOf(south, grid_.south, grid_.cellsPerDegreeY, cells);
    const int y1 = CellOf(north, grid_.south, grid_.cellsPerDegreeY, cells);
    std::size_t low = entries_.size();
    std::size_t high = 0;
    const auto test = [&](const Filed& f) {
        if (!Passes(f.entry, scale, west, south, east, north)) return;
        marks_[f.index / 64] |= std::uint64_t{1} << (f.index % 64);
        low = std::min<std::size_t>(low, f.index);
        high = std::max<std::size_t>(high, f.index);
    };
    // Entries without a finite box are in no cell and are tested every walk.
    for (const Filed& f : grid_.unfiled)
        test(f);
    // Each level is walked from the coarsest; the view's finest-level cells shifted by the level's
    // distance from the finest give that level's cells, the same shift PlaceOf used to file
    // entries there.
    for (int level = 0; level <= grid_.finest; ++level) {
        const int shift = grid_.finest - level;
        const int across = 1 << level;
        const std::size_t base = grid_.levelStart[static_cast<std::size_t>(level)];
        for (int y = y0 >> shift; y <= y1 >> shift; ++y) {
            const std::size_t row =
                base + static_cast<std::size_t>(y) * static_cast<std::size_t>(across);
            for (int x = x0 >> shift; x <= x1 >> shift; ++x) {
                const std::size_t cell = row + static_cast<std::size_t>(x);
                // An entry can lie in up to four cells of its level, so it may be tested more than
                // once; setting its bit again is harmless and it still comes out once.
                for (std::uint32_t k = grid_.starts[cell]; k < grid_.starts[cell + 1]; ++k)
                    test(grid_.filed[k]);
            }
        }
    }
    candidates_.clear();
    // Nothing passed, so no bit was set and marks_ is still clear.
    if (low > high) return {};
    // The marks read out in list order, and cleared for the next walk.
    for (std::size_t word = low / 64; word <= high / 64; ++word) {
        std::uint64_t bits = std::exchange(marks_[word], 0);
        while (bits != 0) {
            // countr_zero gives the lowest set bit: in word 2, bit 2 is entry 130. Clearing that
            // bit with bits & (bits - 1) moves on to the next, so entries come out in rising
            // order.
            candidates_.push_back(static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits)));
            bits &= bits - 1;
        }
    }
    return candidates_;
}

void CullIndex::BackWithLargePages(const ElementList& list) {
    platform::LargePageBlocks blocks;
    for (const auto& element : list) {
        switch (element->Kind()) {
            case ElementKind::kText: {
                const auto& text = static_cast<const CMapTextElement&>(*element);
                blocks.Add(&text, sizeof text);
                blocks.Add(text.text.data(), text.text.size() * sizeof(wchar_t));
                break;
            }
            case ElementKind::kPoly: {
                const auto& poly = static_cast<const CMapPolyElement&>(*element);
                blocks.Add(&poly, sizeof poly);
                blocks.Add(poly.Points().data(), poly.Points().size_bytes());
                break;
            }
            case ElementKind::kCircle:
                // A circle adds only its own object; text and poly elements also add the memory
                // their text or points lie in.
                blocks.Add(element.get(), sizeof(CMapCircleElement));
                break;
        }
    }
    blocks.Collapse();
}

int CullIndex::CellOf(float value, float origin, float cellsPerDegree, int cells) {
    // Never decreasing in value, so that a view and an entry that share a
    // point share that point's cell.
    const float at = (value - origin) * cellsPerDegree;
    // The negated test also sends NaN to cell 0. Example: origin 10, 1.6 cells a degree and value
    // 12.5 give at = 4, cell 4.
    if (!(at >= 0.0F)) return 0;
    if (at >= static_cast<float>(cells)) return cells - 1;
    return std::min(static_cast<int>(at), cells - 1);
}

bool CullIndex::Finite(const Entry& e) {
    return std::isfinite(e.west) && std::isfinite(e.east) && std::isfinite(e.south) &&
           std::isfinite(e.north);
}

void CullIndex::MeasureGrid() {
    // The extent of the finite boxes, in order.
    float west = kInfinity;
    float south = kInfinity;
    float east = -kInfinity;
    float north = -kInfinity;
    for (const Entry& e : entries_) {
        if (!Finite(e)) continue;
        // Both edges go into each extent, so a box whose edges are out of order still lies inside
        // it.
        west = std::min({west, e.west, e.east});
        east = std::max({east, e.west, e.east});
        south = std::min({south, e.south, e.north});
        north = std::max({north, e.south, e.north});
    }
    // Four to sixteen entries a cell at the finest level, at most 256 cells
    // each way.
    int finest = 0;
    // The level rises while 16 * 4^finest entries remain; 4096 entries stop at finest 5, 32 by 32
    // cells with 4 entries each, and fewer than 16 entries leave finest 0.
    while (finest < 8 && (std::size_t{1} << (2 * finest + 4)) <= entries_.size())
        ++finest;
    // A zero or empty extent, including no finite box at all (west stays at infinity), gives no
    // grid.
    if (!(west < east) || !(south < north)) finest = 0;
    grid_.finest = finest;
    const int cells = 1 << finest;
    grid_.west = west;
    grid_.south = south;
    // Example: 32 cells over 10 degrees gives 3.2 cells a degree.
    grid_.cellsPerDegreeX = finest > 0 ? static_cast<float>(cells) / (east - west) : 0.0F;
    grid_.cellsPerDegreeY = finest > 0 ? static_cast<float>(cells) / (north - south) : 0.0F;
}

std::size_t CullIndex::LayOutLevels() {
    // Levels hold 1, 4, 16 cells and so on; for finest 2 levelStart is 0, 1, 5 and the total 21 is
    // put in the last slot.
    grid_.levelStart.resize(static_cast<std::size_t>(grid_.finest) + 2);
    std::size_t total = 0;
    for (int level = 0; level <= grid_.finest; ++level) {
        grid_.levelStart[static_cast<std::size_t>(level)] = total;
        total += std::size_t{1} << (2 * level);
    }
    grid_.levelStart.back() = total;
    return total;
}

CullIndex::Place CullIndex::PlaceOf(const Entry& e) const {
    // Level -1 marks the entry for the unfiled list.
    if (!Finite(e)) return {-1, 0, 0, 0, 0};
    const int cells = 1 << grid_.finest;
    int x0 = CellOf(std::min(e.west, e.east), grid_.west, grid_.cellsPerDegreeX, cells);
    int x1 = CellOf(std::max(e.west, e.east), grid_.west, grid_.cellsPerDegreeX, cells);
    int y0 = CellOf(std::min(e.south, e.north), grid_.south, grid_.cellsPerDegreeY, cells);
    int y1 = CellOf(std::max(e.south, e.north), grid_.south, grid_.cellsPerDegreeY, cells);
    int level = grid_.finest;
    // Each halving moves one level coarser. Example at level 4: cells 3 to 6 give 1 to 3, then 0
    // to 1 at level 2, which spans at most two cells.
    while (level > 0 && ((x1 - x0) > 1 || (y1 - y0) > 1)) {
        x0 >>= 1;
        x1 >>= 1;
        y0 >>= 1;
        y1 >>= 1;
        --level;
    }
    return {level, x0, y0, x1, y1};
}

void CullIndex::StartCells(const std::vector<std::uint32_t>& counts, std::size_t total) {
    grid_.starts.resize(total + 1);
    std::uint32_t start = 0;
    // A running sum of the counts, so each cell's entries lie between its start and the next
    // cell's start; counts' last slot is not read.
    for (std::size_t cell = 0; cell < total; ++cell) {
        grid_.starts[cell] = start;
        start += counts[cell];
    }
    grid_.starts[total] = start;
    grid_.filed.resize(start);
}

void CullIndex::FileEntries(const std::vector<Place>& places) {
    // Each cell's next free slot starts at its start. Entries are filed in rising index order, so
    // each cell lists them in list order.
    std::vector<std::uint32_t> next(grid_.starts.begin(), grid_.starts.end() - 1);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Place& p = places[i];
        const Filed f{entries_[i], static_cast<std::uint32_t>(i)};
        if (p.level < 0) {
            grid_.unfiled.push_back(f);
            continue;
        }
        ForEachCell(p, [&](std::size_t cell) { grid_.filed[next[cell]++] = f; });
    }
}

void CullIndex::BuildGrid() {
    // Reset, so a rebuild drops the grid of the list before; marks_ gets a cleared bit per entry
    // even when no grid follows.
    grid_ = {};
    marks_.assign((entries_.size() + 63) / 64, 0);
    MeasureGrid();
    // With finest 0, Candidates sends every view to WalkAll, so the grid stays empty.
    if (grid_.finest == 0) return;  // every view walks the whole list

    // Each entry's level and cells, counted per cell, then filed.
    std::vector<Place> places(entries_.size());
    const std::size_t total = LayOutLevels();
    std::vector<std::uint32_t> counts(total + 1, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        places[i] = PlaceOf(entries_[i]);
        if (places[i].level >= 0) ForEachCell(places[i], [&](std::size_t cell) { ++counts[cell]; });
    }
    StartCells(counts, total);
    FileEntries(places);
}

void CullIndex::Build(const ElementList& list, std::uint64_t changes) {
    entries_.clear();
    entries_.reserve(list.size());
    for (const auto& element : list) entries_.push_back(EntryOf(*element));
    // Only lists of kLargePageElements or more are backed with large pages; smaller ones skip that
    // step.
    if (list.size() >= kLargePageElements) BackWithLargePages(list);
    BuildGrid();
    labels_.Build(list);
    // The list's address, size (through entries_) and change count are what Answers later
    // compares; built_ is set last, after everything it vouches for.
    listData_ = list.data();
    changes_ = changes;
    built_ = true;
}

}  // namespace mapdata
