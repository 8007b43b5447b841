// Adding, deleting and editing waypoints: the file and the list change
// together, every other byte of the file stays, and a reload gives the list
// the edits left.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/text_file.h"
#include "nav/tests/waypoint_test_support.h"
#include "nav/waypoint_edit.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_list.h"
#include "nav/waypoint_loader.h"
#include "nav/waypoint_store.h"
#include "platform/message_box.h"

namespace nav {
namespace {

using testing::ReadBytes;
using testing::Wide;

// Each test works on a scratch copy of decimal.dta opened into a store of 16 entries; the file,
// the list and the map elements are checked together.
class WaypointEditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fixture ends with a record that lacks its comment line: give it
        // one, so that appends follow it directly.
        original_ = ReadBytes(testing::DataFolder() / "decimal.dta") + "\r\nfor the last\r\n";
        // path_ and original_ keep the file and its starting bytes, against which every edit's
        // bytes are compared.
        path_ = folder_.Write("edit.dta", original_);
        Open();
        ASSERT_EQ(store_.list.Count(), 16);
    }
    void TearDown() override { CloseWaypoints(store_, 1000); }

    // Snapshot of every entry's record, line offset and map values, taken under the list lock;
    // used to compare the list across a reload or a failed write.
    std::vector<std::string> ListDump() const {
        const platform::CriticalSectionLock lock(store_.listLock);
        std::vector<std::string> dump;
        for (int i = 0; i < store_.list.Count(); ++i) {
            const CWaypointEntry* entry = store_.list.At(i);
            dump.push_back(testing::Dump(entry->record, entry->lineOffset, entry->extension));
        }
        return dump;
    }

    // Position of the first entry with exactly this name, or -1 when there is none.
    int IndexOf(std::wstring_view name) const {
        const platform::CriticalSectionLock lock(store_.listLock);
        for (int i = 0; i < store_.list.Count(); ++i) {
            if (store_.list.At(i)->record.name.View() == name) return i;
        }
        return -1;
    }

    // Names of the store's map elements in the order it holds them; the cast relies on each
    // element being a testing::TestMapElement.
    std::vector<std::wstring> ElementNames() const {
        const platform::CriticalSectionLock lock(store_.listLock);
        std::vector<std::wstring> names;
        for (const auto& element : store_.mapElements) {
            names.push_back(static_cast<const testing::TestMapElement&>(*element).name);
        }
        return names;
    }

    void Open() {
        std::wstring path = Wide(path_);
        // The open must report the file as chosen and leave it open for the edits that follow.
        ASSERT_EQ(OpenWaypointFile(store_, path, true, true, false).chosen, 1);
        ASSERT_TRUE(store_.file.IsOpen());
    }

    // A record at 47.25 N, 8.5 E (-8.5 west), at 1200 with altitude known: the form the expected
    // appended lines show.
    static core::WaypointRecord NewRecord(const wchar_t* name) {
        core::WaypointRecord record(47.25, -8.5, true);
        record.name.Assign(name);
        record.altitude = 1200.0F;
        record.altitudeKnown = true;
        return record;
    }

    // The original bytes with ';' over the first character at `offset`.
    std::string CommentedAt(std::size_t offset) const {
        std::string bytes = original_;
        bytes[offset] = ';';
        return bytes;
    }

    const core::SharedText soundFolder_{testing::AttachmentFolder()};
    testing::ScratchFolder folder_;
    std::filesystem::path path_;
    std::string original_;
    core::ElevationModelSlot terrain_;
    platform::SettingsStore settings_{""};
    // Declared after the settings, sound folder and terrain it is built from, so those exist first
    // and outlive it; hook_ follows store_ for the same reason.
    WaypointStore store_{settings_, soundFolder_, terrain_};
    const testing::ScopedMapHook hook_{store_};
};

TEST_F(WaypointEditTest, LoadingMakesElementsForMapSymbols) {
    // Only the two records with map values get elements.
    EXPECT_EQ(ElementNames(), (std::vector<std::wstring>{L"Map", L"MapNoAltitude"}));
    EXPECT_EQ(store_.loaded, 1);
}

TEST_F(WaypointEditTest, AddAppendsAndListsWhatReadsBack) {
    const core::MapExtension map{4.0F, 1.0F, 1.0F, 0.0F, 2.0F, 3.0F};
    // Map values {4,1,1,0,2,3} are written after the altitude as ", 4,1.0,1.0,2.0,3.0": the fourth
    // value does not appear in the line.
    const auto index = AddWaypoint(store_, NewRecord(L"Zulu"), false, &map);
    ASSERT_TRUE(index);
    EXPECT_EQ(ReadBytes(path_),
              original_ + "Zulu,47.2500000,0,0,-8.5000000,0,0,1200, 4,1.0,1.0,2.0,3.0\r\n");
    // The returned index is where the new entry sits in the list.
    EXPECT_EQ(*index, IndexOf(L"Zulu"));
    EXPECT_EQ(store_.list.Count(), 17);
    EXPECT_EQ(ElementNames().back(), L"Zulu");
    // The element gets the map values with the equal first pair dropped.
    const platform::CriticalSectionLock lock(store_.listLock);
    EXPECT_EQ(static_cast<const testing::TestMapElement&>(*store_.mapElements.back()).extension,
              (core::MapExtension{4.0F, 0.0F, 0.0F, 0.0F, 2.0F, 3.0F}));
}

