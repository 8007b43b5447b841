/*
 * Removes the files recorded for a conversion and builds its cancellation line. RemoveAll counts
 * only successful removals, swallows errors and always empties the list.
 */
#include "tools/quorlin/written_files.h"

#include <system_error>

#include "platform/numbers.h"

namespace quorlin {

std::size_t WrittenFiles::RemoveAll() {
    std::size_t removed = 0;
    for (const std::filesystem::path& path : paths_) {
        std::error_code error;
        if (std::filesystem::remove(path, error)) ++removed;
    }
    paths_.clear();
    return removed;
}

std::string CancelledText(std::size_t removed) {
    return platform::FormatC("Cancelled: the %zu files written were removed", removed);
}

}  // namespace quorlin
