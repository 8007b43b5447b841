// The map window under a display: its children, the first fix giving the
// default map around the aircraft, a drag panning, the timer's duties with
// a recorded sound sink and an injected clock, and the start position
// written at close.
#include "map/map_view.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fix/first_fix.h"
#include "glide/thermal_drift.h"
#include "gps/gps_port.h"
#include "gps/settings_values.h"
#include "map/drawing_tables.h"
#include "map/map_point_link.h"
#include "map/map_sprite.h"
#include "map/tests/gui/map_window_fixture.h"
#include "mapdata/map_poly_element.h"
#include "mapdata/map_text_element.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/settings_values.h"
#include "nav/tests/task_test_support.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_list.h"
#include "platform/critical_section.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/screenshot.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/ui_post.h"
#include "platform/utf.h"
#include "resources/ids/main_frame.h"
#include "services/flarm_library.h"
#include "testing/generated_map.h"
#include "testing/pseudo_terminal.h"
#include "testing/scratch_folder.h"
#include "testing/wx_test_app.h"
#include "texts/display_texts.h"

namespace map {
namespace {

using namespace std::chrono_literals;

// Stands in for the view's sound output and records each file name in call order, so tests compare
// the whole sequence of sounds played; nothing is ever cleared, so `played` holds every sound
// since the fixture was built.
class RecordingSink final : public SoundSink {
  public:
    void Play(const std::wstring& fileName) override { played.push_back(fileName); }
    std::vector<std::wstring> played;
};

// Each test gets a fresh frame and map view, built over the settings, port, fixes and store that
// MapWindowFixture owns under the "mapview" name, so state set by one test does not reach the
// next.
class MapViewTest : public ::testing::Test, protected testing::MapWindowFixture {
  protected:
    // The order matters: the start position is published before the document and view exist, so
    // the view reads it when it is created. The clock and sound sink are swapped in before the
    // frame is shown. The 50 ms of events let the first layout and paints land before a test body
    // runs.
    MapViewTest() : MapWindowFixture("mapview") {
        // The start position is 47 N 8 E in radians; StartPositionWrittenAtCloseOnlyAfterAFix
        // expects exactly these degrees back as "47.000000" and "8.000000".
        gps::PublishStartPosition(fixes.board, 47.0 * kRad, 8.0 * kRad);
        document = MakeDocument();
        frame = new wxFrame(nullptr, wxID_ANY, "map", wxDefaultPosition, wxSize(440, 340));
        view = new CGPSmapView(frame, wxPoint(0, 0), wxSize(400, 300), *document, coreSettings,
                               glideSettings, mapSettings, ViewObjects(), port);
        // The controller reads time through this lambda, so tests move time by changing `now` (the
        // zone test adds 400 ms per tick) instead of waiting in real time.
        view->Controller().SetClock([this] { return now; });
        view->SetSoundSink(&sink);
        frame->Show();
        platform::gui::ProcessEventsFor(50ms);
    }
    // A test may already have closed the window and nulled `frame`. wxWidgets deletes a destroyed
    // frame only while events are processed, so 20 ms are pumped before the document is released,
    // because the view holds a reference to `*document` until it is deleted.
    ~MapViewTest() override {
        if (frame != nullptr) frame->Destroy();
        platform::gui::ProcessEventsFor(20ms);
        document.reset();
    }

    // The aircraft's position as the map reads it.
    core::WaypointRecord Here() const { return gps::PositionOf(*fixes.board.Current()); }

    // Nulling `frame` keeps the destructor from destroying it a second time. The event pump lets
    // the deferred destruction, and the view's work at close, run before the test checks its
    // effects (the saved start position, the FLARM close count).
    void CloseWindow() {
        frame->Destroy();
        frame = nullptr;
        platform::gui::ProcessEventsFor(20ms);
    }

