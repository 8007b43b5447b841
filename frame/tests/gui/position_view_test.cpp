/*
 * Tests of the position page, built inside a plain 240 x 480 wxFrame, fed with synthetic mouse
 * events, direct calls and window messages like those the fix thread sends, then checked through
 * the page's model, its child windows, the shared settings and objects, and its drawing tallies.
 * Each view's clock reads the fixture's now_, and Gesture moves now_ between press and release, so
 * every gesture has a known hold time and a known distance from the previous one. Profile tests
 * install RidgeModel as the terrain so the ridge's pixel position can be predicted. TearDown puts
 * back the terrain, display texts and destination queue that tests change.
 */
#include "frame/position_view.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "core/elevation_model.h"
#include "core/settings_values.h"
#include "fix/first_fix.h"
#include "fix/fix_commit.h"
#include "fix/fix_mailbox.h"
#include "frame/glide_info_values.h"
#include "frame/glide_info_window.h"
#include "frame/position_keyboard_edit.h"
#include "frame/position_links.h"
#include "frame/position_spin.h"
#include "frame/tests/test_objects.h"
#include "frame/tests/test_settings.h"
#include "glide/current_wind.h"
#include "glide/final_glide.h"
#include "glide/glide_path.h"
#include "glide/settings_values.h"
#include "glide/thermal_drift.h"
#include "gps/nav_fix.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/task_activation.h"
#include "nav/tests/task_test_support.h"
#include "platform/canvas.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/screenshot.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "testing/wx_test_app.h"
#include "texts/display_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using frame::CGPSposView;
using frame::PageClock;
using frame::ViewMode;

// KV_BINARY_DIR comes from the build; Shoot creates the directory before each save, so it need not
// exist beforehand.
const fs::path kPositionScreenshots = fs::path(KV_BINARY_DIR) / "screenshots";

// A ridge running north-south 20 km east of the origin, 2500 ft on 500 ft
// ground, 1 km wide.
class RidgeModel final : public core::ElevationModel {
  public:
    // The east distance is the longitude difference times the earth radius times cos(latitude), so
    // both angles must be in radians. At 47 degrees one degree of longitude is about 75.8 km,
    // which puts the raised band near 0.264 degrees east of the origin.
    std::optional<float> GetElevationAt(double lonWest, double latitude) const override {
        const double eastKm = (kOriginLonWest - lonWest) * 6371.0 * std::cos(latitude);
        // Raised only where the east distance is strictly within 1 km of 20 km; everywhere else,
        // including west of the origin, the ground is 500.
        return std::fabs(eastKm - 20.0) < 1.0 ? 2500.0F : 500.0F;
    }
    // A 0.5 km step puts about four samples across the 2 km raised band, so a profile sampled at
    // this step cannot miss it.
    double SampleStepKm() const override { return 0.5; }
    // Minus 8 degrees in radians; eastKm is zero here and grows as lonWest falls below it.
    static constexpr double kOriginLonWest = -8.0 * 3.14159265358979 / 180.0;
};

// The fixture owns the settings, the objects built from them and one settings store, and every
// view a test creates uses the same three.
class PositionViewTest : public ::testing::Test {
  protected:
    frame::TestSettings settings_;
    // Built from parts of settings_, so it has to stay declared after settings_ for those
    // references to be initialised.
    frame::TestObjects objects_{settings_.core, settings_.glide, settings_.tasks};
    std::unique_ptr<platform::SettingsStore> store_ =
        std::make_unique<platform::SettingsStore>(std::filesystem::path());
    // Views are handed this store, so a value a view stores can be read back here by the test.
    platform::SettingsStore& Store() { return *store_; }

