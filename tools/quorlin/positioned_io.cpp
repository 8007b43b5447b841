/*
 * Wraps pread and pwrite in loops that finish the whole transfer, retrying on EINTR and advancing
 * the pointer, count and offset after each partial call.
 */
#include "tools/quorlin/positioned_io.h"

#include <unistd.h>

#include <cerrno>

namespace quorlin {

bool ReadAt(int fd, void* data, std::size_t size, std::uint64_t offset) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // A zero read sets EIO, so LastIoError reports the short file.
        if (n == 0) errno = EIO;  // the file is shorter
        if (n <= 0) return false;
        p += n, size -= static_cast<std::size_t>(n), offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

std::error_code LastIoError() {
    // EIO stands in when errno is 0, so a caller never gets an empty error.
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

bool WriteAt(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes is reported the same way.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        p += n, size -= static_cast<std::size_t>(n), offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace quorlin
