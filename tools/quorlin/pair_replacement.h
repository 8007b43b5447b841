#pragma once
// Two files replaced together, both or neither: a grid and its header, a
// picture and its calibration file. The flight computer refuses a grid
// beside the header of another, so a failure at any step keeps the old
// pair whole.
//
// Both new contents are written to temporary files beside their targets
// ("<file>.tmp-<pid>-<n>", the form platform::RemoveStaleTemporaries
// clears), both are flushed to the disk, then the first is put in place
// (swapped with the old file, which stays under the temporary name) and the
// second renamed over its target. If the second rename fails, the old first
// file is swapped back. A replacement never committed removes its
// temporary files. A symbolic link stays a link: its target is replaced.
// The new files keep the old ones' permissions.
//
// Any thread may use one; one PairReplacement belongs to one thread.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace quorlin {

// The steps of a pair replacement, in their order; a test can make any of
// them fail.
enum class PairStep {
    kOpenFirst,
    kOpenSecond,
    kFlushFirst,
    kFlushSecond,
    kRenameFirst,
    kRenameSecond
};
using PairFault = std::function<std::error_code(PairStep)>;

class PairReplacement {
  public:
    // Opens both temporary files (the targets' folders must exist). `fault`,
    // when given, is asked before each step and an error it returns stands
    // for that step's failure.
    PairReplacement(const std::filesystem::path& first, const std::filesystem::path& second,
                    PairFault fault = {});
    ~PairReplacement();
    PairReplacement(const PairReplacement&) = delete;
    PairReplacement& operator=(const PairReplacement&) = delete;

    // Why a temporary file could not be made; both Fds are then -1.
    std::error_code Error() const { return error_; }
    int FirstFd() const { return files_[0].fd; }
    int SecondFd() const { return files_[1].fd; }

    // Flushes both, then puts both in place. On failure the old pair (or no
    // file where there was none) stays and the temporary files are removed.
    [[nodiscard]] std::error_code Commit();

  private:
    struct Temporary {
        std::filesystem::path target;
        std::string temp;
        int fd = -1;
    };
    std::error_code Step(PairStep step) const;
    std::error_code Open(Temporary& file);
    std::error_code Flush(Temporary& file, PairStep step);
    std::error_code PutFirstInPlace();
    void PutFirstBack();

    std::array<Temporary, 2> files_;
    PairFault fault_;
    std::error_code error_;
    // What the first target was before: swapped to the temporary name, or
    // set aside under a name of its own on a file system without the swap.
    enum class OldFirst { kNone, kSwapped, kAside } oldFirst_ = OldFirst::kNone;
    std::string aside_;
    bool done_ = false;
};

}  // namespace quorlin