    void SetUp() override {
        // Cleared before the view is built, so the page starts from the default line modes.
        settings_.glide.displayText.Set({});
        frame_ = new wxFrame(nullptr, wxID_ANY, "position page", wxDefaultPosition, wxSize(240, 480));
        view_ = new CGPSposView(frame_, wxPoint(0, 0), wxSize(240, 480), Store(), settings_.Frame(),
                                objects_.Position());
        // Captures this rather than a copy of now_, so later changes to now_ through Gesture are
        // what the page sees.
        view_->SetClock([this] { return now_; });
        frame_->Show();
        // Lets the show and the first paint run before the test sends any input.
        platform::gui::ProcessEventsFor(50ms);
    }
    void TearDown() override {
        // The frame owns view_ as a child window; wx destroys top-level windows at idle time, so
        // the pump below is what actually destroys both.
        frame_->Destroy();
        platform::gui::ProcessEventsFor(50ms);
        // Terrain, terrain elevation, display texts and destination are the shared state the tests
        // change; each is put back here.
        objects_.terrain.Set(nullptr);
        objects_.fixes.pass.terrainElevation = fix::kUnknownTerrain;
        settings_.glide.displayText.Set({});
        const std::scoped_lock lock(settings_.tasks.TaskLock);
        settings_.tasks.destination.queue = {};
        settings_.tasks.destination.valid = 0;
    }
    // The glider at `at` on the board (its position only).
    void PlaceGlider(const core::WaypointRecord& at) {
        // Only latitude and longitude change; track, altitude and other fields keep whatever the
        // test set before.
        objects_.fixes.board.Change([&at](gps::NavSnapshot& nav) {
            nav.latRad = at.latitude;
            nav.lonRad = at.longitude;
        });
    }
    // The event goes straight to the page's handler, so it is handled before this returns and
    // needs no event pump.
    void Mouse(wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(view_);
        view_->GetEventHandler()->ProcessEvent(event);
    }
    // A press at `from` and a release at `to`, heldMs apart, ending at `at` ms.
    void Gesture(wxPoint from, wxPoint to, int atMs, int heldMs = 50) {
        // For example Gesture(p, p, 300000, 600) presses at 299400 and releases at 300000, a 600
        // ms hold.
        now_ = PageClock{atMs - heldMs};
        Mouse(wxEVT_LEFT_DOWN, from);
        now_ = PageClock{atMs};
        Mouse(wxEVT_LEFT_UP, to);
    }
    // Fills queue slot 2 under the task lock and makes it current and valid; the 1500 altitude is
    // what the altitude edit later shows.
    void SetDestination(const wchar_t* note) {
        const std::scoped_lock lock(settings_.tasks.TaskLock);
        settings_.tasks.destination.queue.slots[2].record = nav::testing::At(47.0, 8.0, L"RIDGE");
        settings_.tasks.destination.queue.slots[2].record.altitude = 1500.0F;
        settings_.tasks.destination.queue.slots[2].record.altitudeKnown = true;
        settings_.tasks.destination.queue.slots[2].record.attachments.comment = note;
        settings_.tasks.destination.queue.current = 2;
        settings_.tasks.destination.valid = 1;
    }
    void Shoot(const std::string& name) {
        fs::create_directories(kPositionScreenshots);
        // The refresh and the pump make the saved image show the page's latest state.
        view_->Refresh();
        platform::gui::ProcessEventsFor(50ms);
        EXPECT_TRUE(platform::gui::SaveScreenshot(*frame_, kPositionScreenshots / (name + ".png")));
    }

    wxFrame* frame_ = nullptr;  // owned by wx
    CGPSposView* view_ = nullptr;
    // The clock starts at 100000 ms; every gesture time in the tests lies after it.
    PageClock now_{100000};
};

// A tap at (200, 30) steps the altitude line's mode from 0 to 1 and writes it both to the store
// under Settings/AltString and to the shared display texts.
TEST_F(PositionViewTest, TapsCycleTheRightCellAndStoreIt) {
    Gesture({200, 30}, {200, 30}, 200000);
    EXPECT_EQ(view_->Model().Modes().altString, 1);
    EXPECT_EQ(Store().GetInt("Settings", "AltString", 99), 1U);
    // A second tap 200 ms later is ignored.
    Gesture({200, 30}, {200, 30}, 200200);
    EXPECT_EQ(view_->Model().Modes().altString, 1);
    Gesture({200, 30}, {200, 30}, 201000);
    EXPECT_EQ(settings_.glide.displayText.Get().altString, 2);
}

TEST_F(PositionViewTest, TheTemperatureIsCycledOnlyOnceAnInstrumentSentOne) {
    // Each call builds a new page with the altitude mode at 9, taps the altitude cell once and
    // returns the mode the tap left.
    const auto tapAt9 = [this](int ms) {
        settings_.glide.displayText.Update([](auto& s) { s.altString = 9; });
        auto* view = new CGPSposView(frame_, wxPoint(0, 0), wxSize(240, 480), Store(),
                                     settings_.Frame(), objects_.Position());
        view->SetClock([ms] { return PageClock{ms}; });
        view->CycleFieldMode({200, 30});
        const int index = view->Model().Modes().altString;
        view->Destroy();
        return index;
    };
    // With no temperature delivered, mode 9 wraps to 0; once the mailbox holds instruments with a
    // delivered temperature, the same tap goes on to mode 10.
    EXPECT_EQ(tapAt9(100000), 0);
    fix::CommittedInstruments temperature;
    temperature.delivered.temperature = true;
    objects_.fixes.mailbox.Put({}, temperature, {});
    EXPECT_EQ(tapAt9(101000), 10);
    // Emptied so the delivered temperature does not reach later pages.
    objects_.fixes.mailbox.Reset();
}

