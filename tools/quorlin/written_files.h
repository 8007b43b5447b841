#pragma once
// The files one conversion has written, so that a cancelled conversion can
// remove them again, and the progress line that says so. The conversion
// owns the list and hands it to each writer; UI thread.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quorlin {

class WrittenFiles {
  public:
    void Add(const std::filesystem::path& path) { paths_.push_back(path); }
    // Removes every file written; how many there were.
    std::size_t RemoveAll();

  private:
    std::vector<std::filesystem::path> paths_;
};

// The progress line of a conversion cancelled after `removed` files.
std::string CancelledText(std::size_t removed);

}  // namespace quorlin
