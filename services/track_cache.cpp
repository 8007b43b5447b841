/*
 * Implements the cache as one ring of records behind a single mutex. TrackCacheAlloc asks the
 * allocator for the wanted length, halving on failure, and swaps the result in with ReplaceRing,
 * which bumps the generation. TrackCacheAppend thins positions with the ring's save counter before
 * Store writes one. A TrackCacheReader takes a start slot, the stored count and the generation in
 * TrackCacheFirst; ReadFrom then walks the slots with MoreFollow and Moved until the count runs
 * out, the generation changes or it reaches the unwritten write slot.
 */
#include "services/track_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

#include "core/settings_values.h"

namespace services {
namespace {

using Ring = TrackCache::Ring;

// Turns bad_alloc into null, so the halving loop can try a smaller count.
std::unique_ptr<TrackCacheRecord[]> AllocateRecords(std::size_t count) {
    try {
        return std::make_unique<TrackCacheRecord[]>(count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::size_t WantedLength(int length) {
    if (length <= 0 || length > kTrackCacheMaxLength) return kTrackCacheDefaultLength;
    return static_cast<std::size_t>(length);
}

unsigned SaveInterval(int interval) {
    // 0 stays 0, which TrackCacheAppend treats as storing nothing.
    return static_cast<unsigned>(interval < 0 ? kTrackCacheDefaultSaveInterval : interval);
}

// True when a record is due now.
bool CountPosition(Ring& ring, unsigned interval) {
    // From the starting maximum the increment wraps to 0, so the first position is due; with
    // interval 3 the counter then runs 1, 2, 0, storing the 1st, 4th and 7th positions.
    ++ring.saveCounter;
    if (ring.saveCounter >= interval) ring.saveCounter = 0;
    return ring.saveCounter == 0;
}

void Store(Ring& ring, const TrackCacheRecord& position) {
    // highest follows write until the first wrap and then stays at Last().
    if (!ring.wrapped) ring.highest = ring.write;
    ring.slots[ring.write] = {position.x, position.y, position.z, position.attribute, 0};
    // A full ring therefore has write 0 with wrapped set, and the next record overwrites the
    // oldest.
    if (++ring.write > ring.Last()) {
        ring.wrapped = true;
        ring.write = 0;
    }
}

// Whether another record follows the one at slot when reading in the
// direction of step.
bool MoreFollow(const Ring& ring, std::size_t slot, int step) {
    if (step > 0) return slot != ring.Newest();
    return slot != ring.Oldest();
}

std::size_t Moved(const Ring& ring, std::size_t slot, int step) {
    const auto distance = static_cast<std::size_t>(std::llabs(step));
    if (step > 0) return slot + distance > ring.Last() ? 0 : slot + distance;
    // A step past either end lands on 0 or on highest, without carrying the remainder.
    return slot < distance ? ring.highest : slot - distance;
}

}  // namespace

TrackCache::TrackCache(TrackCacheAllocator allocator)
    : allocator_(allocator != nullptr ? allocator : AllocateRecords) {}

TrackCache::Ring TrackCache::ReplaceRing(Ring fresh) {
    const std::lock_guard lock(lock_);
    // One above the old generation, so readings begun on the old ring answer 0.
    fresh.generation = ring_.generation + 1;
    // The old ring goes back to the caller and is freed after this lock is released.
    return std::exchange(ring_, std::move(fresh));
}

int TrackCache::TrackCacheAlloc(core::SharedValue<core::TrackCacheSettings>& settings) {
    std::size_t count = WantedLength(settings.Get().length);
    // Allocation runs outside the lock, so appends and reads go on with the old ring in the
    // meantime.
    auto slots = allocator_(count);
    // Starting from 100 the tries are 100, 50, 25, 12 and 6; half of 6 is not above 4.
    while (!slots && count / 2 > 4) {
        count /= 2;
        slots = allocator_(count);
    }
    const bool allocated = slots != nullptr;
    Ring fresh;
    // On failure fresh stays off, so the old ring is dropped and the cache turns off; the settings
    // change only on success.
    if (allocated) {
        fresh.slots = std::move(slots);
        fresh.count = count;
        settings.Update(
            [count](core::TrackCacheSettings& s) { s.length = static_cast<int>(count); });
    }
    ReplaceRing(std::move(fresh));
    return allocated ? 1 : 0;
}

int TrackCache::TrackCacheAppend(const TrackCacheRecord& position, int saveInterval) {
    const unsigned interval = SaveInterval(saveInterval);
    const std::lock_guard lock(lock_);
    if (ring_.Off()) return -1;
    if (interval == 0) {
        // Back to the starting maximum, so the next position with a nonzero interval is stored.
        ring_.saveCounter = Ring{}.saveCounter;
        return 0;
    }
    if (!CountPosition(ring_, interval)) return 0;
    Store(ring_, position);
    return 1;
}

void TrackCache::Reset() {
    const std::lock_guard lock(lock_);
    if (ring_.Off()) return;
    // Slots, count and save counter stay as they are; the new generation ends readings in
    // progress.
    ring_.wrapped = false;
    ring_.write = 0;
    ring_.highest = 0;
    ++ring_.generation;
}

void TrackCache::Free() {
    ReplaceRing(Ring{});
}

std::size_t TrackCache::AllocatedCount() const {
    const std::lock_guard lock(lock_);
    return ring_.count;
}

int TrackCacheReader::TrackCacheFirst(TrackCacheRecord& out, int direction) {
    const std::lock_guard lock(cache_.lock_);
    const Ring& ring = cache_.ring_;
    if (ring.Off() || ring.Empty() || direction == 0) return -1;
    slot_ = direction < 0 ? ring.Newest() : ring.Oldest();
    // The stored count bounds the reading, so it yields no more records than the ring held when it
    // began.
    remaining_ = ring.Stored();
    generation_ = ring.generation;
    return ReadFrom(ring, out, direction);
}

int TrackCacheReader::TrackCacheNext(TrackCacheRecord& out, int step) {
    const std::lock_guard lock(cache_.lock_);
    return ReadFrom(cache_.ring_, out, step);
}

int TrackCacheReader::ReadFrom(const TrackCache::Ring& ring, TrackCacheRecord& out, int step) {
    if (ring.Off() || step == 0) return -1;
    // The generation is checked before the slot, so after a reset or a replaced ring the reading
    // ends even if the cursor still points at valid slots.
    if (generation_ != ring.generation || remaining_ == 0) return 0;
    // In a ring that has not wrapped the write position holds nothing yet;
    // once wrapped it holds the oldest record, which is read like any other.
    if (!ring.wrapped && slot_ == ring.write) return 0;
    // More follows only when another slot lies in that direction and the remaining count allows
    // one more record.
    const bool more = MoreFollow(ring, slot_, step) && remaining_ > 1;
    out = ring.slots[slot_];
    --remaining_;
    slot_ = Moved(ring, slot_, step);
    return more ? 1 : 0;
}

int TrackColourIndex(float filteredClimbKt, float instantClimbKt) {
    // NaN or infinity counts as zero climb.
    if (!std::isfinite(filteredClimbKt)) filteredClimbKt = 0.0F;
    const double step = std::clamp(std::floor(filteredClimbKt + 0.5) + 10.0, 0.0, 20.0);
    // Example: filtered 2.4 and instant 3 give floor(2.9) + 10 = 12, so the index is 25; filtered
    // -15 clamps to step 0. A NaN instant climb compares false and adds nothing.
    return 2 * static_cast<int>(step) + (instantClimbKt > filteredClimbKt ? 1 : 0);
}

}  // namespace services
