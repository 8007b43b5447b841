// The map window's paint under a display: after the first fix the live
// track dot lands on the handed-over frame in its lift colour, and stays
// there through later paints.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cmath>
#include <filesystem>

#include "gps/nav_fix.h"
#include "map/map_sprite.h"
#include "map/map_view.h"
#include "map/tests/gui/map_window_fixture.h"
#include "map/track_draw.h"
#include "nav/current_position.h"
#include "platform/gui/event_pump.h"
#include "testing/units.h"
#include "testing/wx_test_app.h"

namespace map {
namespace {

using namespace std::chrono_literals;

class MapViewPaint : public ::testing::Test, protected testing::MapWindowFixture {
  protected:
    MapViewPaint() : MapWindowFixture("mapviewpaint") {}
};

TEST_F(MapViewPaint, LiveTrackDotShowsInItsLiftColour) {
    gps::PublishStartPosition(fixes.board, 47.0 * test_support::kRadiansPerDegree,
                              8.0 * test_support::kRadiansPerDegree);
    auto document = MakeDocument();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "map", wxDefaultPosition, wxSize(440, 340));
    auto* view = new CGPSmapView(frame, wxPoint(0, 0), wxSize(400, 300), *document, coreSettings,
                                 glideSettings, mapSettings, ViewObjects(), port);
    frame->Show();
    view->StartupDone();
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_MAPFIXCOMMIT, 0, 0, {}});
    ASSERT_EQ(view->Model().mapLoaded, 1);
    // The dot goes on the frame that is finished when the fix comes: no
    // drawing of the map may still be under way to replace it.
    ASSERT_TRUE(platform::gui::ProcessEventsUntil(
        [&] { return view->Document().MapReadDone() && view->DrawingSettled(); }, 5000ms));

    fixes.board.Change([&](gps::NavSnapshot& nav) {
        nav.averageVario = 3.0F;  // climbing 3 kt, rising: colour index 27
        nav.vario = 4.0F;
    });
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_MAPNEWFIX, 0, 0, {}});
    platform::gui::ProcessEventsFor(100ms);
    const platform::Point at =
        ProjectToScreenPoint(view->Model().Published(), gps::PositionOf(*fixes.board.Current()));
    // The aircraft flies on, so that its picture no longer covers the dot.
    gps::PublishStartPosition(fixes.board, 47.05 * test_support::kRadiansPerDegree,
                              8.0 * test_support::kRadiansPerDegree);
    view->HandleMessage({platform::kMapViewWindow, platform::WM_USER_MAPNEWFIX, 0, 0, {}});
    const auto aircraftMoved = [&] {
        const platform::Point now = ProjectToScreenPoint(view->Model().Published(),
                                                         gps::PositionOf(*fixes.board.Current()));
        return std::abs(now.y - at.y) > 10;
    };
    ASSERT_TRUE(platform::gui::ProcessEventsUntil(aircraftMoved, 5000ms));
    view->Refresh();  // a full paint keeps the dot: it is on the frame, not the window

    // Slow machines (a sanitizer, a loaded build host) may take a while to
    // draw; wait for the frame rather than a fixed time.
    const platform::Colour lift = TrackColour(TrackStyle{}, 27);
    wxImage image;
    const auto dotShown = [&] {
        wxBitmap bitmap;
        if (!view->LastFrame(bitmap)) return false;
        image = bitmap.ConvertToImage();
        return image.GetWidth() > at.x && image.GetHeight() > at.y &&
               image.GetRed(at.x, at.y) == lift.red && image.GetGreen(at.x, at.y) == lift.green &&
               image.GetBlue(at.x, at.y) == lift.blue;
    };
    platform::gui::ProcessEventsUntil(dotShown, 5000ms);
    ASSERT_GT(image.GetWidth(), at.x);
    EXPECT_EQ(image.GetRed(at.x, at.y), lift.red);
    EXPECT_EQ(image.GetGreen(at.x, at.y), lift.green);
    EXPECT_EQ(image.GetBlue(at.x, at.y), lift.blue);

    frame->Destroy();
    platform::gui::ProcessEventsFor(20ms);
    document.reset();
}

}  // namespace
}  // namespace map
