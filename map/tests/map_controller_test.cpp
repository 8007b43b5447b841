// The map window's decisions without a display: the timer's duties as the
// window is asked to show them, the display modes and what other threads
// read of them, the first fix, the glide-mode button, the pointer and its
// taps.
#include "map/map_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/elevation_model.h"
#include "fix/fix_mailbox.h"
#include "map/map_sprite.h"
#include "mapdata/map_poly_element.h"
#include "mapdata/map_text_element.h"
#include "nav/current_position.h"
#include "nav/tests/task_test_support.h"
#include "testing/units.h"
#include "texts/display_texts.h"

namespace map {
namespace {

using test_support::kRadiansPerDegree;

// Keeps each played file name in order, so a test compares the whole sequence of sounds.
class SoundLog final : public SoundSink {
  public:
    void Play(const std::wstring& fileName) override { played.push_back(fileName); }
    std::vector<std::wstring> played;
};

// A controller with a loaded map of about 20 miles around 47 N, 8 W
// (positive west) in a 424 x 300 pane, a recorded sound sink and a clock
// the test moves.
class MapControllerTest : public ::testing::Test {
  protected:
    MapControllerTest() {
        // The clock returns the fixture's own time, so a test moves time by adding to now.
        controller.SetClock([this] { return now; });
        controller.SetSoundSink(&sound);
        controller.Sources().showPopup = [this](const std::wstring& text, int kind) {
            popups.emplace_back(text, kind);
        };
        core::WaypointRecord c1;
        core::WaypointRecord c2;
        // The bounds are set before the header is adopted and the scale fitted, so the scale is
        // fitted to this area in the 424 x 300 client.
        controller.MapFile().SetBoundsAround(fix.position, 0.002, 0.002, c1, c2, true);
        MapViewModel& model = controller.Model();
        model.client = {424, 300};
        model.AdoptMapHeader();
        model.mapLoaded = 1;
        model.FitMapScale();
        model.SetMapMargin(0.05F);
    }

    TimerTickResult Tick(TimerTickInput in = {}) {
        // Every tick is stamped with the fixture's time, whatever now the input held.
        in.now = now;
        return controller.TimerTick(in);
    }

    // The first committed fix after start-up; no map file is open.
    void FirstFix() {
        // Without StartupDone, FixCommitted answers kStarting, as the start-up test shows.
        controller.StartupDone();
        ASSERT_EQ(controller.FixCommitted(fix), FirstFixStep::kOpenDefaultMap);
    }

    core::SettingsValues coreSettings;
    texts::DisplayTexts texts;
    nav::TaskState tasks;
    core::ElevationModelSlot terrain;
    platform::SettingsStore store{""};
    nav::WaypointStore waypoints{store, coreSettings.soundFolder, terrain};
    glide::ThermalDrift drift;
    // The map document's file and view model, which the controller shows.
    mapdata::CMapFile viewFile;
    MapViewModel viewModel{viewFile, coreSettings.earth, &coreSettings.position};
    MapRedrawState redraw;
    // The status is shared; tests read it through Status() the way other threads read the modes.
    MapController controller{viewModel,    redraw, std::make_shared<MapViewStatus>(),
                             coreSettings, texts,  tasks,
                             waypoints,    drift,  {}};
    SoundLog sound;
    std::vector<std::pair<std::wstring, int>> popups;
    // Ticks are spaced by adding 400 to this value, one timer period.
    SteadyMs now = 1000000;
    // The fix lies at 47 N, 8 (positive west), with a heading of 90, not circling.
    MapFixView fix{core::WaypointRecord(47.0, 8.0, true), 90.0, false};

