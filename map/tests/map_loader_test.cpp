/*
 * Tests MapLoader against real read and alarm threads. The tests cover starting reads, splicing
 * into the shared lists, overlay reloads, unreadable headers, stopped reads, guard-enlarged zones,
 * late end posts, progress timing and read-error boxes. The fixture turns the reader's posts into
 * counters, and FinishRead waits for the end post and passes it to OnMapReadDone, as the window's
 * message loop would. Texts come from a table that returns each id as its digits, so boxes are
 * checked by id. The destructor stops both threads before the members they use are destroyed.
 */
#include "map/map_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "map/alarm_zone_options.h"
#include "map/settings_values.h"
#include "map/tests/zones_fixture.h"
#include "mapdata/binary_map_records.h"
#include "mapdata/map_circle_element.h"
#include "mapdata/map_stopwatch.h"
#include "platform/message_box.h"
#include "services/string_table.h"
#include "testing/scratch_folder.h"
#include "testing/wait_until.h"

namespace map {
namespace {

// Every text is its id.
const services::StringTable kNumberTexts([](unsigned id) { return std::to_wstring(id); });

using namespace std::chrono_literals;

// A map with a header and one label and no zones.
constexpr char kPlainMap[] =
    "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n"
    "47,0,0,-7,0,0,-5,Town\r\n";
// An overlay with the same header and one label of its own.
constexpr char kOverlay[] =
    "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n"
    "47,10,0,-7,0,0,-5,Mark\r\n";

// The zones map followed by many labels: a read that runs for a while after
// its zones are in the window's list.
std::string LongZonesMap() {
    // 200000 labels after the zones keep the read running long enough for a second action to land
    // during it.
    std::string map = kZonesMap;
    for (int i = 0; i < 200000; ++i) map += "47,0,0,-7,0,0,-5,Town\r\n";
    return map;
}

class MapLoaderTest : public ::testing::Test {
  protected:
    // The reader's callbacks are the post handler, the read-error box using the number texts, and
    // the clock. The loader's callbacks count drawing stops and record the stored map name.
    MapLoaderTest()
        : view(mapFile, earth),
          alarm(lists.zones, Sources()),
          reader(lists, {[this](int lParam) { Posted(lParam); },
                         [](mapdata::MapReadError error) { ShowMapReadError(kNumberTexts, error); },
                         [this] { return Now(); },
                         {}}),
          loader(lists, mapFile, view, alarm, reader, settings, alarmZones,
                 {[this] { ++drawingStops; }, [this](const std::wstring& n) { stored = n; }, {}}) {
        view.client = {424, 300};
    }
    // A read the loader started last may still post: it ends before what
    // it posts into goes.
    ~MapLoaderTest() override {
        // Both threads are stopped here, before the member destructors run, so no post reaches a
        // destroyed member.
        reader.Stop();
        alarm.Stop();
    }

    // Publishes a guard distance in nautical miles for the loader to read.
    void SetGuard(float nm) { alarmZones.Set({.horGuardNm = nm}); }

    static AlarmSources Sources() {
        AlarmSources s;
        s.haveFix = [] { return false; };
        s.settings = [] { return AlarmZoneSettings{}; };
        s.readFix = [](const AlarmZoneSettings&) { return AlarmFixInput{}; };
        s.period = 1ms;
        return s;
    }

    // Writes the map and starts its read; it does not wait for the read to end.
    LoadResult Load(const std::string& name, std::string_view text) {
        const auto path = scratch.Write(name, text);
        return loader.LoadMapFile(path.wstring(), true, {});
    }

    // The read's clock: the steady clock, or with fakeClock 50 ms more at
    // every look (the read looks once per splice).
    mapdata::MapReadContext::Clock::time_point Now() {
        if (!fakeClock) return mapdata::MapReadContext::Clock::now();
        // Locked because the read thread calls this while Posted reads fakeNow.
        const std::lock_guard lock(postsLock);
        fakeNow += 50ms;
        return fakeNow;
    }

    // Progress: the clock's time and the general list's size at each post.
    void Posted(int lParam) {
        // lParam 0 is the end post; anything else is progress.
        if (lParam == 0) {
            ++ends;
            return;
        }
        ++progress;
        std::size_t general = 0;
        {
            // The read thread splices under MapLock, so the size is read under it too.
            const std::lock_guard lock(lists.MapLock);
            general = lists.general.size();
        }
        const std::lock_guard lock(postsLock);
        progressAt.push_back(fakeNow);
        generalAtProgress.push_back(general);
    }

