/*
 * Stores the UTF-8 lines of every text element in one flat vector, plus each element's first line
 * index, so Lines(i) is the slice from first_[i] to first_[i+1].
 */
#include "mapdata/label_texts.h"

#include <string_view>

#include "mapdata/map_text_element.h"
#include "platform/utf.h"

namespace mapdata {

void LabelTexts::Build(const ElementList& list) {
    lines_.clear();
    first_.clear();
    first_.reserve(list.size() + 1);
    for (const auto& element : list) {
        // Every element gets an entry, even one with no lines, so the indexes stay aligned with
        // the list.
        first_.push_back(static_cast<std::uint32_t>(lines_.size()));
        if (element->Kind() != ElementKind::kText) continue;
        const auto& text = static_cast<const CMapTextElement&>(*element);
        if (text.text.empty()) continue;
        if (text.kindCode != kLabelCode) {
            lines_.emplace_back(platform::ToUtf8(text.text));
            continue;
        }
        std::wstring_view rest = text.text;
        for (;;) {
            const std::size_t cut = rest.find(L'\\');
            // "A\\B" gives "A" and "B"; a trailing backslash gives an empty last line.
            lines_.emplace_back(platform::ToUtf8(rest.substr(0, cut)));
            if (cut == std::wstring_view::npos) break;
            rest.remove_prefix(cut + 1);
        }
    }
    first_.push_back(static_cast<std::uint32_t>(lines_.size()));
    // With no lines at all, first_ is cleared, and every Lines call then answers empty.
    if (lines_.empty()) first_.clear();
}

}  // namespace mapdata
