// The per-fix pass: first fixes, the low-altitude warning, map rotation,
// the destination's arrival and leaving, and the position lines.
#include "fix/position_texts.h"

#include <gtest/gtest.h>

#include <utility>

#include <algorithm>
#include <any>
#include <bit>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "fix/tests/nav_texts_support.h"
#include "nav/team_code.h"
#include "nav/tests/task_test_support.h"
#include "resources/ids/main_frame.h"
#include "services/track_cache.h"

namespace fix::testing {
namespace {

// An elevation model that answers one height everywhere.
class FlatModel final : public core::ElevationModel {
  public:
    explicit FlatModel(float feet) : feet_(feet) {}
    // Both coordinates are ignored, so every fix sees the same terrain: with 1000 ft, a fix at
    // 1500 ft is 500 ft above it.
    std::optional<float> GetElevationAt(double, double) const override { return feet_; }
    double SampleStepKm() const override { return 0.3; }

  private:
    float feet_;
};

// Counts every post the recorder still holds whose window, message and wParam all match, whichever
// pass made it.
int CountPosts(platform::RecordingUiPostBackend& posts, platform::WindowId window,
               unsigned message, std::uintptr_t wParam) {
    const auto records = posts.Records();
    return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const auto& r) {
        return r.window == window && r.message == message && r.wParam == wParam;
    }));
}

class PositionTextsTest : public ::testing::Test {
  protected:
    NavTextsScope scope_;
};

TEST_F(PositionTextsTest, TheFirstTwoFixesWriteNothingAndTheThirdTakesTheDestination) {
    // The first two passes return 0, leave every display text at its default and post nothing;
    // only the third pass writes.
    EXPECT_EQ(PublishAndRun({}), 0U);
    EXPECT_EQ(PublishAndRun({}), 0U);
    for (const texts::DisplayText* text : std::as_const(Texts()).All())
        EXPECT_EQ(text->Get(), text->DefaultText()) << std::wstring(text->Name());
    EXPECT_TRUE(scope_.Posts().Records().empty());

    const std::uint32_t result = PublishAndRun({});
    EXPECT_EQ(result & 0x7U, 0x7U);
    EXPECT_EQ(result & 0xFF00U, 0U);
    EXPECT_EQ(Destination().valid.load(), 1);
    EXPECT_EQ(nav::CopyDestination(Destination()).name.View(), L" ???");
    // These texts show what a default PublishedFix carries, 47 N 8 E at 50 kts, so later tests
    // change only the fields they need.
    EXPECT_EQ(Texts().LatitudeText.Get(), L" 47:00'00\" N");
    EXPECT_EQ(Texts().LongitudeText.Get(), L"  8:00'00\" E");
    EXPECT_EQ(Texts().GroundSpeedText.Get(), L" 50.0kts");
    EXPECT_EQ(Texts().TrackText.Get(), L"   0m ");
    // The pass's first post is the map's fix commit, and it is sent rather than posted.
    const auto first = scope_.Posts().Records().front();
    EXPECT_EQ(first.message, platform::WM_USER_MAPFIXCOMMIT);
    EXPECT_TRUE(first.sent);
}

// The own team code follows the pass's copy of the team settings: none while
// team flying is off, the position's code relative to the centre when on.
TEST_F(PositionTextsTest, TheOwnTeamCodeIsWrittenOnlyWithTeamFlyingOn) {
    FixPassSettings settings;
    settings.team.encodeInfo = 1;  // base 36
    // Team longitudes are radians with west positive, so -8 degrees is the default fix's 8 E, and
    // the first three fixes sit at the centre.
    settings.team.centerLat = 47.0 * test_support::kRadiansPerDegree;
    settings.team.centerLon = -8.0 * test_support::kRadiansPerDegree;
    for (int i = 0; i < 3; ++i)
        PublishAndRun({}, false, settings);  // at the centre, team flying off
    EXPECT_EQ(Texts().OwnTeamCodeText.Get(), L"----");
    settings.team.enable = 1;
    PublishedFix north;
    north.latitude = 47.1;
    PublishAndRun(north, false, settings);
    // The expected code comes from the same TeamCoder, given longitude then latitude, so the test
    // checks that the pass encodes the fix under the enabled settings.
    const std::wstring code =
        nav::TeamCoder(settings.team)
            .Encode(-8.0 * test_support::kRadiansPerDegree, 47.1 * test_support::kRadiansPerDegree);
    EXPECT_NE(code, L"----");
    EXPECT_EQ(Texts().OwnTeamCodeText.Get(), code);
}

