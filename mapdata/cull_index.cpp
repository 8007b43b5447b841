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

void CullIndex::Build(const ElementList& list, std::uint64_t changes) {
    entries_.clear();
    entries_.reserve(list.size());
    for (const auto& element : list) entries_.push_back(EntryOf(*element));
    listData_ = list.data();
    changes_ = changes;
    built_ = true;
}

}  // namespace mapdata
