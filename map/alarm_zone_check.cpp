/*
 * Runs the airspace alarm over a zone list and keeps enlarged guard copies beside their zones.
 * BuildEnlargedZones puts each circle or polygon zone's copy directly after it with the same
 * zoneSerial and sets kNotTested on the source, so RunAlarmPass tests the copy in its place; a
 * guard below 0.001 nm removes the copies again. RunAlarmPass reads each element's flags once per
 * zone and changes them only by atomic OR and AND, so bits another thread sets on the same word
 * are kept. ChooseZoneAltitude sets the fix's altitude before a pass.
 */
#include "map/alarm_zone_check.h"

#include <atomic>
#include <iterator>
#include <memory>

#include "mapdata/map_circle_element.h"
#include "mapdata/map_file.h"
#include "mapdata/map_poly_element.h"

namespace map {
namespace {

namespace ef = mapdata::element_flag;
using mapdata::CMapElement;
using mapdata::ElementKind;

// fetch_or and fetch_and through atomic_ref change only the given bits, never a whole-word store.
void SetFlags(CMapElement& e, std::uint32_t bits) { std::atomic_ref(e.flags).fetch_or(bits); }
void ClearFlags(CMapElement& e, std::uint32_t bits) { std::atomic_ref(e.flags).fetch_and(~bits); }
std::uint32_t Flags(const CMapElement& e) { return LoadFlags(e); }

bool IsZoneKind(const CMapElement& e) {
    return e.Kind() == ElementKind::kCircle || e.Kind() == ElementKind::kPoly;
}

// An enlarged copy of source, guardNm wider, with the source's flags less
// 0x02 (a copy of a zone switched off for good stays off: it keeps 0x02
// when keepOff).
std::unique_ptr<CMapElement> MakeEnlargedCopy(const CMapElement& source, float guardNm, bool keepOff) {
    std::unique_ptr<CMapElement> copy;
    if (source.Kind() == ElementKind::kCircle) {
        auto circle = std::make_unique<mapdata::CMapCircleElement>(
            static_cast<const mapdata::CMapCircleElement&>(source));
        // The guard is in nautical miles and the radius in km, so 1 nm adds kKmPerNm.
        circle->radiusKm += guardNm * mapdata::kKmPerNm;
        copy = std::move(circle);
    } else {
        auto poly = std::make_unique<mapdata::CMapPolyElement>(
            static_cast<const mapdata::CMapPolyElement&>(source));
        // A polygon is widened by an angle, the same margin GuardMarginRadians gives.
        poly->PrepareZone(static_cast<float>(GuardMarginRadians(guardNm)));
        copy = std::move(poly);
    }
    // Bounds are recomputed because the copy is larger than its source.
    copy->ComputeBounds();
    // The copy takes the source's flags without not-tested, inside and acknowledged, so a fresh
    // copy is tested with no stale state unless keepOff holds.
    copy->flags = (Flags(source) & ~(ef::kNotTested | ef::kInside | ef::kAcknowledged)) |
                  ef::kEnlargedCopy | (keepOff ? ef::kNotTested : 0U);
    // The shared serial is how BuildEnlargedZones recognises the source and copy pair.
    copy->zoneSerial = source.zoneSerial;
    return copy;
}

bool IsCopy(const CMapElement& e) { return (Flags(e) & ef::kEnlargedCopy) != 0; }

}  // namespace

std::uint32_t LoadFlags(const mapdata::CMapElement& element) {
    return element.LoadFlags();
}

void SetZoneFlags(mapdata::CMapElement& zone, std::uint32_t bits) {
    std::atomic_ref(zone.flags).fetch_or(bits);
}

void ChooseZoneAltitude(core::WaypointRecord& fix, bool pressureAltForZones, std::uint32_t sourceId,
                        float pressureAltitudeFeet) {
    // The fix's altitude is replaced only when a source supplies one (id not 0), and either zones
    // use pressure altitude or the fix has none.
    if ((pressureAltForZones || !fix.altitudeKnown) && sourceId != 0) {
        fix.altitude = pressureAltitudeFeet;
        fix.altitudeKnown = true;
    }
}

AlarmVerdict RunAlarmPass(const mapdata::ElementList& zones, const core::WaypointRecord& fix,
                          const AlarmZoneSettings& settings, float terrain,
                          std::chrono::system_clock::time_point now) {
    AlarmVerdict verdict;
    CMapElement* firstHit = nullptr;
    for (const auto& zone : zones) {
        CMapElement& e = *zone;
        // The checks below use this one snapshot, so a bit set meanwhile takes effect at the next
        // pass.
        const std::uint32_t flags = Flags(e);
        if ((flags & ef::kNotTested) != 0) continue;
        if (e.ZoneTest(fix, settings.altGuardBelow, settings.altGuardAbove, terrain)) {
            SetFlags(e, ef::kInside);
            e.alarmTime = now;
            if (firstHit == nullptr) firstHit = &e;
            // Every hit sets kInside, but the verdict takes the first hit that has not been
            // acknowledged.
            if ((flags & ef::kAcknowledged) == 0 && verdict.zone == nullptr) {
                verdict.zone = &e;
                verdict.active = true;
            }
            continue;
        }
        ClearFlags(e, ef::kInside);
        // alarmTime changes only on hits, so with ackHoldSeconds 60 an acknowledgement lapses on
        // the first miss more than 60 s after the last hit.
        if ((flags & ef::kAcknowledged) != 0 &&
            now - e.alarmTime > std::chrono::seconds(e.ackHoldSeconds)) {
            ClearFlags(e, ef::kAcknowledged);
        }
    }
    // When every hit zone is acknowledged, the verdict names the first hit with active still
    // false.
    if (verdict.zone == nullptr) verdict.zone = firstHit;
    return verdict;
}

double GuardMarginRadians(float guardNm) {
    // The arc length divided by an Earth radius of 6371 km, so 1 nm gives 1.852 / 6371, about
    // 0.00029 rad.
    return static_cast<double>(guardNm) * mapdata::kKmPerNm / 6371.0;
}

void BuildEnlargedZones(mapdata::ElementList& zones, float guardNm, std::int32_t& zoneCounter) {
    if (guardNm < 0.001F) {
        mapdata::ElementList kept;
        kept.reserve(zones.size());
        for (std::size_t i = 0; i < zones.size(); ++i) {
            CMapElement& e = *zones[i];
            const bool linked = e.zoneSerial != 0;
            // Copies are dropped, and a kept zone is moved into the new list.
            if (IsCopy(e) && linked) continue;
            if (linked) {
                // The copy that follows decides whether the zone stays off.
                const bool next = i + 1 < zones.size() && IsCopy(*zones[i + 1]) &&
                                  zones[i + 1]->zoneSerial == e.zoneSerial;
                const bool copyOff = next && (Flags(*zones[i + 1]) & ef::kNotTested) != 0;
                // The source's own kNotTested was set only to let its copy stand in for it; the
                // copy's kNotTested marks a zone switched off for good.
                if (!copyOff) ClearFlags(e, ef::kNotTested);
                e.zoneSerial = 0;
            }
            kept.push_back(std::move(zones[i]));
        }
        zones = std::move(kept);
        return;
    }
    for (std::size_t i = 0; i < zones.size(); ++i) {
        CMapElement& source = *zones[i];
        if (!IsZoneKind(source) || IsCopy(source)) continue;
        const bool hasCopy = source.zoneSerial != 0 && i + 1 < zones.size() &&
                             IsCopy(*zones[i + 1]) && zones[i + 1]->zoneSerial == source.zoneSerial;
        if (hasCopy) {
            const bool off = (Flags(*zones[i + 1]) & ef::kNotTested) != 0;
            // An existing copy is made again at the new guard, keeping its switched-off state.
            zones[i + 1] = MakeEnlargedCopy(source, guardNm, off);
        } else {
            // A zone switched off for good keeps its copy off.
            const bool off = (Flags(source) & ef::kNotTested) != 0;
            // A new serial links the source to the copy inserted right after it.
            source.zoneSerial = zoneCounter++;
            SetFlags(source, ef::kNotTested);
            zones.insert(zones.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         MakeEnlargedCopy(source, guardNm, off));
        }
        // Skips the copy just placed, so the next pass of the loop lands on the following source.
        ++i;  // past the copy
    }
}

}  // namespace map
