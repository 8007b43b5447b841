/*
 * Tests TrackCache and TrackCacheReader through the fixture's settings value and cache: Allocate
 * sizes the ring and sets the save interval, Append feeds points with that interval, and ReadAll
 * walks one reading with a fresh reader. Each point encodes its index in all four fields, so the
 * reader's checks catch a torn record, and the point lists show which appends were kept and in
 * what order. The cases cover thinning, wrapping at the ring edge, end-of-reading results, the
 * off, empty and reset states, length fallbacks, halving on allocation failure, and a writer
 * thread racing a reader.
 */
#include "services/track_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/settings_values.h"

namespace {

using services::TrackCacheRecord;

// Point i carries x = i and its attribute word i, so a read shows which
// append it came from and whether a record was torn.
TrackCacheRecord Point(int i) {
    // With y = -x, z = 2x and attribute = i, a record that mixes two appends fails one of
    // ReadAll's checks.
    const double v = i;
    return {v, -v, 2.0 * v, static_cast<std::uint32_t>(i), 0};
}

struct Reading {
    std::vector<int> points;  // x of each record read, in reading order
    std::vector<int> results;
};

// Reads until the cache says no more follow, checking that each record is
// whole: the three numbers and the attribute word of one append.
Reading ReadAll(services::TrackCacheReader& reader, int direction) {
    Reading reading;
    TrackCacheRecord out;
    // A -1 from the start yields no points; a 0 keeps its record and then ends the reading.
    int result = reader.TrackCacheFirst(out, direction);
    while (result >= 0) {
        EXPECT_EQ(out.y, -out.x);
        EXPECT_EQ(out.z, 2.0 * out.x);
        EXPECT_EQ(out.attribute, static_cast<std::uint32_t>(out.x));
        reading.points.push_back(static_cast<int>(out.x));
        reading.results.push_back(result);
        if (result == 0) break;
        result = reader.TrackCacheNext(out, direction);
    }
    return reading;
}

std::vector<int> Sequence(int from, int to) {
    std::vector<int> values;
    // Counts up or down depending on which end is larger, with both ends included: Sequence(3, 1)
    // is {3, 2, 1}.
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        values.push_back(i);
    return values;
}

class TrackCacheTest : public ::testing::Test {
  protected:
    void Allocate(int length, int interval = 1) {
        settings_.Set({.saveInterval = interval, .length = length});
        // Requires success; the new ring replaces the old one, so it starts empty and restarts the
        // save count.
        ASSERT_EQ(cache_.TrackCacheAlloc(settings_), 1);
    }

    // Appends point i with the save interval in force.
    int Append(int i) { return cache_.TrackCacheAppend(Point(i), settings_.Get().saveInterval); }

    // One reading from end to end by a reader of its own.
    Reading ReadAll(int direction) {
        services::TrackCacheReader reader(cache_);
        return ::ReadAll(reader, direction);
    }

    void AppendRange(int first, int last) {
        for (int i = first; i <= last; ++i)
            Append(i);
    }

