#pragma once
// LabelTexts: the lines of every label and symbol name of one list as the
// canvas finds them in its text run cache (UTF-8, hashed), made once with
// the list's cull index (mapdata/cull_index.h), so that a frame of
// thousands of labels neither converts nor hashes their texts again. Like
// the index it answers for its list as long as nobody has changed the list
// or its elements.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "mapdata/map_read_context.h"
#include "platform/text_runs.h"

namespace mapdata {

class LabelTexts {
  public:
    void Build(const ElementList& list);
    // The lines the element at that place in the list draws: a label's
    // lines split at '\', a symbol's name whole; none for another element
    // or an empty text.
    std::span<const platform::HashedText> Lines(std::size_t index) const {
        if (index + 1 >= first_.size()) return {};
        return {lines_.data() + first_[index], lines_.data() + first_[index + 1]};
    }

  private:
    std::vector<platform::HashedText> lines_;
    std::vector<std::uint32_t> first_;  // each element's first line, one more at the end
};

}  // namespace mapdata
