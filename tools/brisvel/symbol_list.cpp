/*
 * Finds the user symbol list by looking in several folders in turn, matching its file name without
 * regard to case, and parses its text into user symbols together with the folder it came from.
 * ReadSymbolList gives an empty list when no file is found or the read reports failure.
 */
#include "tools/brisvel/symbol_list.h"

#include <limits>
#include <string>
#include <system_error>

#include "platform/paths.h"
#include "platform/whole_file.h"

namespace brisvel {

std::optional<std::filesystem::path> FindSymbolList(const std::filesystem::path& current) {
    // These are searched in this order, and the first match that is a regular file is returned.
    const std::filesystem::path folders[] = {current / mapdata::kProgramDocumentsSubfolder, current, "/", current};
    for (const auto& folder : folders) {
        const std::filesystem::path found = platform::FindCaseInsensitive(folder, mapdata::kSymbolListFileName);
        std::error_code error;
        if (!found.empty() && std::filesystem::is_regular_file(found, error)) return found;
    }
    return std::nullopt;
}

std::vector<mapdata::UserSymbol> ReadSymbolList(const std::filesystem::path& current) {
    const auto list = FindSymbolList(current);
    if (!list) return {};
    std::string text;  // a pipe or device found under the name is not read
    // A true result is taken as failure and gives no symbols. The size cap is the largest
    // std::size_t.
    if (platform::ReadWholeFile(*list, text, std::numeric_limits<std::size_t>::max())) return {};
    return mapdata::LoadUserSymbols(text, list->parent_path());
}

}  // namespace brisvel
