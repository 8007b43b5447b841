#pragma once
// A file read front to back through one buffer of its own, for converters
// that parse a large input as it comes instead of holding it whole. Any
// thread; one window belongs to one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <system_error>

namespace quorlin {

class FileWindow {
  public:
    // Reads `fd` from `offset` on, `capacity` bytes at most at a time.
    FileWindow(int fd, std::uint64_t offset, std::size_t capacity);

    // The bytes from the current place on: at least `want` (at most the
    // capacity) unless the file ends or a read fails first.
    std::string_view Ahead(std::size_t want) {
        if (end_ - begin_ < want && !ended_) Refill();
        return {buffer_.get() + begin_, end_ - begin_};
    }
    // Moves the current place on by `count` of the bytes Ahead gave.
    void Skip(std::size_t count) { begin_ += count; }
    // The system's error of a failed read; the window then ends there.
    std::error_code Error() const { return error_; }

  private:
    void Refill();

    int fd_;
    std::uint64_t next_;  // the file offset of buffer_[end_]
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0, end_ = 0;
    bool ended_ = false;
    std::error_code error_;
};

}  // namespace quorlin
