#include "mapdata/cull_index.h"

#include <limits>
#include <typeinfo>

#include "mapdata/fai_area.h"
#include "mapdata/map_text_element.h"

namespace mapdata {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

CullIndex::Entry CullIndex::EntryOf(const CMapElement& element) {
    core::GeoBox box = element.bounds;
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
        e = {-kInfinity, -kInfinity, kInfinity, kInfinity, 0.0F, 0.0F};
    }
    return e;
}

std::span<const std::uint32_t> CullIndex::Candidates(float scale, const core::GeoBox& box) {
    const auto west = static_cast<float>(box.west);
    const auto south = static_cast<float>(box.south);
    const auto east = static_cast<float>(box.east);
    const auto north = static_cast<float>(box.north);
    const std::size_t count = entries_.size();
    candidates_.resize(count);
    std::uint32_t* const out = candidates_.data();
    std::size_t found = 0;
    // Each entry's verdict is added, not branched on: whether an element of
    // a large map is in view is as good as random in list order.
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& e = entries_[i];
        const bool inBox = (e.west <= east) & (west <= e.east) & (e.south <= north) & (south <= e.north);
        const bool atScale = (e.scale1 == e.scale2) | ((e.scale1 <= scale) & (scale <= e.scale2));
        out[found] = static_cast<std::uint32_t>(i);
        found += static_cast<std::size_t>(inBox & atScale);
    }
    return {out, found};
}

void CullIndex::Build(const ElementList& list, std::uint64_t changes) {
    entries_.clear();
    entries_.reserve(list.size());
    for (const auto& element : list) entries_.push_back(EntryOf(*element));
    listData_ = list.data();
    changes_ = changes;
    built_ = true;
}

}  // namespace mapdata
