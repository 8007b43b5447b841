// The frame's commands through the real window: menu events reach them,
// update events set the items, the navigation layouts size the real
// splitter, and the glide settings dialog shows and refuses its values.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <chrono>
#include <memory>

#include "core/settings_values.h"
#include "dialog_test_support.h"
#include "frame/frame_commands.h"
#include "frame/glide_settings_dialog.h"
#include "frame/main_frame.h"
#include "frame/options/view_link.h"
#include "frame/position_view.h"
#include "frame/static_splitter.h"
#include "frame/tests/gui/main_frame_suite.h"
#include "glide/settings_values.h"
#include "map/map_view.h"
#include "map/settings_values.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/screenshot.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "resources/ids/frame_dialogs.h"
#include "resources/ids/strings.h"
#include "services/string_table.h"
#include "testing/scratch_folder.h"
#include "testing/wx_test_app.h"

namespace {

using namespace std::chrono_literals;
using frame::CMainFrame;
namespace frame_dialog_ids = xrc::frame_dialogs;

// These tests open the real main frame through MainFrameSuite and drive it with menu events and
// posted commands. The store lives in a scratch folder, so stored layout states can be read back
// and still hold after the frame is reopened.
class FrameCommandsGuiTest : public frame::testing::MainFrameSuite {
  protected:
    // A fresh settings store in the scratch folder for each test.
    void SetUp() override {
        store_ = std::make_unique<platform::SettingsStore>(scratch_ / "settings");
    }
    // Sends the command the way a menu would, with the wx id mapped from the command number. It
    // then pumps events for 50 ms, so the layout and any follow-up events have run before the
    // checks.
    void Menu(int command) {
        wxCommandEvent event(wxEVT_MENU, platform::gui::WxIdFromCommand(command));
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
        platform::gui::ProcessEventsFor(50ms);
    }

    // The panes as the table gives them for the frame's present state.
    void ExpectPanes(const frame::NavDisplayLayout& layout) {
        // The length that counts runs along the split: heights in portrait, widths in landscape.
        // The state, the value stored under lastNavDisplaySetting (9 when missing) and the layout
        // word must all match the same table entry.
        const bool portrait = frame_->Portrait();
        const wxSize mapSize = frame_->MapView()->GetSize();
        const wxSize pageSize = frame_->PositionView()->GetSize();
        EXPECT_EQ(portrait ? mapSize.y : mapSize.x, layout.mapLength) << layout.state;
        EXPECT_EQ(portrait ? pageSize.y : pageSize.x, layout.positionLength) << layout.state;
        EXPECT_EQ(frame_->NavDisplay(), layout.state);
        EXPECT_EQ(Store().GetInt("Settings", "lastNavDisplaySetting", 9),
                  static_cast<std::uint32_t>(layout.stored));
        EXPECT_EQ(frame_->positionLayoutWord, layout.layoutWord);
    }