TEST_F(PositionViewTest, TheTopLineFollowsTheMapsThermalMode) {
    // Shared, not captured by reference: the view may paint after the test.
    const auto thermal = std::make_shared<bool>(true);
    const auto mapWindShown = std::make_shared<int>(0);
    // The link gives the page the map's thermal mode and tells the map when the page adopts a
    // wind.
    frame::PositionMapLink link;
    link.inThermalMode = [thermal] { return *thermal; };
    link.windChanged = [mapWindShown] { ++*mapWindShown; };
    view_->SetMapLink(link);
    // In the thermal mode the top line is the drift line: a tap right of its
    // first 60 pixels takes the drift estimate's wind from the last committed
    // fix (a calm as well) and leaves the line's mode alone.
    glide::SetCurrentWind(objects_.glide.wind, {});
    objects_.texts.DriftText.Reset();
    view_->CycleFieldMode({100, 10});
    EXPECT_FALSE(glide::CurrentWind(objects_.glide.wind).valid);  // no wind computed yet
    {
        gps::GpsFixRecord committed;
        // Only the direction is set, so the speed keeps its default of zero and the committed wind
        // is a calm.
        committed.instrumentWind = gps::WindRecord{.direction = 270.0F};
        committed.valueMask = gps::value_bit::kInstrumentWind;
        objects_.fixes.mailbox.Put(committed, {}, {});
    }
    view_->CycleFieldMode({100, 10});
    EXPECT_TRUE(glide::CurrentWind(objects_.glide.wind).valid);
    EXPECT_FLOAT_EQ(glide::CurrentWind(objects_.glide.wind).speed, 0.0F);
    // Checks the fifth character of the drift line after the wind is taken, alongside the one map
    // notification and the unchanged line mode.
    EXPECT_EQ(objects_.texts.DriftText.Get().substr(4, 1), L">");
    EXPECT_EQ(*mapWindShown, 1) << "the map's wind disc shows the adopted wind";
    EXPECT_EQ(view_->Model().Modes().lonLatString, 0);
    // Mailbox and wind are emptied before leaving thermal mode, so the last tap only tests the
    // mode step.
    objects_.fixes.mailbox.Reset();
    glide::SetCurrentWind(objects_.glide.wind, {});
    *thermal = false;
    view_->CycleFieldMode({100, 10});
    EXPECT_EQ(view_->Model().Modes().lonLatString, 1);
}

// Two long presses on the destination line: one held 600 ms leaves the notes window hidden, one
// held 601 ms shows it with the destination's comment.
TEST_F(PositionViewTest, ALongPressShowsTheDestinationsNote) {
    SetDestination(L"Landable field on the south side");
    Gesture({120, 60}, {120, 60}, 300000, 600);
    EXPECT_FALSE(view_->NotesWindow().IsShown());
    Gesture({120, 60}, {120, 60}, 302000, 601);
    EXPECT_TRUE(view_->NotesWindow().IsShown());
    EXPECT_EQ(view_->NotesWindow().GetValue(), "Landable field on the south side");
}

TEST_F(PositionViewTest, ASwipeOpensTheGlidePanelWhichStepsAndCloses) {
    // Auto MacCready is off, so the panel works on this manual value of 1.0.
    view_->SetManualMacCready(1.0F);
    settings_.core.circling.Set({.autoMacCready = 0});
    // A 200 ms drag from (20, 10) to (160, 30) is the swipe that opens the glide panel.
    Gesture({20, 10}, {160, 30}, 400000, 200);
    frame::CGlideInfoWnd& panel = view_->GlidePanel();
    ASSERT_TRUE(panel.IsShown());
    EXPECT_EQ(panel.Line(), L" MC  1.0");
    // One step up raises the manual value by 0.2, and the new value reaches the shared MacCready
    // text as well.
    panel.StepSelectedValue(1);
    EXPECT_FLOAT_EQ(view_->ManualMacCready(), 1.2F);
    EXPECT_EQ(objects_.texts.MacCreadyText.Get(), L" 1.2");
    panel.HandleTap(60, 10);  // the text: the wind next
    EXPECT_EQ(panel.Mode(), 1);
    Shoot("position_glide_panel_compact_240x480");
    // The panel stays open while the rows change, so the second screenshot shows it in the
    // alternate layout.
    view_->SetRowOrigins(frame::kAlternateRows, 1);
    Shoot("position_glide_panel_alternate_240x480");
    view_->ShowSettingsPanel(0);
    EXPECT_FALSE(panel.IsShown());
}

