// The staged files of a conversion: nothing appears in place before
// Publish, which renames them over the old files keeping their
// permissions; a discarded stage leaves the old files, and what it cannot
// remove in its time goes with a removal process of its own.
#include "tools/quorlin/staged_outputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testing/scratch_folder.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The entries of a folder by name.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StagedOutputsTest, PublishPutsEveryFileInPlaceKeepingTheOldPermissions) {
    const test_support::ScratchFolder scratch("quorlin-staged");
    const fs::path index = scratch.Write("map.map", "old index");
    ::chmod(index.c_str(), 0640);
    StagedOutputs outputs;
    ASSERT_FALSE(outputs.Write(scratch / "map_1_1.map", "tile"));
    ASSERT_FALSE(outputs.Write(scratch / "map.map", "new index"));
    // Staged out of sight, in one folder that says it is unfinished.
    const std::vector<std::string> staged = Entries(scratch.Path());
    ASSERT_EQ(staged.size(), 2u);
    EXPECT_EQ(staged[1].rfind("map_1_1.unfinished-", 0), 0u) << staged[1];
    EXPECT_EQ(testing::ReadBytes(index), "old index");
    fs::path failed;
    ASSERT_FALSE(outputs.Publish(failed));
    EXPECT_EQ(Entries(scratch.Path()), (std::vector<std::string>{"map.map", "map_1_1.map"}));
    EXPECT_EQ(testing::ReadBytes(index), "new index");
    EXPECT_EQ(fs::status(index).permissions() & fs::perms::all, fs::perms(0640));
}

TEST(StagedOutputsTest, AFolderOrPipeInPlaceIsRefusedWithItsReason) {
    const test_support::ScratchFolder scratch("quorlin-staged");
    fs::create_directory(scratch / "folder.map");
    ASSERT_EQ(::mkfifo((scratch / "pipe.map").c_str(), 0600), 0);
    StagedOutputs outputs;
    EXPECT_EQ(outputs.Write(scratch / "folder.map", "x"),
              std::make_error_code(std::errc::is_a_directory));
    EXPECT_TRUE(outputs.Write(scratch / "pipe.map", "x"));
    EXPECT_EQ(outputs.Count(), 0u);
}

TEST(StagedOutputsTest, ADiscardKeepsTheOldFilesAndHandsWhatIsLeftToARemover) {
    const test_support::ScratchFolder scratch("quorlin-staged");
    scratch.Write("map.map", "old index");
    {
        StagedOutputs outputs;
        ASSERT_FALSE(outputs.Write(scratch / "map.map", "new"));
        ASSERT_FALSE(outputs.Write(scratch / "map_1_1.map", "tile"));
        const StagedOutputs::Discarded removed = outputs.Discard(1s);
        EXPECT_TRUE(removed.removed);
        EXPECT_EQ(DiscardedText(removed), "Cancelled: the 2 files written were removed");
    }
    EXPECT_EQ(Entries(scratch.Path()), std::vector<std::string>{"map.map"});
    StagedOutputs outputs;
    ASSERT_FALSE(outputs.Write(scratch / "map_1_1.map", "tile"));
    const StagedOutputs::Discarded handed = outputs.Discard(0ms);
    EXPECT_FALSE(handed.removed);
    EXPECT_TRUE(handed.handedOver);
    EXPECT_EQ(DiscardedText(handed),
              "Cancelled: the 1 files written are being removed with their folder " +
                  handed.folder.filename().string());
    for (int i = 0; i < 100 && fs::exists(handed.folder); ++i)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Entries(scratch.Path()), std::vector<std::string>{"map.map"});
    EXPECT_EQ(testing::ReadBytes(scratch / "map.map"), "old index");
}

}  // namespace
}  // namespace quorlin
