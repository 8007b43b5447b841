#pragma once
// A read-only file read through a window of its bytes, so that a large
// file's records can be walked in order without holding the whole file:
// bytes asked for come from the window when it holds them, else the window
// moves to them (one read). Pure; one thread at a time.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/unique_fd.h"

namespace brisvel {

class FileWindow {
  public:
    static constexpr std::size_t kWindowBytes = std::size_t{1} << 18;

    // Opens a regular file (a device, pipe or folder is refused).
    explicit FileWindow(const std::filesystem::path& path);

    // Why the file could not be opened or read; none while all is well.
    std::error_code Error() const { return error_; }
    std::uint64_t Size() const { return size_; }

    // The bytes [offset, offset + length) cut at the end of the file, valid
    // until the next call; empty, with Error() set, when reading fails.
    std::string_view Bytes(std::uint64_t offset, std::size_t length);
    // Copies the bytes from `offset` into `out` (a request larger than the
    // window is read straight into `out`); how many there were.
    std::size_t Read(std::uint64_t offset, char* out, std::size_t length);

  private:
    // Reads up to `length` bytes at `offset` into `out`; false on an error.
    bool ReadAt(std::uint64_t offset, char* out, std::size_t length);

    platform::UniqueFd fd_;
    std::uint64_t size_ = 0;
    std::vector<char> window_;  // the bytes from windowStart_ on
    std::uint64_t windowStart_ = 0;
    std::error_code error_;
};

}  // namespace brisvel
