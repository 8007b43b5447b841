// Loading: the name order and its first-letter search, the background loader
// with its single completion message, stop requests, map elements, and
// readers that watch the published list while files load (run this one
// under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "nav/tests/waypoint_test_support.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_list.h"
#include "nav/waypoint_loader.h"
#include "nav/waypoint_store.h"
#include "platform/message_box.h"
#include "platform/ui_post.h"
#include "platform/utf.h"
#include "resources/ids/strings_files.h"

namespace nav {
namespace {

using testing::ScratchFolder;
using testing::Wide;

std::string Records(int count, int firstAltitude = 0) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "WP" + std::to_string(i) + ",47," + std::to_string(i % 60) + ",0,-8,0,0," +
                std::to_string(firstAltitude + i) + "\r\n";
    }
    return text;
}

bool WaitUntilIdle(WaypointLoader& loader) {
    return loader.Wait(10000) && !loader.Running();
}

std::vector<platform::RecordingUiPostBackend::Record> LoadedMessages(
    const platform::RecordingUiPostBackend& backend) {
    std::vector<platform::RecordingUiPostBackend::Record> loaded;
    for (const auto& record : backend.Records()) {
        if (record.message == platform::WM_APP_WAYPOINTSLOADED) loaded.push_back(record);
    }
    return loaded;
}

// The reports the loaded messages carried, in order.
std::vector<platform::MessageBoxRequest> LoadedReports(
    const platform::RecordingUiPostBackend& backend) {
    std::vector<platform::MessageBoxRequest> reports;
    const auto records = backend.Records();
    const auto payloads = backend.Payloads();
    for (std::size_t i = 0; i < records.size() && i < payloads.size(); ++i) {
        if (records[i].message != platform::WM_APP_WAYPOINTSLOADED) continue;
        if (const auto* carried =
                std::any_cast<std::vector<platform::MessageBoxRequest>>(&payloads[i]))
            reports.insert(reports.end(), carried->begin(), carried->end());
    }
    return reports;
}

class WaypointLoaderTest : public ::testing::Test {
  protected:
    void TearDown() override { CloseWaypoints(store_, 5000); }

    std::vector<std::wstring> ListNames() const {
        const platform::CriticalSectionLock lock(store_.listLock);
        std::vector<std::wstring> names;
        for (int i = 0; i < store_.list.Count(); ++i) {
            names.emplace_back(store_.list.At(i)->record.name.View());
        }
        return names;
    }

    std::wstring Write(const std::string& bytes) {
        return Wide(folder_.Write("load" + std::to_string(files_++) + ".dta", bytes));
    }

    ScratchFolder folder_;
    int files_ = 0;
    const core::SharedText soundFolder_{};
    core::ElevationModelSlot terrain_;
    // Each text is its id's name, so that a test sees which texts a box holds.
    platform::SettingsStore settings_{""};
    WaypointStore store_{settings_, soundFolder_, terrain_, nullptr,
                         services::StringTable([](unsigned id) {
                             return id == ids::kIdsEndsInsideRecord ? std::wstring(L"<ends inside>")
                                                                    : std::wstring();
                         })};
};

TEST_F(WaypointLoaderTest, SortsByNameIgnoringCaseAndKeepsDuplicates) {
    std::wstring path = Write(
        "beta,1,0,0,1,0,0,10\r\nAlpha,1,0,0,1,0,0,20\r\nBETA,1,0,0,1,0,0,30\r\n"
        "alpha2,1,0,0,1,0,0\r\n[x,1,0,0,1,0,0\r\n_y,1,0,0,1,0,0\r\nZed,1,0,0,1,0,0\r\n"
        "\xC3\x89t\xC3\xA9,1,0,0,1,0,0\r\n"
        "\xC3\xA9"
        "cole,1,0,0,1,0,0\r\n");
    ASSERT_EQ(OpenWaypointFile(store_, path, true, true, false).chosen, 1);
    EXPECT_EQ(ListNames(),
              (std::vector<std::wstring>{L"[x", L"_y", L"Alpha", L"alpha2", L"beta", L"BETA",
                                         L"Zed", L"\u00E9cole", L"\u00C9t\u00E9"}));
    // Equal names keep their file order.
    EXPECT_FLOAT_EQ(store_.list.At(4)->record.altitude, 10.0F);

    // Every initial is found where its names sort, in either case.
    const platform::CriticalSectionLock lock(store_.listLock);
    for (const auto& [letter, index] : std::vector<std::pair<wchar_t, int>>{
             {L'[', 0}, {L'_', 1}, {L'a', 2}, {L'A', 2}, {L'b', 4}, {L'z', 6}, {L'\u00C9', 7}}) {
        EXPECT_EQ(store_.list.FindFirstLetter(letter), index) << static_cast<int>(letter);
    }
}

