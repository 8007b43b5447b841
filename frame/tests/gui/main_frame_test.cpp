/*
 * Tests the whole main window as MainFrameSuite opens it, on a landscape 800 by 480 or a portrait
 * 480 by 800 screen. They cover how the splitter places the map and the position page, the menu
 * and toolbar, where arrow keys go, and what closing stops and destroys. They also check how an
 * unreadable elevation model is reported. Open lays out, shows and pumps events for the frame, and
 * the suite's TearDown destroys whatever frame_ still holds. Screenshots go to the build
 * directory.
 */
#include "frame/main_frame.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/image.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "frame/position_view.h"
#include "frame/static_splitter.h"
#include "frame/tests/gui/main_frame_suite.h"
#include "map/map_view.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/screenshot.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/ui_post.h"
#include "resources/ids/strings.h"
#include "services/flight_log.h"
#include "services/string_table.h"
#include "testing/wx_test_app.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using frame::CMainFrame;

const fs::path kScreenshots = fs::path(KV_BINARY_DIR) / "screenshots";

using MainFrameTest = frame::testing::MainFrameSuite;

// The position page takes a fixed 240-pixel column at the right and the map takes the rest less a
// 4-pixel gap. For example, with an 800-pixel-wide client the page starts at x 560 and the map is
// 556 wide.
TEST_F(MainFrameTest, LandscapePutsThePositionPageRightOfTheMap) {
    CMainFrame& window = Open({800, 480});
    EXPECT_FALSE(window.Portrait());
    ASSERT_NE(window.MapView(), nullptr);
    ASSERT_NE(window.PositionView(), nullptr);
    // The popup text is the position page's notes window, which the arrow-key test later shows.
    EXPECT_EQ(window.PopupText(), &window.PositionView()->NotesWindow());

    const wxSize client = window.Splitter()->GetClientSize();
    EXPECT_EQ(window.Splitter()->GetSize(), window.GetClientSize());
    EXPECT_EQ(window.PositionView()->GetSize(), wxSize(240, client.y));
    EXPECT_EQ(window.PositionView()->GetPosition(), wxPoint(client.x - 240, 0));
    EXPECT_EQ(window.MapView()->GetSize(), wxSize(client.x - 244, client.y));
    EXPECT_TRUE(window.MapView()->MapTimerRunning());  // the map's timer runs from its creation
    EXPECT_TRUE(platform::gui::SaveScreenshot(window, kScreenshots / "main_frame_landscape.png"));
}

// The splitter paints only its gap, itself: a pane's repaint leaves it
// alone, and the gap keeps the face colour.
TEST_F(MainFrameTest, TheGapBetweenThePanesShowsTheFaceColour) {
    // gapLeft is the first column after the map. It and gapLeft + 3 are the gap's first and last
    // columns, each sampled at the top, middle and bottom rows of the captured splitter.
    CMainFrame& window = Open({800, 480});
    const wxImage picture = platform::gui::CaptureWindow(*window.Splitter());
    ASSERT_TRUE(picture.IsOk());
    const wxColour face = window.Splitter()->GetBackgroundColour();
    const int gapLeft = window.MapView()->GetRect().GetRight() + 1;
    for (const int x : {gapLeft, gapLeft + 3}) {
        for (const int y : {0, picture.GetHeight() / 2, picture.GetHeight() - 1}) {
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            const wxColour shown(picture.GetRed(x, y), picture.GetGreen(x, y),
                                 picture.GetBlue(x, y));
            EXPECT_EQ(shown.GetRGB(), face.GetRGB());
        }
    }
}

// Portrait keeps the same 4-pixel gap: the page is 125 high and the map gets the client height
// less 129.
TEST_F(MainFrameTest, PortraitPutsThePositionPageBelowTheMap) {
    CMainFrame& window = Open({480, 800});
    EXPECT_TRUE(window.Portrait());
    const wxSize client = window.Splitter()->GetClientSize();
    EXPECT_EQ(window.PositionView()->GetSize(), wxSize(client.x, 125));
    EXPECT_EQ(window.MapView()->GetSize(), wxSize(client.x, client.y - 129));
    // Resizing keeps the position page's height; the map takes the change.
    window.SetSize(480, 700);
    platform::gui::ProcessEventsFor(100ms);
    EXPECT_EQ(window.PositionView()->GetSize().y, 125);
    EXPECT_EQ(window.MapView()->GetSize().y, window.Splitter()->GetClientSize().y - 129);
    // Back to the opened size so the screenshot matches the portrait layout checked first.
    window.SetSize(480, 800);
    platform::gui::ProcessEventsFor(100ms);
    EXPECT_TRUE(platform::gui::SaveScreenshot(window, kScreenshots / "main_frame_portrait.png"));
}

TEST_F(MainFrameTest, MenuBarToolbarAndTheInsertedItem) {
    CMainFrame& window = Open({800, 480});
    EXPECT_EQ(window.GetTitle(), "KOR_VAN");
    ASSERT_NE(window.GetToolBar(), nullptr);
    wxMenu* first = window.GetSubMenuAt(0);
    ASSERT_NE(first, nullptr);
    // Position 5 of the first menu holds the item the frame inserts; its id comes from the command
    // mapping and its label from the bundle's strings.
    const wxMenuItem* inserted = first->FindItemByPosition(5);
    EXPECT_EQ(inserted->GetId(), platform::gui::WxIdFromCommand(frame::kCommandResimplifyMap));
    EXPECT_EQ(inserted->GetItemLabel(),
              wxString(frame::testing::BundleStrings().Text(ids::kIdsResimplifyMap)));
    // An index past the last menu gives null rather than failing.
    EXPECT_EQ(window.GetSubMenuAt(99), nullptr);
}

