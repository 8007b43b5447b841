// The small dialogs and controls under a display: the about box with the
// recorder types, the map export options, the declare confirmation that
// Return declares, the pick button's rows and the notes window's clicks.

#include "frame/small_dialogs.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <memory>

#include "core/settings_values.h"
#include "dialog_test_support.h"
#include "frame/notes_controls.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/screenshot.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/ui_post.h"
#include "resources/ids/about_box.h"
#include "resources/ids/frame_dialogs.h"
#include "resources/ids/strings.h"
#include "services/string_table.h"
#include "testing/scratch_folder.h"
#include "testing/wx_test_app.h"

namespace {

using namespace std::chrono_literals;
namespace about_ids = xrc::about_box;
namespace frame_dialog_ids = xrc::frame_dialogs;

// Each test opens a settings store in its own scratch folder in SetUp and closes it in TearDown,
// so values written by one test, such as the history entries below, are not seen by the next.
class SmallDialogsTest : public frame::testing::BundleSuite {
  protected:
    void SetUp() override {
        store_ = std::make_unique<platform::SettingsStore>(scratch_ / "settings");
    }
    void TearDown() override { store_.reset(); }
    platform::SettingsStore& Store() { return *store_; }

    static wxString Label(wxWindow& dialog, int id) {
        wxWindow* control = dialog.FindWindow(id);
        return control != nullptr ? control->GetLabel() : wxString("<none>");
    }

    test_support::ScratchFolder scratch_{"small-dialogs"};
    std::unique_ptr<platform::SettingsStore> store_;
};

TEST_F(SmallDialogsTest, AboutBoxNamesTheRecorderTypeOrLeavesTheLabel) {
    wxString templateLabel;
    {
        // The first dialog lives in its own block, so it is destroyed before the second is built.
        // With recorder type 0, InitDialog must leave the logger label exactly as the resource
        // template had it.
        frame::CAboutDlg dialog(nullptr, frame::testing::BundleStrings(), 0);
        ASSERT_TRUE(dialog.Loaded());
        templateLabel = Label(dialog, about_ids::kAboutLogger);
        dialog.InitDialog();
        EXPECT_EQ(Label(dialog, about_ids::kAboutLogger), templateLabel);
        EXPECT_TRUE(Label(dialog, about_ids::kAboutTitle)
                        .StartsWith(frame::testing::BundleStrings().Text(ids::kIdsAboutTitle)));
        // The long line is broken to fit the box, not cut.
        wxString what = Label(dialog, about_ids::kAboutWhat);
        // The box wraps the long text with newlines. Once the lines are joined again, the text
        // must equal the bundle string word for word.
        what.Replace("\n", " ");
        EXPECT_EQ(what, wxString(frame::testing::BundleStrings().Text(ids::kIdsAboutWhat)));
        EXPECT_EQ(Label(dialog, about_ids::kAboutMaker),
                  wxString(frame::testing::BundleStrings().Text(ids::kIdsAboutMaker)));
    }
    frame::CAboutDlg dialog(nullptr, frame::testing::BundleStrings(), 7);
    dialog.InitDialog();
    EXPECT_EQ(Label(dialog, about_ids::kAboutLogger), "FAI: ???");
    EXPECT_TRUE(platform::gui::SaveScreenshot(dialog, frame::testing::Screenshot("about_box.png")));
}

TEST_F(SmallDialogsTest, MapExportShowsItsValuesAndRefusesAScaleOutOfRange) {
    // Message boxes are recorded here and not shown, so the test can count a refusal without
    // anyone having to close the box.
    platform::ScopedRecordingSink boxes;
    // The values handed in, 2.0 and 1, must show as the scale text "2" and a ticked eight-bits box
    // when the dialog opens.
    frame::CMapExportDlg dialog(nullptr, {2.0F, 1});
    ASSERT_TRUE(dialog.Loaded());
    const int result = frame::testing::RunModal(dialog, [&] { return dialog.DoModal(); }, [&] {
        auto* scale = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(frame_dialog_ids::kExportScale));
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(scale->GetValue(), "2");
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dialog.FindWindow(frame_dialog_ids::kExportEightBits))->GetValue());
        // ChangeValue sets the text without sending a change event, so only the OK handler reads
        // it. With 0.5, OK is refused and exactly one box is recorded. With 50, OK closes the
        // dialog and Values().scale becomes 50.
        scale->ChangeValue("0.5");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.GetEventHandler()->ProcessEvent(ok);
        EXPECT_TRUE(dialog.IsModal());  // refused, still open
        EXPECT_EQ(boxes->Boxes().size(), 1U);
        scale->ChangeValue("50");
        dialog.GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.Values().scale, 50.0F);
}