    // Factor from degrees to radians; tests give positions in degrees and the navigation records
    // hold radians.
    static constexpr double kRad = 3.14159265358979323846 / 180.0;
    // Made over the program's store, before the window.
    std::unique_ptr<MapDocument> document;
    wxFrame* frame = nullptr;
    CGPSmapView* view = nullptr;
    RecordingSink sink;
    // A fake steady time in milliseconds, read only through the clock lambda installed in the
    // constructor.
    SteadyMs now = 1000000;
};

// Checks the layout the constructor gives with default settings: each child's caption, rectangle
// and visibility, the children that start hidden, and the map timer started at 400 ms.
TEST_F(MapViewTest, ChildrenWithTheirIdsCaptionsAndPlaces) {
    struct Child {
        int id;
        const char* caption;
        wxRect rect;
        bool shown;
    };
    const Child children[] = {
        {kFlipId, "Flip Map", {0, 1, 24, 24}, true},
        {kExpandId, "Expand Map", {0, 28, 24, 25}, true},
        {kShrinkId, "Shrink Map", {0, 55, 24, 25}, true},
        {kCenterId, "Center Map", {0, 81, 24, 25}, true},
        {kZoomId, "Zoom Map", {0, 107, 24, 25}, true},
        {kReplayId, "ReplayFile", {0, 135, 24, 18}, true},
        {kToolbarId, "ShowToolBar", {3, 192, 18, 18}, false},
        {kGotoId, "GoTo", {35, 6, 139, 24}, false},
    };
    for (const Child& c : children) {
        wxWindow* child = view->FindWindow(c.id);
        // ASSERT ends the whole test on a missing child, since the following checks would
        // dereference a null pointer.
        ASSERT_NE(child, nullptr) << c.id;
        EXPECT_EQ(child->GetLabel(), c.caption);
        EXPECT_EQ(child->GetRect(), c.rect) << c.id;
        EXPECT_EQ(child->IsShown(), c.shown) << c.id;
    }
    // These ids are only checked for being hidden at start; their places depend on the layout
    // class (see LayoutClassTwoAndWideTextButtons).
    for (int hidden : {kPickListId, kBackId, kAlarmAckId, kCloseId, kInfoBoxId, kPictureId})
        EXPECT_FALSE(view->FindWindow(hidden)->IsShown()) << hidden;
    EXPECT_TRUE(view->MapTimerRunning());
    EXPECT_EQ(view->MapTimerIntervalMs(), 400);
}

// The toolkit hands a paint one box around every part asked: only the
// parts are composed anew, while a whole repaint composes all of it.
TEST_F(MapViewTest, APaintComposesOnlyThePartsAskedNotTheBoxAroundThem) {
    // The window's own paints (its first exposes on a slow display) are let
    // through before each count; a count that one still lands in is taken
    // again, so the least of a few is what the ask alone composed.
    const auto settled = [this] {
        // At most 20 rounds of 50 ms, about 1 s in all; the loop returns as soon as one round adds
        // no drawn pixels, meaning no paint of the window's own is still pending.
        for (int i = 0; i < 20; ++i) {
            const long long before = view->Tally().drawnPixels;
            platform::gui::ProcessEventsFor(50ms);
            if (view->Tally().drawnPixels == before) return;
        }
    };
    // The smallest count over three tries is kept, so a try that also caught a stray expose cannot
    // raise the result; `least` starts at -1 to mean no count yet.
    const auto drawnBy = [&](const std::function<void()>& ask) {
        long long least = -1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            settled();
            const long long before = view->Tally().drawnPixels;
            ask();
            // Update runs the pending paint at once instead of waiting for the event loop, so the
            // pixels counted belong to this ask.
            view->Update();
            platform::gui::ProcessEventsFor(20ms);
            const long long drawn = view->Tally().drawnPixels - before;
            if (least < 0 || drawn < least) least = drawn;
        }
        return least;
    };
    const wxSize client = view->GetClientSize();
    // The area of the client as width times height, for example 120000 pixels for a 400 by 300
    // client; a full refresh must compose exactly this many.
    const long long whole = static_cast<long long>(client.x) * client.y;
    EXPECT_EQ(drawnBy([this] { view->Refresh(false); }), whole);
    // Two corners of the map apart: 200 pixels, not the window's box.
    EXPECT_EQ(drawnBy([this, client] {
                  // Two 10 by 10 boxes, 100 pixels each, far apart: the single box around both
                  // would cover most of the window, so 200 shows only the asked parts were drawn.
                  view->RefreshRect(wxRect(40, 10, 10, 10), false);
                  view->RefreshRect(wxRect(client.x - 20, client.y - 20, 10, 10), false);
              }),
              200);
    // The whole repaint is asked again after the partial one, so a partial count that stuck to
    // later paints would show here.
    EXPECT_EQ(drawnBy([this] { view->Refresh(false); }), whole);
}

// Follows the first position commit from being ignored during startup to the default map around
// the aircraft, then checks tap versus drag, the zoom buttons, a dropped waypoint in the default
// map and the zoomed mode.
TEST_F(MapViewTest, FirstFixGivesTheDefaultMapAroundTheAircraftAndADragPans) {
    // Before StartupDone the commit message does not give the controller a fix.
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_MAPFIXCOMMIT, 0, 0, {}});
    EXPECT_FALSE(view->Controller().HaveFix()) << "ignored while starting";
    view->StartupDone();
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_MAPFIXCOMMIT, 0, 0, {}});
    EXPECT_TRUE(view->Controller().HaveFix());
    // The default map file is written into the scratch folder on the first fix; the later append
    // reads it back from this path.
    const auto mapPath = scratch / "KOR_VAN WinCE" / "!!!def##.map";
    EXPECT_TRUE(std::filesystem::exists(mapPath));
    ASSERT_EQ(view->Model().mapLoaded, 1);
    EXPECT_EQ(view->Model().centredOnAircraft, 1);
    // Waits up to 2 s for the map read to end, then 100 ms more so the screenshot shows the drawn
    // map and not the frame's first blank paint.
    platform::gui::ProcessEventsUntil([this] { return view->Document().MapReadDone(); }, 2000ms);
    platform::gui::ProcessEventsFor(100ms);
    EXPECT_TRUE(platform::gui::SaveScreenshot(*frame, std::filesystem::path(KV_BINARY_DIR) /
                                                          "screenshots" / "map_view_first_fix.png"));

    const mapdata::Vector3 before = view->Model().Published().centre;
    view->Controller().PointerDown({200, 150});
    // The pointer moved 10 and 10 pixels: 100 + 100 = 200 squared, small enough to count as a tap,
    // so the map stays centred on the aircraft.
    view->PointerUp({210, 160});  // squared distance 200: a tap
    EXPECT_EQ(view->Model().centredOnAircraft, 1);
    view->Controller().PointerDown({200, 150});
    // Moved -30 and +40 pixels: 900 + 1600 = 2500 squared, which counts as a drag; the map pans
    // and is no longer centred on the aircraft.
    view->PointerUp({170, 190});
    EXPECT_EQ(view->Model().centredOnAircraft, 0);
    const mapdata::Vector3 after = view->Model().Published().centre;
    // Any changed component of the published centre shows the pan moved the map.
    EXPECT_TRUE(before.x != after.x || before.y != after.y || before.z != after.z);

    // Zoom in and out by the buttons' messages: back to the same bounds.
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_ICONBUTTON, kExpandId, 1, {}});
    // Bounds keep x1 above x2, so x1 - x2 is the visible width.
    const float zoomedWidth = view->Model().bounds.x1 - view->Model().bounds.x2;
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_ICONBUTTON, kShrinkId, 1, {}});
    const float width = view->Model().bounds.x1 - view->Model().bounds.x2;
    // After Shrink the width is 1.6 times the width Expand gave, so the two buttons step the scale
    // by the same factor in opposite directions.
    EXPECT_NEAR(width / zoomedWidth, 1.6F, 1e-3F);

    // A dropped waypoint goes into the default map as the first point code.
    ASSERT_TRUE(platform::gui::ProcessEventsUntil([this] { return view->Document().MapReadDone(); },
                                                  2000ms));
    // Here() gives the aircraft's own position; the append writes it as a new record into the
    // default map file read back below.
    EXPECT_TRUE(view->Document().AppendWaypointToMap(Here()));
    std::ifstream map(mapPath);
    std::string header;
    std::string point;
    // The first line is the map's header record; the dropped point is the next line and carries
    // the -11 code.
    std::getline(map, header);
    std::getline(map, point);
    EXPECT_NE(point.find(", -11"), std::string::npos) << point;

    // Modes 1 and 2 are taken now that a fix was seen.
    // The first zoom shows a real view around the aircraft, not an empty slot.
    view->SetMapDisplayMode(kZoomedMap);
    EXPECT_EQ(view->Controller().DisplayMode(), kZoomedMap);
    EXPECT_GT(view->Model().scale, 0.0F);
    EXPECT_GT(view->Model().bounds.x1 - view->Model().bounds.x2, 0.0F);
    EXPECT_GT(view->Model().pixelsPerMile, 0.0F);
    view->ToggleZoomedMap();
    EXPECT_EQ(view->Controller().DisplayMode(), kMovingMap);
}

