/*
 * Samples the terrain under a route of legs and searches one slot's planned glide line for its
 * lowest clearance and its first conflict. SampleGlidePath passes the route points to the terrain
 * sampler, then splits the flat sample list back into the legs. FindGlidePathClearance scans the
 * legs in order against their planned altitudes and records the first conflict under the board's
 * conflict lock. It then copies the rest of the lowest leg into the board's conflict leg for the
 * slot.
 */
#include "glide/glide_path.h"

#include <cstddef>
#include <span>
#include <utility>

#include "core/geodesy.h"
#include "core/terrain_sampling.h"

namespace glide {
namespace {

// The minimum clearance starts at this value, so the first real sample always replaces it.
constexpr float kStartClearance = 100000.0F;
constexpr std::size_t kProfileRoom = 500;

// The point a fraction of the way from one point to the next.
GlidePoint Between(const GlidePoint& from, const GlidePoint& to, double fraction) {
    GlidePoint point;
    point.latitude = from.latitude + (to.latitude - from.latitude) * fraction;
    // The longitude difference passes through core::ModLongitude before it is scaled by the
    // fraction.
    point.lonWest = from.lonWest + core::ModLongitude(to.lonWest - from.lonWest) * fraction;
    return point;
}

// Sums the lengths of legs 0 to leg - 1; for leg 0 the sum is 0.
float LengthBefore(std::span<const GlidePathLeg> legs, int leg) {
    float length = 0.0F;
    for (int i = 0; i < leg; ++i)
        length += legs[static_cast<std::size_t>(i)].length;
    return length;
}

void ResetSlot(GlidePathLeg& leg, int slot) {
    leg.conflictLeg[static_cast<std::size_t>(slot)] = nullptr;
    leg.lowestDistance[static_cast<std::size_t>(slot)] = -1.0F;
    leg.lowestSample[static_cast<std::size_t>(slot)] = -1;
}

// outLeg becomes the rest of `leg` from sample j, which lies `along` km into it.
void FillRestOfLeg(const GlidePathLeg& leg, const GlidePoint& legEnd, int slot, int j, float along,
                   GlidePathLeg& out) {
    const std::size_t n = leg.samples.size();
    const auto first = static_cast<std::size_t>(j);
    std::vector<float> rest(leg.samples.begin() + static_cast<std::ptrdiff_t>(first),
                            leg.samples.end());
    const float elevation = leg.samples[first];
    // The new start lies at fraction j/n of the way from the leg's start to the next record's
    // start.
    GlidePoint start = Between(leg.start, legEnd, static_cast<double>(j) / static_cast<double>(n));
    start.elevation = elevation;
    // A sample equal to core::kMissingSample marks the elevation as unknown.
    start.elevationKnown = elevation != core::kMissingSample;

    out.length = leg.length - along;
    out.course = leg.course;
    ResetSlot(out, slot);
    out.samples = std::move(rest);
    out.start = start;
    // The rest leg's planned altitude in this slot becomes the terrain elevation at its start.
    out.plannedAltitude[static_cast<std::size_t>(slot)] = elevation;
}

// Whether the arguments name a slot and legs of info that were sampled.
bool ClearanceCallValid(const RouteTerrainInfo& info, int slot, int firstLeg, int lastLeg) {
    const int legCount = info.legCount;
    // Leg i ends at record i + 1, so legCount + 1 records are needed. Only the upper bound of
    // lastLeg is checked, because a lastLeg below firstLeg means "to the last leg".
    return slot >= 0 && slot < kGlideSlots && !info.legs.empty() && legCount >= 1 &&
           info.legs.size() >= static_cast<std::size_t>(legCount) + 1 && lastLeg < legCount &&
           firstLeg >= 0 && firstLeg < legCount;
}

// The first sample whose clearance falls below the margin: its leg (-1
// while none) and how far into the leg it lies.
struct FirstConflict {
    int leg = -1;
    float along = 0.0F;
};

// The conflict at sample j of n of a leg, taken under the board's lock.
void RecordConflict(GlidePathBoard& board, TerrainConflict& conflict, const GlidePathLeg& leg,
                    const GlidePoint& legEnd, std::size_t j, std::size_t n) {
    const GlidePoint at =
        Between(leg.start, legEnd, static_cast<double>(j) / static_cast<double>(n));
    // The lock is held only while the conflict record is written; the position is computed before
    // it is taken.
    const platform::CriticalSectionLock lock(board.GlidePathConflictLock);
    conflict.elevation = leg.samples[j];
    conflict.valid = true;
    // Setting foundNow keeps the end-of-search step from invalidating the record.
    conflict.foundNow = true;
    conflict.latitude = at.latitude;
    conflict.lonWest = at.lonWest;
}

// Leg i's samples against the straight glide between its planned
// altitudes: the lowest clearance goes to result, the first sample below
// the margin to found (and to conflict when there is one). False for a leg
// of fewer than two samples.
bool ScanLegClearance(std::span<GlidePathLeg> legs, int i, int slot, float margin,
                      RouteTerrainInfo::Slot& result, FirstConflict& found, GlidePathBoard& board,
                      TerrainConflict* conflict) {
    const auto s = static_cast<std::size_t>(slot);
    GlidePathLeg& leg = legs[static_cast<std::size_t>(i)];
    // This is safe because ClearanceCallValid guaranteed a record after every searched leg.
    const GlidePoint& legEnd = legs[static_cast<std::size_t>(i) + 1].start;
    ResetSlot(leg, slot);
    const std::size_t n = leg.samples.size();
    // The slot fields were already reset above, even for a leg that fails here.
    if (n < 2) return false;
    const float h0 = leg.plannedAltitude[s];
    const float h1 = legs[static_cast<std::size_t>(i) + 1].plannedAltitude[s];
    for (std::size_t j = 0; j < n; ++j) {
        // For example, with h0 = 3000, h1 = 2000 and n = 11, sample j = 5 gives 5 × -1000 / 10 +
        // 3000 = 2500. Over terrain of 1800 the clearance is 700.
        const float clearance =
            static_cast<float>(j) * (h1 - h0) / static_cast<float>(n - 1) + h0 - leg.samples[j];
        if (clearance < result.minimumClearance) {
            result.minimumClearance = clearance;
            result.lowestLeg = i;
            result.lowestSample = static_cast<int>(j);
        }
        // For example, a margin of 200 and a clearance of -250 give -50 < 0, a conflict. Only the
        // first such sample is kept.
        if (found.leg < 0 && clearance + margin < 0.0F) {
            // The distance into the leg is j × length / n. The lowest point's distance uses n - 1
            // instead.
            found = {i, static_cast<float>(j) * leg.length / static_cast<float>(n)};
            if (conflict != nullptr) RecordConflict(board, *conflict, leg, legEnd, j, n);
        }
    }
    return true;
}

// The lowest point's distance along the route, kept in its leg too, and
// the rest of its leg from there in out.
void TakeLowest(std::span<GlidePathLeg> legs, int slot, RouteTerrainInfo::Slot& result,
                GlidePathLeg& out) {
    const auto s = static_cast<std::size_t>(slot);
    GlidePathLeg& lowest = legs[static_cast<std::size_t>(result.lowestLeg)];
    const std::size_t n = lowest.samples.size();
    if (n < 2) return;  // nothing lay below the start clearance
    const float along =
        static_cast<float>(result.lowestSample) * lowest.length / static_cast<float>(n - 1);
    result.lowestDistance = LengthBefore(legs, result.lowestLeg) + along;
    lowest.lowestDistance[s] = along;
    lowest.lowestSample[s] = result.lowestSample;
    FillRestOfLeg(lowest, legs[static_cast<std::size_t>(result.lowestLeg) + 1].start, slot,
                  result.lowestSample, along, out);
}

}  // namespace

void GlidePathBoard::InitGlidePathBuffers() {
    // This reserves room for kProfileRoom samples.
    profile.samples.reserve(kProfileRoom);
}

std::optional<TerrainConflict> GlidePathBoard::Conflict() {
    const platform::CriticalSectionLock lock(GlidePathConflictLock);
    // The record is copied out while the lock is still held.
    if (!GlidePathConflict.valid) return std::nullopt;
    return GlidePathConflict;
}

ProfileCopy GlidePathBoard::Profile() {
    const platform::CriticalSectionLock lock(GlidePathLock);
    return profile;
}

int SampleGlidePath(const core::ElevationModel* model, std::span<GlidePathLeg> route, int legCount,
                    RouteTerrainInfo& info) {
    // For these inputs, info is left untouched and 0 is returned.
    if (legCount < 1 || route.size() < static_cast<std::size_t>(legCount) + 1) return 0;
    const auto records = route.first(static_cast<std::size_t>(legCount) + 1);
    // info.legs is a view into the caller's route, which must outlive every search on info.
    info.legs = records;
    info.legCount = legCount;

    std::vector<core::RouteStop> stops;
    stops.reserve(records.size());
    for (const GlidePathLeg& leg : records) {
        stops.push_back(
            {leg.start.latitude, leg.start.lonWest, leg.start.elevationKnown, leg.length});
    }
    const core::TerrainProfile profile = core::SampleAlongRoute(model, stops);
    info.lowest = profile.lowest;
    info.highest = profile.highest;
    std::size_t next = 0;
    for (int i = 0; i < legCount; ++i) {
        GlidePathLeg& leg = records[static_cast<std::size_t>(i)];
        leg.samples.clear();
        // Legs the sampler reported no count for stay empty, and a later search fails on them.
        if (static_cast<std::size_t>(i) >= profile.legCounts.size()) continue;
        const auto count = static_cast<std::size_t>(profile.legCounts[static_cast<std::size_t>(i)]);
        leg.samples.assign(profile.samples.begin() + static_cast<std::ptrdiff_t>(next),
                           profile.samples.begin() + static_cast<std::ptrdiff_t>(next + count));
        next += count;
    }
    return static_cast<int>(profile.status);
}

bool FindGlidePathClearance(RouteTerrainInfo& info, GlidePathBoard& board, bool recordConflict,
                            int slot, float margin, int firstLeg, int lastLeg) {
    if (!ClearanceCallValid(info, slot, firstLeg, lastLeg)) return false;
    // A negative or smaller lastLeg extends the search to the route's last leg.
    if (lastLeg < firstLeg) lastLeg = info.legCount - 1;
    const auto s = static_cast<std::size_t>(slot);
    TerrainConflict* conflict = recordConflict ? &board.GlidePathConflict : nullptr;
    const auto legs = info.legs;

    RouteTerrainInfo::Slot& result = info.slots[s];
    result.minimumClearance = kStartClearance;
    result.conflictDistance = -1.0F;
    result.lowestLeg = 0;
    result.lowestSample = 0;
    if (conflict != nullptr) {
        const platform::CriticalSectionLock lock(board.GlidePathConflictLock);
        // With no valid record, foundNow starts true and the end step leaves the record alone. A
        // valid record starts with foundNow false and is cleared unless the scan finds a conflict
        // again.
        conflict->foundNow = !conflict->valid;
    }
    FirstConflict found;
    for (int i = firstLeg; i <= lastLeg; ++i) {
        // A leg with fewer than two samples aborts the search. The partial results stay, and the
        // invalidation step below is skipped.
        if (!ScanLegClearance(legs, i, slot, margin, result, found, board, conflict)) return false;
    }
    if (conflict != nullptr) {
        const platform::CriticalSectionLock lock(board.GlidePathConflictLock);
        if (!conflict->foundNow) conflict->valid = false;
    }
    // The conflict distance is measured from the route's start: the lengths of the earlier legs
    // plus the distance into the conflict leg.
    if (found.leg >= 0) result.conflictDistance = LengthBefore(legs, found.leg) + found.along;
    // This runs even when no conflict was found, so the lowest point is always recorded for the
    // slot.
    TakeLowest(legs, slot, result, board.ConflictLegs[s]);
    return true;
}

}  // namespace glide
