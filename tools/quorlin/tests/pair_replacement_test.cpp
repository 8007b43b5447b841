// Two files replaced together: a failure at any step keeps the old pair
// (or leaves none where there was none) and no temporary file.
#include "tools/quorlin/pair_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "testing/scratch_folder.h"
#include "tools/quorlin/positioned_io.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// Every name in the folder is collected, so comparing the sets before and after shows any leftover
// temporary file or any newly created file.
std::set<std::string> PairFolderEntries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

bool WritePairText(int fd, const std::string& text) {
    // The whole text is written at offset 0 through the descriptor the replacement handed out. The
    // result is WriteAt's success flag.
    return WriteAt(fd, text.data(), text.size(), 0);
}

TEST(PairReplacement, AFailureAtAnyStepKeepsTheOldPair) {
    const PairStep steps[] = {PairStep::kOpenFirst,   PairStep::kOpenSecond,
                              PairStep::kFlushFirst,  PairStep::kFlushSecond,
                              PairStep::kRenameFirst, PairStep::kRenameSecond};
    for (const bool oldPair : {true, false}) {
        for (const PairStep failing : steps) {
            const test_support::ScratchFolder scratch("quorlin-pair");
            if (oldPair) {
                scratch.Write("a.bin", "old grid");
                scratch.Write("a.hdr", "old header");
            }
            const std::set<std::string> before = PairFolderEntries(scratch.Path());
            // The hook is called at each step and returns an error only for the chosen step, so
            // each run fails at exactly that step and at no other.
            const auto fault = [failing](PairStep step) {
                return step == failing ? std::make_error_code(std::errc::no_space_on_device)
                                       : std::error_code{};
            };
            const std::string label = (oldPair ? "old pair, step " : "no pair, step ") +
                                      std::to_string(static_cast<int>(failing));
            {
                // The object lives in its own block, so the folder checks below see the state
                // after its destructor has run.
                PairReplacement files(scratch / "a.bin", scratch / "a.hdr", fault);
                // A failure while opening shows up straight after construction. Commit then
                // returns that same error without replacing anything.
                if (files.Error()) {
                    EXPECT_TRUE(failing == PairStep::kOpenFirst || failing == PairStep::kOpenSecond)
                        << label;
                    EXPECT_EQ(files.Commit(), std::errc::no_space_on_device) << label;
                } else {
                    ASSERT_TRUE(WritePairText(files.FirstFd(), "new grid")) << label;
                    ASSERT_TRUE(WritePairText(files.SecondFd(), "new header")) << label;
                    EXPECT_EQ(files.Commit(), std::errc::no_space_on_device) << label;
                }
            }
            // The same entries as before means no temporary file is left and, where there was no
            // pair, no new file appears.
            EXPECT_EQ(PairFolderEntries(scratch.Path()), before) << label;
            if (oldPair) {
                EXPECT_EQ(ReadBytes(scratch / "a.bin"), "old grid") << label;
                EXPECT_EQ(ReadBytes(scratch / "a.hdr"), "old header") << label;
            }
        }
    }
}

TEST(PairReplacement, ACommitReplacesBothAndAnAbandonedOneNeither) {
    const test_support::ScratchFolder scratch("quorlin-pair");
    scratch.Write("a.bmp", "old picture");
    scratch.Write("a.flt", "old calibration");
    // These unusual permissions are checked at the end: the replacement file must take on the old
    // file's mode.
    fs::permissions(scratch / "a.bmp",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        // The object is destroyed without Commit, so the half-written data must vanish and the old
        // pair must stay.
        PairReplacement abandoned(scratch / "a.bmp", scratch / "a.flt");
        ASSERT_TRUE(WritePairText(abandoned.FirstFd(), "half a picture"));
    }
    EXPECT_EQ(PairFolderEntries(scratch.Path()), (std::set<std::string>{"a.bmp", "a.flt"}));
    EXPECT_EQ(ReadBytes(scratch / "a.bmp"), "old picture");

    PairReplacement files(scratch / "a.bmp", scratch / "a.flt");
    ASSERT_FALSE(files.Error());
    ASSERT_TRUE(WritePairText(files.FirstFd(), "new picture"));
    ASSERT_TRUE(WritePairText(files.SecondFd(), "new calibration"));
    // Commit returns an error_code, and a false value means both files were replaced.
    ASSERT_FALSE(files.Commit());
    EXPECT_EQ(PairFolderEntries(scratch.Path()), (std::set<std::string>{"a.bmp", "a.flt"}));
    EXPECT_EQ(ReadBytes(scratch / "a.bmp"), "new picture");
    EXPECT_EQ(ReadBytes(scratch / "a.flt"), "new calibration");
    EXPECT_EQ(fs::status(scratch / "a.bmp").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A pipe or a device named as the second file is no file to replace: the
// pair is refused before anything is written and the pipe stays.
TEST(PairReplacement, APipeInPlaceOfAFileIsRefused) {
    const test_support::ScratchFolder scratch("quorlin-pair");
    scratch.Write("a.bmp", "old picture");
    ASSERT_EQ(::mkfifo((scratch / "a.flt").c_str(), 0600), 0);
    PairReplacement files(scratch / "a.bmp", scratch / "a.flt");
    EXPECT_TRUE(files.Error());
    // A refused pair hands out no descriptor, only -1.
    EXPECT_EQ(files.FirstFd(), -1);
    EXPECT_EQ(PairFolderEntries(scratch.Path()), (std::set<std::string>{"a.bmp", "a.flt"}));
    EXPECT_TRUE(fs::is_fifo(scratch / "a.flt"));
}

// A second file that cannot be renamed into place (a folder of that name)
// takes the first back out: the old grid stays beside nothing new.
TEST(PairReplacement, ASecondRenameThatFailsPutsTheFirstBack) {
    const test_support::ScratchFolder scratch("quorlin-pair");
    scratch.Write("a.bin", "old grid");
    {
        // The hook reports no error here. It makes the second rename fail by creating a folder in
        // its place.
        PairReplacement files(scratch / "a.bin", scratch / "a.hdr", [&scratch](PairStep step) {
            // Between the two renames the header's name becomes a folder.
            if (step == PairStep::kRenameSecond) scratch.Write("a.hdr/inside", "");
            return std::error_code{};
        });
        ASSERT_FALSE(files.Error());
        ASSERT_TRUE(WritePairText(files.FirstFd(), "new grid"));
        ASSERT_TRUE(WritePairText(files.SecondFd(), "new header"));
        // A true value means Commit reported the failed second rename.
        EXPECT_TRUE(files.Commit());
    }
    // The first rename has been undone, so the old grid is back and no new header file exists,
    // only the folder.
    EXPECT_EQ(ReadBytes(scratch / "a.bin"), "old grid");
    EXPECT_EQ(PairFolderEntries(scratch.Path()), (std::set<std::string>{"a.bin", "a.hdr"}));
    EXPECT_TRUE(fs::is_directory(scratch / "a.hdr"));
}

}  // namespace
}  // namespace quorlin