// The loader reads with the store's terrain: a record without an altitude
// inside the model takes the model's, one outside keeps none.
TEST_F(WaypointLoaderTest, RecordsWithoutAnAltitudeTakeTheStoresTerrain) {
    terrain_.Set(std::make_shared<testing::BoxElevationModel>());
    std::wstring path = Write("Inside,45,0,0,-10,0,0\r\nOutside,10,0,0,20,0,0\r\n");
    ASSERT_EQ(OpenWaypointFile(store_, path, true, true, false).chosen, 1);
    const platform::CriticalSectionLock lock(store_.listLock);
    ASSERT_EQ(store_.list.Count(), 2);
    const core::WaypointRecord& inside = store_.list.At(0)->record;
    EXPECT_TRUE(inside.altitudeKnown);
    EXPECT_FLOAT_EQ(inside.altitude, 1000.0F);
    EXPECT_FALSE(store_.list.At(1)->record.altitudeKnown);
}

// A list long enough to be sorted by its packed name heads first comes out
// as a stable sort by the full comparison does: names sharing their first
// eight characters or differing only in case, Latin-1 and characters beyond
// U+FFFF, short and empty names, duplicates in file order.
// The list of `names` in order, as the indices of the names (equal names
// keep the order they were given in).
void ExpectSortedAsTheFullComparison(const std::vector<std::wstring>& names) {
    std::vector<std::unique_ptr<CWaypointEntry>> entries;
    for (std::size_t i = 0; i < names.size(); ++i) {
        entries.push_back(std::make_unique<CWaypointEntry>());
        entries.back()->record.name.Assign(names[i]);
        entries.back()->lineOffset = i;
    }
    std::vector<std::size_t> expected(names.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
        return CompareWaypointNames(names[a], names[b]) < 0;
    });

    const auto list = WaypointList::FromEntries(std::move(entries));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list->Count(); ++i)
        ASSERT_EQ(list->At(i)->lineOffset, expected[static_cast<std::size_t>(i)]) << i;
}

TEST(WaypointListOrderTest, ALongListSortsAsTheFullComparisonDoes) {
    const std::wstring alphabet = L"aAbB Zz09_[\u00C9\u00E9\U0001F600";
    std::mt19937 random(26);
    std::vector<std::wstring> names;
    for (int i = 0; i < 3000; ++i) {
        std::wstring name = i % 3 == 0 ? L"Common p" : L"";
        const int length = static_cast<int>(random() % 11);
        for (int c = 0; c < length; ++c)
            name += alphabet[random() % alphabet.size()];
        names.push_back(name);
    }
    ExpectSortedAsTheFullComparison(names);

    // Names whose packed heads are all equal, and ASCII names that differ
    // only from their second letter on.
    ExpectSortedAsTheFullComparison(std::vector<std::wstring>(600, L"Twin"));
    names.clear();
    for (int i = 0; i < 2000; ++i)
        names.push_back(L"K" + std::to_wstring(random() % 5000));
    ExpectSortedAsTheFullComparison(names);

    // Characters above U+FFFF among the first eight, of different values,
    // beside the highest BMP ones and values that are no characters (a lone
    // surrogate, a negative one, one beyond U+10FFFF): whole code points
    // decide.
    std::wstring wide =
        L"ab\uD7FF\uE000\uFFFD\uFFFF\U00010400\U0001F600\U0001F601\U0002A6A0\U0010FFFD";
    for (const int noCharacter : {0xD800, 0xDFFF, -3, 0x110000})
        wide += static_cast<wchar_t>(noCharacter);
    names.clear();
    for (int i = 0; i < 2000; ++i) {
        std::wstring name;
        const int length = 1 + static_cast<int>(random() % 9);
        for (int c = 0; c < length; ++c)
            name += wide[random() % wide.size()];
        names.push_back(name);
    }
    ExpectSortedAsTheFullComparison(names);
}

