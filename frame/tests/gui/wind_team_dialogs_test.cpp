// The wind and team-code dialogs from the real resource bundle, run
// modally and driven from inside their own event loops.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "core/geodesy.h"
#include "core/settings_values.h"
#include "frame/team_dialog.h"
#include "frame/tests/gui/dialog_test_support.h"
#include "frame/value_list_box.h"
#include "frame/wind_dialog.h"
#include "glide/current_wind.h"
#include "glide/wind_history.h"
#include "gps/settings_values.h"
#include "nav/team_code.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/ui_bridge.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "resources/ids/strings_wind.h"
#include "resources/ids/team_dialog.h"
#include "resources/ids/wind_dialog.h"
#include "services/string_table.h"
#include "testing/units.h"
#include "testing/wx_test_app.h"
#include "texts/display_texts.h"

namespace frame {
namespace {

namespace gui = platform::gui;
namespace team_ids = xrc::team_dialog;
namespace wind_ids = xrc::wind_dialog;
using frame::testing::kBinaryDir;
using frame::testing::OpenBuiltBundle;
using test_support::kRadiansPerDegree;
// Gives each test a settings store on an empty path, the built resource bundle installed for XRC
// loading, a UI bridge, and boxes_, which records every message box a dialog raises so tests can
// check its text and caption through Boxes().
class DialogTest : public ::testing::Test {
  protected:
    // SetActiveTarget hands back the previous log target, which the caller owns, so it is deleted
    // here while wxLog output goes to stderr.
    DialogTest() { delete wxLog::SetActiveTarget(new wxLogStderr); }
    std::unique_ptr<platform::SettingsStore> store_ =
        std::make_unique<platform::SettingsStore>(std::filesystem::path());
    platform::SettingsStore& Store() { return *store_; }

    // Both dialogs format with these units, which is why the wind speed unit reads "kts".
    static constexpr core::UnitSettings kUnits{.dist = 1};  // nautical miles

    // Runs a dialog modally; drive acts inside its loop and ends it.
    static int RunModal(wxDialog& dialog, const std::function<int()>& modal,
                        const std::function<void()>& drive) {
        // The CallAfter must be queued before modal() starts, because modal() blocks until the
        // loop ends; drive then runs inside that loop, and if it did not close the dialog,
        // EndModal(-2) does, so the test cannot hang and the -2 result tells that case apart.
        wxTheApp->CallAfter([&dialog, drive] {
            drive();
            if (dialog.IsModal()) dialog.EndModal(-2);
        });
        return modal();
    }
    // A missing id gives "<missing>", so a wrong id shows as a readable mismatch; text entries
    // give their value and any other control its label.
    static std::wstring TextOf(wxWindow& dialog, int id) {
        wxWindow* control = dialog.FindWindow(id);
        if (control == nullptr) return L"<missing>";
        if (auto* entry = dynamic_cast<wxTextEntry*>(control)) return entry->GetValue().ToStdWstring();
        return control->GetLabel().ToStdWstring();
    }
    // ChangeValue sets the text without sending a text-change event, so only later handlers such
    // as the OK check see the new value.
    static void Type(wxWindow& dialog, int id, const std::wstring& text) {
        dynamic_cast<wxTextEntry*>(dialog.FindWindow(id))->ChangeValue(text);
    }
    // Sends a button event with the control as its source through the control's own handler chain,
    // as a real press would; the ASSERT ends only this helper, so a missing control fails the test
    // and the caller carries on.
    static void Click(wxWindow& dialog, int id) {
        wxWindow* control = dialog.FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(control);
        control->ProcessWindowEvent(click);
    }

