#include "gps/raw_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/regular_file.h"
#include "platform/utf.h"

namespace gps {

// Captures append to what earlier ones left.
bool RawCapture::OpenFile(const std::filesystem::path& path) {
    // A pipe or device under the capture's name would block or swallow it.
    platform::UniqueFd file(platform::OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND, 0644));
    if (!file) return false;
    file_ = std::move(file);
    path_ = path;
    return true;
}

// Never the working folder, which is wherever the program was started
// from: a documents folder that does not exist yet is made, as a flight
// log saved there would need it.
bool RawCapture::OpenFirstCandidate(const std::wstring& documentsFolder) {
    const std::filesystem::path documents = platform::ToUtf8(documentsFolder);
    const std::filesystem::path name(kRawCaptureFileName);
    if (documents.empty()) return false;
    if (OpenFile(documents / "KOR_VAN WinCE" / name) || OpenFile(documents / name)) return true;
    std::error_code error;
    std::filesystem::create_directories(documents, error);
    return !error && OpenFile(documents / name);
}

void RawCapture::OpenRawDataLog(const std::wstring& documentsFolder) {
    const std::lock_guard lock(mutex_);
    if (!rawDataCapture.load()) {
        file_.Reset();
        path_.clear();
        return;
    }
    const bool open = file_.Valid() || OpenFirstCandidate(documentsFolder);
    rawDataCapture.exchange(open);
}

void RawCapture::Write(std::span<const std::uint8_t> bytes) {
    const std::lock_guard lock(mutex_);
    while (file_.Valid() && !bytes.empty()) {
        const ssize_t written = ::write(file_.Get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a full disk loses capture, never a fix
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

std::filesystem::path RawCapture::Path() const {
    const std::lock_guard lock(mutex_);
    return path_;
}

}  // namespace gps
