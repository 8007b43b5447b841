#pragma once
// CullIndex: a compact copy of what the map render's cull reads of every
// element of one list (its box, or a label's point, and its scale range),
// so that a frame walks one contiguous array instead of visiting each
// element on the heap. The index only narrows: every element it passes is
// still tested in full before it is drawn, and it never leaves out an
// element the full test would draw. Its boxes are floats compared with
// their edges included: rounding to float never reverses the order of two
// numbers, so an overlap of the exact boxes is at least a touch of the
// float ones.
//
// An index answers for the list it was built from as long as nobody has
// changed the list or its elements since: the owner rebuilds it when the
// list's storage or size moved or when its own change count says so.
//
// The candidates are written to a buffer of the index's own, so that the
// drawer knows the elements it will visit ahead of visiting them (and can
// fetch them from memory early). Like Build, a walk needs the index to
// itself.
//
// A view of part of a large list does not walk every entry: the entries
// are also filed in a pyramid of grids over the list's extent, each at the
// finest level where it spans at most two cells each way (boxes without
// finite edges on a list of their own), and such a view tests only the
// entries of the cells it touches, with the same float test, marking them
// in a bit per entry so that they come out once each and in list order. A
// view of most of the list walks every entry, without a branch on each
// outcome.
//
// Building the index of a large list also asks for the memory its elements
// lie in to be backed by large pages (platform/large_pages.h): the draws
// then wait on the elements' memory, not on the page tables before it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/geo_box.h"
#include "mapdata/label_texts.h"
#include "mapdata/map_read_context.h"

namespace mapdata {

class CullIndex {
  public:
    // Makes the index of `list`, stamped with `changes` (the owner's count
    // of changes to the list when it was read).
    void Build(const ElementList& list, std::uint64_t changes);
    // Whether the index still answers for `list` at that change count.
    bool Answers(const ElementList& list, std::uint64_t changes) const {
        return built_ && changes == changes_ && list.size() == entries_.size() &&
               list.data() == listData_;
    }
    // The position in the list of every element that may be drawn at
    // `scale` inside `box`, in list order; valid until the next call.
    std::span<const std::uint32_t> Candidates(float scale, const core::GeoBox& box);
    // Calls visit(index) for every candidate, in list order; stops and
    // returns false as soon as visit does.
    template <class Visit>
    bool ForEachCandidate(float scale, const core::GeoBox& box, Visit&& visit);
    // The lines the element at that place draws as text, made with the
    // index (LabelTexts::Lines).
    std::span<const platform::HashedText> LabelLines(std::size_t index) const {
        return labels_.Lines(index);
    }

  private:
    struct Entry {
        float west, south, east, north;  // degrees east
        float scale1, scale2;
    };
    static Entry EntryOf(const CMapElement& element);
    static bool Passes(const Entry& e, float scale, float west, float south, float east,
                       float north) {
        const bool inBox =
            (e.west <= east) & (west <= e.east) & (e.south <= north) & (south <= e.north);
        const bool atScale = (e.scale1 == e.scale2) | ((e.scale1 <= scale) & (scale <= e.scale2));
        return inBox & atScale;
    }

    // The entries filed by where they lie.
    struct Filed {
        Entry entry;
        std::uint32_t index;
    };
    struct Grid {
        float west = 0.0F;
        float south = 0.0F;
        float cellsPerDegreeX = 0.0F;  // at the finest level
        float cellsPerDegreeY = 0.0F;
        int finest = 0;  // the finest level has 2^finest cells each way
        // Per level, the start of its cells in `starts`; per cell, the
        // start of its entries in `filed` (one more at the end).
        std::vector<std::size_t> levelStart;
        std::vector<std::uint32_t> starts;
        std::vector<Filed> filed;
        std::vector<Filed> unfiled;  // no finite box
    };
    void BuildGrid();
    static bool Finite(const Entry& e);
    // Sets grid_'s extent, finest level and cells per degree from the
    // finite boxes.
    void MeasureGrid();
    // Sets grid_.levelStart; returns the number of cells of all levels.
    std::size_t LayOutLevels();
    // Where an entry is filed: the finest level where its box spans at most
    // two cells each way (an entry whose edges are out of order spans the
    // cells between them), and those cells; level -1 for no finite box.
    struct Place {
        int level, x0, y0, x1, y1;
    };
    Place PlaceOf(const Entry& e) const;
    // Calls visit with the index in grid_.starts of each of p's cells.
    template <class Visit>
    void ForEachCell(const Place& p, Visit visit) const {
        const std::size_t base = grid_.levelStart[static_cast<std::size_t>(p.level)];
        for (int y = p.y0; y <= p.y1; ++y)
            for (int x = p.x0; x <= p.x1; ++x)
                visit(base + (static_cast<std::size_t>(y) << p.level) +
                      static_cast<std::size_t>(x));
    }
    // Sets grid_.starts from the entries counted per cell, and sizes
    // grid_.filed to hold them.
    void StartCells(const std::vector<std::uint32_t>& counts, std::size_t total);
    void FileEntries(const std::vector<Place>& places);
    // A list of this many elements or more has the memory of its elements
    // and of what their draws read backed by large pages: a frame visits
    // thousands of them scattered over the heap.
    static constexpr std::size_t kLargePageElements = 4096;
    static void BackWithLargePages(const ElementList& list);
    // The cell of a coordinate at the finest level, clamped to the grid.
    static int CellOf(float value, float origin, float cellsPerDegree, int cells);
    std::span<const std::uint32_t> WalkAll(float scale, float west, float south, float east,
                                           float north);
    std::span<const std::uint32_t> WalkGrid(float scale, float west, float south, float east,
                                            float north);

    std::vector<Entry> entries_;
    Grid grid_;
    std::vector<std::uint64_t> marks_;  // a bit per entry, clear between walks
    std::vector<std::uint32_t> candidates_;
    LabelTexts labels_;
    const void* listData_ = nullptr;
    std::uint64_t changes_ = 0;
    bool built_ = false;
};

template <class Visit>
bool CullIndex::ForEachCandidate(float scale, const core::GeoBox& box, Visit&& visit) {
    for (const std::uint32_t i : Candidates(scale, box)) {
        if (!visit(std::size_t{i})) return false;
    }
    return true;
}

}  // namespace mapdata