TEST_F(WaypointLoaderTest, BackgroundLoadPublishesAndReportsOnce) {
    const platform::ScopedRecordingUiPost posts;
    std::wstring path = Write(Records(500));
    ASSERT_EQ(OpenWaypointFile(store_, path, true, true, true).chosen, 1);
    ASSERT_TRUE(WaitUntilIdle(store_.loader));
    EXPECT_EQ(store_.loaded, 1);
    EXPECT_EQ(ListNames().size(), 500U);
    const auto messages = LoadedMessages(*posts);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].window, platform::kMainFrameWindow);
    EXPECT_EQ(messages[0].lParam, static_cast<std::intptr_t>(LoadResult::kComplete));
    EXPECT_FALSE(messages[0].sent);
}

// Each store's loader publishes into its own store: a second store loading
// at the same time neither sees the first one's list nor replaces it.
TEST_F(WaypointLoaderTest, TwoStoresLoadSideBySideIntoTheirOwnLists) {
    const platform::ScopedRecordingUiPost posts;
    WaypointStore other(settings_, soundFolder_, terrain_);
    std::wstring many = Write(Records(300));
    std::wstring two = Write(Records(2, 1000));
    ASSERT_EQ(OpenWaypointFile(store_, many, true, true, true).chosen, 1);
    ASSERT_EQ(OpenWaypointFile(other, two, true, true, true).chosen, 1);
    ASSERT_TRUE(WaitUntilIdle(store_.loader));
    ASSERT_TRUE(WaitUntilIdle(other.loader));
    EXPECT_EQ(ListNames().size(), 300U);
    {
        const platform::CriticalSectionLock lock(other.listLock);
        ASSERT_EQ(other.list.Count(), 2);
        EXPECT_FLOAT_EQ(other.list.At(1)->record.altitude, 1001.0F);
    }
    EXPECT_EQ(store_.loaded, 1);
    EXPECT_EQ(other.loaded, 1);

    CloseWaypoints(other, 5000);
    EXPECT_EQ(ListNames().size(), 300U);  // closing one leaves the other
    EXPECT_EQ(other.loaded, 0);
}

TEST_F(WaypointLoaderTest, ALineTooLongForARecordIsLeftOutAndReportedOnce) {
    // A 10 MB line of record-like text between two records gives no
    // waypoint at all, and one box names the file.
    std::string longLine;
    while (longLine.size() < 10'000'000)
        longLine += "WPX,47,1,0,-8,0,0,100";
    const platform::ScopedRecordingSink boxes;
    const platform::ScopedRecordingUiPost posts;
    std::wstring path = Write(Records(1) + longLine + "\r\n" + Records(2).substr(Records(1).size()));
    ASSERT_EQ(OpenWaypointFile(store_, path, true, true, true).chosen, 1);
    ASSERT_TRUE(WaitUntilIdle(store_.loader));
    EXPECT_EQ(ListNames(), (std::vector<std::wstring>{L"WP0", L"WP1"}));
    EXPECT_TRUE(boxes->Boxes().empty());  // the main window shows the reports
    const auto shown = LoadedReports(*posts);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_NE(shown[0].text.find(path), std::wstring::npos);
    EXPECT_NE(shown[0].text.find(L"\n1 "), std::wstring::npos);
}

