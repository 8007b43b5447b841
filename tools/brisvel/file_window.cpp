/*
 * Reads a regular file by offset through one cached window of its bytes. Bytes serves a range from
 * the window, or reloads the window at the asked offset. Read copies small ranges through Bytes
 * and reads large ones straight into the caller's buffer. Every path ends in ReadAt, and the first
 * error is kept in error_, which stops all later reads.
 */
#include "tools/brisvel/file_window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/regular_file.h"

namespace brisvel {

FileWindow::FileWindow(const std::filesystem::path& path)
    : fd_(platform::OpenRegularFile(path, O_RDONLY)) {
    struct stat status {};
    // On failure the size stays 0, so Bytes and Read return nothing from then on.
    if (!fd_ || ::fstat(fd_.Get(), &status) != 0) {
        error_ = std::error_code(errno, std::generic_category());
        return;
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
}

// pread may return fewer bytes than asked, so the loop continues from where it stopped. An
// interrupted call is retried. An end of file reached before the recorded size counts as an I/O
// error.
bool FileWindow::ReadAt(std::uint64_t offset, char* out, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::pread(fd_.Get(), out, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = std::error_code(errno, std::generic_category());
            return false;
        }
        if (n == 0) {  // the file shrank under us
            error_ = std::make_error_code(std::errc::io_error);
            return false;
        }
        out += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string_view FileWindow::Bytes(std::uint64_t offset, std::size_t length) {
    if (error_ || offset >= size_) return {};
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    // Worked case: in a 1,000,000-byte file, asking for 10 bytes at 900,000 outside the window
    // reloads it from 900,000 with min(262,144, 100,000) = 100,000 bytes.
    if (offset < windowStart_ || offset + length > windowStart_ + window_.size()) {
        const auto wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::max(length, kWindowBytes), size_ - offset));
        window_.resize(wanted);
        windowStart_ = offset;
        if (!ReadAt(offset, window_.data(), wanted)) {
            // error_ is already set by ReadAt, so this and every later call returns an empty view.
            window_.clear();
            return {};
        }
    }
    return {window_.data() + (offset - windowStart_), length};
}

std::size_t FileWindow::Read(std::uint64_t offset, char* out, std::size_t length) {
    if (error_ || offset >= size_) return 0;
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    // Requests larger than the window go straight into out and leave the window as it was.
    if (length > kWindowBytes) return ReadAt(offset, out, length) ? length : 0;
    const std::string_view bytes = Bytes(offset, length);
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
    return bytes.size();
}

}  // namespace brisvel
