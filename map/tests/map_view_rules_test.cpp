/*
 * Tests the map view's smaller rules: naming and noting dropped waypoints, where the default map
 * is looked for and how an earlier one is set aside, how often fixes go to the OLC feed, lift
 * colours, zone alarm text, alarm hold flags, the glide mode button and init coordinate text. The
 * file tests work in a scratch folder and create real pipes, symlinks and folders, so they rely on
 * a POSIX file system.
 */
#include "map/map_view_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "mapdata/map_circle_element.h"
#include "platform/regular_file.h"
#include "testing/comma_locale.h"
#include "testing/scratch_folder.h"

namespace map {
namespace {

TEST(DroppedWaypoint, NameAndNote) {
    // The number shown is minus the code, less 10: -11 gives 1 and -137 gives 127.
    EXPECT_EQ(DroppedWaypointName(-11), L"Waypoint    1");
    EXPECT_EQ(DroppedWaypointName(-137), L"Waypoint    127");
    const UtcStamp utc{2026, 7, 4, 9, 5, 3};
    // The date and time fields are not zero-padded, two spaces separate the date from the time,
    // the ground-level flag appends "  GL", and the note ends in CRLF.
    EXPECT_EQ(DroppedWaypointNote(utc, false), L"2026/7/4  9:5:3\r\n");
    EXPECT_EQ(DroppedWaypointNote(utc, true), L"2026/7/4  9:5:3  GL\r\n");
}

TEST(DroppedWaypoint, TheWaypointOfAPointWithGroundLevelOnlyOverKnownTerrain) {
    const UtcStamp utc{2026, 7, 4, 9, 5, 3};
    core::WaypointRecord point(47.5, -7.25, true);
    // The point has no known altitude, so the GL mark is left off even though it was asked for.
    const core::WaypointRecord plain = DroppedWaypoint(point, -12, utc, true);
    EXPECT_TRUE(plain.IsSamePosition(point));
    EXPECT_EQ(plain.name.View(), L"Waypoint    2");
    EXPECT_FALSE(plain.altitudeKnown);
    EXPECT_EQ(plain.attachments.comment, L"2026/7/4  9:5:3\r\n") << "no altitude: no GL";

    point.altitude = 1500.0F;
    point.altitudeKnown = true;
    EXPECT_EQ(DroppedWaypoint(point, -11, utc, false).attachments.comment, L"2026/7/4  9:5:3\r\n");
    const core::WaypointRecord ground = DroppedWaypoint(point, -11, utc, true);
    EXPECT_EQ(ground.attachments.comment, L"2026/7/4  9:5:3  GL\r\n");
    EXPECT_EQ(ground.altitude, 1500.0F);
}

TEST(DefaultMap, ThreePlacesAndTheEarlierMapIsKeptUnderAFreeName) {
    const test_support::ScratchFolder dir("defmap");
    const auto places = DefaultMapPlaces(dir / "docs", dir / "cwd");
    ASSERT_EQ(places.size(), 3U);
    EXPECT_EQ(places[0], dir / "docs" / "KOR_VAN WinCE" / "!!!def##.map");
    EXPECT_EQ(places[1], dir / "docs" / "!!!def##.map");
    EXPECT_EQ(places[2], dir / "cwd" / "!!!def##.map");

    const auto map = dir / "!!!def##.map";
    const auto holds = ProbeDefaultMap;
    EXPECT_FALSE(KeepEarlierDefaultMap(map, holds).keptAs);  // none yet
    dir.Write("!!!def##.map", "header\r\n  \r\n");
    // A file holding only a header and blank lines counts as empty: it stays in place to be
    // overwritten, and nothing is kept aside.
    KeepResult kept = KeepEarlierDefaultMap(map, holds);  // empty: replaced later
    EXPECT_TRUE(kept.ok);
    EXPECT_FALSE(kept.keptAs);
    EXPECT_TRUE(std::filesystem::exists(map));

    dir.Write("!!!def##.map", "header\n-11 waypoint");
    dir.Write("!!!def##-1.map", "an older flight");
    // A file with content is renamed to the first free numbered name. -1 is taken, so the earlier
    // map becomes -2, and the file already at -1 is left untouched.
    kept = KeepEarlierDefaultMap(map, holds);
    ASSERT_TRUE(kept.ok && kept.keptAs);
    EXPECT_EQ(*kept.keptAs, dir / "!!!def##-2.map");
    EXPECT_FALSE(std::filesystem::exists(map));
    std::ifstream older(dir / "!!!def##-1.map");
    std::string text;
    std::getline(older, text);
    EXPECT_EQ(text, "an older flight");
}

TEST(DefaultMap, AFileThatCannotBeReadUnderItsNameIsLeftAsItIsWithTheReason) {
    const test_support::ScratchFolder dir("defmap_refused");
    const auto map = dir / "!!!def##.map";
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
        int error;
    };
    const Case cases[] = {
        {"pipe without a writer",
         [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         platform::kNotRegularFile},
        {"endless device",
         [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
         platform::kNotRegularFile},
        {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
         EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(map);
        const KeepResult kept = KeepEarlierDefaultMap(map, ProbeDefaultMap);
        EXPECT_FALSE(kept.ok);
        EXPECT_EQ(kept.error, c.error);
        EXPECT_FALSE(kept.keptAs);
        // symlink_status checks that the link itself is still there, without following it to
        // /dev/zero.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(map)));
        std::filesystem::remove(map);
    }
}

TEST(OlcFeed, EveryFixWhileCirclingOtherwiseEveryFiveMinutesAfterAFirst) {
    OlcFeed feed;
    // Before the first hand-over, a non-circling fix is not passed on. While circling, every fix
    // is passed on.
    EXPECT_FALSE(feed.HandOver(false, 1000000));  // no hand-over yet
    EXPECT_TRUE(feed.HandOver(true, 1000));
    EXPECT_TRUE(feed.HandOver(true, 2000));
    // The last hand-over was at 2000, so a straight fix is passed on only once more than 300000 ms
    // have gone by: not at 302000, but at 302001. The clock then restarts from 302001.
    EXPECT_FALSE(feed.HandOver(false, 302000));
    EXPECT_TRUE(feed.HandOver(false, 302001));
    EXPECT_FALSE(feed.HandOver(false, 302002));
    OlcFeed wrapped;  // the tick count wraps after 49 days
    EXPECT_TRUE(wrapped.HandOver(true, 0xFFFFFF00U));
    // The interval is computed in unsigned arithmetic, so across the wrap it is 300000 + 0x100,
    // which is more than 300000.
    EXPECT_TRUE(wrapped.HandOver(false, 300000U));
}

TEST(LiftColour, ClampedAndOddWhenClimbImproves) {
    // Zero lift maps to 20, and results are clamped to the range 0 to 41. Comparing the two other
    // arguments, a third value above the second gives an odd index, as in 25 and 41.
    EXPECT_EQ(LiftColourIndex(0.0F, 0.0F, 0.0F), 20);
    EXPECT_EQ(LiftColourIndex(2.4F, 1.0F, 2.0F), 25);
    EXPECT_EQ(LiftColourIndex(2.5F, 2.0F, 1.0F), 26);
    EXPECT_EQ(LiftColourIndex(-30.0F, 0.0F, 0.0F), 0);
    EXPECT_EQ(LiftColourIndex(30.0F, 0.0F, 1.0F), 41);
}

TEST(ZoneAlarmText, TheBandInThePilotsUnitThenTheNote) {
    mapdata::CMapCircleElement zone;
    zone.lowerAltitude = 0.0F;
    zone.upperAltitude = 3281.0F;
    zone.note = L"TMA Example";
    // 3281 ft shows as 1000 in metres. The band comes first, then CRLF, then the zone's note.
    EXPECT_EQ(ZoneAlarmText(zone, false), L"Alt: 0-3281ft\r\nTMA Example");
    EXPECT_EQ(ZoneAlarmText(zone, true), L"Alt: 0-1000m\r\nTMA Example");
}

TEST(AlarmHold, FlagsBySetting) {
    // In the flags' names, the first argument selects whether the zone is switched off or only
    // acknowledged. With both arguments true, the zone and the linked flags also get kZoneHidden,
    // and a redraw is asked for.
    EXPECT_EQ(AlarmHoldFlags(false, true).zone, kZoneAcknowledged);
    EXPECT_EQ(AlarmHoldFlags(true, false).zone, kZoneOff);
    const HoldFlags hidden = AlarmHoldFlags(true, true);
    EXPECT_EQ(hidden.zone, kZoneOff | kZoneHidden);
    EXPECT_EQ(hidden.linked, kZoneHidden);
    EXPECT_TRUE(hidden.redraw);
}

TEST(GlideModeButton, ReplayHoldWhileReplayingOtherwiseToggleOnRelease) {
    // While a replay runs, the press state is passed through as the replay hold. For the other
    // icons, only the release toggles the polar.
    EXPECT_EQ(GlideModeButton(kGlideReplayRunning, true).replayHold, true);
    EXPECT_EQ(GlideModeButton(kGlideReplayRunning, false).replayHold, false);
    EXPECT_FALSE(GlideModeButton(kGlideReplayRunning, false).postPolarToggle);
    for (int icon : {kGlidePolar, kGlideNoPolar, kGlideConstantSpeed}) {
        EXPECT_FALSE(GlideModeButton(icon, true).postPolarToggle);
        EXPECT_TRUE(GlideModeButton(icon, false).postPolarToggle);
        EXPECT_FALSE(GlideModeButton(icon, false).replayHold);
    }
}

TEST(InitCoordinate, SixDecimalsInTheCLocale) {
    // Values are rounded to six decimals with a dot. The dot must stay even under a comma locale,
    // which is checked only when that locale could be set.
    EXPECT_EQ(InitCoordinateText(47.1234567), "47.123457");
    EXPECT_EQ(InitCoordinateText(-8.5), "-8.500000");
    const test_support::CommaLocale comma;
    if (comma.Active()) {
        EXPECT_EQ(InitCoordinateText(47.5), "47.500000");
    }
}

}  // namespace
}  // namespace map