    core::SharedValue<core::TrackCacheSettings> settings_;
    services::TrackCache cache_;
};

TEST_F(TrackCacheTest, TheSaveIntervalThinsThePositions) {
    struct Case {
        int interval;
        std::vector<int> stored;
    };
    const Case cases[] = {
        {3, {1, 4, 7, 10}},
        {1, Sequence(1, 10)},
        {0, {}},
        {-2, {1, 4, 7, 10}},  // not a usable interval: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        // Reallocating for each case gives a fresh ring, so each case's count starts anew.
        Allocate(100, c.interval);
        std::vector<int> due;
        for (int i = 1; i <= 10; ++i)
            if (Append(i) == 1) due.push_back(i);
        // With interval 3 the counter wraps from its maximum to 0 on point 1 (stored), reaches 1
        // and 2, then resets to 0 on point 4. Interval 0 never stores, and -2 counts as the
        // default 3.
        EXPECT_EQ(due, c.stored);
        EXPECT_EQ(ReadAll(+1).points, c.stored);
    }
}

TEST_F(TrackCacheTest, AZeroIntervalRestartsTheCountSoTheNextPositionIsStored) {
    Allocate(100, 3);
    AppendRange(1, 2);  // 1 stored, 2 not due
    settings_.Update([](core::TrackCacheSettings& s) { s.saveInterval = 0; });
    // Interval 0 answers 0 and puts the counter back at its maximum, so point 4 wraps it to 0 and
    // is stored, only two positions after point 1.
    EXPECT_EQ(Append(3), 0);
    settings_.Update([](core::TrackCacheSettings& s) { s.saveInterval = 3; });
    EXPECT_EQ(Append(4), 1);
    EXPECT_EQ(ReadAll(+1).points, (std::vector<int>{1, 4}));
}

TEST_F(TrackCacheTest, AWrappedRingKeepsEveryOneOfItsNewestRecords) {
    Allocate(8000);
    // 8001 appends into 8000 slots overwrite point 1 only.
    AppendRange(1, 8001);
    const Reading backwards = ReadAll(-1);
    EXPECT_EQ(backwards.points, Sequence(8001, 2));
    ASSERT_EQ(backwards.results.size(), 8000U);
    // The last record of a full reading answers 0.
    EXPECT_EQ(backwards.results.back(), 0);
    EXPECT_EQ(ReadAll(+1).points, Sequence(2, 8001));
}

TEST_F(TrackCacheTest, ReadsBothWaysAroundTheRingEdge) {
    struct Case {
        int appended;
        int oldestKept;
    };
    // Length 5: not full, exactly full (wrapped, writing at the start),
    // wrapped once, wrapped twice.
    for (const Case c : {Case{3, 1}, Case{5, 1}, Case{6, 2}, Case{12, 8}}) {
        SCOPED_TRACE(c.appended);
        Allocate(5);
        AppendRange(1, c.appended);
        EXPECT_EQ(ReadAll(-1).points, Sequence(c.appended, c.oldestKept));
        EXPECT_EQ(ReadAll(+1).points, Sequence(c.oldestKept, c.appended));
    }
}

TEST_F(TrackCacheTest, ResultsSayWhetherMoreFollowAndNothingIsReadPastTheEnd) {
    Allocate(5);
    AppendRange(1, 3);
    EXPECT_EQ(ReadAll(-1).results, (std::vector<int>{1, 1, 0}));
    services::TrackCacheReader reader(cache_);
    EXPECT_EQ(::ReadAll(reader, +1).results, (std::vector<int>{1, 1, 0}));
    TrackCacheRecord out;
    out.x = -1.0;
    // remaining_ is already 0, so the reader answers 0 before copying and out keeps -1.
    EXPECT_EQ(reader.TrackCacheNext(out, +1), 0);  // the cursor stands at the write position
    EXPECT_EQ(out.x, -1.0);
}

TEST_F(TrackCacheTest, AnOffEmptyOrEmptiedCacheRefusesToRead) {
    TrackCacheRecord out;
    services::TrackCacheReader reader(cache_);
    // While off, appends and reads all answer -1.
    EXPECT_EQ(Append(1), -1);  // never allocated
    EXPECT_EQ(reader.TrackCacheFirst(out, -1), -1);
    EXPECT_EQ(reader.TrackCacheNext(out, -1), -1);

    Allocate(5);
    EXPECT_EQ(reader.TrackCacheFirst(out, -1), -1);  // empty
    AppendRange(1, 7);
    // A direction or step of 0 answers -1 even with records stored.
    EXPECT_EQ(reader.TrackCacheFirst(out, 0), -1);
    EXPECT_EQ(reader.TrackCacheNext(out, 0), -1);

    EXPECT_EQ(reader.TrackCacheFirst(out, -1), 1);
    cache_.Reset();
    EXPECT_EQ(reader.TrackCacheNext(out, -1), 0);  // a reading from before the reset
    EXPECT_EQ(reader.TrackCacheFirst(out, -1), -1);
    // Reset leaves the save counter alone; with interval 1 every append is due, so 8 and 9 are the
    // only records.
    AppendRange(8, 9);
    EXPECT_EQ(ReadAll(-1).points, (std::vector<int>{9, 8}));

    cache_.Free();
    // Free puts an off ring of count 0 in place.
    EXPECT_EQ(cache_.AllocatedCount(), 0U);
    EXPECT_EQ(Append(10), -1);
    EXPECT_EQ(reader.TrackCacheFirst(out, -1), -1);
}

TEST_F(TrackCacheTest, AnUnusableLengthFallsBackToTheDefault) {
    for (const int length : {0, -1, -8000, services::kTrackCacheMaxLength + 1}) {
        SCOPED_TRACE(length);
        Allocate(length);
        // Each unusable length becomes 8000, which is also written back to the settings.
        EXPECT_EQ(cache_.AllocatedCount(), 8000U);
        EXPECT_EQ(settings_.Get().length, 8000);
    }
    // In a one-slot ring each append overwrites slot 0 and wraps, so only the last point remains.
    Allocate(1);
    AppendRange(1, 3);
    EXPECT_EQ(ReadAll(-1).points, (std::vector<int>{3}));
}

// Records every count that the allocators below were asked for; each test that uses it clears it
// first.
std::vector<std::size_t> g_tried;

std::unique_ptr<TrackCacheRecord[]> OnlyUpTo4000(std::size_t count) {
    g_tried.push_back(count);
    if (count > 4000) return nullptr;
    return std::make_unique<TrackCacheRecord[]>(count);
}

std::unique_ptr<TrackCacheRecord[]> Never(std::size_t count) {
    g_tried.push_back(count);
    return nullptr;
}

TEST_F(TrackCacheTest, AFailedAllocationHalvesTheLength) {
    g_tried.clear();
    services::TrackCache cache(OnlyUpTo4000);
    settings_.Set({.length = 8000});
    EXPECT_EQ(cache.TrackCacheAlloc(settings_), 1);
    // 8000 fails, then 4000 succeeds, and the settings' length follows the count obtained.
    EXPECT_EQ(g_tried, (std::vector<std::size_t>{8000, 4000}));
    EXPECT_EQ(settings_.Get().length, 4000);
    EXPECT_EQ(cache.AllocatedCount(), 4000U);
}

TEST_F(TrackCacheTest, WithNoMemoryAtAllTheCacheStaysOff) {
    g_tried.clear();
    services::TrackCache cache(Never);
    settings_.Set({.length = 100});
    EXPECT_EQ(cache.TrackCacheAlloc(settings_), 0);
    // Halving stops once half of 6 is not above 4. The settings keep 100 because they change only
    // on success, and the cache is off.
    EXPECT_EQ(g_tried, (std::vector<std::size_t>{100, 50, 25, 12, 6}));
    EXPECT_EQ(settings_.Get().length, 100);
    EXPECT_EQ(cache.TrackCacheAppend(Point(1), 1), -1);
}

// The fix thread appends while the track thread reads: no record is torn,
// and a reading never yields more records than the ring holds nor repeats
// one.
TEST_F(TrackCacheTest, AWriterAndAReaderShareTheRing) {
    // The writer appends 100000 points with interval 1, so each append answers 1; the reader keeps
    // taking backward readings until the writer is done, and takes at least one.
    constexpr int kLength = 64;
    constexpr int kPoints = 100000;
    Allocate(kLength);
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 1; i <= kPoints; ++i)
            EXPECT_EQ(Append(i), 1);
        writing = false;
    });
    int readings = 0;
    while (writing || readings == 0) {
        const Reading reading = ReadAll(-1);
        ++readings;
        ASSERT_LE(reading.points.size(), static_cast<std::size_t>(kLength));
        std::vector<int> seen = reading.points;
        std::sort(seen.begin(), seen.end());
        // After sorting, two equal neighbours would mean a record was read twice.
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    }
    writer.join();
    TrackCacheRecord out;
    services::TrackCacheReader reader(cache_);
    // Once the writer is done, the newest record is the last point, and a full reading holds the
    // last 64 points in descending order.
    ASSERT_EQ(reader.TrackCacheFirst(out, -1), 1);
    EXPECT_EQ(out.x, kPoints);
    EXPECT_EQ(ReadAll(-1).points, Sequence(kPoints, kPoints - kLength + 1));
}

}  // namespace