TEST_F(WaypointLoaderTest, AFileWithoutASingleRecordIsReportedButAnEmptyOneIsNot) {
    struct Case {
        std::string bytes;
        bool reported;
    };
    using namespace std::string_literals;
    const std::string garbage = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR garbage\r\nnot,a,record\r\n"s;
    for (const Case& c : {Case{garbage, true}, Case{"", false}, Case{"ALT[M]\r\n", false},
                          Case{"; WP0,47,0,0,-8,0,0,0 deleted\r\n\r\n", false},
                          Case{"junk\r\n" + Records(1), true}}) {
        SCOPED_TRACE(c.bytes);
        const platform::ScopedRecordingUiPost posts;
        std::wstring path = Write(c.bytes);
        ASSERT_EQ(OpenWaypointFile(store_, path, true, true, true).chosen, 1);
        ASSERT_TRUE(WaitUntilIdle(store_.loader));
        const auto shown = LoadedReports(*posts);
        ASSERT_EQ(shown.size(), c.reported ? 1U : 0U);
        if (c.reported) {
            EXPECT_NE(shown[0].text.find(path + L"\n\n"), std::wstring::npos);
        }
    }
}

// A record cut short or out of range is left out, a record that runs into the
// end of the file is read as far as it goes; either way one box names the
// file, and the other records load.
TEST_F(WaypointLoaderTest, CutAndOutOfRangeRecordsAreReportedOncePerFile) {
    struct Case {
        const char* name;
        std::string tail;
        std::size_t records;     // read from the whole file
        const wchar_t* counted;  // the count the box gives; null: none
        bool endsInside;
    };
    const std::vector<Case> cases = {
        {"whole", "", 2, nullptr, false},
        {"cut inside the position", "WP9,47,3", 2, L"\n1 ", false},
        {"cut inside the altitude", "WP9,47,1,0,-8,0,0,12", 3, nullptr, true},
        {"cut inside the comment", "\\WP9,47,1,0,-8,0,0,12\r\nTower 12", 3, nullptr, true},
        {"announced comment missing", "\\WP9,47,1,0,-8,0,0,12\r\n", 3, nullptr, true},
        {"latitude beyond 90", "WP9,95,0,0,-8,0,0,100\r\n", 2, L"\n1 ", false},
        {"longitude beyond 180", "WP9,47,0,0,-190,0,0,100\r\n", 2, L"\n1 ", false},
        {"minutes beyond 60", "WP9,47,75,0,-8,0,0,100\r\n", 2, L"\n1 ", false},
        {"tab record beyond 90", "WP9\tN\t91\t0\t0\t0\t0\tE\t8\t0\t0\t\t\t100\r\n", 2, L"\n1 ",
         false},
        {"two of them and a cut", "WP8,-95,0,0,0,0,0\r\nWP9,47,0,0,8,99,0\r\nWP7,47,1,0,8,0,0,1", 3,
         L"\n2 ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::ScopedRecordingUiPost posts;
        std::wstring path = Write(Records(2) + c.tail);
        ASSERT_EQ(OpenWaypointFile(store_, path, true, true, true).chosen, 1);
        ASSERT_TRUE(WaitUntilIdle(store_.loader));
        EXPECT_EQ(ListNames().size(), c.records);
        const auto shown = LoadedReports(*posts);
        const bool reported = c.counted != nullptr || c.endsInside;
        ASSERT_EQ(shown.size(), reported ? 1U : 0U);
        if (!reported) continue;
        EXPECT_EQ(shown[0].text.rfind(path + L"\n\n", 0), 0U) << platform::ToUtf8(shown[0].text);
        EXPECT_EQ(c.counted != nullptr && shown[0].text.find(c.counted) != std::wstring::npos,
                  c.counted != nullptr);
        EXPECT_EQ(shown[0].text.find(L"<ends inside>") != std::wstring::npos, c.endsInside)
            << platform::ToUtf8(shown[0].text);
    }
}

TEST_F(WaypointLoaderTest, MapElementsAndAFailingElement) {
    const testing::ScopedMapHook hook(store_);
    const platform::ScopedRecordingUiPost posts;
    const std::string bytes =
        "A,1,0,0,1,0,0,10, 3,5.0,5.0,0.0,8.0\r\nB,1,0,0,1,0,0\r\nC,1,0,0,1,0,0,-1, "
        "2,1.0,2.0,0.0,0.0\r\n"
        "D,1,0,0,1,0,0,10, 4,0.0,0.0,0.0,0.0\r\nE,1,0,0,1,0,0,10, 4,0.0,0.0,0.0,0.0\r\n";
    std::wstring path = Write(bytes);
    ASSERT_EQ(OpenWaypointFile(store_, path, true, true, true).chosen, 1);
    ASSERT_TRUE(WaitUntilIdle(store_.loader));
    {
        const platform::CriticalSectionLock lock(store_.listLock);
        ASSERT_EQ(store_.mapElements.size(), 4U);
        const auto& first = static_cast<const testing::TestMapElement&>(*store_.mapElements[0]);
        EXPECT_EQ(first.name, L"A");
        EXPECT_EQ(first.extension, (core::MapExtension{3.0F, 0.0F, 0.0F, 0.0F, 0.0F, 8.0F}));
    }
    EXPECT_GE(hook->replaced, 1);

    hook->failAt = L"D";
    path = Write(bytes);
    ASSERT_EQ(OpenWaypointFile(store_, path, true, true, true).chosen, 1);
    ASSERT_TRUE(WaitUntilIdle(store_.loader));
    EXPECT_EQ(ListNames(), (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
    const auto messages = LoadedMessages(*posts);
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_EQ(messages[1].lParam, static_cast<std::intptr_t>(LoadResult::kElementFailed));
}

TEST_F(WaypointLoaderTest, AStoppedLoadPublishesNothing) {
    const platform::ScopedRecordingUiPost posts;
    std::wstring path = Write(Records(200000));
    ASSERT_EQ(OpenWaypointFile(store_, path, true, true, true).chosen, 1);
    EXPECT_FALSE(EnsureWaypointFileOpen(store_).open);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(store_.loader.Stop(5000));
    // The stop is seen between two records, long before the file's end; the
    // margin is for a machine busy with other tests.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
    EXPECT_FALSE(store_.loader.Running());
    EXPECT_EQ(store_.loaded, 0);
    EXPECT_TRUE(ListNames().empty());
    EXPECT_TRUE(LoadedMessages(*posts).empty());
    EXPECT_TRUE(EnsureWaypointFileOpen(store_).open);
}

// Readers see the old list or the whole new one, never a part of one.
TEST_F(WaypointLoaderTest, ReadersNeverSeeAHalfFilledList) {
    constexpr int kRecords = 3000;
    const platform::ScopedRecordingUiPost posts;
    std::wstring path = Write(Records(kRecords));
    std::atomic<bool> done{false};
    std::atomic<int> partial{0};
    std::atomic<long> reads{0};
    std::thread reader([&] {
        while (!done) {
            const platform::CriticalSectionLock lock(store_.listLock);
            const int count = store_.list.Count();
            if (count != 0 && count != kRecords) ++partial;
            double sum = 0.0;
            for (int i = 0; i < count; ++i)
                sum += store_.list.At(i)->record.altitude;
            if (count == kRecords && sum != kRecords * (kRecords - 1) / 2.0) ++partial;
            ++reads;
        }
    });
    constexpr int kLoads = 5;
    for (int i = 0; i < kLoads; ++i) {
        ASSERT_EQ(OpenWaypointFile(store_, path, true, true, true).chosen, 1);
        ASSERT_TRUE(WaitUntilIdle(store_.loader));
    }
    done = true;
    reader.join();
    EXPECT_EQ(partial, 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(LoadedMessages(*posts).size(), static_cast<std::size_t>(kLoads));
}

}  // namespace
}  // namespace nav
