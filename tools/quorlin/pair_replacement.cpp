/*
 * Replaces two files as a pair. The constructor opens a temporary beside each target; Commit syncs
 * both, then moves the first into place and then the second. If the second cannot take its place,
 * the first target is given back its old content. The optional fault callback is asked before each
 * step and can fail it with its own error. The destructor closes what is still open and, unless a
 * commit finished, removes the temporaries.
 */
#include "tools/quorlin/pair_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/unique_fd.h"
#include "platform/whole_file.h"

namespace quorlin {
namespace {

using platform::FolderOf;
using platform::ReplacedFile;
using platform::SyncFolder;

// This reads errno, so it must be called straight after the failing call.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

// The process id and a per-process atomic counter keep the names apart across processes and across
// threads.
std::string NewName(const std::filesystem::path& target, const char* tag) {
    static std::atomic<unsigned> counter{0};
    return target.string() + tag + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// RENAME_EXCHANGE swaps the two names in one step, so the target is never missing. It fails with
// ENOENT when either name is absent.
bool Exchange(const std::string& a, const std::filesystem::path& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

PairReplacement::PairReplacement(const std::filesystem::path& first,
                                 const std::filesystem::path& second, PairFault fault)
    : fault_(std::move(fault)) {
    files_[0].target = ReplacedFile(first);
    files_[1].target = ReplacedFile(second);
    // The first opening error is kept in error_ for Commit to return, and the later steps are
    // skipped.
    error_ = Step(PairStep::kOpenFirst);
    if (!error_) error_ = Open(files_[0]);
    if (!error_) error_ = Step(PairStep::kOpenSecond);
    if (!error_) error_ = Open(files_[1]);
    if (!error_) return;
    // On failure, both temporaries are closed and removed. Clearing temp stops the destructor from
    // unlinking that name a second time.
    for (Temporary& file : files_) {
        if (file.fd >= 0) ::close(std::exchange(file.fd, -1));
        if (!file.temp.empty()) ::unlink(file.temp.c_str());
        file.temp.clear();
    }
}

PairReplacement::~PairReplacement() {
    for (Temporary& file : files_) {
        if (file.fd >= 0) ::close(file.fd);
        // After a successful Commit the temporary names no longer exist, so they are left alone.
        if (!done_ && !file.temp.empty()) ::unlink(file.temp.c_str());
    }
}

std::error_code PairReplacement::Step(PairStep step) const {
    // With no callback, every step succeeds.
    return fault_ ? fault_(step) : std::error_code{};
}

std::error_code PairReplacement::Open(Temporary& file) {
    platform::TemporaryBeside temporary = platform::OpenTemporaryBeside(file.target);
    // The descriptor and name are kept even when opening failed, so the constructor's cleanup can
    // remove whatever was created.
    file.fd = temporary.fd;
    file.temp = std::move(temporary.name);
    return temporary.error;
}

std::error_code PairReplacement::Flush(Temporary& file, PairStep step) {
    if (const std::error_code error = Step(step)) return error;
    std::error_code error;
    // An fsync error is reported ahead of a close error. The descriptor is taken out of the record
    // before closing, so neither the destructor nor a later Commit closes it again.
    if (::fsync(file.fd) != 0) error = LastError();
    platform::UniqueFd closing(std::exchange(file.fd, -1));
    if (!closing.Close() && !error) error = LastError();
    return error;
}

std::error_code PairReplacement::PutFirstInPlace() {
    if (const std::error_code error = Step(PairStep::kRenameFirst)) return error;
    const Temporary& first = files_[0];
    if (Exchange(first.temp, first.target)) {
        oldFirst_ = OldFirst::kSwapped;  // the temporary name now holds the old file
        return {};
    }
    // ENOENT means there is no old target, so a plain rename is enough and there is nothing to
    // restore.
    if (errno == ENOENT) {
        if (::rename(first.temp.c_str(), first.target.c_str()) != 0) return LastError();
        oldFirst_ = OldFirst::kNone;
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS) return LastError();
    // A file system without the swap: the old file is set aside first.
    aside_ = NewName(first.target, ".old-");
    if (::rename(first.target.c_str(), aside_.c_str()) != 0) return LastError();
    if (::rename(first.temp.c_str(), first.target.c_str()) != 0) {
        const std::error_code error = LastError();
        ::rename(aside_.c_str(), first.target.c_str());
        return error;
    }
    oldFirst_ = OldFirst::kAside;
    return {};
}

void PairReplacement::PutFirstBack() {
    Temporary& first = files_[0];
    switch (oldFirst_) {
        case OldFirst::kSwapped:
            // Swapped back, the temporary name holds the new file again and
            // is removed with the other; should the swap fail, it holds the
            // old file, which is kept.
            if (!Exchange(first.temp, first.target)) first.temp.clear();
            break;
        case OldFirst::kAside:
            if (::rename(aside_.c_str(), first.target.c_str()) != 0) aside_.clear();
            break;
        case OldFirst::kNone:
            ::unlink(first.target.c_str());
            break;
    }
}

std::error_code PairReplacement::Commit() {
    if (error_) return error_;
    // Flush closes the descriptors, so a second Commit, or one after a failed flush, gets
    // bad_file_descriptor.
    if (files_[0].fd < 0 || files_[1].fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    // Both files are synced before either is renamed, so no target is replaced by data that is not
    // yet on disk.
    if (auto error = Flush(files_[0], PairStep::kFlushFirst)) return error;
    if (auto error = Flush(files_[1], PairStep::kFlushSecond)) return error;
    if (auto error = PutFirstInPlace()) return error;
    std::error_code error = Step(PairStep::kRenameSecond);
    if (!error && ::rename(files_[1].temp.c_str(), files_[1].target.c_str()) != 0)
        error = LastError();
    if (error) {
        PutFirstBack();
        return error;
    }
    done_ = true;
    // The old first file, under the temporary or set-aside name, is deleted only after both
    // renames have succeeded.
    if (oldFirst_ == OldFirst::kSwapped) ::unlink(files_[0].temp.c_str());
    if (oldFirst_ == OldFirst::kAside) ::unlink(aside_.c_str());
    // The folders are synced so the renames themselves last; the second folder is synced only when
    // it differs from the first.
    SyncFolder(FolderOf(files_[0].target));
    if (FolderOf(files_[1].target) != FolderOf(files_[0].target))
        SyncFolder(FolderOf(files_[1].target));
    return {};
}

}  // namespace quorlin
