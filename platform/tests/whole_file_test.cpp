/*
 * Tests the whole-file helpers on real files in a scratch folder. ReplaceWholeFile writes through
 * a symbolic link and keeps the target's permissions. A named pipe, or a link to one, is neither
 * read nor replaced, and no stray file is left behind. FileReplacement changes nothing until it is
 * committed. StreamThroughReplacement reports a writer that gives up as operation_canceled.
 */
#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "testing/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode, so the bytes compared are exactly those in the file.
std::string ReadWholeText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> entries{fs::directory_iterator(folder), {}};
    // The order of directory iteration is unspecified. Sorting lets the result be compared with an
    // expected list and indexed by position.
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(ReplaceWholeFile, KeepsALinkAndTheOldPermissions) {
    const test_support::ScratchFolder folder("kv-whole-file");
    const fs::path target = folder.Write("data/target", "old");
    // Owner read and write only, so the check below can tell that these permissions were carried
    // over to the new contents.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path link = folder / "link";
    // The link's relative target is resolved from the folder that holds the link, which is the
    // scratch folder.
    fs::create_symlink("data/target", link);

    ASSERT_FALSE(platform::ReplaceWholeFile(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeText(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Only the target is left in data: no temporary file remains beside it.
    EXPECT_EQ(Entries(folder / "data"), std::vector<fs::path>{target});
}

TEST(WholeFile, APipeOrALinkToOneIsNeitherReadNorReplaced) {
    const test_support::ScratchFolder folder("kv-whole-file-pipe");
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);  // no writer: a plain open would wait
    fs::create_symlink("pipe", folder / "link");
    for (const char* name : {"pipe", "link"}) {
        SCOPED_TRACE(name);
        // Both functions report a file that is not regular as kNotRegularFile in the generic
        // category.
        const std::error_code notRegular(platform::kNotRegularFile, std::generic_category());
        std::string bytes = "kept";
        EXPECT_EQ(platform::ReadWholeFile(folder / name, bytes, 1024), notRegular);
        // A failed read leaves the caller's buffer as it was.
        EXPECT_EQ(bytes, "kept");
        EXPECT_EQ(platform::ReplaceWholeFile(folder / name, "new"), notRegular);
        EXPECT_TRUE(fs::is_fifo(pipe));
        EXPECT_EQ(Entries(folder.Path()).size(), 2u);  // no temporary file left
    }
}

TEST(FileReplacement, NothingChangesUntilCommitAndAnUncommittedOneLeavesNothing) {
    const test_support::ScratchFolder folder("kv-whole-file");
    const fs::path file = folder.Write("file", "old");
    {
        platform::FileReplacement replacement(file);
        ASSERT_FALSE(replacement.Error());
        ASSERT_EQ(::write(replacement.Fd(), "new", 3), 3);
        EXPECT_EQ(ReadWholeText(file), "old");
        ASSERT_EQ(Entries(folder.Path()).size(), 2u);  // the file and its temporary file
        // After sorting, "file" comes before its temporary file, whose name is longer, so index 1
        // is the temporary file.
        const std::string temp = Entries(folder.Path())[1].filename().string();
        EXPECT_TRUE(temp.starts_with("file.tmp-" + std::to_string(::getpid()) + "-")) << temp;
    }
    // Leaving the scope without a commit keeps the old contents and removes the temporary file.
    EXPECT_EQ(ReadWholeText(file), "old");
    EXPECT_EQ(Entries(folder.Path()), std::vector<fs::path>{file});

    // The constructor reports failure through Error() instead of throwing.
    EXPECT_TRUE(platform::FileReplacement(folder.Path()).Error());  // a folder is no file
}

TEST(StreamThroughReplacement, JoinsThePiecesAndAWriterGivingUpReplacesNothing) {
    const test_support::ScratchFolder folder("kv-whole-file-stream");
    const fs::path file = folder.Write("file", "old");
    // Builds a writer that sends "ne", an empty piece and "w", stops early if the sink returns
    // false, and then reports failure when giveUp is set.
    const auto pieces = [](bool giveUp) {
        return [giveUp](const platform::PieceSink& sink) {
            // The empty piece must be accepted and add nothing, so the joined text is "new".
            return sink("ne") && sink("") && sink("w") && !giveUp;
        };
    };

    EXPECT_EQ(platform::StreamThroughReplacement(file, pieces(true)),
              std::make_error_code(std::errc::operation_canceled));
    EXPECT_EQ(ReadWholeText(file), "old");
    EXPECT_EQ(Entries(folder.Path()), std::vector<fs::path>{file});

    ASSERT_FALSE(platform::StreamThroughReplacement(file, pieces(false)));
    EXPECT_EQ(ReadWholeText(file), "new");
    EXPECT_EQ(Entries(folder.Path()), std::vector<fs::path>{file});
}

}  // namespace
