#pragma once
// Reading a file whole, replacing one whole so that a crash at any moment
// leaves either the old file or the new one, never a mix, and setting a bad
// file aside under a name of its own.
//
// A replacement is written to "<file>.tmp-<pid>-<n>" beside the file, flushed
// to the disk, renamed over it and the folder entry flushed. A process
// killed mid-write leaves its temporary file behind; the next replacement of
// the same file (or RemoveStaleTemporaries) removes those whose process is
// gone. A symbolic link stays a link: its target is replaced. The new file
// keeps the old one's permissions.
//
// Any thread may call these; one FileReplacement belongs to one thread.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// Reads the file into `bytes`. A file larger than maxSize is not read and
// gives errc::file_too_large.
std::error_code ReadWholeFile(const std::filesystem::path& file, std::string& bytes,
                              std::size_t maxSize);

// A new content for a file, written through Fd() and put in the file's
// place by Commit(). Until then the old file is untouched; a replacement
// never committed removes its temporary file.
class FileReplacement {
  public:
    // Opens the temporary file beside `file` (its folder must exist), first
    // removing stale temporary files of the same file.
    explicit FileReplacement(const std::filesystem::path& file);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Why the temporary file could not be made; Fd() is then -1.
    std::error_code Error() const { return error_; }
    int Fd() const { return fd_; }
    // The file the content replaces (a symbolic link's target).
    const std::filesystem::path& Target() const { return target_; }

    // Flushes and closes the temporary file, renames it over the target and
    // flushes the folder. On failure the old file stays and the temporary
    // file is removed.
    std::error_code Commit();

  private:
    std::filesystem::path target_;
    std::string temp_;
    int fd_ = -1;
    std::error_code error_;
    bool renamed_ = false;
};

// The file a replacement of `file` goes to: a symbolic link's target, so
// the link stays.
std::filesystem::path ReplacedFile(const std::filesystem::path& file);
// The folder `file` lies in ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& file);
// Flushes a folder's entries (a rename in it) to the disk.
std::error_code SyncFolder(const std::filesystem::path& folder);

// Writes the bytes through a FileReplacement; missing folders are created.
std::error_code ReplaceWholeFile(const std::filesystem::path& file, std::string_view contents);

// Writes all of `bytes` to `fd`, again after an interrupted write; the
// system's error when a write fails.
std::error_code WriteAll(int fd, std::string_view bytes);

// Takes one piece of a text; false once writing it failed.
using PieceSink = std::function<bool(std::string_view)>;

// Writes the text `writer` hands its sink piece by piece (each piece written
// at once, unbuffered) through a FileReplacement of `file`, whose folder must
// exist, and commits it. The writer returns false to give up, for a reason of
// its own or because the sink failed; nothing is replaced then and the result
// is the failed write's error or, when no write failed,
// errc::operation_canceled.
std::error_code StreamThroughReplacement(const std::filesystem::path& file,
                                         const std::function<bool(const PieceSink&)>& writer);

// Removes "<file>.tmp-<pid>-<n>" files beside `file` whose process is gone.
// Those of this process and of running ones are kept.
void RemoveStaleTemporaries(const std::filesystem::path& file);

// A new temporary file beside `target`, to be renamed over it: its
// descriptor (-1 on failure), its name and, on failure, why. Stale
// temporaries of the same file are removed first; a folder, a device or a
// pipe at `target` is refused (it is no file of ours to replace); the new
// file keeps an old file's permissions.
struct TemporaryBeside {
    int fd = -1;
    std::string name;
    std::error_code error;
};
TemporaryBeside OpenTemporaryBeside(const std::filesystem::path& target);

// Renames `file` to "<file>.<tag>-<YYYYMMDD>-<n>" (the UTC date) with the
// first n from 0 that names no file yet, never replacing one; `keptAs`
// receives the new name.
std::error_code RenameAside(const std::filesystem::path& file, std::string_view tag,
                            std::filesystem::path& keptAs);

}  // namespace platform
