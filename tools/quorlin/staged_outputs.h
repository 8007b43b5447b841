#pragma once
// The files of one conversion that writes many (a chart layer's quadrangle
// tiles, its contour files and their index), kept out of sight until the
// last is written. Each goes into a staging folder beside its place, named
// "<first output's stem>.unfinished-XXXXXX", and Publish renames them all
// into place in the order written (the index last), which takes a moment
// however many there are. A conversion that is cancelled or fails leaves
// the old files as they were and nothing a user could take for a finished
// map: Discard removes what it can within a time limit and hands the rest
// of the folder to a removal process of its own, which goes on after the
// program has ended (deleting thousands of files takes many seconds on a
// slow disk, and a termination signal must end the program in far less).
// UI thread or any other; one StagedOutputs belongs to one thread.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quorlin {

class StagedOutputs {
  public:
    StagedOutputs() = default;
    // Discards what was staged and not published, without waiting.
    ~StagedOutputs();
    StagedOutputs(const StagedOutputs&) = delete;
    StagedOutputs& operator=(const StagedOutputs&) = delete;

    // Writes `text` (flushed to the disk) as the file that becomes `path`
    // (a symbolic link's target) when published; the system's error when it
    // cannot be written, or when a folder, a device or a pipe is at `path`.
    // A path staged again is replaced.
    [[nodiscard]] std::error_code Write(const std::filesystem::path& path, std::string_view text);

    // Renames every file into place, the first written first, flushes the
    // folders and removes the staging folders. On an error the files not
    // yet renamed stay staged, and the error names `failed`.
    [[nodiscard]] std::error_code Publish(std::filesystem::path& failed);

    struct Discarded {
        std::size_t files = 0;         // staged and not published
        bool removed = true;           // all of them gone already
        bool handedOver = false;       // what is left goes by a removal process
        std::filesystem::path folder;  // the first staging folder left
    };
    // Removes the staged files for up to `limit`, then hands what is left
    // to a removal process that outlives the program.
    Discarded Discard(std::chrono::milliseconds limit);

    std::size_t Count() const { return files_.size(); }

  private:
    struct Staging {
        std::filesystem::path folder;  // where the files go
        std::filesystem::path stage;   // the staging folder in it
    };
    struct File {
        std::filesystem::path staged, target;
    };
    // The staging folder for `folder`, made on first use.
    std::error_code StagingFor(const std::filesystem::path& folder,
                               const std::filesystem::path& stem, std::filesystem::path& stage);

    std::vector<Staging> stagings_;
    std::vector<File> files_;
};

// The progress line of a conversion whose staged files were discarded.
std::string DiscardedText(const StagedOutputs::Discarded& discarded);

}  // namespace quorlin
