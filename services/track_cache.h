#pragma once
// The ring of recent positions the map draws the flown trail from.
//
// The fix-processing thread appends the position after every fix, thinned by
// "TrackCacheSaveInterval"; the map's track thread reads the ring back,
// newest first; a replay empties it when it starts and when it ends. The
// program allocates its ring once the settings are loaded.
//
// Every operation takes the cache's own lock, so any thread may call any of
// them at any time. Before TrackCacheAlloc() has succeeded, and after Free(), the cache
// is off and every operation answers -1.
//
// Each record carries its attribute word, and each reader keeps its own
// place (TrackCacheReader), so reading never changes what the writer stores
// and two readers never move each other's place.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#include "core/settings_values.h"
#include "core/shared_value.h"

namespace services {

// One stored position.
struct TrackCacheRecord {
    // The unit vector of the position, the same three numbers a waypoint
    // keeps after its longitude and latitude.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // The climb class and flag the fix thread stores with the point.
    std::uint32_t attribute = 0;
    std::uint32_t unused = 0;
};
static_assert(sizeof(TrackCacheRecord) == 32);

// The length used when "TrackCacheLength" is not a usable count (0 or less,
// or more than the map options allow).
inline constexpr int kTrackCacheDefaultLength = 8000;
inline constexpr int kTrackCacheMaxLength = 100000;
// The interval used when "TrackCacheSaveInterval" is negative.
inline constexpr int kTrackCacheDefaultSaveInterval = 3;

// A track point's colour index, 0..41, the attribute word the fix thread
// stores and the map's track draws by: 2 x clamp(floor(v + 0.5) + 10, 0, 20)
// for the filtered climb v (knots), plus 1 when the instantaneous climb is
// greater. The colour is the track colour table's entry index / 2.
int TrackColourIndex(float filteredClimbKt, float instantClimbKt);

// Makes the room for count records, or returns null when it cannot.
using TrackCacheAllocator = std::unique_ptr<TrackCacheRecord[]> (*)(std::size_t count);

class TrackCache {
  public:
    // allocator makes the ring's room (tests make it fail); null is the
    // normal allocation.
    explicit TrackCache(TrackCacheAllocator allocator = nullptr);
    TrackCache(const TrackCache&) = delete;
    TrackCache& operator=(const TrackCache&) = delete;

    // Allocates the ring for the settings' length of records, halving the
    // count while the allocation fails and the half is still above 4; the
    // settings' length becomes the count allocated. Replaces an earlier
    // ring. 1 on success, 0 when no memory could be had (the cache is then
    // off).
    int TrackCacheAlloc(core::SharedValue<core::TrackCacheSettings>& settings);

    // Stores position (its attribute word included) when due: the first
    // position and then every saveInterval-th one (a negative interval
    // counts as the default). 1 when stored, 0 when not due or when the save
    // interval is 0, -1 when the cache is off.
    int TrackCacheAppend(const TrackCacheRecord& position, int saveInterval);

    // Empties the ring (replay start and end).
    void Reset();

    // Frees the ring; the cache is off until the next TrackCacheAlloc.
    void Free();

    // The number of records allocated (0 while the cache is off). The map
    // options compare a new length with it, and the map draws at most as
    // many.
    std::size_t AllocatedCount() const;

    // The ring and its positions, as slot indices.
    struct Ring {
        std::unique_ptr<TrackCacheRecord[]> slots;
        std::size_t count = 0;    // records allocated; 0 while the cache is off
        std::size_t highest = 0;  // the highest slot in use
        std::size_t write = 0;    // the slot the next record goes to
        bool wrapped = false;
        // Counts positions up to the save interval; starts at its maximum so
        // that the first position is stored.
        unsigned saveCounter = std::numeric_limits<unsigned>::max();
        // Changes whenever the ring is emptied, replaced or freed, so a
        // reader never goes on from a place that no longer means what it did.
        std::uint64_t generation = 1;

        bool Off() const { return count == 0; }
        bool Empty() const { return !wrapped && write == 0; }
        std::size_t Last() const { return count - 1; }
        std::size_t Stored() const { return wrapped ? count : write; }
        std::size_t Newest() const { return write == 0 ? highest : write - 1; }
        std::size_t Oldest() const { return wrapped ? write : 0; }
    };

  private:
    friend class TrackCacheReader;

    // Puts fresh in place of the ring and hands back the old one, for the
    // caller to free outside the lock.
    Ring ReplaceRing(Ring fresh);

    const TrackCacheAllocator allocator_;
    mutable std::mutex lock_;
    Ring ring_;  // under lock_
};

// One reader's place in a cache.
class TrackCacheReader {
  public:
    explicit TrackCacheReader(const TrackCache& cache) : cache_(cache) {}

    // Starts the reading: direction -1 at the newest record going
    // backwards, +1 at the oldest going forwards, and reads the first record
    // as TrackCacheNext() does. -1 when the cache is off or empty or direction is 0.
    int TrackCacheFirst(TrackCacheRecord& out, int direction);

    // Copies the record at the cursor into out (attribute included), then
    // moves the cursor by step records, wrapping. 1 when more records follow
    // in that direction, 0 when this was the last one or nothing was left to
    // copy (also after the ring was emptied or replaced since TrackCacheFirst), -1
    // when the cache is off or step is 0. One reading yields each stored
    // record at most once, however fast the writer appends.
    int TrackCacheNext(TrackCacheRecord& out, int step);

  private:
    // Reads at the cursor; the caller holds the cache's lock.
    int ReadFrom(const TrackCache::Ring& ring, TrackCacheRecord& out, int step);

    const TrackCache& cache_;
    std::size_t slot_ = 0;
    std::size_t remaining_ = 0;  // records this reading may still yield
    std::uint64_t generation_ = 0;
};

}  // namespace services
