// The IGC header dialog from the real resource bundle, run modally and
// driven from inside its own event loop.
#include "frame/igc_header_dialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/history_list.h"
#include "frame/tests/gui/dialog_test_support.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/ui_bridge.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "recorder/igc_header.h"
#include "resources/ids/igc_header_dialog.h"
#include "testing/wx_test_app.h"

namespace frame {
namespace {

namespace gui = platform::gui;
namespace igc_ids = xrc::igc_header_dialog;
using frame::testing::kBinaryDir;

// Each test gets a fresh in-memory settings store seeded with a pilot, a competition ID and one
// remembered pilot name. It also gets the dialog resources loaded from the built bundle, a UI
// bridge, and a sink that records message boxes instead of showing them. The test itself creates
// dialog_ before running it.
class IgcHeaderDialogTest : public ::testing::Test {
  protected:
    std::unique_ptr<platform::SettingsStore> store_ =
        std::make_unique<platform::SettingsStore>(std::filesystem::path());
    platform::SettingsStore& Store() { return *store_; }
    // The seeds drive the expectations below: "Anna" fills the pilot box, "XY" appears when the
    // competition-ID kind is chosen, and "Bert" is the only entry of the pilot history, so the
    // pilot box starts with one item.
    IgcHeaderDialogTest() {
        platform::SettingsStore& settings = Store();
        settings.WriteString("IGCHeaders", "PLT", std::wstring_view(L"Anna"));
        settings.WriteString("IGCHeaders", "CID", std::wstring_view(L"XY"));
        settings.WriteString("IGCHeaders\\PilotNames", "Entry0", std::wstring_view(L"Bert"));
    }

    // Queues the driver with CallAfter so it runs only after DoModal has entered its event loop.
    // If the driver returns with the dialog still modal, for instance after a failed ASSERT,
    // EndModal(-2) closes it so the test cannot hang, and -2 cannot be mistaken for wxID_OK.
    int RunModal(const std::function<void()>& drive) {
        wxTheApp->CallAfter([this, drive] {
            drive();
            if (dialog_->IsModal()) dialog_->EndModal(-2);
        });
        return dialog_->DoModal();
    }
    // ChangeValue sets the text without raising a text event. The cast result is not checked, so
    // the id must name a text entry.
    void Type(int id, const std::wstring& text) const {
        dynamic_cast<wxTextEntry*>(dialog_->FindWindow(id))->ChangeValue(text);
    }
    // SetSelection alone raises no event, so the selection change is delivered by hand with the
    // combo box as its object. This lets the dialog's handler swap the value fields as a user's
    // choice would.
    void ChooseKind(int index) const {
        auto* kinds = dynamic_cast<wxComboBox*>(dialog_->FindWindow(igc_ids::kKindBox));
        kinds->SetSelection(index);
        wxCommandEvent change(wxEVT_COMBOBOX, igc_ids::kKindBox);
        change.SetEventObject(kinds);
        kinds->ProcessWindowEvent(change);
    }
    // Sends the OK button's command through the dialog's own handlers, so its checks run and may
    // refuse and keep the dialog open instead of closing it.
    void Ok() const {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        dialog_->ProcessWindowEvent(click);
    }