TEST_F(WaypointEditTest, DeleteCommentsOutTheLineAndDropsTheEntry) {
    const int plain = IndexOf(L"Plain");
    ASSERT_GE(plain, 0);
    // Deletion writes ';' over the first byte of the record's line at offset 59 and removes the
    // entry; no other byte changes.
    EXPECT_TRUE(DeleteWaypointEntry(store_, plain));
    EXPECT_EQ(IndexOf(L"Plain"), -1);
    EXPECT_EQ(ReadBytes(path_), CommentedAt(59));
}

TEST_F(WaypointEditTest, EditReplacesAndAReloadAgrees) {
    const int marked = IndexOf(L"Marked");
    ASSERT_GE(marked, 0);
    // Editing comments out the old line at offset 204, appends the new record at the file's end
    // and returns the new entry's index.
    const auto index = EditWaypoint(store_, marked, NewRecord(L"Remarked"), false);
    ASSERT_TRUE(index);
    EXPECT_EQ(IndexOf(L"Marked"), -1);
    EXPECT_EQ(*index, IndexOf(L"Remarked"));
    EXPECT_EQ(ReadBytes(path_),
              CommentedAt(204) + "Remarked,47.2500000,0,0,-8.5000000,0,0,1200\r\n");

    // An edited record with a comment line loses both lines.
    const int described = IndexOf(L"Described");
    ASSERT_TRUE(EditWaypoint(store_, described, NewRecord(L"Plainer"), false));
    std::string expected = CommentedAt(204);
    // The record line at 596 and its comment line at 628 are both overwritten in place, so the
    // earlier offsets stay valid.
    expected[596] = ';';
    expected[628] = ';';
    expected +=
        "Remarked,47.2500000,0,0,-8.5000000,0,0,1200\r\n"
        "Plainer,47.2500000,0,0,-8.5000000,0,0,1200\r\n";
    EXPECT_EQ(ReadBytes(path_), expected);

    const auto edited = ListDump();
    // Reopening parses the edited file anew; an equal dump shows the in-memory list matches what
    // the file now says.
    Open();
    EXPECT_EQ(ListDump(), edited);
}

TEST_F(WaypointEditTest, AFailedWriteChangesNothing) {
    // Reopening the same file read-only makes every write fail; each edit must then leave both the
    // bytes and the list as they were.
    ASSERT_TRUE(store_.file.OpenWaypoints(Wide(path_), core::OpenMode::kRead));
    const auto before = ListDump();
    EXPECT_FALSE(EditWaypoint(store_, IndexOf(L"Marked"), NewRecord(L"Remarked"), false));
    EXPECT_FALSE(AddWaypoint(store_, NewRecord(L"Zulu"), false));
    EXPECT_FALSE(DeleteWaypointEntry(store_, IndexOf(L"Plain")));
    EXPECT_EQ(ReadBytes(path_), original_);
    EXPECT_EQ(ListDump(), before);
}

TEST_F(WaypointEditTest, AMissingFileLeavesTheListAlone) {
    std::wstring missing = Wide(folder_.Path() / "no" / "such.dta");
    // A path under a missing folder: the open reports one file-error box with ENOENT, keeps the 16
    // loaded entries, and still records the new name.
    const WaypointFileOpen opened = OpenWaypointFile(store_, missing, true, true, false);
    EXPECT_EQ(opened.chosen, 1);
    EXPECT_FALSE(opened.open);
    EXPECT_EQ(opened.reports,
              (std::vector<platform::MessageBoxRequest>{core::FileErrorBox(missing, ENOENT)}));
    EXPECT_FALSE(store_.file.IsOpen());
    EXPECT_EQ(store_.list.Count(), 16);
    EXPECT_EQ(store_.fileName.Get(), missing);
}

TEST_F(WaypointEditTest, TheChooserPicksTheFile) {
    std::wstring chosen = Wide(folder_.Copy("layouts.tab"));
    // The chooser gives a path only in open mode. The first call gets nothing and chooses 0; the
    // second loads the 3 records of layouts.tab and writes the chosen path back into path.
    store_.fileChooser.Set([&](bool openMode, const std::wstring&) {
        return openMode ? std::optional<std::wstring>(chosen) : std::nullopt;
    });
    std::wstring path;
    EXPECT_EQ(OpenWaypointFile(store_, path, false, false, false).chosen, 0);
    EXPECT_EQ(OpenWaypointFile(store_, path, true, false, false).chosen, 1);
    EXPECT_EQ(path, chosen);
    EXPECT_EQ(store_.list.Count(), 3);
}

}  // namespace
}  // namespace nav
