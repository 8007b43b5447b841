/*
 * Reads whole files, replaces them through a temporary file, and renames bad files aside. A
 * replacement first removes temporaries left by processes that no longer run. It then opens a
 * uniquely named temporary beside the resolved target and lets the caller write through its
 * descriptor. Commit flushes and closes it, renames it over the target and flushes the folder. The
 * destructor unlinks any temporary that was never renamed. StreamThroughReplacement and
 * ReplaceWholeFile wrap this order around a writer callback. RenameAside moves a file to a dated
 * name without ever replacing an existing one.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "platform/regular_file.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// "<name>.tmp-<pid>-<n>": the process id when the name is of that form.
std::optional<pid_t> TemporaryOwner(std::string_view entry, std::string_view name) {
    const std::string prefix = std::string(name) + ".tmp-";
    if (!entry.starts_with(prefix)) return std::nullopt;
    entry.remove_prefix(prefix.size());
    const std::size_t dash = entry.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == entry.size()) return std::nullopt;
    const auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(entry.substr(0, dash)) || !digits(entry.substr(dash + 1))) return std::nullopt;
    long long pid = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + dash, pid);
    if (error != std::errc{} || end != entry.data() + dash || pid <= 0) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// Signal 0 only tests that the process exists. EPERM means it exists under another user, so it
// counts as running.
bool ProcessRuns(pid_t pid) {
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

std::string UtcDate() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    // "YYYYMMDD" is eight characters plus the terminator.
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &parts);
    return text;
}

// Renames without ever replacing `to`: EEXIST when it exists.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // With RENAME_NOREPLACE the check for an existing name and the rename are one atomic step.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a new link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    // If the old name cannot be removed, the new link is taken away again, so the file keeps only
    // its original name.
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

}  // namespace

std::error_code SyncFolder(const std::filesystem::path& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0) return LastError();
    // Some file systems cannot flush a folder; the rename is then as durable
    // as they make it.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL) return LastError();
    return {};
}

std::filesystem::path ReplacedFile(const std::filesystem::path& file) {
    std::error_code error;
    // The non-throwing is_symlink gives false on error, so a missing file comes back unchanged.
    if (!std::filesystem::is_symlink(file, error)) return file;
    // weakly_canonical also resolves a link whose final target does not exist yet. On failure the
    // link path itself is replaced.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(file, error);
    return error ? file : resolved;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::error_code ReadWholeFile(const std::filesystem::path& file, std::string& bytes,
                              std::size_t maxSize) {
    // A device or a pipe is refused before it is read (or waited for).
    const UniqueFd fd = OpenRegularFile(file, O_RDONLY);
    if (fd.Get() < 0) return LastError();
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return LastError();
    // Checked before reading; the loop below checks again because the file may grow while it is
    // read.
    if (static_cast<std::uintmax_t>(info.st_size) > maxSize) {
        return std::make_error_code(std::errc::file_too_large);
    }
    bytes.clear();
    // Room for the whole file at once: growing as it comes would copy it
    // again at every step.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        // A read of 0 marks the end of the file.
        if (got == 0) return {};
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > maxSize) return std::make_error_code(std::errc::file_too_large);
    }
}

TemporaryBeside OpenTemporaryBeside(const std::filesystem::path& target) {
    TemporaryBeside file;
    // A path ending in a separator has no file name to replace.
    if (!target.has_filename()) {
        file.error = std::make_error_code(std::errc::is_a_directory);
        return file;
    }
    RemoveStaleTemporaries(target);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // stat follows links, so this judges what a link points at.
    if (exists && !S_ISREG(old.st_mode)) {
        file.error = S_ISDIR(old.st_mode)
                         ? std::make_error_code(std::errc::is_a_directory)
                         : std::error_code(kNotRegularFile, std::generic_category());
        return file;
    }
    // Shared by every thread, and combined with the pid, so concurrent replacements never choose
    // the same name. O_EXCL refuses an existing name, which then only moves to the next number;
    // any other error ends the loop.
    static std::atomic<unsigned> counter{0};
    const std::string stem = target.string() + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        file.name = stem + std::to_string(counter++);
        file.fd = ::open(file.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST) break;
    }
    if (file.fd < 0) {
        file.error = LastError();
        file.name.clear();
        return file;
    }
    // The mode came from 0666 less the umask; this replaces it with the old file's permission
    // bits.
    if (exists) ::fchmod(file.fd, old.st_mode & 07777);
    return file;
}

// The target is resolved first, so the temporary lies in the folder of a link's target.
FileReplacement::FileReplacement(const std::filesystem::path& file) : target_(ReplacedFile(file)) {
    TemporaryBeside temporary = OpenTemporaryBeside(target_);
    fd_ = temporary.fd;
    temp_ = std::move(temporary.name);
    error_ = temporary.error;
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    // After a successful rename the temporary name no longer exists, and unlinking it must not be
    // attempted.
    if (!temp_.empty() && !renamed_) ::unlink(temp_.c_str());
}

std::error_code FileReplacement::Commit() {
    // A second Commit finds fd_ at -1 with no error_ set and gives bad_file_descriptor.
    if (fd_ < 0) return error_ ? error_ : std::make_error_code(std::errc::bad_file_descriptor);
    std::error_code error;
    // The data is flushed before the rename, so the name never points at content that is not yet
    // on disk. An fsync error takes precedence over a close error.
    if (::fsync(fd_) != 0) error = LastError();
    UniqueFd closing(std::exchange(fd_, -1));
    if (!closing.Close() && !error) error = LastError();
    if (!error && ::rename(temp_.c_str(), target_.c_str()) != 0) error = LastError();
    if (error) return error;
    // Set before the folder is synced: the file is already in place, so a failed folder flush must
    // not make the destructor unlink it.
    renamed_ = true;
    return SyncFolder(FolderOf(target_));
}

std::error_code ReplaceWholeFile(const std::filesystem::path& file, std::string_view contents) {
    std::error_code error;
    // No error when the folder already exists.
    std::filesystem::create_directories(FolderOf(file), error);
    if (error) return error;
    // The whole content goes to the sink as one piece.
    return StreamThroughReplacement(file,
                                    [contents](const PieceSink& sink) { return sink(contents); });
}

std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        // After a short write the rest is written again.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code StreamThroughReplacement(const std::filesystem::path& file,
                                         const std::function<bool(const PieceSink&)>& writer) {
    FileReplacement replacement(file);
    if (auto failed = replacement.Error()) return failed;
    std::error_code writeError;
    // The sink keeps the error of the failing write, and the writer sees false and may stop.
    const bool written = writer([&](std::string_view piece) {
        writeError = WriteAll(replacement.Fd(), piece);
        return !writeError;
    });
    if (writeError) return writeError;
    // Returning early leaves the temporary to the FileReplacement destructor, which removes it.
    if (!written) return std::make_error_code(std::errc::operation_canceled);
    return replacement.Commit();
}

void RemoveStaleTemporaries(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(FolderOf(file), error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string entryName = entry->path().filename().string();
        const std::optional<pid_t> owner = TemporaryOwner(entryName, name);
        // The prefix must match exactly, so replacing "a.txt" leaves "a.txt.bak.tmp-…" files
        // alone.
        if (owner && !ProcessRuns(*owner)) ::unlink(entry->path().c_str());
    }
}

std::error_code RenameAside(const std::filesystem::path& file, std::string_view tag,
                            std::filesystem::path& keptAs) {
    // Example: file "x.cfg" with tag "bad" tries "x.cfg.bad-<date>-0", then "-1", and so on.
    const std::string stem = file.string() + "." + std::string(tag) + "-" + UtcDate() + "-";
    for (int n = 0; n < 10000; ++n) {
        std::filesystem::path candidate = stem + std::to_string(n);
        const int error = RenameNoReplace(file, candidate);
        if (error == 0) {
            keptAs = std::move(candidate);
            return {};
        }
        // EEXIST only means the number is taken; any other error ends the search.
        if (error != EEXIST) return {error, std::generic_category()};
    }
    return std::make_error_code(std::errc::file_exists);
}

}  // namespace platform