    // Waits (bounded) for the read's end post and hands it to the loader.
    bool FinishRead() {
        // Returns false when no end post arrives within the wait, so a stuck read fails the test
        // instead of hanging it.
        test_support::WaitUntil([this] { return ends.load() != 0; });
        if (ends.exchange(0) == 0) return false;
        loader.OnMapReadDone(0);
        return true;
    }

    test_support::ScratchFolder scratch{"maploader"};
    platform::SettingsStore settings{""};
    core::SharedValue<AlarmZoneSettings> alarmZones;
    MapLists lists;
    mapdata::CMapFile mapFile;
    core::SharedValue<core::EarthModel> earth;
    MapViewModel view;
    AlarmZoneThread alarm;
    MapReadThread reader;
    MapLoader loader;
    std::atomic<int> ends{0};
    std::atomic<int> progress{0};
    bool fakeClock = false;
    std::mutex postsLock;
    mapdata::MapReadContext::Clock::time_point fakeNow{};
    std::vector<mapdata::MapReadContext::Clock::time_point> progressAt;
    std::vector<std::size_t> generalAtProgress;
    int drawingStops = 0;
    std::wstring stored;
};

// mapLoaded, the drawing stop and the stored name are set as the read starts, before it ends.
TEST_F(MapLoaderTest, ReadSplicesTheListsAndStartsTheAlarmOnlyWithZones) {
    ASSERT_EQ(Load("zones.map", kZonesMap), LoadResult::kStarted);
    EXPECT_EQ(view.mapLoaded, 1);
    EXPECT_GT(drawingStops, 0);
    EXPECT_EQ(stored, (scratch / "zones.map").wstring());
    ASSERT_TRUE(FinishRead());
    EXPECT_EQ(lists.general.size(), 2U);  // the label and the circle's symbol
    EXPECT_EQ(lists.zones.size(), 2U);
    EXPECT_EQ(reader.ExitCode(), 200);
    EXPECT_FALSE(alarm.Finished());
    // The read's duration is saved to the settings.
    EXPECT_TRUE(settings.Get("Performance", "LastMapReadTime_sec").has_value());

    // A map without zones stops the alarm before the old zones are cleared, and leaves no alarmed
    // zone pointing into them.
    ASSERT_EQ(Load("plain.map", kPlainMap), LoadResult::kStarted);
    EXPECT_TRUE(alarm.Finished());  // stopped before the zones went
    EXPECT_EQ(alarm.alarmedZone.load(), nullptr);
    ASSERT_TRUE(FinishRead());
    EXPECT_TRUE(lists.zones.empty());
    EXPECT_TRUE(alarm.Finished());
}

// The same element pointers after the reload show the main lists were not reread.
TEST_F(MapLoaderTest, OverlayReloadLeavesTheMainListsAlone) {
    loader.overlayPath = scratch.Write("over.map", kOverlay);
    ASSERT_EQ(Load("zones.map", kZonesMap), LoadResult::kStarted);
    ASSERT_TRUE(FinishRead());
    ASSERT_EQ(lists.overlay.size(), 1U);
    const mapdata::CMapElement* town = lists.general[0].get();
    const mapdata::CMapElement* zone = lists.zones[0].get();
    loader.ReloadOverlay();
    ASSERT_TRUE(FinishRead());
    EXPECT_EQ(lists.overlay.size(), 1U);
    ASSERT_EQ(lists.general.size(), 2U);
    EXPECT_EQ(lists.general[0].get(), town);
    EXPECT_EQ(lists.zones[0].get(), zone);
    EXPECT_EQ(lists.zones.size(), 2U);
}

// The reload during the read must not cut it short: 200000 labels plus the zone map's label and
// circle symbol give 200002.
TEST_F(MapLoaderTest, OverlayReloadDuringTheMapReadLeavesTheMapWhole) {
    loader.overlayPath = scratch.Write("over.map", kOverlay);
    ASSERT_EQ(Load("long.map", LongZonesMap()), LoadResult::kStarted);
    loader.ReloadOverlay();
    ASSERT_TRUE(FinishRead());
    EXPECT_EQ(lists.general.size(), 200002U);
    EXPECT_EQ(lists.zones.size(), 2U);
    EXPECT_EQ(lists.overlay.size(), 1U);
}

// The unreadable header is found before any read starts: the name is not stored and the old zones
// stay.
TEST_F(MapLoaderTest, UnreadableHeaderKeepsTheOldMap) {
    ASSERT_EQ(Load("zones.map", kZonesMap), LoadResult::kStarted);
    ASSERT_TRUE(FinishRead());
    stored.clear();
    EXPECT_EQ(Load("bad.map", "not a header\r\n"), LoadResult::kHeaderUnreadable);
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(lists.zones.size(), 2U);
}

// Stopping mid-read must post no end, and the alarm stays stopped.
TEST_F(MapLoaderTest, StoppedReadPostsNothing) {
    std::string big = "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n";
    for (int i = 0; i < 200000; ++i) big += "47,0,0,-7,0,0,-5,Town\r\n";
    ASSERT_EQ(Load("big.map", big.c_str()), LoadResult::kStarted);
    reader.Stop();
    EXPECT_TRUE(reader.Finished());
    EXPECT_EQ(ends.load(), 0);
    EXPECT_TRUE(alarm.Finished());
}

// A 1 nm guard adds an enlarged copy after each zone, with the copy sharing its original's serial:
// 2 zones become 4, with serials at 0 and 2. A zero guard removes the copies again.
TEST_F(MapLoaderTest, RebuildWithoutAGuardTakesTheGuardSet) {
    ASSERT_EQ(Load("zones.map", kZonesMap), LoadResult::kStarted);
    ASSERT_TRUE(FinishRead());
    SetGuard(1.0F);
    loader.RebuildEnlargedZones();
    EXPECT_EQ(lists.zones.size(), 4U);
    EXPECT_EQ(lists.zones[0]->zoneSerial, 1);
    EXPECT_EQ(lists.zones[2]->zoneSerial, 2);
    EXPECT_FALSE(alarm.Finished());  // restarted
    SetGuard(0.0F);
    loader.RebuildEnlargedZones();
    EXPECT_EQ(lists.zones.size(), 2U);
}

// The guard is changed to 2 nm while the long read runs, and the read's result follows it: each
// copy's radius exceeds its original's by 2 x 1.852 = 3.704 km.
TEST_F(MapLoaderTest, ReadsEnlargeTheZonesByTheGuardSetAndAGuardChangedDuringAReadFollows) {
    SetGuard(1.0F);
    ASSERT_EQ(Load("zones.map", kZonesMap), LoadResult::kStarted);
    ASSERT_TRUE(FinishRead());
    EXPECT_EQ(lists.zones.size(), 4U);

    SetGuard(0.0F);
    ASSERT_EQ(Load("long.map", LongZonesMap()), LoadResult::kStarted);
    SetGuard(2.0F);
    loader.RebuildEnlargedZones(2.0F);
    ASSERT_TRUE(FinishRead());
    ASSERT_EQ(lists.zones.size(), 4U);
    const auto& copy = static_cast<const mapdata::CMapCircleElement&>(*lists.zones[1]);
    EXPECT_NEAR(copy.radiusKm - static_cast<const mapdata::CMapCircleElement&>(*lists.zones[0]).radiusKm,
                2.0F * 1.852F, 1e-3F);
    EXPECT_FALSE(alarm.Finished());
}

// The first read's end is posted but only handled after the second read has spliced its zones.
// That late end must not start the alarm; the second read's own end does.
TEST_F(MapLoaderTest, TheEndOfAReplacedReadStartsNoAlarmWhileTheNextReads) {
    ASSERT_EQ(Load("zones.map", kZonesMap), LoadResult::kStarted);
    test_support::WaitUntil([this] { return ends.load() != 0; });
    ASSERT_EQ(ends.exchange(0), 1);  // posted, not yet handled
    ASSERT_EQ(Load("long.map", LongZonesMap()), LoadResult::kStarted);
    test_support::WaitUntil([this] {
        const std::lock_guard lock(lists.MapLock);
        return !lists.zones.empty();
    });
    loader.OnMapReadDone(0);  // the first read's end arrives late
    EXPECT_TRUE(alarm.Finished());
    ASSERT_TRUE(FinishRead());
    EXPECT_FALSE(alarm.Finished());
}

// With 50 ms per look, 800 splices take 40 s. Progress is posted at 2.5, 7.5, 17.5 and 32.5 s,
// gaps of 2.5, 5 and 10 s and then capped at 15 s; the next would be at 47.5 s, past the end, so
// there are four posts.
TEST_F(MapLoaderTest, ProgressIsPostedAtDoublingStepsUpToFifteenSeconds) {
    // 800 splices of 41 labels, 50 ms apart: a read of 40 s.
    std::string map = "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n";
    for (int i = 0; i < 800 * 41; ++i) map += "47,0,0,-7,0,0,-5,Town\r\n";
    fakeClock = true;
    ASSERT_EQ(Load("long.map", map.c_str()), LoadResult::kStarted);
    ASSERT_TRUE(FinishRead());
    const std::lock_guard lock(postsLock);
    // The clock's first look, at 50 ms, is when the read starts.
    const auto start = mapdata::MapReadContext::Clock::time_point{} + 50ms;
    const double expected[] = {2.5, 7.5, 17.5, 32.5};
    ASSERT_EQ(progressAt.size(), std::size(expected));
    for (std::size_t i = 0; i < progressAt.size(); ++i) {
        // Each step ends at the first splice past it, in whole tenths.
        const double at = std::chrono::duration<double>(progressAt[i] - start).count();
        EXPECT_GT(at, expected[i]);
        // The allowed lateness grows by 0.15 s with each step.
        EXPECT_LT(at, expected[i] + 0.15 * static_cast<double>(i + 1));
        // Shown piece by piece: what was read is in the window's list.
        EXPECT_EQ(generalAtProgress[i] % 41, 0U);
        EXPECT_GT(generalAtProgress[i], i == 0 ? 0U : generalAtProgress[i - 1]);
    }
    EXPECT_EQ(lists.general.size(), 800U * 41U);
}

// The header is readable, so the read starts and then gives up on the binary body. Result and end
// are both taken before asserting, so the read is always waited for.
TEST_F(MapLoaderTest, AReadThatGivesUpTellsThePilotAndStillEnds) {
    platform::ScopedRecordingSink boxes;
    const std::string tooNew = mapdata::BinarySignatureLine(9) +
                               "52,0,0,-5,0,0,51,0,0,-4,0,0,10M,1\r\n" + std::string(4, '\xFF');
    const LoadResult result = Load("new.gpm", tooNew.c_str());
    const bool ended = FinishRead();
    ASSERT_EQ(result, LoadResult::kStarted);
    ASSERT_TRUE(ended);
    const auto shown = boxes->Boxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, L"3500");
    EXPECT_EQ(shown[0].caption, L"2008");
    // Only an OK button: the read thread never waits for the UI.
    EXPECT_EQ(shown[0].style & platform::mb::kButtonMask, platform::mb::kOk);
    // Nothing from the refused file is spliced.
    EXPECT_TRUE(lists.general.empty());

