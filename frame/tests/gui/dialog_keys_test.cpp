// The keys a pilot presses in the frame's dialogs, sent through the display
// as a keyboard's would be: Return presses the default button, Escape
// cancels.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "frame/glide_settings_dialog.h"
#include "frame/igc_header_dialog.h"
#include "frame/options/view_link.h"
#include "frame/small_dialogs.h"
#include "frame/tests/gui/dialog_test_support.h"
#include "frame/tests/test_settings.h"
#include "frame/wind_dialog.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/ui_bridge.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "resources/ids/igc_header_dialog.h"
#include "testing/scratch_folder.h"
#include "testing/wx_test_app.h"
#include "texts/display_texts.h"

namespace frame {
namespace {

using namespace std::chrono_literals;

// Each test builds a real dialog from the bundle that the suite installs. It then presses one key
// through the display, so the dialog handles the key the way it handles one typed on a keyboard.
class DialogKeysTest : public testing::BundleSuite {
  protected:
    TestSettings settings_;
    const gps::NavBoard board_{};

    // A new settings store in this test's scratch folder for each test; TearDown drops it before
    // the fixture's members are destroyed.
    void SetUp() override {
        store_ = std::make_unique<platform::SettingsStore>(scratch_ / "settings");
    }
    void TearDown() override { store_.reset(); }
    platform::SettingsStore& Store() { return *store_; }

    // Shows the dialog; once `focus` (or the dialog) holds the keyboard
    // focus, the key goes through the display. What the dialog ended with
    // (-2: the key left it open).
    static int PressIn(wxDialog& dialog, const std::function<int()>& run, int key,
                       wxWindow* focus = nullptr) {
        // The step runs inside the dialog's modal loop. It waits up to 5 s for the focus to land
        // in a window whose top-level parent is this dialog, because a key sent before then would
        // reach some other window. Then it types the key and waits up to 2 s for the dialog to
        // stop being modal. RunModal ends a dialog that is still modal with -2.
        return testing::RunModal(dialog, run, [&dialog, key, focus] {
            if (focus != nullptr) focus->SetFocus();
            dialog.Raise();
            platform::gui::ProcessEventsUntil(
                [&dialog] {
                    const wxWindow* now = wxWindow::FindFocus();
                    return now != nullptr &&
                           wxGetTopLevelParent(const_cast<wxWindow*>(now)) == &dialog;
                },
                5s);
            wxUIActionSimulator keyboard;
            keyboard.Char(key);
            platform::gui::ProcessEventsUntil([&dialog] { return !dialog.IsModal(); }, 2s);
        });
    }

    test_support::ScratchFolder scratch_{"dialog-keys"};
    std::unique_ptr<platform::SettingsStore> store_;
    platform::gui::ScopedUiBridge bridge_;
    platform::ScopedRecordingSink boxes_;
};

TEST_F(DialogKeysTest, EscapeCancelsGlideSettingsAndWind) {
    int numbered = 0;
    ViewLink views{Store()};
    CGlideSettingsDlg glide(nullptr, Store(), settings_.Frame(), numbered, views);
    // ASSERT stops the test if the dialog did not load, so no key is pressed into a dialog that is
    // not there.
    ASSERT_TRUE(glide.Loaded());
    EXPECT_EQ(PressIn(
                  glide, [&] { return glide.DoModal(); }, WXK_ESCAPE),
              wxID_CANCEL);
    // The wind dialog gets its own texts, glide state and wind method kNone. Escape must end it
    // with wxID_CANCEL as well.
    texts::DisplayTexts texts;
    glide::GlideState glideState;
    CWindDialog wind(nullptr, board_, texts, glideState, settings_.core.navigation,
                     gps::WindMethod::kNone, {}, settings_.strings);
    ASSERT_TRUE(wind.Loaded());
    EXPECT_EQ(PressIn(
                  wind, [&] { return wind.DoModal(); }, WXK_ESCAPE),
              wxID_CANCEL);
}

TEST_F(DialogKeysTest, ReturnPressesTheDefaultButton) {
    CDeclareConfirmDlg declare(nullptr);
    ASSERT_TRUE(declare.Loaded());
    // The returned result is not checked here; the outcome is read from m_nResult, which Return
    // must leave at 2.
    PressIn(
        declare, [&] { return declare.DoModal(); }, WXK_RETURN);
    EXPECT_EQ(declare.m_nResult, 2);

    recorder::IgcHeaderTexts headerTexts;
    CIGCHeaderDlg header(nullptr, Store(), headerTexts, settings_.strings);
    // The pilot box is looked up by its resource id. A missing control, or one that is not a combo
    // box, gives null and stops the test.
    auto* pilot = dynamic_cast<wxComboBox*>(header.FindWindow(xrc::igc_header_dialog::kPilotBox));
    ASSERT_NE(pilot, nullptr);
    // ChangeValue puts the name in without sending a text event, as if it had been typed before
    // Return.
    pilot->ChangeValue("Anna");
    // The focus goes to the editable pilot combo first, so Return must still press the default
    // button from inside it. OK must then write the typed name to the store under IGCHeaders, PLT.
    EXPECT_EQ(PressIn(
                  header, [&] { return header.DoModal(); }, WXK_RETURN, pilot),
              wxID_OK);
    EXPECT_EQ(Store().GetString("IGCHeaders", "PLT", std::wstring_view()), L"Anna");
}

}  // namespace
}  // namespace frame