    test_support::ScratchFolder scratch_{"frame-gui"};
};

TEST_F(FrameCommandsGuiTest, SwitchCommandCyclesThePortraitLayouts) {
    CMainFrame& window = Open({480, 800});
    window.RestoreNavDisplay(1);  // as start-up does: state 0 -> 1
    const frame::NavDisplayArea area = window.NavArea();
    ExpectPanes(frame::RestoreNavLayout(area, 0, true));

    // Text typed into the visible pop-up must move with the layout. In full map the pop-up is the
    // map's notes window, and back on the page it is the page's notes window. The text and the
    // shown state carry over each time.
    window.PopupText()->SetValue(L"notes");
    window.PopupText()->Show();
    Menu(frame::cmd::kSwitchNavDisplay);  // 1 -> 2
    ExpectPanes(frame::SwitchNavLayout(area, 1));
    // The screenshot of state 2 goes to the screenshots folder under the build directory.
    EXPECT_TRUE(platform::gui::SaveScreenshot(window, frame::testing::Screenshot("nav_portrait_2.png")));

    Menu(frame::cmd::kSwitchNavDisplay);  // 2 -> full map; the pop-up follows
    ExpectPanes(frame::SwitchNavLayout(area, 2));
    EXPECT_EQ(window.PopupText(), &frame_->MapView()->NotesWindow());
    EXPECT_EQ(window.PopupText()->GetValue(), "notes");
    EXPECT_TRUE(window.PopupText()->IsShown());

    Menu(frame::cmd::kSwitchNavDisplay);  // full map -> 1; back to the page
    ExpectPanes(frame::SwitchNavLayout(area, 0));
    EXPECT_EQ(window.PopupText(), &window.PositionView()->NotesWindow());
    EXPECT_EQ(window.PopupText()->GetValue(), "notes");
    EXPECT_TRUE(window.PopupText()->IsShown());
    EXPECT_FALSE(frame_->MapView()->NotesWindow().IsShown());
}

TEST_F(FrameCommandsGuiTest, LandscapeAlternatesAndTheStateHoldsAfterARestart) {
    CMainFrame& window = Open({800, 480});
    window.RestoreNavDisplay(1);
    const frame::NavDisplayArea area = window.NavArea();
    ExpectPanes(frame::RestoreNavLayout(area, 0, true));
    // In landscape, one switch from state 1 reaches the layout the table gives for 2, and
    // afterwards the frame reports state 0.
    Menu(frame::cmd::kSwitchNavDisplay);
    ExpectPanes(frame::SwitchNavLayout(area, 2));
    EXPECT_EQ(window.NavDisplay(), 0);

    // A restart as start-up makes it: apply, then one switch from the
    // stored state.
    window.Destroy();
    platform::gui::ProcessEventsFor(50ms);
    CMainFrame& again = Open({800, 480});
    // The stored state is replayed as start-up does. The frame must end in state 0, with the map
    // taking the full width of the navigation area.
    const int stored = static_cast<int>(Store().GetInt("Settings", "lastNavDisplaySetting", 0));
    again.RestoreNavDisplay(1);
    again.SetNavDisplay(stored);
    if (stored > 0) Menu(frame::cmd::kSwitchNavDisplay);
    EXPECT_EQ(again.NavDisplay(), 0);
    EXPECT_EQ(frame_->MapView()->GetSize().x, again.NavArea().width);
}

TEST_F(FrameCommandsGuiTest, MenuCommandsAndUpdatesReachTheCommands) {
    CMainFrame& window = Open({800, 480});
    wxMenuBar* menus = window.GetMenuBar();
    // The overlay item's label names what a click will do: Hide while the overlay is shown, Show
    // while it is hidden. Each click also flips the flag in the document's status.
    const int overlay = platform::gui::WxIdFromCommand(frame::cmd::kOverlay);
    // An overlay is shown from the start, and the item says what it does.
    EXPECT_TRUE(window.Commands()->OverlayShown());
    EXPECT_EQ(menus->GetLabel(overlay),
              wxString(frame::testing::BundleStrings().Text(ids::kIdsHideOverlay)));
    Menu(frame::cmd::kOverlay);
    EXPECT_FALSE(window.Commands()->OverlayShown());
    EXPECT_FALSE(window.Document().Status()->overlayShown.load());
    EXPECT_EQ(menus->GetLabel(overlay),
              wxString(frame::testing::BundleStrings().Text(ids::kIdsShowOverlay)));
    Menu(frame::cmd::kOverlay);
    EXPECT_TRUE(window.Commands()->OverlayShown());
    EXPECT_TRUE(window.Document().Status()->overlayShown.load());
    EXPECT_EQ(menus->GetLabel(overlay),
              wxString(frame::testing::BundleStrings().Text(ids::kIdsHideOverlay)));

    // No overlay, no map and no polar: their items are off; the replay item
    // (no update handler) stays on.
    window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    menus->UpdateMenus();
    EXPECT_FALSE(menus->IsEnabled(overlay));
    EXPECT_FALSE(menus->IsEnabled(platform::gui::WxIdFromCommand(frame::cmd::kExportBitmap)));
    EXPECT_FALSE(menus->IsEnabled(platform::gui::WxIdFromCommand(frame::cmd::kToggleUsePolar)));
    EXPECT_TRUE(menus->IsEnabled(platform::gui::WxIdFromCommand(frame::cmd::kReplayFlight)));

    // A posted command arrives as a menu event.
    window.Commands()->Timer().start = window.Commands()->Timer().mark = 1.0;
    platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_COMMAND,
                                frame::cmd::kRestartTimer);
    platform::gui::ProcessEventsFor(100ms);
    EXPECT_EQ(window.Commands()->Timer().elapsed, 0.0);
}

TEST_F(FrameCommandsGuiTest, GlideSettingsShowConvertAndRefuseTheRadius) {
    platform::ScopedRecordingSink boxes;
    // Each case sets the distance unit and a radius in km, reads the dialog's text, types a value
    // and presses OK. 999 is written first, so a case that expects 999 shows that nothing was
    // stored.
    struct Case {
        int unit;
        float km;
        const char* shown;
        const char* typed;
        bool accepted;
        std::uint32_t stored;
    };
    // Unit 2 shows 1.25 and stores 125. Unit 0 shows 0.78, and typing 0.78 back stores 126,
    // because two decimals do not convert back to exactly 1.25. 0.0 is accepted in both units. 12
    // in unit 2 and 0.02 in unit 0 are refused with a message box and leave 999.
    for (const Case& c : {Case{2, 1.25F, "1.25", "1.25", true, 125},
                          Case{0, 1.25F, "0.78", "0.78", true, 126},
                          Case{0, 1.25F, "0.78", "0.0", true, 0},
                          Case{2, 1.25F, "1.25", "0.0", true, 0},
                          Case{2, 1.25F, "1.25", "12", false, 999},
                          Case{0, 1.25F, "0.78", "0.02", false, 999}}) {
        settings_.core.units.Set({.dist = c.unit});
        settings_.glide.glide.Update([&c](auto& s) { s.autodetectRadius = c.km; });
        Store().WriteInt("Settings", "AutodetectRadius", 999);
        int numbered = 0;
        frame::ViewLink views{Store()};
        frame::CGlideSettingsDlg dialog(nullptr, Store(), settings_.Frame(), numbered, views);
        ASSERT_TRUE(dialog.Loaded());
        // InitDialog fills the controls from the settings without running the dialog modally.
        dialog.InitDialog();
        auto* radius = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(frame_dialog_ids::kRadius));
        ASSERT_NE(radius, nullptr);
        EXPECT_EQ(radius->GetValue(), c.shown);
        radius->ChangeValue(c.typed);
        // OK is sent as a button event rather than running the dialog, so the check runs at once
        // and a refusal shows up as a recorded box.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.GetEventHandler()->ProcessEvent(ok);
        EXPECT_EQ(Store().GetInt("Settings", "AutodetectRadius", 0), c.stored) << c.typed;
        EXPECT_EQ(boxes->Boxes().empty(), c.accepted) << c.typed;
        // The boxes are cleared so that each case counts only its own.
        boxes->Clear();
    }
}

}  // namespace