TEST_F(PositionViewTest, TheMacCreadySpinStepsAndReturnsToRest) {
    // The shared MacCready is 1.0 and no instrument reports one; together with vario line mode 1
    // these are the conditions under which the page is expected to show its spin.
    objects_.fixes.glide.macCready = 1.0F;  // the page starts its manual value from it
    objects_.fixes.board.Change(
        [&](gps::NavSnapshot& nav) { nav.instrumentMacCreadyKnown = false; });
    settings_.glide.displayText.Update([](auto& s) { s.varioString = 1; });
    auto* view = new CGPSposView(frame_, wxPoint(0, 0), wxSize(240, 480), Store(),
                                 settings_.Frame(), objects_.Position());
    view->Refresh();
    view->Update();
    platform::gui::ProcessEventsFor(50ms);
    // The spin is found by its window id; a wrong id or type gives null here and stops the test.
    auto* spin = dynamic_cast<frame::PositionSpin*>(view->FindWindow(frame::kMacCreadySpinId));
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->IsShown());
    EXPECT_EQ(spin->GetMin(), 0);
    EXPECT_EQ(spin->GetMax(), 75);
    // Two buttons a finger can press, side by side on the page.
    ASSERT_EQ(spin->GetChildren().size(), 2U);
    for (const wxWindow* button : spin->GetChildren()) {
        EXPECT_GE(button->GetSize().x, 32);
        EXPECT_GE(button->GetSize().y, 32);
    }
    // The spin's whole rectangle must lie within the page's client area.
    EXPECT_TRUE(wxRect(view->GetClientSize()).Contains(spin->GetRect()));
    spin->Press(true);
    // One press up sets the manual value, the shared glide MacCready and the spin's own value of
    // 30 together.
    EXPECT_FLOAT_EQ(view->ManualMacCready(), 1.2F);
    EXPECT_FLOAT_EQ(objects_.fixes.glide.macCready.load(), 1.2F);
    EXPECT_EQ(spin->GetValue(), 30);
    view->Destroy();
}

TEST_F(PositionViewTest, TheAltitudeEditSurvivesFixesAndSetsTheAltitude) {
    // An empty note; the test only needs the RIDGE destination with its altitude of 1500.
    SetDestination(L"");
    // The map shows the edited waypoint and follows the glider again after.
    std::vector<std::wstring> mapCalls;
    frame::PositionMapLink link;
    link.showObjectOnMap = [&mapCalls](const core::WaypointRecord& record) {
        mapCalls.push_back(L"show " + std::wstring(record.name.View()));
    };
    link.resumeMovingMap = [&mapCalls] { mapCalls.emplace_back(L"resume"); };
    view_->SetMapLink(link);
    // A 200 ms drag left to right across the destination line at y = 60 opens the altitude edit.
    Gesture({30, 60}, {200, 60}, 500000, 200);
    ASSERT_EQ(view_->Mode(), ViewMode::kAltitudeEdit);
    EXPECT_TRUE(view_->AltitudeEdit().IsShown());
    EXPECT_EQ(view_->AltitudeEdit().GetValue(), "1500");
    EXPECT_EQ(mapCalls, std::vector<std::wstring>{L"show RIDGE"});
    // The fix thread's WM_USER+5 leaves the edit open.
    view_->OnWindowMessage({platform::kPosViewWindow, platform::WM_USER + 5, 0, 0, {}});
    EXPECT_EQ(view_->Mode(), ViewMode::kAltitudeEdit);
    // The screenshot is taken after the fix message, with the edit still open.
    Shoot("position_mode1_240x480");

    // Typed into the edit before pressing Set; the click then writes 1720 into the current slot
    // and sends the map back to the glider.
    view_->AltitudeEdit().SetValue("1720");
    wxButton* set = dynamic_cast<wxButton*>(view_->FindWindow(frame::kSetButtonId));
    ASSERT_NE(set, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, frame::kSetButtonId);
    click.SetEventObject(set);
    set->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(view_->Mode(), ViewMode::kFields);
    EXPECT_EQ(mapCalls, (std::vector<std::wstring>{L"show RIDGE", L"resume"}));
    // The queue is read under the task lock, the same lock the page uses when writing it.
    const std::scoped_lock lock(settings_.tasks.TaskLock);
    EXPECT_FLOAT_EQ(settings_.tasks.destination.queue.slots[2].record.altitude, 1720.0F);
}

