/*
 * Refills the window: the unread bytes slide to the buffer's front, then positioned reads from the
 * tracked offset top it up until it is full, the file ends or a read fails.
 */
#include "tools/quorlin/file_window.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/quorlin/positioned_io.h"

namespace quorlin {

FileWindow::FileWindow(int fd, std::uint64_t offset, std::size_t capacity)
    : fd_(fd),
      next_(offset),
      capacity_(capacity),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity)) {}

void FileWindow::Refill() {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    while (end_ < capacity_) {
        const ssize_t n =
            ::pread(fd_, buffer_.get() + end_, capacity_ - end_, static_cast<off_t>(next_));
        // An interrupted read is retried. Zero bytes or a failure ends the window, and only a
        // failure records an error.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) error_ = LastIoError();
            ended_ = true;
            return;
        }
        end_ += static_cast<std::size_t>(n);
        next_ += static_cast<std::uint64_t>(n);
    }
}

}  // namespace quorlin