// The fix thread's zoom near the destination: onto the point, onto a
// second point while the first is shown, and back to the moving map.
TEST_F(MapViewTest, AFocusRequestZoomsOntoThePointAndBack) {
    // Builds a target from degrees and sends it as the fix thread would: the display mode in
    // wParam and the point with its radius as the payload.
    const auto focus = [this](int mode, double latitude, double longitude, float radiusKm) {
        const core::WaypointRecord target(latitude * kRad, longitude * kRad, false);
        view->HandleMessage({platform::kMapViewWindow, platform::WM_APP_MAPFOCUS,
                             static_cast<std::uintptr_t>(mode), 0, MapFocusRequest{target, radiusKm}});
    };
    // Sent before StartupDone and the first fix, so the mode stays on the moving map.
    focus(kFocusPoint, 47.0, 8.0, 2.0F);
    EXPECT_EQ(view->Controller().DisplayMode(), kMovingMap) << "refused before the first fix";
    view->StartupDone();
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_MAPFIXCOMMIT, 0, 0, {}});
    ASSERT_TRUE(platform::gui::ProcessEventsUntil([this] { return view->Document().MapReadDone(); },
                                                  2000ms));
    // The moving map's radius, kept to show that a focus shrinks it and that leaving the focus
    // restores exactly this value.
    const float movingRadius = view->Model().mapRadius;

    const core::WaypointRecord fix = Here();
    // 0.05 degrees north of the aircraft with a 2 km radius.
    focus(kFocusPoint, fix.latitude / kRad + 0.05, fix.longitude / kRad, 2.0F);
    EXPECT_EQ(view->Controller().DisplayMode(), kFocusPoint);
    // The shared status carries the same mode, so readers outside the window see the focus too.
    EXPECT_EQ(view->Document().Status()->displayMode.load(), kFocusPoint);
    EXPECT_LT(view->Model().mapRadius, movingRadius);
    const double firstCentre = view->Model().Published().centre.z;
    // The second point is 0.05 degrees south of the aircraft, so the centre's z component must
    // move away from the first point's.
    focus(kFocusPoint, fix.latitude / kRad - 0.05, fix.longitude / kRad, 2.0F);
    EXPECT_EQ(view->Controller().DisplayMode(), kFocusPoint);
    EXPECT_NE(view->Model().Published().centre.z, firstCentre) << "the second point is shown";

    // A task point's zone entered far from the point: its box and the
    // aircraft, at the centre, are both in view.
    const core::GeoPoint aircraft = core::FromRadiansWest(fix.latitude, fix.longitude);
    // The box spans 0.02 degrees of longitude each side and 0.03 to 0.07 degrees of latitude north
    // of the aircraft, so it lies wholly north of it; the point is 0.05 degrees north with a 0.5
    // km radius.
    const core::GeoBox zone{aircraft.longitude - 0.02, aircraft.latitude + 0.03,
                            aircraft.longitude + 0.02, aircraft.latitude + 0.07};
    const core::WaypointRecord point(fix.latitude + 0.05 * kRad, fix.longitude, false);
    view->HandleMessage({platform::kMapViewWindow, platform::WM_APP_MAPFOCUS, kFocusPoint, 0,
                         MapFocusRequest{point, 0.5F, zone}});
    EXPECT_EQ(view->Controller().DisplayMode(), kFocusPoint);
    const mapdata::MapDrawState& shown = view->Model().Published();
    // With a zone given, the centre stays on the aircraft within 1e-6 on each axis instead of
    // moving to the point, and the view widens until both box corners fit.
    EXPECT_NEAR(shown.centre.x, fix.x, 1e-6);
    EXPECT_NEAR(shown.centre.y, fix.y, 1e-6);
    EXPECT_NEAR(shown.centre.z, fix.z, 1e-6);
    EXPECT_TRUE(shown.visibleBox.Contains({zone.north, zone.west}));
    EXPECT_TRUE(shown.visibleBox.Contains({zone.south, zone.east}));
    EXPECT_LT(view->Model().mapRadius, movingRadius);
    // The moving-map mode ignores the point and radius, which are zero here, and restores the
    // moving radius exactly.
    focus(kMovingMap, 0.0, 0.0, 0.0F);
    EXPECT_EQ(view->Controller().DisplayMode(), kMovingMap);
    EXPECT_EQ(view->Model().mapRadius, movingRadius);

    // The next task point as destination: the focus on the point left
    // behind ends (the fix thread never reports leaving it).
    tasks.navigationActive = 1;
    focus(kFocusPoint, fix.latitude / kRad + 0.05, fix.longitude / kRad, 2.0F);
    ASSERT_EQ(view->Controller().DisplayMode(), kFocusPoint);
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_DESTINATION_CHANGED, 0, 0, {}});
    EXPECT_EQ(view->Controller().DisplayMode(), kMovingMap);
    EXPECT_EQ(view->Model().mapRadius, movingRadius);
    // The thermal view stays while the task is flown.
    view->ToggleZoomedMap();
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_DESTINATION_CHANGED, 0, 0, {}});
    EXPECT_EQ(view->Controller().DisplayMode(), kZoomedMap);
    // Restored, since `tasks` belongs to the fixture and the next checks in this test assume no
    // active task.
    tasks.navigationActive = 0;
}

// The Zoom Map button starts the thermal's drift anew, as circling's start
// does; the zoom the drift estimator asks for after its circles keeps what
// it measured.
TEST_F(MapViewTest, TheZoomButtonRestartsTheThermalDriftAndTheCirclingZoomKeepsIt) {
    view->StartupDone();
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_MAPFIXCOMMIT, 0, 0, {}});
    ASSERT_TRUE(platform::gui::ProcessEventsUntil([this] { return view->Document().MapReadDone(); },
                                                  2000ms));
    // Stands for the drift estimator having measured: a drift text and the valid flag set, as it
    // would after circling.
    const auto measured = [this] {
        texts.DriftText.Set(L"DRFT: 270   8");
        glide.drift.valid = 1;
    };

    measured();
    // A press reported with lParam 1 switches to the zoomed map and resets both the drift text and
    // the valid flag.
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_ICONBUTTON, kZoomId, 1, {}});
    EXPECT_EQ(view->Controller().DisplayMode(), kZoomedMap);
    EXPECT_EQ(texts.DriftText.Get(), L"DRFT:  ---   ---");
    EXPECT_EQ(glide.drift.valid.load(), 0);
    // The second press toggles back to the moving map, so the circling case below starts from it.
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_ICONBUTTON, kZoomId, 1, {}});
    ASSERT_EQ(view->Controller().DisplayMode(), kMovingMap);

    // Auto zoom must be on for the circling message to switch the mode.
    coreSettings.circling.Set({.autoZoom = 1});
    measured();
    // The circling report switches to the zoomed map but keeps the text and the valid flag, unlike
    // the button above.
    view->HandleMessage({platform::kMapViewWindow, platform::WM_APP_CIRCLING, 0, 1, {}});
    EXPECT_EQ(view->Controller().DisplayMode(), kZoomedMap);
    EXPECT_EQ(view->Document().Status()->displayMode.load(), kZoomedMap);
    EXPECT_EQ(texts.DriftText.Get(), L"DRFT: 270   8");
    EXPECT_EQ(glide.drift.valid.load(), 1);
}