TEST_F(PositionTextsTest, SourceBitsAreMovedIntoTheResult) {
    for (int i = 0; i < 3; ++i)
        PublishAndRun({});
    // Calls the pass directly with a value mask and source bits instead of publishing a fix, after
    // the first three fixes.
    const std::uint32_t result = UpdatePositionTexts(
        Texts(), {gps::value_bit::kCourseAndSpeed, 0x800 | 0x100 | 0x8000 | 0x10000},
        Board().Current(), false, {}, Tasks(), PassRouteMemory(), Glide(), Olc(), Pass());
    // 0x8142 is 0x8000 + 0x100 + 0x40 + 0x2; the same four bits must also be set in the pass's
    // mask.
    EXPECT_EQ(result, 0x2U | 0x40U | 0x100U | 0x8000U);
    EXPECT_EQ(Pass().positionTextsMask.load() & 0x8142U, 0x8142U);
}

TEST_F(PositionTextsTest, LowOverTheTerrainWarnsAtTheFifthFifteenthAndThirtyFifthFix) {
    Terrain().Set(std::make_shared<FlatModel>(1000.0F));
    PublishedFix high{};
    high.altitude = 2500.0F;
    PublishedFix low = high;
    low.altitude = 1500.0F;  // 500 ft above the terrain
    // Three fixes 1500 ft above the terrain arm the warning, and the clearance text shows those
    // 1500 ft as 1.5.
    for (int i = 0; i < 3; ++i)
        PublishAndRun(high);  // arms the warning
    EXPECT_EQ(Texts().GroundClearanceText.Get(), L"G:1.5kF");
    FixPassSettings settings;
    settings.sounds.gw = L"gw.wav";
    std::vector<int> warnedAt;
    std::vector<std::wstring> played;
    for (int i = 1; i <= 40; ++i) {
        scope_.Posts().Clear();
        PublishAndRun(low, false, settings);
        if (CountPosts(scope_.Posts(), platform::kMainFrameWindow, platform::WM_APP_PLAYSOUND, 0) > 0)
            warnedAt.push_back(i);
        const auto records = scope_.Posts().Records();
        const auto payloads = scope_.Posts().Payloads();
        for (std::size_t k = 0; k < records.size(); ++k) {
            if (records[k].message == platform::WM_APP_PLAYSOUND)
                played.push_back(std::any_cast<std::wstring>(payloads[k]));
        }
    }
    // Of forty fixes 500 ft above the terrain, only the fifth, fifteenth and thirty-fifth warn,
    // each playing the sound named in the pass settings.
    EXPECT_EQ(warnedAt, (std::vector<int>{5, 15, 35}));
    EXPECT_EQ(played, (std::vector<std::wstring>(3, L"gw.wav")));  // the pass's warning sound
    EXPECT_EQ(Texts().GroundClearanceText.Get(), L"G:0.5kF");
    EXPECT_FLOAT_EQ(Pass().heightAboveTerrain.load(), 500.0F);

    // Without an elevation model there is no clearance to compute, and the text falls back to its
    // unknown form.
    Terrain().Set(nullptr);
    PublishAndRun(low);
    EXPECT_EQ(Texts().GroundClearanceText.Get(), L"G: ?? ");
}

TEST_F(PositionTextsTest, NeverArmedTheWarningStaysQuiet) {
    Terrain().Set(std::make_shared<FlatModel>(1000.0F));
    PublishedFix low{};
    low.altitude = 1200.0F;
    for (int i = 0; i < 50; ++i)
        PublishAndRun(low);
    EXPECT_EQ(CountPosts(scope_.Posts(), platform::kMainFrameWindow, platform::WM_APP_PLAYSOUND, 0), 0);
}

TEST_F(PositionTextsTest, TheMapTurnsOnlyForMoreThanTheMinimumAngle) {
    // A rotation is a post to the map view with wParam 1; wParam 0 is the plain new fix seen in
    // the replay test.
    const auto rotations = [this] {
        return CountPosts(scope_.Posts(), platform::kMapViewWindow, platform::WM_USER_MAPNEWFIX, 1);
    };
    PublishedFix fix{};
    fix.track = 10.0;
    for (int i = 0; i < 3; ++i)
        PublishAndRun(fix);
    EXPECT_EQ(rotations(), 1);  // the first heading
    // From 10 to 40 is exactly 30 degrees, which does not turn the map: the change must exceed 30.
    fix.track = 40.0;           // 30.0 degrees
    PublishAndRun(fix);
    EXPECT_EQ(rotations(), 1);
    // 40.1 is measured from 10, the last heading the map turned to, not from the untold 40, so
    // 30.1 degrees turns it.
    fix.track = 40.1;  // 30.1 degrees
    PublishAndRun(fix);
    EXPECT_EQ(rotations(), 2);
    // From 40.1 to 359.6 the short way is 40.1 + 0.4 = 40.5 degrees, not 319.5, so the difference
    // wraps round north.
    fix.track = 359.6;  // 40.5 degrees the short way round
    PublishAndRun(fix);
    EXPECT_EQ(rotations(), 3);
    // The map is told the track to turn to, in whole degrees.
    const auto records = scope_.Posts().Records();
    const auto last = std::find_if(records.rbegin(), records.rend(), [](const auto& r) {
        return r.window == platform::kMapViewWindow && r.message == platform::WM_USER_MAPNEWFIX &&
               r.wParam == 1;
    });
    ASSERT_NE(last, records.rend());
    // 359.6 rounds to 360, which is told as 0.
    EXPECT_EQ(last->lParam, 0);
    // A fix not marked straight never turns the map, even after a 180 degree change.
    fix.straight = false;
    fix.track = 180.0;
    PublishAndRun(fix);
    EXPECT_EQ(rotations(), 3);
}

