#include "services/flight_log.h"

#include <unistd.h>

#include <cerrno>

#include "core/settings_values.h"
#include "platform/clock.h"
#include "platform/ui_post.h"

namespace services {
namespace {

struct Written {
    int error = 0;          // 0 or the errno of the failure
    std::size_t bytes = 0;  // how much of the text was written before it
};

// Writes all of text at the file's position (offset < 0) or at offset.
Written WriteAll(int fd, std::string_view text, std::int64_t offset = -1) {
    Written result;
    while (result.bytes < text.size()) {
        const std::string_view rest = text.substr(result.bytes);
        const ssize_t written = offset < 0 ? ::write(fd, rest.data(), rest.size())
                                           : ::pwrite(fd, rest.data(), rest.size(), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            result.error = errno;
            return result;
        }
        if (written == 0) {
            result.error = EIO;
            return result;
        }
        result.bytes += static_cast<std::size_t>(written);
        if (offset >= 0) offset += written;
    }
    return result;
}

int Flush(int fd) {
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// Writes and flushes all of text at the file's position, or nothing: a
// failed write (a full disk) is cut back to where it began, so that the log
// only ever holds whole records. A line costs one write and one flush: where
// it began is asked of the file only after a failure, which left the
// position just past the bytes written. 0 or the errno of the failure.
int WriteWhole(int fd, std::string_view text) {
    const Written written = WriteAll(fd, text);
    int error = written.error;
    if (error == 0) error = Flush(fd);
    if (error == 0) return 0;
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    const off_t start = end - static_cast<off_t>(written.bytes);
    if (end >= 0 && start >= 0 && ::ftruncate(fd, start) == 0) ::lseek(fd, start, SEEK_SET);
    return error;
}

// Reads the file from `start` in lines of at most 255 bytes up to LF,
// without moving the file position.
class LogLineReader {
  public:
    LogLineReader(int fd, off_t start) : fd_(fd), offset_(start) {}

    // The next line, or nothing at the end of the file or on a read error.
    std::optional<std::string_view> Next() {
        std::size_t length = 0;
        while (length < kMaxLine) {
            const std::optional<char> c = NextByte();
            if (!c) break;
            line_[length++] = *c;
            if (*c == '\n') break;
        }
        if (length == 0) return std::nullopt;
        return std::string_view(line_.data(), length);
    }

  private:
    static constexpr std::size_t kMaxLine = 255;

    std::optional<char> NextByte() {
        if (next_ == filled_) {
            ssize_t got = 0;
            do {
                got = ::pread(fd_, buffer_.data(), buffer_.size(), offset_);
            } while (got < 0 && errno == EINTR);
            if (got <= 0) return std::nullopt;
            offset_ += got;
            filled_ = static_cast<std::size_t>(got);
            next_ = 0;
        }
        return buffer_[next_++];
    }

    int fd_;
    off_t offset_;
    std::array<char, 4096> buffer_{};
    std::size_t filled_ = 0;
    std::size_t next_ = 0;
    std::array<char, kMaxLine> line_{};
};

bool FoldedInRebuild(std::string_view line) {
    const bool logLine = line.starts_with('L') || line.starts_with("HO") || line.starts_with("HP");
    return !logLine || line.starts_with("LXKV");
}

}  // namespace

void IgcDigest::Start(std::uint8_t seed) {
    seed_ = seed;
    for (int i = 0; i < kSlots; ++i)
        table_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seed + i * (i + 1));
    running_ = 0;
    slot_ = 0;
}

void IgcDigest::Fold(std::string_view line) {
    for (const char c : line.substr(0, line.find('\r'))) {
        const auto byte = static_cast<std::uint8_t>(c);
        running_ ^= static_cast<std::uint8_t>(slot_ + 2 * byte - 64);
    }
    table_[static_cast<std::size_t>(slot_)] ^= running_;
    running_ = 0;
    slot_ = (slot_ + 1) % kSlots;
}

void FlightLog::Attach(platform::UniqueFd fd) {
    const off_t start = fd.Valid() ? ::lseek(fd.Get(), 0, SEEK_CUR) : 0;
    logStart_ = start > 0 ? start : 0;
    handle_.Attach(std::move(fd));
}

bool FlightLog::IgcOpen() const {
    return handle_.IsOpen() && settings_.Get().Igc();
}

void FlightLog::AttachHeldLineWriter(HeldLineWriter* writer) {
    const platform::CriticalSectionLock lock(lock_);
    heldLineWriter_ = writer;
}

void FlightLog::DetachHeldLineWriter(const HeldLineWriter* writer) {
    const platform::CriticalSectionLock lock(lock_);
    if (heldLineWriter_ == writer) heldLineWriter_ = nullptr;
}

void FlightLog::WriteHeldLine() {
    const platform::CriticalSectionLock lock(lock_);
    if (heldLineWriter_ != nullptr) heldLineWriter_->WriteHeldLine(*this);
}

std::chrono::system_clock::time_point FlightLog::Now() const {
    const LogClock clock = clock_.load();
    return clock != nullptr ? clock() : std::chrono::system_clock::now();
}

void FlightLog::StartIgcSecurity() {
    const platform::CriticalSectionLock lock(lock_);
    const platform::SystemTime local = platform::ToSystemTimeLocal(Now());
    digest_.Start(static_cast<std::uint8_t>(local.milliseconds / 4));
}

void ReportLogWriteError(int error) {
    platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_APP_LOGWRITEERROR, 0,
                                error);
}

int FlightLog::Append(std::string_view text) {
    const platform::CriticalSectionLock lock(lock_);
    if (!handle_.IsOpen()) return EBADF;
    return WriteWhole(handle_.Fd(), text);
}

bool FlightLog::WriteLine(std::string_view line, bool fold) {
    const platform::CriticalSectionLock lock(lock_);
    if (!handle_.IsOpen()) return false;
    const int error = WriteWhole(handle_.Fd(), line);
    if (error != 0) {
        ReportLogWriteError(error);
        return false;
    }
    if (fold && settings_.Get().Igc()) digest_.Fold(line);
    return true;
}

bool FlightLog::WriteLines(std::span<const std::string_view> lines) {
    const platform::CriticalSectionLock lock(lock_);
    if (!handle_.IsOpen()) return false;
    bool written = true;
    for (const std::string_view line : lines)
        written = WriteLine(line) && written;
    return written;
}

bool FlightLog::OverwriteAt(std::int64_t offset, std::string_view text) {
    const platform::CriticalSectionLock lock(lock_);
    if (!handle_.IsOpen() || offset < 0) return false;
    int error = WriteAll(handle_.Fd(), text, offset).error;
    if (error == 0) error = Flush(handle_.Fd());
    if (error != 0) ReportLogWriteError(error);
    return error == 0;
}

void FlightLog::RebuildIgcDigest() {
    const platform::CriticalSectionLock lock(lock_);
    if (!IgcOpen()) return;
    StartIgcSecurity();
    LogLineReader reader(handle_.Fd(), static_cast<off_t>(logStart_));
    while (const std::optional<std::string_view> line = reader.Next()) {
        if (line->starts_with('G')) break;
        if (FoldedInRebuild(*line)) digest_.Fold(line->substr(0, line->find('\n')));
    }
}

std::optional<int> EngineNoiseLevel::Reading() {
    const platform::CriticalSectionLock hold(lock);
    if (!running) return std::nullopt;
    return value;
}

}  // namespace services