    struct Case {
        mapdata::MapReadError error;
        const wchar_t* text;
        const wchar_t* caption;
    };
    // No memory and damaged data share the same text and caption.
    const Case cases[] = {{mapdata::MapReadError::kNoMemory, L"2537", L"2538"},
                          {mapdata::MapReadError::kDamaged, L"2537", L"2538"}};
    for (const Case& c : cases) {
        boxes->Clear();
        ShowMapReadError(kNumberTexts, c.error);
        const auto box = boxes->Boxes();
        ASSERT_EQ(box.size(), 1U);
        EXPECT_EQ(box[0].text, c.text);
        EXPECT_EQ(box[0].caption, c.caption);
        EXPECT_EQ(box[0].style & platform::mb::kButtonMask, platform::mb::kOk);
    }
}

// The arc cannot be built, so an Alert box is shown, but the read goes on: the two labels remain.
TEST_F(MapLoaderTest, AnArcTheGeodesyCannotMakeIsToldAndTheReadGoesOn) {
    platform::ScopedRecordingSink boxes;
    // The arc's first point is its centre; the label after it is still read.
    const std::string map = std::string(kPlainMap) +
                            "47,0,0,-7,0,0,-4,$47,0,0,-7,0,0,47,5,0,-7,0,0M\r\n"
                            "47,10,0,-7,0,0,-5,After\r\n";
    ASSERT_EQ(Load("arc.map", map), LoadResult::kStarted);
    ASSERT_TRUE(FinishRead());
    const auto shown = boxes->Boxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].caption, L"Alert");
    EXPECT_EQ(shown[0].style & platform::mb::kButtonMask, platform::mb::kOk);
    EXPECT_EQ(lists.general.size(), 2U);  // the two labels, no arc
}

// Starts at 59:58, so the counts cross the hour: 2.5 s is 25 tenths and 40 s is 400.
TEST(MapStopwatch, CountsTenthsAcrossTheHour) {
    mapdata::MapStopwatch watch;
    const auto t0 = mapdata::MapStopwatch::Clock::time_point{} + 59min + 58s;
    watch.Start(t0);
    EXPECT_EQ(watch.Tenths(t0 + 2500ms), 25);
    EXPECT_EQ(watch.Tenths(t0 + 40s), 400);
}

}  // namespace
}  // namespace map