// Drives the timer by hand to check the speed director's sounds and the no-fix mark with the back
// button, then how the back button acts on the fix age and the GPS port.
TEST_F(MapViewTest, TimerPlaysTheSpeedDirectorAndMarksAnOldFix) {
    bool mark = false;
    // Airspeed 62 against a speed to fly of 70 is 8 below it, past the tolerance of 2, and not
    // circling, so the director asks to fly faster.
    view->Controller().Sources().speedDirector = [] {
        return SpeedDirectorInput{.enabled = true, .circling = false, .polarFitted = true,
                                  .tolerance = 2.0F, .airspeed = 62.0F, .speedToFly = 70.0F,
                                  .groundSpeedKnots = 40.0F};
    };
    // The mark is kept in a local flag through these two sources, so the test can read what the
    // view set.
    view->Controller().Sources().setNoFixMark = [&mark](bool set) { mark = set; };
    view->Controller().Sources().noFixMarkSet = [&mark] { return mark; };
    // With the timer stopped, only the explicit TimerTick calls advance the controller.
    view->KillMapTimer();  // the test drives the ticks
    for (int tick = 0; tick < 13; ++tick) view->TimerTick();
    // Thirteen ticks give exactly two fly-faster sounds, so the sound is not repeated on every
    // tick.
    EXPECT_EQ(sink.played, (std::vector<std::wstring>{kFlyFasterSound, kFlyFasterSound}));
    EXPECT_FALSE(mark);
    wxWindow* backButton = view->FindWindow(kBackId);
    EXPECT_FALSE(backButton->IsShown());
    // A fix age of 0.0109 h, about 39 s, is old enough for the next tick to set the mark and show
    // the back button.
    fixes.board.SetFixAgeHours(0.0109);
    view->TimerTick();
    EXPECT_TRUE(mark);
    EXPECT_TRUE(backButton->IsShown());  // the mark's window

    // Back without "AutoReset" only hides the button until the next tick.
    auto posts = std::make_shared<platform::RecordingUiPostBackend>();
    // The previous backend is kept and put back at the end, since the backend is process-wide.
    auto previous = platform::SetUiPostBackend(posts);
    // What the back button asked of the frame (the map's own drawing threads
    // may post to the map window meanwhile).
    using R = platform::RecordingUiPostBackend::Record;
    // Keeps only what was posted to the main frame, as the map's drawing threads may post to the
    // map window meanwhile.
    const auto toFrame = [&posts] {
        std::vector<R> records = posts->Records();
        std::erase_if(records, [](const R& r) { return r.window != platform::kMainFrameWindow; });
        return records;
    };
    // Sends the button event straight to the view's handler, then pumps events so whatever it
    // queued runs.
    const auto pressBack = [this] {
        wxCommandEvent back(wxEVT_BUTTON, kBackId);
        view->GetEventHandler()->ProcessEvent(back);
        platform::gui::ProcessEventsFor(20ms);
    };
    // Without AutoReset the press must leave the fix age as it was.
    const double stale = fixes.board.FixAgeHours();
    pressBack();
    EXPECT_FALSE(backButton->IsShown());
    EXPECT_DOUBLE_EQ(fixes.board.FixAgeHours(), stale);
    view->TimerTick();
    EXPECT_TRUE(backButton->IsShown());

    // With it, a port that delivered nothing since the fixes stopped is
    // reopened, and the mark waits 0.056 h more. Without a port there is
    // nothing to reopen.
    port.UpdateSettings([](gps::SerialPortSettings& s) { s.autoReset = 1; });
    pressBack();
    EXPECT_DOUBLE_EQ(fixes.board.FixAgeHours(), kBackButtonAgeHours);
    EXPECT_TRUE(toFrame().empty());
    // The reset age is young again, so the tick clears the mark and keeps the button hidden.
    view->TimerTick();
    EXPECT_FALSE(mark);
    EXPECT_FALSE(backButton->IsShown());

    // A pseudo terminal gives a real device path to open as the GPS port.
    test_support::PseudoTerminal receiver;
    ASSERT_TRUE(port.OpenGpsPort(platform::FromUtf8(receiver.Path()), port.Settings()));
    // The age is made stale again and ticked, so the back button is shown for the next press.
    fixes.board.SetFixAgeHours(0.0109);
    view->TimerTick();
    pressBack();
    // The port delivered nothing since the fixes stopped, so the press asks the frame to reopen it
    // with one WM_COMMAND.
    EXPECT_EQ(toFrame(), (std::vector<R>{{platform::kMainFrameWindow, platform::WM_COMMAND,
                                                 xrc::main_frame::kReopenPort, 0, false}}));
    // A port that is talking (only no fix in what it says) is left alone,
    // also when what it said still waits in the queue at the press.
    posts->Clear();
    fixes.board.SetFixAgeHours(0.0109);
    view->TimerTick();
    // CallAfter queues MarkDataSeen, so it runs only once pressBack pumps events, after the button
    // event was processed; the press must still post no reopen.
    wxTheApp->CallAfter([this] { port.MarkDataSeen(); });
    pressBack();
    EXPECT_TRUE(toFrame().empty());
    // Closes the port and puts back the previous post backend so later tests see neither.
    port.CloseGpsPort();
    platform::SetUiPostBackend(previous);
}

// The replay button acts on its image: under the polar image a release posts a command to the
// frame; under a running replay the press and the release set and clear the replay hold without
// posting.
TEST_F(MapViewTest, GlideModeButtonTogglesThePolarOrHoldsTheReplay) {
    auto recorder = std::make_shared<platform::RecordingUiPostBackend>();
    auto previous = platform::SetUiPostBackend(recorder);
    const auto button = [this](bool pressed) {
        view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_ICONBUTTON, kReplayId,
                             pressed ? 1 : 0, {}});
    };
    view->ShowGlideModeImage(kGlidePolar);
    // The image index is read back through the icon button, so the button really shows the polar
    // image before it is pressed.
    EXPECT_EQ(dynamic_cast<CIconButton*>(view->FindWindow(kReplayId))->IconIndex(), kGlidePolar);
    // The press alone posts nothing; the command goes out on the release.
    button(true);
    EXPECT_TRUE(recorder->Records().empty());
    button(false);
    using R = platform::RecordingUiPostBackend::Record;
    EXPECT_EQ(recorder->Records(),
              (std::vector<R>{{platform::kMainFrameWindow, platform::WM_COMMAND, 32816, 0, false}}));

    recorder->Clear();
    // With the running-replay image, the button holds the replay only while it is pressed.
    view->ShowGlideModeImage(kGlideReplayRunning);
    button(true);
    EXPECT_TRUE(view->Document().Status()->replayHold.load());
    button(false);
    EXPECT_FALSE(view->Document().Status()->replayHold.load());
    EXPECT_TRUE(recorder->Records().empty());
    platform::SetUiPostBackend(previous);
}

// A map with a zone from the ground to 5000 ft around 47 30 N 7 E.
constexpr char kZonesMap[] =
    "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n"
    "47,30,0,-7,0,0,-7,;5000,0F\r\n"
    "47,25,0,-7,5,0,-2,18,255,0,0,3\r\n"
    "47,25,0,-6,55,0,-1\r\n"
    "47,35,0,-6,55,0,-1\r\n"
    "47,25,0,-7,5,0,-1\r\n";