TEST_F(PositionViewTest, MessagesFromOtherThreads) {
    using platform::WindowMessage;
    // Each message is addressed to the position window, as if posted from another thread, and
    // handled at once.
    const auto send = [this](unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                             std::any payload = {}) {
        view_->OnWindowMessage({platform::kPosViewWindow, message, wParam, lParam, std::move(payload)});
    };
    // Circling shows the chosen second line and gives the stored one back.
    settings_.glide.displayText.Update([](auto& s) { s.showWhileCircling = 2; });
    // Circling starts with lParam 1 and ends with lParam 0; while circling the vario line shows
    // showWhileCircling, and after it the stored mode 0 returns.
    send(platform::WM_APP + 4, 0, 1);
    EXPECT_EQ(view_->Model().Modes().varioString, 2);
    send(platform::WM_APP + 4, 0, 0);
    EXPECT_EQ(view_->Model().Modes().varioString, 0);

    // The glide panel opens the mode after the one given, wrapping.
    send(platform::WM_APP + 2, 4, 0);
    EXPECT_EQ(view_->GlidePanel().Mode(), 0);
    send(platform::WM_APP + 2, 2, 0);
    EXPECT_EQ(view_->GlidePanel().Mode(), 3);

    // An altitude tapped on the map fills the open altitude edit.
    SetDestination(L"");
    // With units alt 2, the payload 3280.8 is shown as 1000, that is 3280.8 divided by 3.2808, a
    // feet-to-metres conversion.
    settings_.core.units.Set({.alt = 2});
    Gesture({30, 60}, {200, 60}, 650000, 200);
    ASSERT_EQ(view_->Mode(), ViewMode::kAltitudeEdit);
    send(platform::WM_APP + 5, 0, 0, 3280.8F);
    EXPECT_EQ(view_->AltitudeEdit().GetValue(), "1000");
    settings_.core.units.Set({});

    // WM_USER+10 hides the child it names.
    view_->NotesWindow().Show();
    // wParam carries the id of the child to hide, here the notes window.
    send(platform::WM_USER + 10, frame::kNotesEditId, 0);
    EXPECT_FALSE(view_->NotesWindow().IsShown());
}

TEST_F(PositionViewTest, NewValuesRepaintOnlyTheTilesWhosePixelsChanged) {
    // page is the count of client pixels, which a full repaint both draws and shows.
    const wxSize client = view_->GetClientSize();
    const long long page = static_cast<long long>(client.x) * client.y;
    const auto shownAfter = [this](const std::function<void()>& step) {
        // Both tallies only grow, so a step's work is the difference measured across it.
        const long long before = view_->Tally().shownPixels;
        step();
        platform::gui::ProcessEventsFor(400ms);  // a paced drawing may wait
        return view_->Tally().shownPixels - before;
    };
    const auto newValues = [this] {
        // WM_USER+1 tells the page that new values are waiting in the shared texts.
        view_->OnWindowMessage({platform::kPosViewWindow, platform::WM_USER + 1, 0, 0, {}});
    };
    // A new latitude: its tiles, not the page, and only its line drawn.
    const long long drawnBefore = view_->Tally().drawnPixels;
    const long long changed = shownAfter([&] {
        // Only the latitude text changes, so fewer than an eighth of the page's pixels may reach
        // the screen and fewer than a quarter may be drawn.
        objects_.fixes.texts.LatitudeText.Set(L" 47:12.34' N ");
        newValues();
    });
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, page / 8);
    EXPECT_GT(view_->Tally().drawnPixels - drawnBefore, 0);
    EXPECT_LT(view_->Tally().drawnPixels - drawnBefore, page / 4);
    // The same values again: nothing is copied to the screen.
    EXPECT_EQ(shownAfter(newValues), 0);
    // A repaint asked for otherwise (a new mode, the toolkit) paints the
    // whole page, drawn anew.
    const long long drawn = view_->Tally().drawnPixels;
    // Refresh(false) does not come from new values, so every pixel is both drawn and shown again.
    EXPECT_EQ(shownAfter([this] { view_->Refresh(false); }), page);
    EXPECT_EQ(view_->Tally().drawnPixels - drawn, page);
}