TEST_F(MainFrameTest, ArrowKeysGoToTheMapUnlessTheNotesScroll) {
    CMainFrame& window = Open({800, 480});
    const platform::ScopedRecordingUiPost posts;
    // Sends each key as a char-hook event to the frame's handler, where keys meant for the map are
    // posted to the map view window. The recording backend captures these posts instead of
    // delivering them.
    const auto press = [&window](int key) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        window.GetEventHandler()->ProcessEvent(event);
    };
    using Record = platform::RecordingUiPostBackend::Record;
    const auto mapKey = [](std::uintptr_t key) {
        return Record{platform::kMapViewWindow, platform::WM_USER_MAPKEY, key, 1, false};
    };
    press(WXK_LEFT);
    press(WXK_RIGHT);
    press(WXK_UP);
    press(WXK_DOWN);
    press('A');
    // The four arrows, in the order pressed, give 0x25, 0x27, 0x26 and 0x28; 'A' posts nothing.
    EXPECT_EQ(posts->Records(),
              (std::vector<Record>{mapKey(0x25), mapKey(0x27), mapKey(0x26), mapKey(0x28)}));

    posts->Clear();
    // With the notes shown, up and down stay with the notes, while left still goes to the map.
    window.PopupText()->Show();
    press(WXK_UP);
    press(WXK_DOWN);
    press(WXK_LEFT);
    EXPECT_EQ(posts->Records(), std::vector<Record>{mapKey(0x25)});
}

TEST_F(MainFrameTest, CloseClosesTheLogAndStopsAtOnceWhenNothingRuns) {
    CMainFrame& window = Open({800, 480});
    // Named by process id so that separate test processes do not share a log file.
    const fs::path log = fs::temp_directory_path() / ("kv-frame-log-" + std::to_string(::getpid()));
    {
        // Attached under the log's file lock, on a descriptor opened read-write and created if
        // absent.
        const platform::CriticalSectionLock lock(objects_.flightLog.FileLock());
        objects_.flightLog.Attach(platform::UniqueFd(::open(log.c_str(), O_RDWR | O_CREAT, 0600)));
        ASSERT_TRUE(objects_.flightLog.IsOpen());
    }
    map::CGPSmapView* mapView = window.MapView();
    const wxWeakRef<map::CGPSmapView> mapRef(mapView);
    const wxWeakRef<frame::CGPSposView> pageRef(window.PositionView());
    const wxWeakRef<CMainFrame> windowRef(&window);
    bool listened = false;
    // The listener runs during the close, so these checks see the state before destruction: log
    // closed, map timer stopped, map reading finished and the program-stopping flag raised.
    window.SetCloseListener([&] {
        listened = true;
        EXPECT_FALSE(objects_.flightLog.IsOpen());
        EXPECT_FALSE(mapView->MapTimerRunning());
        EXPECT_TRUE(mapView->Document().MapReadDone());
        EXPECT_TRUE(platform::ProgramStopping());
    });

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(window.Close());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(listened);
    // Close destroys the frame, so frame_ is cleared to keep TearDown from destroying it again.
    // The pump below lets the pending deletion run before the weak references are checked.
    frame_ = nullptr;  // destroyed by its close
    platform::gui::ProcessEventsFor(100ms);
    EXPECT_EQ(windowRef.get(), nullptr);
    EXPECT_EQ(mapRef.get(), nullptr);  // the frame took its map window with it
    EXPECT_EQ(pageRef.get(), nullptr);
    fs::remove(log);
}

TEST_F(MainFrameTest, AnElevationModelThatCannotBeReadIsReported) {
    platform::ScopedRecordingSink boxes;
    // Constructed directly rather than through Open. An empty header file name means no model and
    // no message. An unreadable path gives exactly one box with the bundle's text and caption, and
    // the path is still kept in the start settings.
    Store().WriteString("Settings", "DEMheaderFile", std::string_view(""));
    CMainFrame withoutModel(Store(), settings_.Frame(), objects_.Frame(),
                            objects_.MapPane(Document(), settings_.Frame()), objects_.port,
                            objects_.recorder, Document());
    EXPECT_TRUE(boxes->Boxes().empty());

    Store().WriteString("Settings", "DEMheaderFile", std::string_view("/nowhere/terrain.hdr"));
    CMainFrame withModel(Store(), settings_.Frame(), objects_.Frame(),
                         objects_.MapPane(Document(), settings_.Frame()), objects_.port,
                         objects_.recorder, Document());
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text,
              frame::testing::BundleStrings().Text(ids::kIdsElevationHeaderUnreadable));
    EXPECT_EQ(boxes->Boxes()[0].caption,
              frame::testing::BundleStrings().Text(ids::kIdsElevationCaption));
    EXPECT_EQ(withModel.StartSettings().demHeaderFile, L"/nowhere/terrain.hdr");
}

}  // namespace
