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
// The walk tests every entry without a branch on its outcome and writes
// the candidates' positions to a buffer of the index's own, so that the
// drawer knows the elements it will visit ahead of visiting them (and can
// fetch them from memory early). Like Build, it needs the index to itself.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/geo_box.h"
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

  private:
    struct Entry {
        float west, south, east, north;  // degrees east
        float scale1, scale2;
    };
    static Entry EntryOf(const CMapElement& element);

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> candidates_;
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
