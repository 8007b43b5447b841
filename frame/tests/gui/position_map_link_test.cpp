// The position page and the map window side by side in the main window: the
// altitude edit shows its waypoint on the map and hands the map back to the
// glider when it ends; the map's zoomed mode is the page's thermal mode.
#include <gtest/gtest.h>

#include <wx/button.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "frame/main_frame.h"
#include "frame/position_view.h"
#include "frame/tests/gui/main_frame_suite.h"
#include "map/map_view.h"
#include "map/map_view_model.h"
#include "nav/destination_queue.h"
#include "nav/tests/task_test_support.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/resource_bundle.h"
#include "platform/settings_store.h"
#include "testing/wx_test_app.h"

namespace {

using namespace std::chrono_literals;

class PositionMapLinkTest : public frame::testing::MainFrameSuite {
  protected:
    void SetUp() override {
        Open({800, 480});
        ASSERT_NE(frame_->PositionView(), nullptr);
        ASSERT_NE(frame_->MapView(), nullptr);
    }
    void TearDown() override {
        MainFrameSuite::TearDown();
        const std::scoped_lock lock(settings_.tasks.TaskLock);
        settings_.tasks.destination.queue = {};
        settings_.tasks.destination.valid = 0;
    }
};

TEST_F(PositionMapLinkTest, TheAltitudeEditShowsItsWaypointAndGivesTheMapBack) {
    {
        const std::scoped_lock lock(settings_.tasks.TaskLock);
        settings_.tasks.destination.queue.slots[2].record = nav::testing::At(47.0, 8.0, L"RIDGE");
        settings_.tasks.destination.queue.current = 2;
        settings_.tasks.destination.valid = 1;
    }
    frame::CGPSposView& page = *frame_->PositionView();
    page.SetClock([] { return frame::PageClock{500000}; });
    const platform::PixelRect line = page.Model().Layout().destinationLine;
    const auto mouse = [&page](wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(&page);
        page.GetEventHandler()->ProcessEvent(event);
    };
    // Left to right across the destination line.
    mouse(wxEVT_LEFT_DOWN, {line.left + 10, line.top + 10});
    mouse(wxEVT_LEFT_UP, {line.right - 10, line.top + 10});
    ASSERT_EQ(page.Mode(), frame::ViewMode::kAltitudeEdit);
    EXPECT_EQ(frame_->Document().Model().displayMode, map::kFocusObject);

    wxCommandEvent click(wxEVT_BUTTON, frame::kSetButtonId);
    page.FindWindow(frame::kSetButtonId)->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(page.Mode(), frame::ViewMode::kFields);
    EXPECT_EQ(frame_->Document().Model().displayMode, map::kMovingMap);
}

TEST_F(PositionMapLinkTest, TheMapsZoomedModeIsThePagesThermalMode) {
    frame::CGPSposView& page = *frame_->PositionView();
    // The thermal mode's top line restarts the drift estimate or takes a
    // wind; outside it a tap steps the line's mode.
    frame_->MapView()->Model().displayMode = map::kZoomedMap;
    page.CycleFieldMode({100, page.Model().Layout().topLine.top + 5});
    EXPECT_EQ(page.Model().Modes().lonLatString, 0);
    frame_->MapView()->Model().displayMode = map::kMovingMap;
    page.CycleFieldMode({100, page.Model().Layout().topLine.top + 5});
    EXPECT_EQ(page.Model().Modes().lonLatString, 1);
}

}  // namespace