TEST_F(PositionViewTest, TheNextPointQuestionIsAnsweredThroughTheSink) {
    platform::ScopedRecordingSink sink;
    // A three-point task whose points live in this local task; the settings get raw pointers into
    // it.
    auto task = nav::testing::MakeTask(
        {nav::testing::At(47.0, 8.0, L"HOME"), nav::testing::At(47.2, 8.4, L"RIDGE"),
         nav::testing::At(47.0, 8.8, L"LAKE")});
    {
        const std::scoped_lock lock(settings_.tasks.TaskLock);
        ASSERT_FALSE(nav::LinkTaskPoints(settings_.tasks, *task).problem);
        nav::LoadTaskIntoQueue(settings_.tasks.destination, *task);
        settings_.tasks.targetPoint = task->points[1].get();
        settings_.tasks.navigationActive = 1;
        settings_.tasks.destination.valid = 1;
    }
    const int lakeSlot = task->points[2]->QueueSlot();
    // Answers are queued before each gesture, and the sink records every box it was shown.
    sink->QueueAnswer(platform::kIdNo);
    // A 200 ms drag right to left across the destination line asks whether to go on to the next
    // point; No leaves the current slot, and Yes moves it to LAKE's slot.
    Gesture({200, 60}, {50, 60}, 600000, 200);
    ASSERT_EQ(sink->Boxes().size(), 1U);
    EXPECT_EQ(sink->Boxes()[0].caption, L"KOR_VAN Win32");
    EXPECT_NE(settings_.tasks.destination.queue.current, lakeSlot);
    sink->QueueAnswer(platform::kIdYes);
    Gesture({200, 60}, {50, 60}, 601000, 200);
    EXPECT_EQ(sink->Boxes().size(), 2U);
    EXPECT_EQ(settings_.tasks.destination.queue.current, lakeSlot);

    // The task is destroyed when the test ends, so every task pointer held in the settings is
    // cleared and navigation stopped before then.
    const std::scoped_lock lock(settings_.tasks.TaskLock);
    nav::ClearQueueTaskPoints(settings_.tasks.destination);
    settings_.tasks.targetPoint = nullptr;
    settings_.tasks.startPoint = nullptr;
    settings_.tasks.finishPoint = nullptr;
    settings_.tasks.beforeFinishPoint = nullptr;
    settings_.tasks.displayPoint = nullptr;
    settings_.tasks.navigationActive = 0;
}

TEST_F(PositionViewTest, TheRequiredMacCreadyQuestionSetsTheManualValue) {
    platform::ScopedRecordingSink sink;
    // Glide display mode 1 together with a required MacCready of 2.0 from the final glide results
    // is what the tap at (30, 85) acts on.
    objects_.fixes.glide.displayMode = 1;
    glide::FinalGlideResults results;
    results.macCready = {2.0F, 2.0F};
    objects_.fixes.glide.finalGlide.Set(results);
    auto* view = new CGPSposView(frame_, wxPoint(0, 0), wxSize(240, 480), Store(),
                                 settings_.Frame(), objects_.Position());
    view->SetClock([this] { return now_; });
    view->SetManualMacCready(1.0F);
    sink->QueueAnswer(platform::kIdYes);
    // The tap asks a question whose text contains the required value; the queued Yes makes 2.0 the
    // manual value, the shared value and the shown text.
    view->CycleFieldMode({30, 85});
    ASSERT_EQ(sink->Boxes().size(), 1U);
    EXPECT_NE(sink->Boxes()[0].text.find(L" 2.0"), std::wstring::npos);
    EXPECT_FLOAT_EQ(view->ManualMacCready(), 2.0F);
    EXPECT_FLOAT_EQ(objects_.fixes.glide.macCready.load(), 2.0F);
    EXPECT_EQ(objects_.texts.MacCreadyText.Get(), L" 2.0");
    view->Destroy();
    objects_.fixes.glide.finalGlide.Reset();
    objects_.fixes.glide.displayMode = 0;
}

TEST_F(PositionViewTest, TheLegProfileDrawsThePlannedGlides) {
    objects_.fixes.pass.terrainElevation = 500.0F;
    objects_.fixes.board.Change([&](gps::NavSnapshot& nav) {
        nav.gpsAltitude = 3000.0F;
        nav.gpsAltitudeValid = 1;
    });
    {
        const std::scoped_lock lock(objects_.fixes.glide.paths.GlidePathLock);
        glide::ProfileCopy& copy = objects_.fixes.glide.paths.profile;
        // 41 samples over 40 km, one per kilometre, flat at 500 ft with a single 2500 ft sample at
        // the middle.
        copy.samples.assign(41, 500.0F);
        copy.samples[20] = 2500.0F;
        copy.lowest = 500.0F;
        copy.highest = 2500.0F;
        copy.distanceKm = copy.legKm = 40.0F;
        copy.margins = {1500.0F, 0.0F};
        copy.finalGlideMargins.reset();
        copy.ready = true;
    }
    settings_.core.units.Set({.dist = 2});
    // With the drift valid the profile request asks for the leg's profile, and the WM_USER+5 with
    // wParam 1 below delivers it.
    objects_.glide.drift.valid = 1;  // the profile request asks for the leg's
    view_->OnProfileRequest();
    platform::gui::ProcessEventsFor(50ms);
    ASSERT_EQ(view_->Mode(), ViewMode::kProfile);
    // The fix thread's leg profile replaces the track's.
    view_->OnWindowMessage({platform::kPosViewWindow, platform::WM_USER + 5, 1, 0, {}});
    ASSERT_TRUE(view_->HasProfile());
    const frame::ProfileDrawing& drawing = *view_->Profile();
    ASSERT_EQ(drawing.lines.size(), 1U);
    // From 3000 ft at the left to 1500 ft at the route's end, 48 pixels for
    // the 2500 ft above the lowest ground.
    EXPECT_EQ(drawing.lines[0].from, (platform::Point{24, 50}));
    // y = 98 is the lowest ground at 500 ft, and 48 px for 2500 ft is 0.0192 px per foot: 3000 ft
    // is 2500 above, giving 98 - 48 = 50, and 1500 ft is 1000 above, giving 98 - 19.2, which is
    // 79.
    EXPECT_EQ(drawing.lines[0].to, (platform::Point{240, 98 - 19}));
    // Ticks every 10 km over the 40 km route.
    EXPECT_EQ(drawing.ticks.size(), 3U);
}