TEST_F(PositionTextsTest, ReplayingSendsTheNewFixToTheMap) {
    for (int i = 0; i < 3; ++i)
        PublishAndRun({});
    scope_.Posts().Clear();
    PublishAndRun({}, /*replaying=*/true);
    const auto records = scope_.Posts().Records();
    const auto map = std::find_if(records.begin(), records.end(), [](const auto& r) {
        return r.window == platform::kMapViewWindow && r.message == platform::WM_USER_MAPNEWFIX &&
               r.wParam == 0;
    });
    ASSERT_NE(map, records.end());
    EXPECT_TRUE(map->sent);
}

TEST_F(PositionTextsTest, ArrivingAndLeavingPlaySoundsAndMoveOnToTheNextWaypoint) {
    FixPassSettings settings;
    settings.sounds.at = L"at.wav";
    settings.sounds.to = L"to.wav";
    const core::WaypointRecord first = nav::testing::At(47.05, 8.0, L"First");
    const core::WaypointRecord second = nav::testing::At(47.2, 8.0, L"Second");
    // The later call's waypoint, First, is the one flown to; Second lies 0.15 degrees further
    // north.
    nav::GoToWaypoint(Destination(), second);
    nav::GoToWaypoint(Destination(), first);
    // Marks the destination as set, so the early passes keep First instead of taking a destination
    // of their own.
    Destination().valid = 1;
    PublishedFix fix{};
    fix.latitude = 47.0;
    // 0.05 degrees south of First, about 5.6 km at 111.2 km per degree, so the glider is flying to
    // it.
    for (int i = 0; i < 3; ++i)
        PublishAndRun(fix, false, settings);
    EXPECT_TRUE(scope_.Links().sounds.empty());
    EXPECT_EQ(Texts().DestinationPrefixText.Get().substr(0, 2), L"To");

    // Arriving plays the arrival sound once and turns the prefix to At, but does not yet ask for
    // the next waypoint.
    fix.latitude = 47.05;  // at the destination
    PublishAndRun(fix, false, settings);
    EXPECT_EQ(scope_.Links().sounds, (std::vector<std::wstring>{L"at.wav"}));
    EXPECT_EQ(Texts().DestinationPrefixText.Get().substr(0, 2), L"At");
    EXPECT_TRUE(DestinationReached(Destination()));
    EXPECT_EQ(CountPosts(scope_.Posts(), platform::kMainFrameWindow, platform::WM_COMMAND,
                         xrc::main_frame::kNextWaypoint),
              0);

    // Leaving plays the leaving sound and asks the main frame once for the next waypoint; posts
    // are not cleared here, so the counts are totals.
    fix.latitude = 47.1;  // 5.5 km on: left it
    PublishAndRun(fix, false, settings);
    EXPECT_EQ(scope_.Links().sounds, (std::vector<std::wstring>{L"at.wav", L"to.wav"}));
    EXPECT_EQ(Texts().DestinationPrefixText.Get().substr(0, 2), L"To");
    EXPECT_EQ(CountPosts(scope_.Posts(), platform::kMainFrameWindow, platform::WM_COMMAND,
                         xrc::main_frame::kNextWaypoint),
              1);
    PublishAndRun(fix, false, settings);
    EXPECT_EQ(CountPosts(scope_.Posts(), platform::kMainFrameWindow, platform::WM_COMMAND,
                         xrc::main_frame::kNextWaypoint),
              1);
}