    // Null when the bundle library cannot be opened from the build directory; installation_ then
    // reports no XRC loaded and the tests stop at their first ASSERT.
    std::shared_ptr<const gui::ResourceBundle> bundle_ = [] {
        platform::DynamicLibrary library =
            platform::DynamicLibrary::Open((kBinaryDir / gui::kResourceBundleFile).string());
        return library ? std::make_shared<const gui::ResourceBundle>(std::move(library)) : nullptr;
    }();
    // Members are built in declaration order, so the installation sees bundle_ already made.
    // dialog_ comes last and is therefore destroyed first, while the resources and bridge still
    // exist.
    gui::ResourceBundleInstallation installation_{bundle_};
    gui::ScopedUiBridge bridge_;
    platform::ScopedRecordingSink boxes_;
    recorder::IgcHeaderTexts headerTexts_;
    std::unique_ptr<CIGCHeaderDlg> dialog_;
};

TEST_F(IgcHeaderDialogTest, OkStoresTheValuesAndMakesTheHeaderLines) {
    ASSERT_TRUE(installation_.XrcLoaded());
    dialog_ =
        std::make_unique<CIGCHeaderDlg>(nullptr, Store(), headerTexts_, services::StringTable());
    // Everything inside runs within the dialog's modal loop; a failing ASSERT only leaves the
    // lambda, and RunModal then ends the dialog.
    const int result = RunModal([this] {
        auto* pilot = dynamic_cast<wxComboBox*>(dialog_->FindWindow(igc_ids::kPilotBox));
        ASSERT_NE(pilot, nullptr);
        EXPECT_EQ(pilot->GetValue(), "Anna");
        EXPECT_EQ(pilot->GetCount(), 1U);
        // The phrase and its "Again" appear only with the security phrase,
        // the phrase in the value's place.
        for (const int id :
             {igc_ids::kPhraseEdit, igc_ids::kConfirmationEdit, igc_ids::kConfirmationLabel})
            EXPECT_FALSE(dialog_->FindWindow(id)->IsShown()) << id;
        ChooseKind(2);  // CID
        EXPECT_EQ(dynamic_cast<wxComboBox*>(dialog_->FindWindow(igc_ids::kValueBox))->GetValue(),
                  "XY");
        Type(igc_ids::kValueBox, L"ABC");
        // Leaving a kind whose value was edited asks before the new value joins that kind's
        // history, which is the one recorded box.
        ChooseKind(5);  // SEC: the phrase edits; "ABC" joins the CID history (asked)
        ASSERT_EQ(boxes_->Boxes().size(), 1U);
        for (const int id :
             {igc_ids::kPhraseEdit, igc_ids::kConfirmationEdit, igc_ids::kConfirmationLabel})
            EXPECT_TRUE(dialog_->FindWindow(id)->IsShown()) << id;
        for (const int id :
             {igc_ids::kFxaLabel, igc_ids::kFxaEdit, igc_ids::kValueBox, igc_ids::kValueEdit})
            EXPECT_FALSE(dialog_->FindWindow(id)->IsShown()) << id;
        // Vertical centre of a control: a rect at y 40 with height 21 gives 40 + 21 / 2 = 50.
        const auto middle = [this](int id) {
            const wxRect rect = dialog_->FindWindow(id)->GetRect();
            return rect.y + rect.height / 2;
        };
        EXPECT_NEAR(middle(igc_ids::kPhraseEdit), middle(igc_ids::kKindLabel), 2)
            << "the phrase stands beside its label";
        EXPECT_NEAR(middle(igc_ids::kConfirmationEdit), middle(igc_ids::kConfirmationLabel), 2);
        // Seven characters counting the two trailing spaces, which OK refuses with a second
        // message box; the eight-character "eight ch" below is accepted.
        Type(igc_ids::kPhraseEdit, L"seven  ");
        Type(igc_ids::kConfirmationEdit, L"seven  ");
        gui::SaveScreenshot(*dialog_, kBinaryDir / "screenshots" / "igc_header_dialog.png");
        Ok();  // refused: too short
        ASSERT_TRUE(dialog_->IsModal());
        EXPECT_EQ(boxes_->Boxes().size(), 2U);
        Type(igc_ids::kPhraseEdit, L"eight ch");
        Type(igc_ids::kConfirmationEdit, L"eight ch");
        Ok();
    });
    ASSERT_EQ(result, wxID_OK);
    const std::vector<std::wstring>& lines = dialog_->Lines();
    // Six header lines in all; only the start of the security-phrase line is compared.
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_EQ(lines[0], L"");
    EXPECT_EQ(lines[1], L"HFPRSPRESSALTSENSOR: None\r\n");
    EXPECT_EQ(lines[2], L"HFCIDCOMPETITION ID: ABC\r\n");
    EXPECT_TRUE(lines[5].starts_with(L"HFSECOOSECURITYPHRASE: 16"));
    const platform::SettingsStore& settings = Store();
    // The typed competition ID becomes the stored current value and also the first entry of its
    // own history.
    EXPECT_EQ(settings.GetString("IGCHeaders", "CID", std::wstring_view()), L"ABC");
    EXPECT_EQ(settings.GetString("IGCHeaders\\CompIDs", "Entry0", std::wstring_view()), L"ABC");
    // A new pilot name is added after the remembered ones (asked first).
    EXPECT_EQ(core::LoadHistory(settings, "IGCHeaders\\PilotNames"),
              (std::vector<std::wstring>{L"Bert", L"Anna"}));
    EXPECT_EQ(headerTexts_[recorder::kIgcCompetitionId].Get(), L"ABC");
}

// A stored name shows whole when the dialog opens, whether or not it is
// in its list yet (the list's entries widen the box by themselves).
TEST_F(IgcHeaderDialogTest, TheNameBoxesShowTheirWholeText) {
    ASSERT_TRUE(installation_.XrcLoaded());
    // Once with an ordinary type and once with 30 wide W characters. Each pass replaces dialog_,
    // destroying the previous one, and the driver never ends the dialog, so RunModal closes it.
    for (const std::wstring& type : {std::wstring(L"Demo Standard"), std::wstring(30, L'W')}) {
        platform::SettingsStore& settings = Store();
        settings.WriteString("IGCHeaders", "PLT", std::wstring_view(L"Demo Pilot"));
        settings.WriteString("IGCHeaders", "GTY", std::wstring_view(type));
        settings.WriteString("IGCHeaders", "GID", std::wstring_view(L"D-DEMO"));
        dialog_ = std::make_unique<CIGCHeaderDlg>(nullptr, Store(), headerTexts_,
                                                  services::StringTable());
        RunModal([this] {
            for (const int id :
                 {igc_ids::kPilotBox, igc_ids::kGliderTypeBox, igc_ids::kGliderIdBox}) {
                auto* box = dynamic_cast<wxComboBox*>(dialog_->FindWindow(id));
                ASSERT_NE(box, nullptr);
                // The width the box needs: the value's pixel extent converted by
                // GetSizeFromTextSize into a whole control width, borders and button included.
                const int needed =
                    box->GetSizeFromTextSize(box->GetTextExtent(box->GetValue()).x).x;
                EXPECT_GE(box->GetSize().x, needed) << box->GetValue() << " is cut";
            }
            gui::SaveScreenshot(*dialog_, kBinaryDir / "screenshots" / "igc_header_names.png");
        });
    }
}

TEST_F(IgcHeaderDialogTest, EnterAddsToAHistoryAndCtrlBackspaceDeletesFromIt) {
    ASSERT_TRUE(installation_.XrcLoaded());
    dialog_ =
        std::make_unique<CIGCHeaderDlg>(nullptr, Store(), headerTexts_, services::StringTable());
    RunModal([this] {
        auto* pilot = dynamic_cast<wxComboBox*>(dialog_->FindWindow(igc_ids::kPilotBox));
        ASSERT_NE(pilot, nullptr);
        // The key-down events carry only a key code, so none of them has a modifier flag set.
        const auto press = [pilot](int code) {
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.m_keyCode = code;
            key.SetEventObject(pilot);
            pilot->ProcessWindowEvent(key);
        };
        pilot->ChangeValue("Carla");
        press(WXK_RETURN);
        EXPECT_EQ(core::LoadHistory(Store(), "IGCHeaders\\PilotNames"),
                  (std::vector<std::wstring>{L"Bert", L"Carla"}));
        pilot->ChangeValue("Bert");
        press(WXK_BACK);  // without Ctrl: an ordinary key
        EXPECT_EQ(pilot->GetCount(), 2U);
        // The Back below has no Ctrl flag of its own; the deletion follows from this separate
        // Control key-down reaching the box first.
        press(WXK_CONTROL);
        press(WXK_BACK);
        EXPECT_EQ(core::LoadHistory(Store(), "IGCHeaders\\PilotNames"),
                  std::vector<std::wstring>{L"Carla"});
        EXPECT_EQ(boxes_->Boxes().size(), 2U);  // each change asked first
    });
}

}  // namespace
}  // namespace frame
