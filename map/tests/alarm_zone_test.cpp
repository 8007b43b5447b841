/*
 * Tests the airspace alarm. RunAlarmPass is checked for its verdicts and its inside and
 * acknowledged flags across passes, the altitude guards, ground-referenced floors, and untested
 * zones. Further tests cover the choice of zone altitude, building and removing enlarged zone
 * copies, and reading the live fix. The AlarmZoneThread is checked for exit codes, the verdict it
 * publishes, and one settings read per pass. Zones come from a circle helper (1000 to 5000 ft) and
 * a square helper; fixes are at 3000 ft unless given.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

#include "map/alarm_zone_check.h"
#include "map/alarm_zone_thread.h"
#include "fix/first_fix.h"
#include "gps/nav_fix.h"
#include "map/settings_values.h"
#include "nav/current_position.h"
#include "mapdata/map_circle_element.h"
#include "mapdata/map_poly_element.h"
#include "testing/wait_until.h"
#include "testing/units.h"

namespace map {
namespace {

using test_support::kRadiansPerDegree;

namespace ef = mapdata::element_flag;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// The helpers take degrees; the record's x, y and z become the element's unit vector.
mapdata::UnitVector Unit(double latDeg, double lonWestDeg) {
    const core::WaypointRecord r(latDeg, lonWestDeg, true);
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)};
}

// A filled circle zone of radiusKm, 1000 to 5000 ft.
std::unique_ptr<mapdata::CMapCircleElement> Circle(double lat, double lon, float radiusKm) {
    auto c = std::make_unique<mapdata::CMapCircleElement>();
    c->centre = Unit(lat, lon);
    c->radiusKm = radiusKm;
    c->fillStyle = 1;
    c->flags = ef::kZone;
    c->lowerAltitude = 1000.0F;
    c->upperAltitude = 5000.0F;
    c->ComputeBounds();
    return c;
}

// A square zone of half side `half` degrees around (lat, lon).
std::unique_ptr<mapdata::CMapPolyElement> Square(double lat, double lon, double half) {
    auto p = std::make_unique<mapdata::CMapPolyElement>();
    const double corners[][2] = {{lat - half, lon - half}, {lat - half, lon + half},
                                 {lat + half, lon + half}, {lat + half, lon - half}};
    for (const auto& c : corners) {
        // AddPoint takes longitude first, in radians; PrepareZone and ComputeBounds come after all
        // corners are added.
        p->AddPoint(static_cast<float>(c[1] * kRadiansPerDegree), static_cast<float>(c[0] * kRadiansPerDegree), 0, 0);
    }
    p->PrepareZone(0.0F);
    p->ComputeBounds();
    return p;
}

core::WaypointRecord FixAt(double lat, double lon, float altitude = 3000.0F) {
    core::WaypointRecord r(lat, lon, true);
    r.altitude = altitude;
    r.altitudeKnown = true;
    return r;
}

TEST(AlarmPass, HitAcknowledgeAndLapseAfterHoldOutside) {
    mapdata::ElementList zones;
    zones.push_back(Circle(47.0, 8.0, 5.0F));
    mapdata::CMapElement& zone = *zones[0];
    const Clock::time_point t0{};
    AlarmVerdict v = RunAlarmPass(zones, FixAt(47.0, 8.0), {}, mapdata::kNoTerrain, t0);
    EXPECT_TRUE(v.active);
    EXPECT_EQ(v.zone, &zone);
    EXPECT_NE(zone.flags & ef::kInside, 0U);

    // Acknowledged and still inside: the verdict names the zone but is not active.
    zone.flags |= ef::kAcknowledged;
    v = RunAlarmPass(zones, FixAt(47.0, 8.0), {}, mapdata::kNoTerrain, t0 + 10s);
    EXPECT_FALSE(v.active);
    EXPECT_EQ(v.zone, &zone);
    EXPECT_NE(zone.flags & ef::kInside, 0U);

    // Outside: the acknowledgement holds 180 s after the last hit.
    v = RunAlarmPass(zones, FixAt(48.0, 8.0), {}, mapdata::kNoTerrain, t0 + 100s);
    EXPECT_EQ(v.zone, nullptr);
    EXPECT_EQ(zone.flags & ef::kInside, 0U);
    EXPECT_NE(zone.flags & ef::kAcknowledged, 0U);
    // The last hit was at t0+10s. At 190 s that is 180 s, so the acknowledgement still holds; at
    // 191 s it is 181 s and the flag is cleared.
    RunAlarmPass(zones, FixAt(48.0, 8.0), {}, mapdata::kNoTerrain, t0 + 190s);
    EXPECT_NE(zone.flags & ef::kAcknowledged, 0U);
    RunAlarmPass(zones, FixAt(48.0, 8.0), {}, mapdata::kNoTerrain, t0 + 191s);
    EXPECT_EQ(zone.flags & ef::kAcknowledged, 0U);
}

TEST(AlarmPass, SecondZoneInsideAnAcknowledgedOneRaisesTheAlarm) {
    mapdata::ElementList zones;
    // The 50 km circle contains the small square at 47.1°. At 47.0° only the acknowledged circle
    // is hit. At 47.1° the unacknowledged square raises the alarm and is the zone named.
    zones.push_back(Circle(47.0, 8.0, 50.0F));
    zones.push_back(Square(47.1, 8.0, 0.05));
    zones[0]->flags |= ef::kAcknowledged;
    AlarmVerdict v = RunAlarmPass(zones, FixAt(47.0, 8.0), {}, mapdata::kNoTerrain, {});
    EXPECT_FALSE(v.active);
    EXPECT_EQ(v.zone, zones[0].get());
    v = RunAlarmPass(zones, FixAt(47.1, 8.0), {}, mapdata::kNoTerrain, {});
    EXPECT_TRUE(v.active);
    EXPECT_EQ(v.zone, zones[1].get());
    EXPECT_NE(zones[0]->flags & ef::kInside, 0U);
    EXPECT_NE(zones[1]->flags & ef::kInside, 0U);
}

TEST(AlarmPass, GuardsTerrainAndUntestedZones) {
    mapdata::ElementList zones;
    zones.push_back(Circle(47.0, 8.0, 5.0F));
    struct Case {
        float altitude;
        AlarmZoneSettings guards;
        float terrain;
        bool hit;
    };
    // The band is 1000 to 5000 ft. 5100 ft is outside, but a 200 ft guard above reaches it (5100 -
    // 200 = 4900). 900 ft is outside, but 900 + 200 reaches 1000. Terrain alone does not change a
    // band without ground limits.
    const Case cases[] = {
        {5100.0F, {}, mapdata::kNoTerrain, false},
        {5100.0F, {.altGuardAbove = 200.0F}, mapdata::kNoTerrain, true},
        {900.0F, {}, mapdata::kNoTerrain, false},
        {900.0F, {.altGuardBelow = 200.0F}, mapdata::kNoTerrain, true},
        {900.0F, {}, 500.0F, false},  // no ground limits: the band still counts
    };
    for (const Case& c : cases) {
        const AlarmVerdict v =
            RunAlarmPass(zones, FixAt(47.0, 8.0, c.altitude), c.guards, c.terrain, {});
        EXPECT_EQ(v.zone != nullptr, c.hit) << c.altitude;
    }
    // A zone marked not tested is never hit.
    zones[0]->flags |= ef::kNotTested;
    EXPECT_EQ(RunAlarmPass(zones, FixAt(47.0, 8.0), {}, mapdata::kNoTerrain, {}).zone, nullptr);
}

TEST(AlarmPass, GroundLimitsNeedTheTerrainElseTheBandCounts) {
    // Floor 1000 ft above ground, or 1000 ft on the band without terrain.
    mapdata::ElementList zones;
    zones.push_back(Circle(47.0, 8.0, 5.0F));
    zones[0]->limitB = 1000.0F;
    struct Case {
        float altitude;
        float terrain;
        float guardBelow;
        bool hit;
    };
    // With terrain 1000 ft, the floor is 2000 ft: 1800 misses, 1800 + 300 hits, and 2100 hits.
    // With no terrain, the band 1000 to 5000 ft is used instead.
    const Case cases[] = {
        {1800.0F, 1000.0F, 0.0F, false},             // 800 ft above the ground
        {1800.0F, 1000.0F, 300.0F, true},            // within the guard below
        {2100.0F, 1000.0F, 0.0F, true},              // 1100 ft above the ground
        {1800.0F, mapdata::kNoTerrain, 0.0F, true},  // no terrain: 1000 to 5000 ft
        {900.0F, mapdata::kNoTerrain, 0.0F, false},
    };
    for (const Case& c : cases) {
        const AlarmVerdict v = RunAlarmPass(zones, FixAt(47.0, 8.0, c.altitude),
                                            {.altGuardBelow = c.guardBelow}, c.terrain, {});
        EXPECT_EQ(v.zone != nullptr, c.hit) << c.altitude << " over " << c.terrain;
    }
}

TEST(ZoneAltitude, PressureAltitudeOnlyFromASourceThatHasIt) {
    struct Case {
        bool usePressure;
        bool known;
        std::uint32_t source;
        float expected;
    };
    // Pressure altitude 4000 is taken when the setting asks and source 2 gives it, or when the GPS
    // altitude is unknown. Source 0 keeps the GPS 3000 ft even with the setting on.
    const Case cases[] = {
        {true, true, 2, 4000.0F}, {false, true, 2, 3000.0F},
        {false, false, 2, 4000.0F}, {true, true, 0, 3000.0F},
    };
    for (const Case& c : cases) {
        core::WaypointRecord fix = FixAt(47.0, 8.0, 3000.0F);
        fix.altitudeKnown = c.known;
        ChooseZoneAltitude(fix, c.usePressure, c.source, 4000.0F);
        EXPECT_EQ(fix.altitude, c.expected);
    }
}

TEST(EnlargedZones, OnChangedAndOff) {
    mapdata::ElementList zones;
    zones.push_back(Circle(47.0, 8.0, 5.0F));
    zones.push_back(Square(47.5, 8.0, 0.05));
    zones.push_back(Circle(46.0, 8.0, 5.0F));
    zones[2]->flags |= ef::kNotTested;  // switched off for good
    const double sourceTop = zones[1]->bounds.north;
    // The counter hands out one serial per tested source and ends one past the last: 1, 2 and 3
    // leave 4.
    std::int32_t counter = 1;

    BuildEnlargedZones(zones, 1.0F, counter);
    ASSERT_EQ(zones.size(), 6U);
    EXPECT_EQ(counter, 4);
    // Each source is followed by its copy, sharing a serial. The source is switched off and the
    // copy is tested in its place.
    for (std::size_t i = 0; i < 6; i += 2) {
        EXPECT_NE(zones[i]->flags & ef::kNotTested, 0U);
        EXPECT_NE(zones[i + 1]->flags & ef::kEnlargedCopy, 0U);
        EXPECT_EQ(zones[i]->zoneSerial, zones[i + 1]->zoneSerial);
    }
    EXPECT_EQ(zones[1]->flags & ef::kNotTested, 0U);
    EXPECT_NE(zones[5]->flags & ef::kNotTested, 0U);  // the copy stays off
    const auto& circleCopy = static_cast<const mapdata::CMapCircleElement&>(*zones[1]);
    // A 1 NM guard adds 1.852 km to the radius.
    EXPECT_NEAR(circleCopy.radiusKm, 5.0F + 1.852F, 1e-4F);
    // 1.852 km over an earth radius of 6371 km is about 0.0167 degrees of latitude.
    const double margin = 1.852 / 6371.0 * 180.0 / 3.14159265358979;  // degrees
    EXPECT_NEAR(zones[3]->bounds.north - sourceTop, margin, margin * 0.01);

    // A changed guard remakes the copies; no new serials.
    BuildEnlargedZones(zones, 2.0F, counter);
    ASSERT_EQ(zones.size(), 6U);
    EXPECT_EQ(counter, 4);
    EXPECT_NEAR(static_cast<const mapdata::CMapCircleElement&>(*zones[1]).radiusKm, 5.0F + 3.704F, 1e-4F);
    EXPECT_NEAR(zones[3]->bounds.north - sourceTop, 2.0 * margin, margin * 0.02);

    // A zero guard removes the copies and turns the sources back on, except the one switched off
    // for good. Serials return to 0 and bounds to their original values.
    BuildEnlargedZones(zones, 0.0F, counter);
    ASSERT_EQ(zones.size(), 3U);
    EXPECT_EQ(zones[0]->flags & ef::kNotTested, 0U);
    EXPECT_EQ(zones[1]->flags & ef::kNotTested, 0U);
    EXPECT_NE(zones[2]->flags & ef::kNotTested, 0U);
    for (const auto& z : zones) EXPECT_EQ(z->zoneSerial, 0);
    EXPECT_DOUBLE_EQ(zones[1]->bounds.north, sourceTop);
}

TEST(ZoneAltitude, TheLiveFixTakesTheSettingThePublishedPressureAltitudeAndTheTerrain) {
    struct Case {
        int setting;
        bool known;
        bool pressureKnown;
        float expected;
    };
    // Setting 1 with a known pressure altitude gives 4000. An unknown GPS altitude falls back to
    // pressure. Setting 1 with no pressure altitude keeps 3000.
    const Case cases[] = {
        {0, true, true, 3000.0F},
        {1, true, true, 4000.0F},
        {0, false, true, 4000.0F},
        {1, true, false, 3000.0F},
    };
    gps::NavBoard board;
    for (const Case& c : cases) {
        const core::WaypointRecord at = FixAt(47.0, 8.0, 3000.0F);
        board.Change([&](gps::NavSnapshot& nav) {
            nav.latRad = at.latitude;
            nav.lonRad = at.longitude;
            nav.gpsAltitude = at.altitude;
            nav.gpsAltitudeValid = c.known ? 1 : 0;
            nav.pressureKnown = c.pressureKnown;
            nav.pressureAltitude = 4000.0F;
        });
        const AlarmFixInput input =
            ReadLiveAlarmFix({.pressureAltForZones = c.setting}, *board.Current(), 1200.0F);
        EXPECT_EQ(input.fix.altitude, c.expected) << c.setting << c.known << c.pressureKnown;
        EXPECT_EQ(input.fix.altitudeKnown, c.known || c.pressureKnown);
        EXPECT_EQ(input.terrain, 1200.0F);
    }
}

// haveFix is captured by reference and must outlive the sources; the 1 ms period lets a test see
// many passes quickly.
AlarmSources FastSources(std::atomic<bool>& haveFix, core::WaypointRecord fix) {
    AlarmSources s;
    s.haveFix = [&haveFix] { return haveFix.load(); };
    s.settings = [] { return AlarmZoneSettings{}; };
    s.readFix = [fix](const AlarmZoneSettings&) { return AlarmFixInput{fix, mapdata::kNoTerrain}; };
    s.period = 1ms;
    return s;
}

TEST(AlarmThread, ExitCodesAndVerdict) {
    std::atomic<bool> haveFix{false};
    mapdata::ElementList empty;
    {
        // With no zones the thread stops with code 3.
        AlarmZoneThread t(empty, FastSources(haveFix, FixAt(47.0, 8.0)));
        t.Start();
        t.Stop();
        EXPECT_EQ(t.ExitCode(), 3);
    }
    mapdata::ElementList zones;
    zones.push_back(Circle(47.0, 8.0, 5.0F));
    AlarmZoneThread t(zones, FastSources(haveFix, FixAt(47.0, 8.0)));
    t.Start();
    // Zones but no fix for several periods: exit code 4.
    std::this_thread::sleep_for(5ms);
    t.Stop();
    EXPECT_EQ(t.ExitCode(), 4);
    EXPECT_TRUE(t.Finished());

    haveFix = true;
    // The same thread object is started again, now with a fix inside the zone; it publishes the
    // zone and exits with code 5.
    t.Start();
    test_support::WaitUntil([&t] { return t.alarmActive.load() != 0; });
    EXPECT_EQ(t.alarmActive.load(), 1);
    EXPECT_EQ(t.alarmedZone.load(), zones[0].get());
    t.Stop();
    EXPECT_EQ(t.ExitCode(), 5);
}

// Settings that change between every two reads: the fix and the zone test
// of one pass must see the same ones. A pass that read them twice would
// test 5100 ft with the guard below only, or 900 ft with the guard above.
TEST(AlarmThread, EachPassReadsTheSettingsOnceForTheFixAndTheTest) {
    mapdata::ElementList zones;
    zones.push_back(Circle(47.0, 8.0, 5.0F));
    std::atomic<bool> haveFix{true};
    AlarmSources s = FastSources(haveFix, FixAt(47.0, 8.0));
    std::atomic<int> reads{0};
    s.settings = [&reads] {
        const bool high = reads++ % 2 == 0;
        AlarmZoneSettings settings;
        settings.pressureAltForZones = high ? 1 : 0;
        (high ? settings.altGuardAbove : settings.altGuardBelow) = 200.0F;
        return settings;
    };
    s.readFix = [](const AlarmZoneSettings& settings) {
        return AlarmFixInput{FixAt(47.0, 8.0, settings.pressureAltForZones != 0 ? 5100.0F : 900.0F),
                             mapdata::kNoTerrain};
    };
    std::atomic<int> passes{0};
    std::atomic<int> misses{0};
    s.afterPass = [&](const AlarmVerdict& verdict) {
        if (verdict.zone == nullptr) ++misses;
        ++passes;
    };
    AlarmZoneThread t(zones, std::move(s));
    t.Start();
    test_support::WaitUntil([&passes] { return passes.load() >= 6; });
    t.Stop();
    EXPECT_GE(passes.load(), 6);
    EXPECT_EQ(misses.load(), 0);
    // Equal counts show that each pass read the settings exactly once.
    EXPECT_EQ(reads.load(), passes.load());
}

}  // namespace
}  // namespace map