TEST_F(PositionViewTest, TheTrackProfileReachesPastALongFirstLeg) {
    objects_.terrain.Set(std::make_shared<RidgeModel>());
    objects_.fixes.pass.terrainElevation = 500.0F;
    objects_.fixes.board.Change(
        [&](gps::NavSnapshot& nav) { nav.trackRad = 3.14159265358979 / 2.0; });
    settings_.core.units.Set({.dist = 2});
    PlaceGlider(nav::testing::At(47.0, 8.0));
    struct Case {
        float firstLegKm;
        std::size_t ticks;  // every 10 km
    };
    // Without a first leg, or with one of 30 km or 250 km, the profile keeps four ticks; a 98 km
    // first leg stretches it to nine, that is 10 to 90 km.
    for (const Case c : {Case{-1.0F, 4U}, Case{30.0F, 4U}, Case{98.0F, 9U}, Case{250.0F, 4U}}) {
        objects_.fixes.glide.paths.queueRouteFirstLegKm = c.firstLegKm;
        view_->OnProfileRequest();
        platform::gui::ProcessEventsFor(50ms);
        ASSERT_TRUE(view_->HasProfile()) << c.firstLegKm;
        EXPECT_EQ(view_->Profile()->ticks.size(), c.ticks) << c.firstLegKm;
    }
}

TEST_F(PositionViewTest, TheRidgeComesNearerAsTheGliderFliesTowardsIt) {
    objects_.terrain.Set(std::make_shared<RidgeModel>());
    objects_.fixes.pass.terrainElevation = 500.0F;
    objects_.fixes.board.Change([&](gps::NavSnapshot& nav) {
        nav.gpsAltitude = 3000.0F;
        nav.gpsAltitudeValid = 1;
        nav.trackRad = 3.14159265358979 / 2.0;  // east, at the ridge
    });
    // Kilometres per degree of longitude at 47 degrees, about 75.8, so that flown km becomes a
    // longitude offset.
    const double kmPerDegree = 6371.0 * std::cos(47.0 * 3.14159265358979 / 180.0) * 3.14159265358979 / 180.0;
    view_->OnProfileRequest();
    platform::gui::ProcessEventsFor(50ms);
    for (const double flown : {0.0, 5.0, 12.0}) {
        PlaceGlider(nav::testing::At(47.0, 8.0 + flown / kmPerDegree));
        // The fix thread's straight-flight message redraws the open profile.
        view_->OnWindowMessage({platform::kPosViewWindow, platform::WM_USER + 5, 0, 0, {}});
        ASSERT_TRUE(view_->HasProfile());
        const std::vector<platform::Point>& ground = view_->Profile()->ground;
        // The highest ground point has the smallest y, so it marks the ridge top.
        const auto top = std::min_element(ground.begin(), ground.end(),
                                          [](platform::Point a, platform::Point b) { return a.y < b.y; });
        // The ridge's middle at (20 km - flown) of the 50 km over 240 - 24 pixels.
        const double expected = 24.0 + (20.0 - flown) / 50.0 * 216.0;
        EXPECT_NEAR(top->x, expected, 6.0) << flown;
    }
}