// After a task's activation, until the pilot chooses a task or a destination
// on the map, a plain destination is flown to but never arrived at.
TEST_F(PositionTextsTest, WithTheArrivalTestOffNothingArrivesOrMovesOn) {
    FixPassSettings settings;
    settings.sounds.at = L"at.wav";
    settings.sounds.to = L"to.wav";
    nav::GoToWaypoint(Destination(), nav::testing::At(47.2, 8.0, L"Second"));
    nav::GoToWaypoint(Destination(), nav::testing::At(47.05, 8.0, L"First"));
    // With arrivalTestOn off, the path that arrived and left above gives no sound and no command,
    // and the prefix stays To.
    Destination().arrivalTestOn = false;
    PublishedFix fix{};
    for (const double latitude : {47.0, 47.0, 47.0, 47.05, 47.1, 47.1}) {
        fix.latitude = latitude;
        PublishAndRun(fix, false, settings);
        EXPECT_EQ(Texts().DestinationPrefixText.Get().substr(0, 2), L"To") << latitude;
    }
    EXPECT_TRUE(scope_.Links().sounds.empty());
    EXPECT_FALSE(DestinationReached(Destination()));
    EXPECT_EQ(CountPosts(scope_.Posts(), platform::kMainFrameWindow, platform::WM_COMMAND,
                         xrc::main_frame::kNextWaypoint),
              0);
    EXPECT_EQ(nav::CopyDestination(Destination()).name.View(), L"First");
}

TEST_F(PositionTextsTest, PositionLinesFollowTheChosenForm) {
    for (int i = 0; i < 3; ++i)
        PublishAndRun({});
    FixPassSettings pass;
    // With decimal minutes, -33.5 becomes 33 degrees 30.00 minutes S, and a lonEast of -70.25
    // becomes 70 degrees 15.00 minutes W.
    pass.position = {.decimalMinutes = 1};
    PublishedFix fix{};
    fix.latitude = -33.5;
    fix.lonEast = -70.25;
    PublishAndRun(fix, false, pass);
    EXPECT_EQ(Texts().LatitudeText.Get(), L" 33:30.00' S");
    EXPECT_EQ(Texts().LongitudeText.Get(), L" 70:15.00' W");
    pass.position = {.useUtm = 1, .decimalMinutes = 1};
    PublishAndRun(fix, false, pass);
    // In UTM the line starts with the zone, floor((-70.25 + 180) / 6) + 1 = 19, followed by S for
    // the southern latitude.
    EXPECT_EQ(Texts().LatitudeText.Get().substr(0, 3), L"19S");
}

}  // namespace
}  // namespace fix::testing

namespace fix::testing {
namespace {

// Each stored track point carries the colour index of the climb at its fix,
// the index the map's track is drawn by.
TEST_F(PositionTextsTest, TrackPointsCarryTheirClimbsColourIndex) {
    FixPassSettings settings;
    settings.trackCache.saveInterval = 1;
    core::SharedValue<core::TrackCacheSettings> cache;
    // The pass's track cache must be allocated before the fixes are run; it is freed at the end of
    // the test.
    ASSERT_EQ(Pass().track.TrackCacheAlloc(cache), 1);
    PublishAndRun({}, false, settings);  // the first two fixes store nothing
    PublishAndRun({}, false, settings);
    const struct {
        float average, climb;
    } fixes[] = {{0.0F, 0.0F}, {2.0F, 3.0F}, {-12.0F, -15.0F}, {4.4F, 1.0F}};
    for (const auto& f : fixes) {
        // The climb values are changed on the board's snapshot before each fix, so each stored
        // point is taken with that fix's climb.
        Board().Change([&](gps::NavSnapshot& nav) {
            nav.averageVario = f.average;
            nav.vario = f.climb;
        });
        PublishAndRun({}, false, settings);
    }
    std::vector<std::uint32_t> attributes;
    services::TrackCacheReader reader(Pass().track);
    services::TrackCacheRecord record;
    // A negative return means no record was read; 0 means the record just read was the last, so it
    // is kept and the loop stops.
    for (int more = reader.TrackCacheFirst(record, 1); more >= 0;
         more = reader.TrackCacheNext(record, 1)) {
        attributes.push_back(record.attribute);
        if (more == 0) break;
    }
    // Four points for the four fixes after the first two; the expectations are written as twice an
    // index, with one added for the second fix.
    EXPECT_EQ(attributes, (std::vector<std::uint32_t>{2 * 10, 2 * 12 + 1, 2 * 0, 2 * 14}));
    Pass().track.Free();
}

}  // namespace
}  // namespace fix::testing

namespace fix::testing {
namespace {

TEST_F(PositionTextsTest, FlyingStraightHandsThePageTheCourseInRadians) {
    for (int i = 0; i < 3; ++i) PublishAndRun({.track = 90.0});
    const auto records = scope_.Posts().Records();
    const auto last = std::find_if(records.rbegin(), records.rend(), [](const auto& r) {
        return r.window == platform::kPosViewWindow && r.message == platform::WM_USER_MAPNEWFIX;
    });
    ASSERT_NE(last, records.rend());
    EXPECT_EQ(last->wParam, 0U);
    // lParam holds the float's bits, so the low 32 bits are reinterpreted; 90 degrees becomes pi /
    // 2 radians.
    const float course = std::bit_cast<float>(static_cast<std::uint32_t>(last->lParam));
    EXPECT_NEAR(course, std::numbers::pi / 2, 1e-6);
}

}  // namespace
}  // namespace fix::testing