    // A named map point ("Town") where the fix lies.
    void AddTownAtTheFix(MapLists& lists) const {
        auto town = std::make_unique<mapdata::CMapTextElement>();
        town->text = L"Town";
        town->latitude = fix.position.latitude;
        town->longitude = fix.position.longitude;
        // The unit vector is set from the same longitude and latitude, so both forms place the
        // label at the fix.
        town->position = mapdata::ToUnitVector(town->longitude, town->latitude);
        lists.general.push_back(std::move(town));
    }
};

TEST_F(MapControllerTest,
       TheTimerPlaysTheSpeedDirectorWhileTheFixIsCurrentAndShowsBackWhenItIsOld) {
    bool mark = false;
    controller.Sources().speedDirector = [] {
        // An airspeed of 62 against a speed to fly of 70 is 8 below it, more than the tolerance of
        // 2, so the director plays the fly-faster sound.
        return SpeedDirectorInput{.enabled = true,
                                  .circling = false,
                                  .polarFitted = true,
                                  .tolerance = 2.0F,
                                  .airspeed = 62.0F,
                                  .speedToFly = 70.0F,
                                  .groundSpeedKnots = 40.0F};
    };
    controller.Sources().setNoFixMark = [&mark](bool set) { mark = set; };
    controller.Sources().noFixMarkSet = [&mark] { return mark; };
    TimerTickResult step;
    for (int tick = 0; tick < 13; ++tick)
        step = Tick();
    EXPECT_EQ(sound.played, (std::vector<std::wstring>{kFlyFasterSound, kFlyFasterSound}));
    EXPECT_FALSE(mark);
    EXPECT_FALSE(step.backButtonShown.has_value());
    EXPECT_TRUE(step.clearPortDataSeen);
    // 400 / 3600000 hours is 400 ms, one tick's period, added to the fix age of 0 passed in.
    EXPECT_NEAR(step.fixAgeHours, 400 / 3600000.0, 1e-12) << "one period older";

    // An old fix: the mark and its Back button, and the director is silent.
    sound.played.clear();
    // 0.0109 hours is about 39 seconds, old enough to set the no-fix mark and show the Back
    // button.
    step = Tick({.fixAgeHours = 0.0109});
    EXPECT_TRUE(mark);
    EXPECT_EQ(step.backButtonShown, true);
    EXPECT_FALSE(step.clearPortDataSeen);
    EXPECT_TRUE(sound.played.empty());
    // A fresh one again: both go.
    step = Tick({.fixAgeHours = 0.0});
    EXPECT_FALSE(mark);
    EXPECT_EQ(step.backButtonShown, false);
}

TEST_F(MapControllerTest, AnAlarmedZoneIsAnnouncedOnceAndItsButtonGoesWhenTheAlarmEnds) {
    FirstFix();
    mapdata::CMapPolyElement zone;
    zone.upperAltitude = 3281.0F;
    zone.note = L"zone";
    // The popup text joins the zone's altitude range, 0 to its upper 3281 ft, with its note, and
    // kind 1.
    TimerTickResult step = Tick({.alarmedZone = &zone});
    EXPECT_EQ(sound.played, (std::vector<std::wstring>{kZoneAlarmSound}));
    EXPECT_EQ(popups, (std::vector<std::pair<std::wstring, int>>{{L"Alt: 0-3281ft\r\nzone", 1}}));
    EXPECT_EQ(step.alarmButtonShown, true);
    EXPECT_FALSE(step.placeAircraft) << "the tick that starts the sound leaves the aircraft";
    // The hold-off keeps the speed director quiet for kSoundHoldOffTicks ticks while the alarm
    // sounds.
    EXPECT_EQ(controller.Status()->soundHoldOff.load(), kSoundHoldOffTicks)
        << "the speed director waits for the alarm";

    now += 400;
    // The same zone on the next tick plays nothing new and leaves the button as it is, which an
    // empty optional reports.
    step = Tick({.alarmedZone = &zone});
    EXPECT_EQ(sound.played.size(), 1U);
    EXPECT_FALSE(step.alarmButtonShown.has_value());
    EXPECT_TRUE(step.placeAircraft);

    now += 400;
    // A tick with no alarmed zone hides the alarm button.
    step = Tick({});
    EXPECT_EQ(step.alarmButtonShown, false);
}

TEST_F(MapControllerTest, TheGotoLineFollowsHalfASecondAfterANewDestination) {
    FirstFix();
    int changed = 0;
    controller.Sources().destinationChanged = [&changed] { ++changed; };
    // The first fix asks for a line of its own, so time is moved past it before the new
    // destination.
    now += 1000;  // the first fix's own line is past
    Tick();
    // DestinationChanged returns false but calls the destinationChanged source once.
    EXPECT_FALSE(controller.DestinationChanged(false, fix));
    EXPECT_EQ(changed, 1);
    now += 400;
    // 400 ms after the change there is no refresh yet; at 500 ms there is, and only on that one
    // tick.
    EXPECT_FALSE(Tick().refresh);
    now += 100;
    EXPECT_TRUE(Tick().refresh) << "the GOTO line to the new destination";
    EXPECT_FALSE(Tick().refresh) << "once";
    // The destination's own sound is the destination listener's: the map
    // plays none of its own.
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(MapControllerTest, TheFirstFixIsHandledOnlyAfterStartUpAndOpensTheModesThatNeedIt) {
    const std::shared_ptr<const MapViewStatus> status = controller.Status();
    std::vector<core::WaypointRecord> olc;
    controller.Sources().olcPoint = [&olc](const core::WaypointRecord& at) { olc.push_back(at); };

    // Before StartupDone the fix is not taken, haveFix stays false and the zoomed mode is refused.
    EXPECT_EQ(controller.FixCommitted(fix), FirstFixStep::kStarting);
    EXPECT_FALSE(status->haveFix.load());
    EXPECT_FALSE(controller.SetDisplayMode(kZoomedMap, fix));
    EXPECT_EQ(controller.DisplayMode(), kMovingMap) << "refused before the first fix";

    FirstFix();
    EXPECT_TRUE(status->haveFix.load());
    EXPECT_EQ(olc.size(), 1U) << "the first fix goes to the OLC at once";
    EXPECT_FALSE(status->driftUpdate.load());
    EXPECT_TRUE(controller.SetDisplayMode(kZoomedMap, fix));
    EXPECT_EQ(controller.DisplayMode(), kZoomedMap);
    EXPECT_EQ(status->displayMode.load(), kZoomedMap);
    // Entering the zoomed mode raises driftUpdate in the shared status; toggling back lowers it
    // again.
    EXPECT_TRUE(status->driftUpdate.load()) << "the thermal view drifts on every fix";
    EXPECT_TRUE(controller.ToggleZoomed(fix));
    EXPECT_EQ(status->displayMode.load(), kMovingMap);
    EXPECT_FALSE(status->driftUpdate.load()) << "leaving the thermal view lowers it";

    // An object shown with the aircraft holds the zoom button off.
    EXPECT_TRUE(controller.ShowObject({7.9, 46.9, 8.1, 47.1}, fix));
    EXPECT_EQ(status->displayMode.load(), kFocusObject);
    // In the object view the zoom toggle is refused and a second ShowObject returns false;
    // ResumeMovingMap brings the moving map back.
    EXPECT_FALSE(controller.ToggleZoomed(fix));
    EXPECT_FALSE(controller.ShowObject({7.9, 46.9, 8.1, 47.1}, fix));
    EXPECT_TRUE(controller.ResumeMovingMap(fix));
    EXPECT_EQ(status->displayMode.load(), kMovingMap);
}

// The fix thread asks for a task point's zone at every fix inside it: the
// map is focused anew only when its view no longer shows the zone and the
// aircraft, or has become much wider than they need.
TEST_F(MapControllerTest, AZoneAskedForAtEveryFixIsFocusedAnewOnlyWhenTheViewNoLongerFitsIt) {
    const MapFixView here{core::WaypointRecord(47.0, -8.0, true), 90.0, false};
    core::WaypointRecord c1;
    core::WaypointRecord c2;
    // The bounds are widened to 0.005 around here and the scale refitted, so the moving map's
    // radius is larger than the focused view's.
    controller.MapFile().SetBoundsAround(here.position, 0.005, 0.005, c1, c2, true);
    controller.Model().FitMapScale();
    controller.StartupDone();
    ASSERT_EQ(controller.FixCommitted(here), FirstFixStep::kOpenDefaultMap);
    const float movingRadius = controller.Model().mapRadius;
    const auto ask = [&](const core::GeoBox& zone, const MapFixView& at) {
        // Each request uses here as the point, with a radius of 0.5 and the given zone, while the
        // aircraft is at the given fix.
        return controller.FocusOn({here.position, 0.5F, zone}, kFocusPoint, at);
    };

    // A zone whose point lies 3 km north, the aircraft inside it.
    const core::GeoBox zone{7.96, 46.99, 8.04, 47.05};
    EXPECT_TRUE(ask(zone, here));
    EXPECT_EQ(controller.DisplayMode(), kFocusPoint);
    EXPECT_LT(controller.Model().mapRadius, movingRadius);
    // The same request again returns false: the map is not focused anew.
    EXPECT_FALSE(ask(zone, here)) << "the view shows it already";

    // Closer in, the view is much wider than the zone and the aircraft need.
    const MapFixView closer{core::WaypointRecord(47.02, -8.0, true), 90.0, false};
    const core::GeoBox small{7.995, 47.015, 8.005, 47.025};
    EXPECT_TRUE(ask(small, closer));
    EXPECT_FALSE(ask(small, closer));
    // A zone the view leaves out.
    EXPECT_TRUE(ask({8.2, 47.2, 8.3, 47.3}, closer));

    // An empty request with kMovingMap leaves the focus and returns true.
    EXPECT_TRUE(controller.FocusOn({}, kMovingMap, here));
    EXPECT_EQ(controller.DisplayMode(), kMovingMap);
}

// The zoom near a field the glider approaches centres the field and shows
// the glider and the field's circle inside the drawing area, from whichever
// side the glider comes and however the map is turned.
TEST_F(MapControllerTest, AFieldApproachedIsCentredWithTheGliderAndItsCircleInsideTheDrawingArea) {
    FirstFix();
    const core::WaypointRecord field = fix.position;  // degrees: 47 N, 8 W
    constexpr float kRadiusKm = 1.25F;                // the approach radius asked for
    const auto near = [&field](double northKm, double eastKm) {
        constexpr double kDegreesPerKm = 1.0 / 111.2;
        // field is held in radians, so it is turned to degrees before the offset is added; 1 km
        // north adds 1/111.2 of a degree.
        const double lat = field.latitude / kRadiansPerDegree + northKm * kDegreesPerKm;
        // A degree of longitude is shorter by cos(latitude), and east is subtracted because
        // longitude grows westward: at 47 N 1 km east takes off about 0.0132 degree.
        const double lonWest =
            field.longitude / kRadiansPerDegree - eastKm * kDegreesPerKm / std::cos(field.latitude);
        return core::WaypointRecord(lat, lonWest, true);
    };
    struct Case {
        double northKm;
        double eastKm;
        float trackUpDeg;  // < 0: north up
    };
    // The glider comes from north, west, south-east and close by on a north-up map, and from two
    // sides on maps turned to 135 and 250 degrees.
    const Case cases[] = {{1.0, 0.0, -1.0F},  {0.0, -1.0, -1.0F}, {-0.7, 0.7, -1.0F},
                          {0.6, 0.8, 135.0F}, {0.2, 0.1, -1.0F},  {-1.0, 0.1, 250.0F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.northKm << " km north, " << c.eastKm << " km east, "
                                        << c.trackUpDeg << " degrees");
        const MapFixView glider{near(c.northKm, c.eastKm), 0.0, false};
        MapViewModel& model = controller.Model();
        // Each case starts from the moving map, so the focus below always changes the mode.
        controller.FocusOn({}, kMovingMap, glider);
        ASSERT_EQ(controller.DisplayMode(), kMovingMap);
        model.trackUp = c.trackUpDeg >= 0.0F ? 1 : 0;
        model.rotationDeg = 0.0F;
        // Only a turned case sets a rotation; north-up cases keep the 0 set above.
        if (c.trackUpDeg >= 0.0F) controller.SetRotation(c.trackUpDeg, glider);

        EXPECT_TRUE(controller.FocusOn({field, kRadiusKm}, kFocusPoint, glider));
        ASSERT_EQ(controller.DisplayMode(), kFocusPoint);
        const mapdata::MapDrawState& state = model.Published();
        const platform::Point centre = ProjectToScreenPoint(state, field);
        // The field is expected at the middle of the part of the 424 x 300 client right of the
        // button column, and at y 150.
        EXPECT_NEAR(centre.x, kButtonColumn + (model.client.width - kButtonColumn) / 2, 1);
        EXPECT_NEAR(centre.y, model.client.height / 2, 1);
        const platform::PixelRect& area = model.drawRect;
        // A point counts as inside only with at least 8 pixels to each edge of the drawing area.
        const auto inside = [&area, &state](const core::WaypointRecord& p) {
            const platform::Point at = ProjectToScreenPoint(state, p);
            return at.x >= area.left + 8 && at.x <= area.right - 8 && at.y >= area.top + 8 &&
                   at.y <= area.bottom - 8;
        };
        EXPECT_TRUE(inside(glider.position)) << "the glider";
        // The circle's four points, 1.25 km north, south, east and west of the field, must all be
        // inside.
        for (const auto& [north, east] : {std::pair{kRadiusKm, 0.0F}, std::pair{-kRadiusKm, 0.0F},
                                          std::pair{0.0F, kRadiusKm}, std::pair{0.0F, -kRadiusKm}})
            EXPECT_TRUE(inside(near(north, east))) << "the circle " << north << ", " << east;
    }
}

TEST_F(MapControllerTest, ANewFixFeedsTheOlcWhileCirclingAndTurnsOnlyAMapThatFollowsTheAircraft) {
    FirstFix();
    std::vector<core::WaypointRecord> olc;
    controller.Sources().olcPoint = [&olc](const core::WaypointRecord& at) { olc.push_back(at); };
    MapFixView circling = fix;
    circling.circling = true;
    // Each circling fix feeds the OLC and places the aircraft.
    EXPECT_TRUE(controller.NewFix(circling).placeAircraft);
    EXPECT_TRUE(controller.NewFix(circling).placeAircraft);
    EXPECT_EQ(olc.size(), 2U);
    controller.NewFix(fix);
    EXPECT_EQ(olc.size(), 2U) << "straight flight: one in five minutes";

    controller.Model().trackUp = 1;
    controller.Model().centredOnAircraft = 0;
    // With track-up on but the map not centred on the aircraft, the map is not turned; once
    // centred, the rotation becomes the track of 45.
    EXPECT_FALSE(controller.TurnWithTrack(45.0F, fix));
    controller.Model().centredOnAircraft = 1;
    controller.TurnWithTrack(45.0F, fix);
    EXPECT_EQ(controller.Model().rotationDeg, 45.0F);

    controller.Model().mapLoaded = 0;
    // Without a loaded map a fix places nothing and feeds nothing to the OLC.
    const NewFixResult none = controller.NewFix(circling);
    EXPECT_FALSE(none.placeAircraft);
    EXPECT_EQ(olc.size(), 2U);
}

TEST_F(MapControllerTest, TheGlideModeButtonHoldsTheReplayOrSwitchesThePolarOnRelease) {
    const std::shared_ptr<const MapViewStatus> status = controller.Status();
    // While the replay runs, pressing raises replayHold and releasing lowers it, and neither
    // returns true.
    controller.SetGlideModeImage(kGlideReplayRunning);
    EXPECT_FALSE(controller.PressGlideModeButton(true));
    EXPECT_TRUE(status->replayHold.load());
    EXPECT_FALSE(controller.PressGlideModeButton(false));
    EXPECT_FALSE(status->replayHold.load());

    controller.SetGlideModeImage(kGlidePolar);
    EXPECT_FALSE(controller.PressGlideModeButton(true));
    // With the polar image only the release returns true, and the replay is not held.
    EXPECT_TRUE(controller.PressGlideModeButton(false));
    EXPECT_FALSE(status->replayHold.load());
}

TEST_F(MapControllerTest, APressAndReleaseIsATapOrADragThatPansTheMap) {
    controller.PointerDown({200, 150});
    // 10 across and 10 down give a squared distance of 200, small enough to count as a tap at the
    // release point.
    PointerRelease release = controller.PointerUp({210, 160});  // squared distance 200
    EXPECT_EQ(release.tap, (PixelPoint{210, 160}));
    EXPECT_FALSE(release.pan.has_value());

    controller.PointerDown({200, 150});
    // 30 and 40 give 2500, a drag: the decoded pan is the press minus the release, 200 - 170 = 30
    // and 150 - 190 = -40.
    release = controller.PointerUp({170, 190});
    EXPECT_FALSE(release.tap.has_value());
    ASSERT_TRUE(release.pan.has_value());
    EXPECT_EQ(DecodePan(*release.pan), (PixelPoint{30, -40}));
    controller.Model().centredOnAircraft = 1;
    // The drag key applies the pan and stops centring the map on the aircraft; the next key number
    // is refused.
    EXPECT_TRUE(controller.MapKey(kKeyDrag, *release.pan, {424, 300}));
    EXPECT_EQ(controller.Model().centredOnAircraft, 0);
    EXPECT_FALSE(controller.MapKey(kKeyDrag + 1, 0, {424, 300})) << "not a map key";

    // A release without a press counts as a tap.
    EXPECT_TRUE(controller.PointerUp({5, 5}).tap.has_value());
}

// Where a position (radians, longitude west) lies on the controller's map.
PixelPoint ScreenOf(const MapController& controller, const core::WaypointRecord& at) {
    // The published draw state is used, so the point is where the map was last drawn.
    const mapdata::ScreenPoint p = mapdata::ProjectToScreen(
        controller.Model().Published(), mapdata::ToUnitVector(at.longitude, at.latitude));
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

TEST_F(MapControllerTest, ATapNamesWhatItHitsAndOffersTheNamedPointsAsDestinations) {
    MapLists lists;
    AddTownAtTheFix(lists);
    TapRequest tap;
    // Every tapped point is given the same arrival text, so the popup and rows can be compared.
    tap.arrival = [](const core::WaypointRecord&) { return std::wstring(L"+300ft"); };

    const PixelPoint townAt = ScreenOf(controller, fix.position);
    // A tap 5 pixels right of and 5 above the town still hits it.
    tap.at = {townAt.x + 5, townAt.y - 5};
    TapResult result = controller.Tap(tap, lists);
    EXPECT_TRUE(result.showPickList);
    EXPECT_FALSE(result.redraw);
    ASSERT_EQ(controller.Picked().size(), 1U);
    EXPECT_EQ(controller.Picked()[0].name, L"Town");
    EXPECT_EQ(controller.Picked()[0].arrival, L"+300ft");
    EXPECT_EQ(popups,
              (std::vector<std::pair<std::wstring, int>>{{L"** Town  +300ft", kObjectInfoPopup}}));
    // Each row carries the picked point as a record with its name, position and arrival.
    const std::vector<PickRow> rows = controller.PickRows();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].record.name.View(), L"Town");
    EXPECT_TRUE(rows[0].record.IsSamePosition(fix.position));
    EXPECT_EQ(rows[0].arrival, L"+300ft");

    // Far from every point: no popup, and the last pick stays for its list.
    popups.clear();
    // 60 pixels to the right of the town the tap hits nothing.
    tap.at = {townAt.x + 60, townAt.y};
    result = controller.Tap(tap, lists);
    EXPECT_FALSE(result.showPickList);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(controller.Picked().size(), 1U);

    // Without a map a tap finds nothing.
    controller.ClearPicked();
    // The picks are cleared first, so an empty list shows that this tap picked nothing.
    controller.Model().mapLoaded = 0;
    tap.at = townAt;
    result = controller.Tap(tap, lists);
    EXPECT_FALSE(result.showPickList);
    EXPECT_TRUE(controller.Picked().empty());
    EXPECT_TRUE(popups.empty());
}

TEST_F(MapControllerTest, AChosenGotoRowBecomesTheDestinationInPlaceOfTheTask) {
    const nav::testing::TaskStateScope scope{tasks};
    MapLists lists;
    AddTownAtTheFix(lists);
    int hidden = 0;
    // The popup source reports an object-information popup showing, so FlyToPicked hides it
    // through hidePopup.
    controller.Sources().popup = [] { return PopupState{true, kObjectInfoPopup}; };
    controller.Sources().hidePopup = [&hidden] { ++hidden; };
    TapRequest tap;
    tap.at = ScreenOf(controller, fix.position);
    ASSERT_TRUE(controller.Tap(tap, lists).showPickList);
    tasks.navigationActive = 1;
    tasks.destination.arrivalTestOn = false;  // as the task's activation left it
    fix::FixMailbox mailbox;

    // Row 1 is past the one-row list: the task, the arrival test and the mailbox stay as they
    // were, yet the popup is hidden.
    EXPECT_FALSE(controller.FlyToPicked(1, mailbox)) << "a row past the list";
    EXPECT_EQ(tasks.navigationActive.load(), 1);
    EXPECT_FALSE(tasks.destination.arrivalTestOn.load());
    EXPECT_EQ(mailbox.TakeRequests(), 0U);
    EXPECT_EQ(hidden, 1) << "the object's information goes all the same";

    EXPECT_TRUE(controller.FlyToPicked(0, mailbox));
    EXPECT_EQ(nav::CopyDestination(tasks.destination).name.View(), L"Town");
    EXPECT_EQ(tasks.navigationActive.load(), 0) << "the picked object ends the task";
    EXPECT_TRUE(tasks.destination.arrivalTestOn.load()) << "its arrival is followed";
    EXPECT_EQ(mailbox.TakeRequests(), static_cast<std::uint32_t>(nav::kNewDataQueue + 1))
        << "the fix thread computes the new destination's values";
    EXPECT_EQ(hidden, 2);
}

// Terrain 1234 ft high everywhere.
class FlatTerrain final : public core::ElevationModel {
  public:
    // Any position gives 1234 ft, so a tap's terrain height is known in advance.
    std::optional<float> GetElevationAt(double, double) const override { return 1234.0F; }
    double SampleStepKm() const override { return 1.0; }
};

TEST_F(MapControllerTest, InTheObjectViewATapInTheTargetsZoneMovesItAndNothingElse) {
    using namespace nav::testing;
    const nav::testing::TaskStateScope scope{tasks};
    const core::WaypointRecord turn = fix.position;
    // Three points 15 km south of the turn, the turn, and 15 km north; the middle one gets a 5 km
    // cylinder.
    auto task = MakeTask({Offset(turn, 180.0, 15.0), turn, Offset(turn, 0.0, 15.0)});
    nav::CTaskPoint* point = task->points[1].get();
    MakeCylinder(*point, nav::kRoleOrdinary, 5.0F);
    // The statistics link counts starts, so a moved target shows as one more start.
    auto stats = std::make_shared<RecordingStatisticsLink>(tasks);
    tasks.SetStatisticsLink(stats);
    tasks.current = task.get();
    tasks.navigationActive = 1;
    tasks.destination.activeTaskPoint = point;
    terrain.Set(std::make_shared<FlatTerrain>());
    int positionPage = 0;
    controller.Sources().repaintPositionPage = [&positionPage] { ++positionPage; };
    MapLists lists;
    auto label = std::make_unique<mapdata::CMapTextElement>();
    label->text = L"Town";
    label->latitude = turn.latitude;
    label->longitude = turn.longitude;
    label->position = mapdata::ToUnitVector(label->longitude, label->latitude);
    lists.general.push_back(std::move(label));

    FirstFix();
    ASSERT_TRUE(controller.ShowObject({7.8, 46.8, 8.2, 47.2}, fix));
    ASSERT_EQ(controller.DisplayMode(), kFocusObject);
    const int startsBefore = stats->starts.load();
    TapRequest tap;

    // 12 km east is outside the 5 km cylinder: no redraw, no terrain height, and the target,
    // statistics and position page stay as they were.
    tap.at = ScreenOf(controller, Offset(turn, 90.0, 12.0));  // outside the 5 km cylinder
    TapResult result = controller.Tap(tap, lists);
    EXPECT_FALSE(result.redraw);
    EXPECT_FALSE(result.terrainFeet.has_value());
    EXPECT_TRUE(point->target.IsSamePosition(turn));
    EXPECT_EQ(stats->starts.load(), startsBefore);
    EXPECT_EQ(positionPage, 0);

    // 3 km east is inside the cylinder: the target moves there within 2e-4, the terrain height is
    // reported, the statistics start again and the position page is repainted once.
    const core::WaypointRecord inside = Offset(turn, 90.0, 3.0);
    tap.at = ScreenOf(controller, inside);
    result = controller.Tap(tap, lists);
    EXPECT_TRUE(result.redraw);
    EXPECT_EQ(result.terrainFeet, 1234.0F);
    EXPECT_NEAR(point->target.latitude, inside.latitude, 2e-4);
    EXPECT_NEAR(point->target.longitude, inside.longitude, 2e-4);
    EXPECT_EQ(stats->starts.load(), startsBefore + 1) << "the statistics start over";
    EXPECT_EQ(positionPage, 1);

    // The label under the old target is not offered in this view.
    tap.at = ScreenOf(controller, turn);
    result = controller.Tap(tap, lists);
    EXPECT_FALSE(result.showPickList);
    EXPECT_TRUE(controller.Picked().empty());
    EXPECT_TRUE(popups.empty());

    // The terrain and task pointers are cleared before the task and terrain objects made in this
    // test are destroyed, so the shared state keeps none of them.
    terrain.Set(nullptr);
    tasks.destination.activeTaskPoint = nullptr;
    tasks.current = nullptr;
    tasks.navigationActive = 0;
}

}  // namespace
}  // namespace map