// Puts the aircraft at 3000 ft inside the zone of kZonesMap and ticks until the alarm sounds, then
// checks the popup, the hold button, and that a long hold acknowledges the zone.
TEST_F(MapViewTest, ZoneEntryAnnouncesWithSoundPopupAndHoldAndALongHoldAcknowledges) {
    std::vector<std::pair<std::wstring, int>> popups;
    // Popups are recorded with their text and kind instead of being shown.
    view->Controller().Sources().showPopup = [&popups](const std::wstring& text, int kind) {
        popups.emplace_back(text, kind);
    };
    view->KillMapTimer();
    // The aircraft is placed in the zone's area at 3000 ft, with a valid altitude so the altitude
    // band can be compared.
    fixes.board.Change([](gps::NavSnapshot& next) {
        next.latRad = 47.5 * kRad;
        next.lonRad = -7.0 * kRad;
        next.gpsAltitude = 3000.0F;
        next.gpsAltitudeValid = 1;
    });
    const auto mapPath = scratch.Write("zones.map", kZonesMap);
    view->StartupDone();
    // LoadMapFile returns 1 when it takes the file; the read itself may finish later.
    ASSERT_EQ(view->LoadMapFile(mapPath.wstring(), 1), 1);
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_MAPFIXCOMMIT, 0, 0, {}});
    // Each round ticks and moves the clock 400 ms, the timer's interval, so the alarm's timing
    // runs as if the timer fired; it stops at the first sound or after 3 s.
    const bool announced = platform::gui::ProcessEventsUntil(
        [&] {
            view->TimerTick();
            now += 400;
            return !sink.played.empty();
        },
        3000ms);
    ASSERT_TRUE(announced);
    EXPECT_EQ(sink.played.front(), kZoneAlarmSound);
    // One popup of kind 1 whose text begins with the zone's altitude band.
    ASSERT_EQ(popups.size(), 1U);
    EXPECT_EQ(popups[0].second, 1);
    EXPECT_EQ(popups[0].first.substr(0, 10), L"Alt: 0-500");
    wxWindow* hold = view->FindWindow(kAlarmAckId);
    EXPECT_TRUE(hold->IsShown());

    // The hold button's report: a press held 1.6 s acknowledges the zone.
    view->HandleMessage({platform::kMapViewWindow, platform::WM_APP_MAPHOLD, 1, kAlarmAckId, {}});
    platform::gui::ProcessEventsFor(50ms);
    // Only this bit of the alarm's zone flags is checked; the other bits are left unchecked.
    EXPECT_TRUE(view->Document().ZoneFlagsOfAlarm() & 0x08U);
}

// At exit the frame stops a running read: it ends without waiting for its
// end to be handled, and the map keeps what was read.
TEST_F(MapViewTest, StopMapReadEndsARunningReadAndCountsItDone) {
    // Checks that StopMapRead ends a running read at once and that the map stays ready afterwards.
    view->KillMapTimer();
    // Large enough that the read is still running right after LoadMapFile returns, which the next
    // two checks rely on.
    const auto mapPath = scratch.Write("large.map", test_support::GeneratedMapText(20000));
    ASSERT_EQ(view->LoadMapFile(mapPath.wstring(), 1), 1);
    EXPECT_FALSE(view->Document().MapReadDone());
    EXPECT_FALSE(view->Document().MapReady());

    // Both done and ready turn true at once, without pumping events.
    view->Document().StopMapRead();
    EXPECT_TRUE(view->Document().MapReadDone());
    EXPECT_TRUE(view->Document().MapReady());
    // The read's end arriving in the event queue later must not turn the state back.
    platform::gui::ProcessEventsFor(50ms);
    EXPECT_TRUE(view->Document().MapReadDone());
}

// A tap beside a labelled point picks it, pops it up and shows the pick controls; picking row 0
// sets the destination and ends the task, and a row past the list changes nothing.
TEST_F(MapViewTest, ATapOnAPointOffersItAndPickingItSetsTheDestination) {
    std::vector<std::pair<std::wstring, int>> popups;
    view->Controller().Sources().showPopup = [&popups](const std::wstring& text, int kind) {
        popups.emplace_back(text, kind);
    };
    view->KillMapTimer();
    const auto mapPath = scratch.Write("town.map", "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n"
                                                   "47,0,0,-7,0,0,-5,Town\r\n");
    ASSERT_EQ(view->LoadMapFile(mapPath.wstring(), 1), 1);
    ASSERT_TRUE(platform::gui::ProcessEventsUntil([this] { return view->Document().MapReadDone(); },
                                                  2000ms));
    // The town's screen position from the published view, so the tap lands relative to where it is
    // drawn.
    const mapdata::ScreenPoint p = mapdata::ProjectToScreen(
        view->Model().Published(), mapdata::ToUnitVector(-7.0 * kRad, 47.0 * kRad));
    // 5 pixels right and 5 up from the town: close enough to pick it.
    const wxPoint at(static_cast<int>(p.x) + 5, static_cast<int>(p.y) - 5);
    view->Controller().PointerDown({at.x, at.y});
    // Up at the same point as down, so this is a tap and not a drag.
    view->PointerUp(at);
    ASSERT_EQ(view->Controller().Picked().size(), 1U);
    EXPECT_EQ(view->Controller().Picked()[0].name, L"Town");
    ASSERT_EQ(popups.size(), 1U);
    // The popup text and its kind 8 for a picked object.
    EXPECT_EQ(popups[0], (std::pair<std::wstring, int>{L"** Town", 8}));
    EXPECT_TRUE(view->FindWindow(kGotoId)->IsShown());
    EXPECT_TRUE(view->FindWindow(kPickListId)->IsShown());

    tasks.navigationActive = 1;
    // Row 0 in wParam picks the first and only object.
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_PICKROW, 0, 0, {}});
    EXPECT_EQ(nav::CopyDestination(tasks.destination).name.View(), L"Town");
    EXPECT_EQ(tasks.navigationActive.load(), 0) << "the picked object ends the task";
    EXPECT_FALSE(view->FindWindow(kGotoId)->IsShown());
    // Picking also clears the list and hides GoTo, so a second pick message finds nothing.
    EXPECT_TRUE(view->Controller().Picked().empty());
    // A row past the list changes nothing.
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_PICKROW, 3, 0, {}});
    EXPECT_EQ(nav::CopyDestination(tasks.destination).name.View(), L"Town");
}