TEST_F(PositionViewTest, TheProfileShowsTheRidgeAhead) {
    objects_.terrain.Set(std::make_shared<RidgeModel>());
    objects_.fixes.pass.terrainElevation = 500.0F;
    objects_.fixes.board.Change([&](gps::NavSnapshot& nav) {
        nav.gpsAltitude = 3000.0F;
        nav.gpsAltitudeValid = 1;
    });
    PlaceGlider(nav::testing::At(47.0, 8.0));
    Shoot("position_mode0_240x480");
    // A vertical swipe from the glide line opens the profile along the track (east).
    objects_.fixes.board.Change(
        [&](gps::NavSnapshot& nav) { nav.trackRad = 3.14159265358979 / 2.0; });
    // A 200 ms upward drag from the glide line at y = 90 opens the profile along the current
    // track, east toward the ridge.
    Gesture({100, 90}, {100, 40}, 700000, 200);
    platform::gui::ProcessEventsFor(100ms);
    ASSERT_EQ(view_->Mode(), ViewMode::kProfile);
    ASSERT_TRUE(view_->HasProfile());
    // The shared status flag follows the page: set while the profile is open, cleared once the
    // fields are drawn again.
    EXPECT_TRUE(view_->Status()->showsProfile.load());
    platform::Canvas& canvas = view_->Render();
    // The ridge at 20 of 50 km: x = 24 + 0.4 (240 - 24) = 110, above the flat ground.
    EXPECT_NE(canvas.GetPixel({110, 85}), platform::kWhite);
    EXPECT_EQ(canvas.GetPixel({60, 85}), platform::kWhite);
    Shoot("position_mode2_240x480");
    // A tap closes it.
    Gesture({60, 60}, {60, 60}, 800000);
    EXPECT_EQ(view_->Mode(), ViewMode::kFields);
    // The closing render is what clears the profile flag checked below.
    view_->Render();
    EXPECT_FALSE(view_->Status()->showsProfile.load());
}

}  // namespace

namespace {

// Screenshots of the page in the panes the two screen shapes give it: right
// of the map on 800 x 480, and below it on 480 x 800 in the compact and the
// alternate layouts (build/test/screenshots, for review).
TEST_F(PositionViewTest, ScreenshotsOfEveryModeInEveryLayout) {
    // Each pane gives a client size and the row origins plus word passed to SetRowOrigins.
    struct Pane {
        const char* name;
        wxSize size;
        frame::PositionRowOrigins rows;
        int word;
    };
    objects_.terrain.Set(std::make_shared<RidgeModel>());
    objects_.fixes.pass.terrainElevation = 500.0F;
    objects_.fixes.board.Change([&](gps::NavSnapshot& nav) {
        nav.gpsAltitude = 3000.0F;
        nav.gpsAltitudeValid = 1;
        nav.trackRad = 3.14159265358979 / 2.0;
        // A nonzero airspeed gives the screenshots a glide line; it is set back to zero at the
        // end.
        nav.indicatedAirspeed = 55.0F;  // a glide line at the fixed glide ratio
    });
    PlaceGlider(nav::testing::At(47.0, 8.0));
    SetDestination(L"");
    // Gestures advance ms by a full second each, so no tap lands within the page's ignored
    // interval after the previous one.
    int ms = 900000;
    for (const Pane& pane : {Pane{"800x480", {240, 480}, frame::kCompactRows, 0},
                             Pane{"480x800_compact", {480, 125}, frame::kCompactRows, 0},
                             Pane{"480x800_alternate", {480, 79}, frame::kAlternateRows, 1}}) {
        frame_->SetClientSize(pane.size);
        view_->SetSize(pane.size);
        // Resizing the frame and the page before setting the rows lays the page out for the new
        // pane before any screenshot.
        view_->SetRowOrigins(pane.rows, pane.word);
        const std::string name(pane.name);
        Shoot("position_" + name + "_mode0");
        view_->ShowSettingsPanel(1);
        Shoot("position_" + name + "_glide_panel");
        view_->ShowSettingsPanel(0);

        view_->OnProfileRequest();
        platform::gui::ProcessEventsFor(50ms);
        EXPECT_EQ(view_->Mode(), ViewMode::kProfile) << name;
        Shoot("position_" + name + "_mode2");
        // The destination line is read from the current layout, since its place changes with each
        // pane.
        const platform::PixelRect line = view_->Model().Layout().destinationLine;
        const wxPoint inside(line.left + 10, line.top + 10);
        // While the profile is open, a tap inside the destination line closes it and returns to
        // the fields.
        Gesture(inside, inside, ms += 1000);
        ASSERT_EQ(view_->Mode(), ViewMode::kFields) << name;

        Gesture(inside, wxPoint(line.right - 10, line.top + 10), ms += 1000, 200);
        ASSERT_EQ(view_->Mode(), ViewMode::kAltitudeEdit) << name;
        Shoot("position_" + name + "_mode1");
        view_->AltitudeEdit().SetValue("1500");
        wxCommandEvent click(wxEVT_BUTTON, frame::kSetButtonId);
        // The Set click closes the edit, so the next pane starts in the fields mode.
        view_->FindWindow(frame::kSetButtonId)->GetEventHandler()->ProcessEvent(click);
        ASSERT_EQ(view_->Mode(), ViewMode::kFields) << name;
    }
    objects_.fixes.board.Change([&](gps::NavSnapshot& nav) { nav.indicatedAirspeed = 0.0F; });
}

}  // namespace