TEST_F(SmallDialogsTest, DeclareConfirmationLeavesReturnOnAFocusedButtonToIt) {
    frame::CDeclareConfirmDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Loaded());
    frame::testing::RunModal(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            // Focus moves to Cancel, and events are pumped for 50 ms so the focus change has taken
            // effect before the Return key arrives through the dialog's char hook.
            dialog.FindWindow(wxID_CANCEL)->SetFocus();
            platform::gui::ProcessEventsFor(50ms);
            wxKeyEvent enter(wxEVT_CHAR_HOOK);
            enter.m_keyCode = WXK_RETURN;
            dialog.GetEventHandler()->ProcessEvent(enter);
            platform::gui::ProcessEventsFor(50ms);
            // A focused button is left to Return itself: nothing declared.
            EXPECT_TRUE(dialog.IsModal());
            // m_nResult stays 0 until a button decides. The declare button sets 2 and Cancel sets
            // 1, as the two runs below check.
            EXPECT_EQ(dialog.m_nResult, 0);
            wxCommandEvent declare(wxEVT_BUTTON, frame_dialog_ids::kConfirmDeclare);
            dialog.GetEventHandler()->ProcessEvent(declare);
        });
    EXPECT_EQ(dialog.m_nResult, 2);

    frame::CDeclareConfirmDlg cancelled(nullptr);
    frame::testing::RunModal(cancelled, [&] { return cancelled.DoModal(); }, [&] {
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        cancelled.GetEventHandler()->ProcessEvent(cancel);
    });
    EXPECT_EQ(cancelled.m_nResult, 1);
}

TEST_F(SmallDialogsTest, NotesClicksAboveTheBottomStripAskToHide) {
    platform::ScopedRecordingUiPost posts;
    // The frame owns the text control, so the Destroy call at the end frees both.
    auto* window = new wxFrame(nullptr, wxID_ANY, "notes", wxDefaultPosition, wxSize(300, 300));
    auto* text = new wxTextCtrl(window, wxID_ANY, "", wxPoint(0, 0), wxSize(200, 100),
                                wxTE_MULTILINE);
    // Wrapping the control in ColorEdit makes the text read-only, as the next line checks.
    frame::ColorEdit notes(*text, platform::kMainFrameWindow, core::kDefaultFontFamily, Store());
    EXPECT_FALSE(text->IsEditable());
    // Sends a bare left-button release at height y in client coordinates. Only y is set.
    const auto click = [text](int y) {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.m_y = y;
        text->GetEventHandler()->ProcessEvent(up);
    };
    // With a client height h, a release at h - 5 falls in the bottom strip and posts nothing. A
    // release at y = 10 posts one hide request, whose wParam carries the text control's address.
    const int height = text->GetClientSize().y;
    click(height - 5);  // the bottom strip: stays
    EXPECT_TRUE(posts->Records().empty());
    click(10);
    ASSERT_EQ(posts->Records().size(), 1U);
    EXPECT_EQ(posts->Records()[0].message, platform::WM_USER_HIDEPOPUP);
    EXPECT_EQ(posts->Records()[0].wParam, reinterpret_cast<std::uintptr_t>(text));
    window->Destroy();
}

TEST_F(SmallDialogsTest, HistoryComboLimitsItsTextAndKeepsItsEntries) {
    auto* window = new wxFrame(nullptr, wxID_ANY, "history");
    auto* combo = new frame::HistoryComboBox(window, wxID_ANY, 8, services::StringTable(), Store());
    // An empty section name loads nothing and returns -1. The "Hist" section, holding only Entry0
    // = "one", loads one entry.
    EXPECT_EQ(combo->LoadHistory("", false), -1);
    Store().WriteString("Hist", "Entry0", std::wstring_view(L"one"));
    EXPECT_EQ(combo->LoadHistory("Hist", true), 1);
    combo->SetValue("two");
    combo->AddCurrentText(true);
    // "ONE" matches the existing "one" when case is ignored, so AddCurrentText adds nothing and
    // the count stays at 2.
    combo->SetValue("ONE");  // already there, in another case
    combo->AddCurrentText(true);
    EXPECT_EQ(combo->GetCount(), 2U);
    // Saving writes the entries under numbered keys. "two", added after "one", is written to
    // Entry1.
    combo->SaveHistory();
    EXPECT_EQ(Store().GetString("Hist", "Entry1", L""), L"two");
    combo->SetValue("one");
    // Deleting the current text "one" removes that entry and leaves one item.
    combo->DeleteCurrentText(true);
    EXPECT_EQ(combo->GetCount(), 1U);
    window->Destroy();
}

}  // namespace
