/*
 * Stages many output files out of sight and then moves them into place together. StagingFor keeps
 * one staging folder per destination folder, made with mkdtemp and reused by every later file for
 * that folder, and Write puts each file there flushed to disk, recording it in files_ in the order
 * first written. Publish renames the recorded files into place and clears the lists only when
 * everything went through; Discard empties them either way, so an object can be reused after
 * either, and the destructor discards whatever is still held.
 */
#include "tools/quorlin/staged_outputs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/numbers.h"
#include "platform/regular_file.h"
#include "platform/unique_fd.h"
#include "platform/whole_file.h"
#include "tools/quorlin/written_files.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;

// Must be called straight after the failing call, before anything else can change errno.
std::error_code Errno() {
    return {errno, std::generic_category()};
}

// What stands at `target` and may not be replaced by a file: a folder, a
// device, a pipe.
std::error_code KindProblem(const fs::path& target) {
    struct stat old {};
    // A failed stat, as when nothing stands at target yet, counts as no problem, as does a regular
    // file; stat follows links.
    if (::stat(target.c_str(), &old) != 0 || S_ISREG(old.st_mode)) return {};
    return S_ISDIR(old.st_mode)
               ? std::make_error_code(std::errc::is_a_directory)
               : std::error_code(platform::kNotRegularFile, std::generic_category());
}

// Starts "rm -rf" on `folder` in a session of its own, as the child of a
// shell that ends at once, so that it outlives this program, leaves no
// child behind and is not ended with it by a signal to its group.
bool HandToRemover(const fs::path& folder) {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    if (::posix_spawnattr_init(&attributes) != 0) return false;
    ::posix_spawn_file_actions_init(&actions);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    // No descriptor of the program (its display connection among them)
    // stays open in the remover.
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const std::string path = folder.string();
    // The script starts rm in the background and ends; "sh" fills $0 and the folder becomes $1, so
    // its name is never parsed as shell text.
    char* const argv[] = {const_cast<char*>("sh"),
                          const_cast<char*>("-c"),
                          const_cast<char*>("rm -rf -- \"$1\" &"),
                          const_cast<char*>("sh"),
                          const_cast<char*>(path.c_str()),
                          nullptr};
    pid_t shell = -1;
    const int spawned = ::posix_spawnp(&shell, "sh", &actions, &attributes, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return false;
    int status = 0;
    // Only the short-lived shell is waited for, retrying when a signal interrupts the wait; the rm
    // it started is left running without it.
    while (::waitpid(shell, &status, 0) < 0 && errno == EINTR) {
    }
    // True means the shell exited cleanly after starting rm, not that the folder is gone.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

StagedOutputs::~StagedOutputs() {
    // With a zero limit the deadline has passed at the first check, so no file is unlinked and
    // every staging folder still holding files goes to the remover.
    if (!files_.empty() || !stagings_.empty()) Discard(std::chrono::milliseconds(0));
}

std::error_code StagedOutputs::StagingFor(const fs::path& folder, const fs::path& stem,
                                          fs::path& stage) {
    const auto known = std::find_if(stagings_.begin(), stagings_.end(),
                                    [&folder](const Staging& s) { return s.folder == folder; });
    if (known != stagings_.end()) {
        stage = known->stage;
        return {};
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return error;
    // Folder /maps and stem n45 give "/maps/n45.unfinished-" plus six characters chosen by
    // mkdtemp; later files for /maps reuse it whatever their stem.
    std::string name = (folder / stem).string() + ".unfinished-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) return Errno();
    stage = name;
    stagings_.push_back({folder, stage});
    return {};
}

std::error_code StagedOutputs::Write(const fs::path& path, std::string_view text) {
    const fs::path target = platform::ReplacedFile(path);
    if (!target.has_filename()) return std::make_error_code(std::errc::is_a_directory);
    // Checked before staging, so a bad target creates no staging folder.
    if (auto problem = KindProblem(target)) return problem;
    fs::path stage;
    if (auto error = StagingFor(platform::FolderOf(target), target.stem(), stage)) return error;
    const fs::path staged = stage / target.filename();
    platform::UniqueFd fd(::open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) return Errno();
    // The new file keeps the old one's permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd.Get(), old.st_mode & 07777);
    std::error_code error = platform::WriteAll(fd.Get(), text);
    // Flushed here so that the data is on the disk before Publish renames the file into place.
    if (!error && ::fsync(fd.Get()) != 0) error = Errno();
    if (!fd.Close() && !error) error = Errno();
    if (error) {
        ::unlink(staged.c_str());
        return error;
    }
    // O_TRUNC has already replaced the staged copy of a path written again; its record stays at
    // the place of its first write, which sets its turn in Publish.
    if (std::none_of(files_.begin(), files_.end(),
                     [&staged](const File& f) { return f.staged == staged; }))
        files_.push_back({staged, target});
    return {};
}

std::error_code StagedOutputs::Publish(fs::path& failed) {
    std::size_t done = 0;
    std::error_code error;
    for (; done < files_.size(); ++done) {
        if (::rename(files_[done].staged.c_str(), files_[done].target.c_str()) != 0) {
            error = Errno();
            failed = files_[done].target;
            break;
        }
    }
    // Renamed entries are dropped, so after a failure files_ holds just those still staged, ready
    // for another Publish or for Discard.
    files_.erase(files_.begin(), files_.begin() + static_cast<std::ptrdiff_t>(done));
    for (const Staging& s : stagings_) {
        // A flush error is kept only when no rename failed, so the first error is the one
        // reported.
        if (auto synced = platform::SyncFolder(s.folder); synced && !error) {
            error = synced;
            failed = s.folder;
        }
    }
    if (error) return error;
    for (const Staging& s : stagings_)
        ::rmdir(s.stage.c_str());
    stagings_.clear();
    return {};
}

StagedOutputs::Discarded StagedOutputs::Discard(std::chrono::milliseconds limit) {
    Discarded result;
    result.files = files_.size();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!files_.empty() && std::chrono::steady_clock::now() < end) {
        ::unlink(files_.back().staged.c_str());
        files_.pop_back();
    }
    bool handed = true;
    for (const Staging& s : stagings_) {
        // rmdir is tried only once every file is gone; a folder still holding files, or one rmdir
        // cannot remove, is handed over.
        if (files_.empty() && ::rmdir(s.stage.c_str()) == 0) continue;
        if (result.folder.empty()) result.folder = s.stage;
        result.removed = false;
        // HandToRemover comes first so each folder is handed over even after an earlier hand-over
        // failed.
        handed = HandToRemover(s.stage) && handed;
    }
    result.handedOver = !result.removed && handed;
    files_.clear();
    stagings_.clear();
    return result;
}

std::string DiscardedText(const StagedOutputs::Discarded& d) {
    if (d.removed) return CancelledText(d.files);
    // Only the folder's own name is shown: 3 files left in /maps/n45.unfinished-Ab12Cd, not handed
    // over, give "...the 3 files written were left in the folder n45.unfinished-Ab12Cd".
    const std::string folder = d.folder.filename().string();
    if (d.handedOver) {
        return platform::FormatC(
            "Cancelled: the %zu files written are being removed with their folder %s", d.files,
            folder.c_str());
    }
    return platform::FormatC("Cancelled: the %zu files written were left in the folder %s", d.files,
                             folder.c_str());
}

}  // namespace quorlin