// A dropped point shows at once in the element list, with the -11 code first and -12 next, and
// joins the waypoint list only while SaveDroppedWpts is on, taking the known terrain's altitude.
TEST_F(MapViewTest, ADroppedPointShowsAtOnceAndJoinsTheWaypointsWhenAskedTo) {
    view->KillMapTimer();
    const auto mapPath = scratch.Write("drop.map", "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n"
                                                   "47,0,0,-7,0,0,-5,Town\r\n");
    // An empty waypoint file is opened so that saved dropped points have a place to be written.
    const auto waypointPath = scratch.Write("points.dta", "");
    ASSERT_TRUE(navObjects.waypoints.file.OpenWaypoints(waypointPath.wstring()));
    ASSERT_EQ(view->LoadMapFile(mapPath.wstring(), 1), 1);
    ASSERT_TRUE(platform::gui::ProcessEventsUntil([this] { return view->Document().MapReadDone(); },
                                                  2000ms));
    // Collects the kind code of each text element in the general list, read under ChangeElements.
    const auto markers = [this] {
        std::vector<std::int32_t> codes;
        view->Document().ChangeElements([&codes](MapLists& lists) {
            for (const auto& element : lists.general) {
                if (const auto* text = dynamic_cast<const mapdata::CMapTextElement*>(element.get()))
                    codes.push_back(text->kindCode);
            }
        });
        return codes;
    };
    ASSERT_EQ(markers(), std::vector<std::int32_t>{-5});

    // A known terrain elevation, so the saved waypoint takes the terrain's altitude, which the
    // comment check below looks for.
    fixes.pass.terrainElevation = 1500.0F;
    core::WaypointRecord point(47.1, -7.1, true);
    point.altitude = 1500.0F;
    point.altitudeKnown = true;
    ASSERT_TRUE(view->Document().AppendWaypointToMap(point));
    // The new element is added to the loaded lists directly, so it shows without reading the map
    // file again.
    EXPECT_EQ(markers(), (std::vector<std::int32_t>{-5, -11})) << "drawn without reading the map again";
    // With saving off the point is still drawn, as the next code -12 shows, but not added to the
    // waypoints.
    nav::UpdateQueueSettings(tasks.destination,
                             [](nav::DestinationQueueSettings& s) { s.saveDroppedWpts = 0; });
    ASSERT_TRUE(view->Document().AppendWaypointToMap(point));
    EXPECT_EQ(markers(), (std::vector<std::int32_t>{-5, -11, -12}));
    nav::UpdateQueueSettings(tasks.destination,
                             [](nav::DestinationQueueSettings& s) { s.saveDroppedWpts = 1; });
    // Restores the setting and the unknown terrain, and closes the file so its text can be read
    // below.
    fixes.pass.terrainElevation = fix::kUnknownTerrain;
    navObjects.waypoints.file.Close();

    {
        // The list is read under its lock, as the map's other threads may use it.
        const platform::CriticalSectionLock lock(navObjects.waypoints.listLock);
        ASSERT_EQ(navObjects.waypoints.list.Count(), 1)
            << "only the first, while SaveDroppedWpts was on";
        const nav::CWaypointEntry& entry = *navObjects.waypoints.list.At(0);
        EXPECT_EQ(entry.record.name.View(), L"Waypoint    1");
        EXPECT_NE(entry.record.attachments.comment.find(L"  GL"), std::wstring::npos)
            << "the altitude is the known terrain's";
        // Cleared under the same lock so the fixture's list starts empty for the next test.
        navObjects.waypoints.list.Clear();
    }
    std::ifstream waypoints(waypointPath);
    const std::string text((std::istreambuf_iterator<char>(waypoints)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Waypoint    1"), std::string::npos) << text;
}

// A map point link made before any map is loaded cannot write. After loading a map whose last
// record has no line end, one message box names the map, the link writes a new record on a line of
// its own, and the element shows next to the town.
TEST_F(MapViewTest, ANewMapPointIsWrittenToTheTextMapAndDrawn) {
    view->KillMapTimer();
    const std::shared_ptr<nav::MapPointFile> link =
        MakeMapPointLink(view->Document(), view->DrawingTables());
    EXPECT_FALSE(link->Writable()) << "no map yet";
    // The last record has no line end: the point must not join it. The
    // pilot is told once that the map may be cut inside it.
    const platform::ScopedRecordingSink boxes;
    const auto mapPath = scratch.Write("points.map", "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n"
                                                     "47,0,0,-7,0,0,-5,Town");
    ASSERT_EQ(view->LoadMapFile(mapPath.wstring(), 1), 1);
    ASSERT_TRUE(platform::gui::ProcessEventsUntil([this] { return view->Document().MapReadDone(); },
                                                  2000ms));
    // The message box may come after the read ends, so a second wait is needed.
    ASSERT_TRUE(platform::gui::ProcessEventsUntil([&boxes] { return !boxes->Boxes().empty(); },
                                                  2000ms));
    ASSERT_EQ(boxes->Boxes().size(), 1U);
    // The box's text begins with the map's path.
    EXPECT_EQ(boxes->Boxes()[0].text.rfind(mapPath.wstring(), 0), 0U);
    ASSERT_TRUE(link->Writable());
    EXPECT_GT(link->SymbolCount(), 0);
    ASSERT_TRUE(link->Append(L"47.1, 0, 0,7.1, 0, 0, 3,Hut\r\n"));
    core::WaypointRecord hut(47.1, 7.1, true);
    hut.name.Assign(L"Hut");
    // Adds the element for the record just appended, with kind 3, so the point shows without a
    // reload.
    link->MakeElement(hut, 3, 0);
    std::vector<std::wstring> names;
    view->Document().ChangeElements([&names](MapLists& lists) {
        for (const auto& element : lists.general) {
            if (const auto* text = dynamic_cast<const mapdata::CMapTextElement*>(element.get()))
                names.push_back(text->text);
        }
    });
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Town", L"Hut"}));
    std::ifstream map(mapPath);
    const std::string text((std::istreambuf_iterator<char>(map)), std::istreambuf_iterator<char>());
    // The file holds the town's record followed by a line end and then the appended record, so the
    // append ended the open last line first.
    EXPECT_NE(text.find("-5,Town\r\n47.1, 0, 0,7.1, 0, 0, 3,Hut\r\n"), std::string::npos) << text;
}

// Only a dropped point's record is offered for removal; removing it takes its element off the map
// and turns its line into a comment in the file.
TEST_F(MapViewTest, ADroppedPointRecordIsOfferedAndTakenOffTheMap) {
    view->KillMapTimer();
    const auto mapPath = scratch.Write("marks.map", "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n"
                                                    "47,0,0,-7,0,0,-5,Town\r\n"
                                                    "47,6,0,-7,6,0,-11\r\n");
    ASSERT_EQ(view->LoadMapFile(mapPath.wstring(), 1), 1);
    ASSERT_TRUE(platform::gui::ProcessEventsUntil([this] { return view->Document().MapReadDone(); },
                                                  2000ms));
    // The -5 record is a label, so only the -11 dropped point is offered.
    const auto records = view->Document().PointRecords();
    ASSERT_EQ(records.size(), 1U) << "only the dropped point, not the label";
    EXPECT_EQ(records[0].code, -11);
    ASSERT_TRUE(view->Document().HasPointElement(records[0]));
    ASSERT_TRUE(view->Document().RemovePointRecord(records[0]));
    EXPECT_FALSE(view->Document().HasPointElement(records[0]));
    // A second removal fails, since the element is no longer there.
    EXPECT_FALSE(view->Document().RemovePointRecord(records[0])) << "its element is gone";
    std::ifstream map(mapPath);
    const std::string text((std::istreambuf_iterator<char>(map)), std::istreambuf_iterator<char>());
    // The line is disabled by writing ';' over its first character: "47,6,0,..." becomes
    // ";7,6,0,...".
    EXPECT_NE(text.find("\r\n;7,6,0,-7,6,0,-11"), std::string::npos) << text;
}

// With a task point active and the map in focus-object mode (mode 3), a tap inside the turn's 20
// km cylinder moves its target and restarts the task statistics, a tap outside changes nothing,
// and no object is picked.
TEST_F(MapViewTest, InModeThreeATapInTheZoneMovesTheTaskPointTarget) {
    view->KillMapTimer();
    const auto mapPath = scratch.Write("task.map", "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n"
                                                   "47,0,0,-7,0,0,-5,Town\r\n");
    ASSERT_EQ(view->LoadMapFile(mapPath.wstring(), 1), 1);
    ASSERT_TRUE(platform::gui::ProcessEventsUntil([this] { return view->Document().MapReadDone(); },
                                                  2000ms));

    using namespace nav::testing;
    const core::WaypointRecord turn = At(47.0, 7.0, L"Turn");
    auto task = MakeTask({At(46.5, 6.5, L"Start"), turn, At(47.5, 7.5, L"Finish")});
    // The scope is held for the whole test around the changes made to the fixture's task state.
    const TaskStateScope scope{tasks};
    // Counts the stops and starts of the task statistics.
    auto stats = std::make_shared<RecordingStatisticsLink>(tasks);
    tasks.SetStatisticsLink(stats);
    nav::CTaskPoint* point = task->points[1].get();
    MakeCylinder(*point, nav::kRoleOrdinary, 20.0F);
    tasks.current = task.get();
    tasks.navigationActive = 1;
    tasks.destination.activeTaskPoint = point;

    // The box spans 6.8 to 7.2 and 46.8 to 47.2, around the turn point, so the taps below land
    // inside the view.
    view->ShowObjectOnMap({6.8, 46.8, 7.2, 47.2});
    ASSERT_EQ(view->Controller().DisplayMode(), kFocusObject);
    EXPECT_EQ(stats->stops.load(), 1) << "showing the object restarts the task statistics";
    EXPECT_EQ(stats->starts.load(), 1);
    // Projects a position through the published view and taps exactly there, so the tap lands on
    // that position.
    const auto tapAt = [this](const core::WaypointRecord& where) {
        const mapdata::ScreenPoint p = mapdata::ProjectToScreen(
            view->Model().Published(), mapdata::ToUnitVector(where.longitude, where.latitude));
        const wxPoint at(static_cast<int>(p.x), static_cast<int>(p.y));
        view->Controller().PointerDown({at.x, at.y});
        view->PointerUp(at);
    };
    // 60 km north of the turn, outside its 20 km cylinder, so neither the target nor the
    // statistics change.
    tapAt(Offset(turn, 0.0, 60.0));  // outside the 20 km cylinder
    EXPECT_TRUE(point->target.IsSamePosition(turn));
    EXPECT_EQ(stats->starts.load(), 1);
    // 8 km east of the turn, inside the cylinder, so the target moves there within 2e-4 on each
    // coordinate.
    const core::WaypointRecord inside = Offset(turn, 90.0, 8.0);
    tapAt(inside);
    EXPECT_NEAR(point->target.latitude, inside.latitude, 2e-4);
    EXPECT_NEAR(point->target.longitude, inside.longitude, 2e-4);
    EXPECT_EQ(stats->stops.load(), 2);
    EXPECT_EQ(stats->starts.load(), 2);
    EXPECT_TRUE(view->Controller().Picked().empty()) << "no object information in mode 3";
    // The task pointers are cleared before `task` is released at the end of the test.
    tasks.destination.activeTaskPoint = nullptr;
    tasks.current = nullptr;
}

// Simplifying the loaded lines drops the middle point of three on one meridian.
TEST_F(MapViewTest, RescaleSimplifiesTheLoadedLines) {
    view->KillMapTimer();
    // A line of three points on one meridian: the middle one adds nothing.
    const auto mapPath = scratch.Write("line.map", "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n"
                                                   "47,0,0,-7,0,0,-2\r\n"
                                                   "47,0,0,-7,0,0,-1\r\n"
                                                   "47,10,0,-7,0,0,-1\r\n"
                                                   "47,20,0,-7,0,0,-1\r\n"
                                                   "47,20,0,-7,0,0,-2\r\n");
    ASSERT_EQ(view->LoadMapFile(mapPath.wstring(), 1), 1);
    ASSERT_TRUE(platform::gui::ProcessEventsUntil([this] { return view->Document().MapReadDone(); },
                                                  2000ms));
    // Sums the point count of every line element in the general list.
    const auto points = [this] {
        std::size_t n = 0;
        view->Document().ChangeElements([&n](MapLists& lists) {
            for (const auto& element : lists.general) {
                if (const auto* poly = dynamic_cast<const mapdata::CMapPolyElement*>(element.get()))
                    n += poly->PointCount();
            }
        });
        return n;
    };
    const std::size_t before = points();
    ASSERT_GE(before, 3U);
    // Dividing by the earth's radius of 6371 km turns 0.75 km and 50 km into angles in radians.
    EXPECT_TRUE(view->Document().SimplifyElements(0.75 / 6371.0, 50.0 / 6371.0));
    EXPECT_EQ(points(), before - 1);
}

// Layout class 2 moves the Center and Replay buttons and places the text buttons 70 pixels wide;
// class 0 with an unknown width uses 64.
TEST_F(MapViewTest, LayoutClassTwoAndWideTextButtons) {
    // The second argument is the width of the text buttons in pixels.
    view->LayChildren(2, 70);
    EXPECT_EQ(view->FindWindow(kCenterId)->GetRect(), wxRect(0, 135, 24, 18));
    EXPECT_EQ(view->FindWindow(kReplayId)->GetRect(), wxRect(0, 81, 24, 25));
    EXPECT_EQ(view->FindWindow(kBackId)->GetRect(), wxRect(24, 15, 70, 24));
    EXPECT_EQ(view->FindWindow(kAlarmAckId)->GetRect(), wxRect(24, 54, 70, 24));
    EXPECT_EQ(view->FindWindow(kCloseId)->GetRect(), wxRect(24, 80, 70, 24));
    EXPECT_EQ(view->FindWindow(kPickListId)->GetRect(), wxRect(172, 1, 54, 24));
    // A width no language has falls back to the usual one.
    view->LayChildren(0, 90);
    EXPECT_EQ(view->FindWindow(kBackId)->GetRect(), wxRect(24, 20, 64, 24));
    EXPECT_EQ(view->FindWindow(kCenterId)->GetRect(), wxRect(0, 81, 24, 25));
}

// A FLARM library whose traffic window is a plain child of the map.
struct FakeFlarm {
    // Creates a plain child window of the map with the requested id and counts the call; Close
    // only counts. The counters are static, so they add up over the whole test binary.
    static void* Create(CFLARMobject* /*object*/, void* parent, unsigned id) {
        ++created;
        return new wxWindow(static_cast<wxWindow*>(parent), static_cast<int>(id));
    }
    static void Close(CFLARMobject* /*object*/) { ++closed; }
    static inline int created = 0;
    static inline int closed = 0;
};

// Without drawing tables the map point link offers only the built-in symbols; a window built with
// tables holding two user symbols offers two more.
TEST_F(MapViewTest, TheDrawingTablesItIsHandedGiveTheMapPointSymbols) {
    EXPECT_EQ(MakeMapPointLink(view->Document(), view->DrawingTables())->SymbolCount(),
              mapdata::kLastBuiltInSymbol)
        << "built-in symbols only without tables";
    // The first window is closed so a second one can be built with the tables.
    CloseWindow();
    platform::gui::ProcessEventsFor(20ms);

    MapDrawingTables tables;
    tables.symbols.users.resize(2);
    frame = new wxFrame(nullptr, wxID_ANY, "map", wxDefaultPosition, wxSize(440, 340));
    // The tables are handed in after a null FLARM library.
    view = new CGPSmapView(frame, wxPoint(0, 0), wxSize(400, 300), *document, coreSettings,
                           glideSettings, mapSettings, ViewObjects(), port, nullptr, &tables);
    EXPECT_EQ(view->DrawingTables(), &tables);
    EXPECT_EQ(MakeMapPointLink(view->Document(), view->DrawingTables())->SymbolCount(),
              mapdata::kLastBuiltInSymbol + 2);
    // The tables go after the window that draws with them.
    frame->Destroy();
    platform::gui::ProcessEventsFor(20ms);
    frame = nullptr;
}

// With a FLARM library, the traffic window is a square child in the top right corner that follows
// resizes, the timer re-centres an aircraft panned under it, and closing the map closes it once.
TEST_F(MapViewTest, FlarmTrafficWindowSitsInTheTopRightCornerAndIsClosedWithTheMap) {
    EXPECT_EQ(view->FlarmWindow(), nullptr) << "none without FLARM";
    CloseWindow();

    // The global FLARM object is set for the view to hand to the library, and reset at the end of
    // the test.
    CFLARMobject object{};
    g_pFlarmObject = &object;
    services::FlarmLibrary flarm;
    // Only the create and close entry points are filled, with FakeFlarm's functions.
    flarm.entryPoints.createTcasWindow = &FakeFlarm::Create;
    flarm.entryPoints.closeWindow = &FakeFlarm::Close;
    frame = new wxFrame(nullptr, wxID_ANY, "map", wxDefaultPosition, wxSize(440, 340));
    view = new CGPSmapView(frame, wxPoint(0, 0), wxSize(400, 300), *document, coreSettings,
                           glideSettings, mapSettings, ViewObjects(), port, &flarm);
    frame->Show();
    platform::gui::ProcessEventsFor(50ms);
    ASSERT_NE(view->FlarmWindow(), nullptr);
    EXPECT_EQ(view->FlarmWindow()->GetId(), kFlarmWindowId);
    // Holds the size from the last size event the traffic window got; Skip lets the usual handling
    // of the event go on.
    wxSize told;
    view->FlarmWindow()->Bind(wxEVT_SIZE, [&told](wxSizeEvent& event) {
        told = event.GetSize();
        event.Skip();
    });

    struct Case {
        wxSize client;
        int side;
    };
    // The side follows the client size: 128 for 350 by 300, 90 for 210 by 280; the window sits at
    // x = client width - side, for example 350 - 128 = 222.
    for (const Case& c : {Case{{350, 300}, 128}, Case{{210, 280}, 90}}) {
        view->SetClientSize(c.client);
        platform::gui::ProcessEventsFor(30ms);
        const wxSize client = view->GetClientSize();
        ASSERT_EQ(client, c.client);
        EXPECT_EQ(view->FlarmWindow()->GetRect(), wxRect(c.client.x - c.side, 0, c.side, c.side));
        EXPECT_EQ(told, wxSize(c.side, c.side));
    }

    // An aircraft panned under the traffic window is out of sight: the
    // timer centres the map on it again.
    view->SetClientSize(400, 300);
    platform::gui::ProcessEventsFor(30ms);
    view->StartupDone();
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_MAPFIXCOMMIT, 0, 0, {}});
    ASSERT_TRUE(platform::gui::ProcessEventsUntil([this] { return view->Document().MapReadDone(); },
                                                  2000ms));
    // The aircraft's screen position in the published view.
    const auto aircraft = [this] {
        return ProjectToScreenPoint(view->Model().Published(), Here());
    };
    const platform::Point centred = aircraft();
    view->Controller().PointerDown({centred.x, centred.y});
    // Drags the aircraft from the centre to (345, 40), near the top right corner; the ASSERT below
    // confirms it now lies under the traffic window.
    view->PointerUp({345, 40});
    const wxRect traffic = view->FlarmWindow()->GetRect();
    ASSERT_TRUE(traffic.Contains(aircraft().x, aircraft().y))
        << aircraft().x << "," << aircraft().y;
    ASSERT_EQ(view->Model().centredOnAircraft, 0);
    // One tick sees the aircraft hidden under the traffic window and centres the map on it again,
    // to within 2 pixels of where it was.
    view->TimerTick();
    EXPECT_EQ(view->Model().centredOnAircraft, 1);
    EXPECT_NEAR(aircraft().x, centred.x, 2);
    EXPECT_NEAR(aircraft().y, centred.y, 2);

    CloseWindow();
    // The close comes through the view being destroyed, with nothing else calling it.
    EXPECT_EQ(FakeFlarm::closed, 1);
    g_pFlarmObject = nullptr;
}

// Closing before any fix writes no start position; after a fix the close writes the published 47 N
// 8 E to the store.
TEST_F(MapViewTest, StartPositionWrittenAtCloseOnlyAfterAFix) {
    CloseWindow();
    EXPECT_FALSE(programStore.Get("Options\\Miscellaneous", "InitLatitude"));

    // The frame is built at its default size, which does not matter here.
    frame = new wxFrame(nullptr, wxID_ANY, "map");
    view = new CGPSmapView(frame, wxPoint(0, 0), wxSize(400, 300), *document, coreSettings,
                           glideSettings, mapSettings, ViewObjects(), port);
    view->StartupDone();
    // The fix commit after StartupDone gives the view a fix, so the close writes the position.
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_MAPFIXCOMMIT, 0, 0, {}});
    CloseWindow();
    EXPECT_EQ(programStore.GetString("Options\\Miscellaneous", "InitLatitude", ""), "47.000000");
    EXPECT_EQ(programStore.GetString("Options\\Miscellaneous", "InitLongitude", ""), "8.000000");
}

}  // namespace
}  // namespace map