    // bundle_ must be declared before installation_, which is built from it, since members are
    // initialised in declaration order.
    std::shared_ptr<const gui::ResourceBundle> bundle_ = OpenBuiltBundle();
    gui::ResourceBundleInstallation installation_{bundle_};
    gui::ScopedUiBridge bridge_;
    platform::ScopedRecordingSink boxes_;
};

TEST_F(DialogTest, AWindSetInTheWindDialogReachesTheWindTexts) {
    ASSERT_TRUE(installation_.XrcLoaded());
    const gps::NavBoard board;
    texts::DisplayTexts texts;
    const core::SharedValue<core::NavigationSettings> navigation;
    glide::GlideState glideState;
    glide::WindState& windState = glideState.wind;
    // Two winds are set and each is formatted, which leaves two history lines, with 8 kts from 90
    // degrees the newest and the current wind.
    glide::SetCurrentWind(windState, {12.0F, 270.0 * kRadiansPerDegree, true});
    glide::FormatWindText(windState, texts, gps::NavSnapshot{}, kUnits);
    glide::SetCurrentWind(windState, {8.0F, 90.0 * kRadiansPerDegree, true});
    glide::FormatWindText(windState, texts, gps::NavSnapshot{}, kUnits);

    CWindDialog dialog(nullptr, board, texts, glideState, navigation, gps::WindMethod::kHeading,
                       kUnits, services::StringTable(&gui::BundleString));
    ASSERT_TRUE(dialog.Loaded());
    const int result = RunModal(dialog, [&] { return dialog.DoModal(); }, [&] {
        EXPECT_EQ(TextOf(dialog, wind_ids::kDirectionEdit), L"90");
        EXPECT_EQ(TextOf(dialog, wind_ids::kSpeedEdit), L"8");
        EXPECT_EQ(TextOf(dialog, wind_ids::kSpeedUnit), L"kts");
        EXPECT_TRUE(dialog.FindWindow(wind_ids::kResetHeading)->IsEnabled());
        auto* list = dynamic_cast<CValueListBox*>(dialog.FindWindow(wind_ids::kHistoryList));
        ASSERT_NE(list, nullptr);
        // One line for each of the two SetCurrentWind and FormatWindText pairs above.
        ASSERT_EQ(list->GetCount(), 2);
        EXPECT_EQ(list->GetString(0).ToStdWstring(),
                  glide::WindHistory(windState).front().line);  // newest first

        // Selecting the older line copies its direction and speed.
        list->SetSelection(1);
        // SetSelection sends no event, so a listbox event carrying index 1 is sent to reach the
        // dialog's selection handler.
        wxCommandEvent select(wxEVT_LISTBOX, wind_ids::kHistoryList);
        select.SetEventObject(list);
        select.SetInt(1);
        list->ProcessWindowEvent(select);
        // Values copied from history show one decimal, while the opening values showed whole
        // numbers.
        EXPECT_EQ(TextOf(dialog, wind_ids::kDirectionEdit), L"270.0");
        EXPECT_EQ(TextOf(dialog, wind_ids::kSpeedEdit), L"12.0");

        // A heading that is no number keeps the dialog open.
        Type(dialog, wind_ids::kHeadingEdit, L"north");
        Click(dialog, wxID_OK);
        EXPECT_TRUE(dialog.IsModal());
        ASSERT_EQ(boxes_->Boxes().size(), 1U);
        EXPECT_EQ(boxes_->Boxes()[0].text, gui::BundleString(ids::kIdsWindHeadingNotNumber));
        EXPECT_EQ(boxes_->Boxes()[0].caption, gui::BundleString(ids::kIdsWindHeadingCaption));

        // A direction of 360 fails the range check.
        Type(dialog, wind_ids::kHeadingEdit, L"");
        // The heading is cleared first, so only the direction check can keep the dialog open; 360
        // itself is rejected.
        Type(dialog, wind_ids::kDirectionEdit, L"360");
        Click(dialog, wxID_OK);
        EXPECT_TRUE(dialog.IsModal());

        Type(dialog, wind_ids::kDirectionEdit, L"225");
        // The speed field accepts full-width digits.
        Type(dialog, wind_ids::kSpeedEdit, L"\uFF11\uFF14.5");  // full-width "14"
        // Taken while the controls still hold the final values, before OK closes the dialog.
        EXPECT_TRUE(gui::SaveScreenshot(dialog, kBinaryDir / "screenshots" / "wind_202.png"));
        Click(dialog, wxID_OK);
    });
    // wxID_OK rather than -2 shows the dialog was closed by its OK handler and not by RunModal's
    // fallback.
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(texts.WindText.Get(), L" Wnd:  14.5kts   225t");
    // The accepted wind is added as a third history line.
    EXPECT_EQ(glide::WindHistory(windState).size(), 3U);
    const glide::Wind wind = glide::CurrentWind(windState);
    EXPECT_NEAR(wind.speed, 14.5, 1e-4);
    EXPECT_NEAR(wind.direction, 225.0 * kRadiansPerDegree, 1e-6);
}

TEST_F(DialogTest, ACodeTypedIntoTheTeamDialogShowsDistanceAndBearing) {
    ASSERT_TRUE(installation_.XrcLoaded());
    nav::TeamSettings team;
    team.encodeInfo = 3;
    team.centerLat = 47.0 * kRadiansPerDegree;
    team.centerLon = -8.0 * kRadiansPerDegree;
    team.wptName = L"Home field";
    team.lastCode = L"1";

    // The own position 10 nm south of the centre.
    const core::GeodesicDirectResult own = core::ellipsoid.GeodesicDirect(
        team.centerLat, -team.centerLon, std::numbers::pi, 10.0, true);
    nav::TeamDialogModel model;
    model.team = team;
    model.units = kUnits;
    // GeodesicDirect takes and gives east longitude, while the team values hold its negation, so
    // the sign flips going in and again coming out.
    model.ownLat = own.latitude;
    model.ownLon = -own.lonEast;
    model.ownKnown = true;
    model.code = L"1";  // the last code
    CTeamDialog dialog(nullptr, Store(), model);
    ASSERT_TRUE(dialog.Loaded());
    const int result = RunModal(dialog, [&] { return dialog.DoModal(); }, [&] {
        EXPECT_EQ(TextOf(dialog, team_ids::kNameText), L"Home field");
        EXPECT_EQ(TextOf(dialog, team_ids::kCodeField), L"1");
        // Enabled because an own position is known; the last test shows it disabled without one.
        EXPECT_TRUE(dialog.FindWindow(team_ids::kShow)->IsEnabled());
        Click(dialog, team_ids::kBackspace);
        EXPECT_EQ(TextOf(dialog, team_ids::kCodeField), L"");
        // 90 degrees from the centre, 1250 m: "90C" with the key's shift
        // 1 on every digit reads "A1D"; typed with a button, keys and a
        // mistake taken back.
        Click(dialog, team_ids::kFirstCharacter + 10);  // "A"
        // The hook turns 'x' into a character and WXK_BACK removes it again, and the lower-case
        // 'd' shows as "D"; had 'x' been refused, the backspace would have removed "1" and left
        // "AD".
        for (const int key : {int{'1'}, int{'x'}, int{WXK_BACK}, int{'d'}}) {
            wxKeyEvent press(wxEVT_CHAR_HOOK);
            press.m_keyCode = key;
            dialog.ProcessWindowEvent(press);
        }
        EXPECT_EQ(TextOf(dialog, team_ids::kCodeField), L"A1D");
        Click(dialog, team_ids::kShow);
        // From 10 nm south: just over 10 nm, bearing a little east of north.
        const std::wstring shown = TextOf(dialog, team_ids::kResultText);
        // The text is checked as its first eight characters and the rest, with the whole text in
        // any failure message.
        EXPECT_EQ(shown.substr(0, 8), L"  10.0N ") << shown;
        EXPECT_EQ(shown.substr(8), L"     4m") << shown;
        EXPECT_TRUE(gui::SaveScreenshot(dialog, kBinaryDir / "screenshots" / "team_288.png"));
        Click(dialog, wxID_OK);
    });
    ASSERT_EQ(result, wxID_OK);
    ASSERT_TRUE(dialog.Result().has_value());
    // The accepted record is named after the typed code.
    EXPECT_EQ(dialog.Result()->record.name.View(), L"A1D");
}

TEST_F(DialogTest, OkOnACodeThatDoesNotDecodeSetsNothing) {
    ASSERT_TRUE(installation_.XrcLoaded());
    nav::TeamSettings team;
    team.encodeInfo = 1;
    nav::TeamDialogModel model;
    model.team = team;
    model.code = L"9";
    CTeamDialog dialog(nullptr, Store(), model);
    ASSERT_TRUE(dialog.Loaded());
    RunModal(dialog, [&] { return dialog.DoModal(); }, [&] {
        EXPECT_FALSE(dialog.FindWindow(team_ids::kShow)->IsEnabled());  // no own position
        Click(dialog, wxID_OK);
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(TextOf(dialog, team_ids::kResultText), L"???");
        // Cancel closes the dialog, so RunModal's return value is not needed.
        Click(dialog, wxID_CANCEL);
    });
    EXPECT_FALSE(dialog.Result().has_value());
}

}  // namespace
}  // namespace frame
