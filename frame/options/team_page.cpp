/*
 * Runs the team options page by editing a nav::TeamOptions copy of the running team settings
 * through the dialog's data exchange, and applies that copy on Apply. The centre is held twice.
 * values_ holds it as lonWest and latitude, and the page's own members hold it split into
 * hemisphere radios and degree, minute and second fields. ShowCentre fills the members from a
 * centre, and the save exchange joins them back into values_. The code combo is cleaned while it
 * is typed and checked again on save. Picking a waypoint refills the angle fields and radios at
 * once and leaves the page's other controls as they are.
 */
#include "frame/options/team_page.h"

#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>

#include "core/angles.h"
#include "frame/task_dialog.h"
#include "nav/team_code.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "resources/ids/options_general.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using xrc::options_general::team_page::kCentreName;
using xrc::options_general::team_page::kCode;
using xrc::options_general::team_page::kEast;
using xrc::options_general::team_page::kEnable;
using xrc::options_general::team_page::kGrid;
using xrc::options_general::team_page::kLatDegrees;
using xrc::options_general::team_page::kLatMinutes;
using xrc::options_general::team_page::kLatSeconds;
using xrc::options_general::team_page::kLonDegrees;
using xrc::options_general::team_page::kLonMinutes;
using xrc::options_general::team_page::kLonSeconds;
using xrc::options_general::team_page::kNorth;
using xrc::options_general::team_page::kPickCentre;
using xrc::options_general::team_page::kTeamPage;
// Control ids in degrees, minutes, seconds order, indexed in step with lonFields_, latFields_ and
// the range tables in DoDataExchange.
constexpr int kLonFields[3] = {kLonDegrees, kLonMinutes, kLonSeconds};
constexpr int kLatFields[3] = {kLatDegrees, kLatMinutes, kLatSeconds};
using core::kRadiansPerDegree;

}  // namespace

// values_ starts from the running team settings, so a page that is never opened still holds them.
// The handlers are bound by control id, one for the code combo's text and one for the pick button.
COptionsTeam::COptionsTeam(platform::SettingsStore& store, const FrameSettings& settings,
                           WaypointObjects objects)
    : COptionsPage(store, kTeamPage, "Team"),
      settings_(settings),
      objects_(objects),
      values_(nav::TeamOptions::FromRunning(settings.nav.team.Get())) {
    Bind(wxEVT_TEXT, &COptionsTeam::OnCodeTyped, this, kCode);
    Bind(wxEVT_BUTTON, &COptionsTeam::OnPickCentre, this, kPickCentre);
}

void COptionsTeam::OnInitDialog() {
    // The three conventions always come first. A stored code whose check reports convention 3 is
    // appended after them as its own entry, so the combo can show it as the selection.
    if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kCode))) {
        combo->Append(std::wstring(nav::kTeamConventionOwn));
        combo->Append(std::wstring(nav::kTeamConventionBase36));
        combo->Append(std::wstring(nav::kTeamConventionGrid));
        const nav::CheckedTeamCode checked = nav::CheckTeamCode(values_.code);
        if (checked.convention == 3) combo->Append(values_.code);
    }
    // This must run before the load exchange, which copies the member fields set here into the
    // controls.
    ShowCentre(values_.lonWest, values_.latitude);
}

// The hemisphere buttons and the six angle fields of a centre; the fields
// reach the controls with the load exchange that follows, or at once.
void COptionsTeam::ShowCentre(double lonWest, double latitude) {
    const nav::AngleFields lon = nav::SplitAngle(lonWest);
    const nav::AngleFields lat = nav::SplitAngle(latitude);
    // The sign becomes the radio index: a negative lonWest selects east (0) and a negative
    // latitude selects south (1). DoDataExchange turns these indexes back into signs.
    east_ = lon.negative ? 0 : 1;
    south_ = lat.negative ? 1 : 0;
    lonFields_[0] = lon.degrees;
    lonFields_[1] = lon.minutes;
    lonFields_[2] = lon.seconds;
    latFields_[0] = lat.degrees;
    latFields_[1] = lat.minutes;
    latFields_[2] = lat.seconds;
    SetLabel(kCentreName, values_.wptName);
}

void COptionsTeam::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_Check(pDX, kEnable, values_.enable);
    gui::DDX_Radio(pDX, kGrid, values_.grid);
    gui::DDX_Radio(pDX, kNorth, south_);
    gui::DDX_Radio(pDX, kEast, east_);
    // These are upper bounds per field. Each field is checked alone, so a longitude of 180° 0' 30"
    // passes here and is caught by the joined check below.
    const double lonMax[3] = {180.0, 59.999, 59.99};
    const double latMax[3] = {89.0, 59.9999, 59.99};
    for (int i = 0; i < 3; ++i) {
        gui::DDX_TextInRange(pDX, kLonFields[i], lonFields_[i], 0.0, lonMax[i]);
    }
    for (int i = 0; i < 3; ++i) {
        gui::DDX_TextInRange(pDX, kLatFields[i], latFields_[i], 0.0, latMax[i]);
    }
    gui::DDX_CBStringFolded(pDX, kCode, values_.code);
    // On load, or after a field was refused, nothing more is computed and values_ keeps its last
    // accepted centre and code.
    if (!pDX->m_bSaveAndValidate || pDX->Failed()) return;

    // The angle is joined in degrees. For example, a latitude of 89° 30' 0" gives 89.5, which is
    // above 89, so focus goes to that axis's degrees field and the save fails.
    const bool lonTooFar = nav::JoinAngle(lonFields_[0], lonFields_[1], lonFields_[2]) > 180.0;
    const bool latTooFar = nav::JoinAngle(latFields_[0], latFields_[1], latFields_[2]) > 89.0;
    if (lonTooFar || latTooFar) {
        pDX->PrepareCtrl(lonTooFar ? kLonFields[0] : kLatFields[0]);
        platform::ShowMessageBox(nullptr, L"Error", L"KOR_VAN",
                                 platform::mb::kOk | platform::mb::kIconHand | platform::mb::kTopmost);
        pDX->Fail();
        return;
    }
    const nav::CheckedTeamCode checked = nav::CheckTeamCode(values_.code);
    // The combo and values_ take the checked form of the code even when it is refused, so the
    // combo that receives focus shows that form.
    if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kCode))) combo->ChangeValue(checked.code);
    values_.code = checked.code;
    if (checked.refused) {
        pDX->PrepareCtrl(kCode);
        pDX->Fail();
        return;
    }
    // The centre is stored in radians with the hemisphere as the sign, east and south being
    // negative. For example, 10° 30' west gives +10.5 times kRadiansPerDegree.
    values_.lonWest = nav::JoinAngle(lonFields_[0], lonFields_[1], lonFields_[2]) *
                      kRadiansPerDegree * (east_ == 0 ? -1.0 : 1.0);
    values_.latitude = nav::JoinAngle(latFields_[0], latFields_[1], latFields_[2]) *
                       kRadiansPerDegree * (south_ == 1 ? -1.0 : 1.0);
    // The centre's name is read back from the label, which ShowCentre set.
    if (const auto* name = FindWindow(kCentreName)) values_.wptName = name->GetLabel().ToStdWstring();
}

// Typing a private key: upper case, base-36 digits only, four at most.
void COptionsTeam::OnCodeTyped(wxCommandEvent&) {
    auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kCode));
    if (combo == nullptr) return;
    const std::wstring typed = combo->GetValue().ToStdWstring();
    const std::wstring cleaned = nav::CleanTypedTeamCode(typed);
    // Returning when nothing changed keeps the caret where it is. ChangeValue sends no text event,
    // so the rewrite below does not re-enter this handler.
    if (cleaned == typed) return;
    combo->ChangeValue(cleaned);
    // After a rewrite the caret moves to the end, where typing continues.
    combo->SetInsertionPointEnd();
}

void COptionsTeam::OnPickCentre(wxCommandEvent&) {
    const std::optional<core::WaypointRecord> picked =
        PickWaypoint(this, Store(), settings_, objects_);
    // A cancelled pick leaves every field as it was.
    if (!picked) return;
    // This is set before ShowCentre, because ShowCentre labels the centre from values_.wptName.
    values_.wptName = std::wstring(picked->name.View());
    ShowCentre(picked->longitude, picked->latitude);
    for (int i = 0; i < 3; ++i) {
        if (auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(kLonFields[i]))) {
            // The text is written straight into the controls, because no full load exchange
            // follows. Degrees and minutes show as whole numbers and seconds with one decimal, so
            // 12.34 shows as 12.3.
            field->ChangeValue(platform::FormatC(i == 2 ? L"%03.1f" : L"%.0f", lonFields_[i]));
        }
        if (auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(kLatFields[i]))) {
            field->ChangeValue(platform::FormatC(i == 2 ? L"%03.1f" : L"%.0f", latFields_[i]));
        }
    }
    // This load exchange is limited to the two radio groups, so the enable box, grid and code keep
    // their unsaved edits instead of being reset from values_.
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) {
        gui::DDX_Radio(pDX, kNorth, south_);
        gui::DDX_Radio(pDX, kEast, east_);
    });
}

void COptionsTeam::OnApply() {
    // When the page was never initialised, values_ was never exchanged, so the running team
    // settings are written to the store as they are.
    if (!Initialised()) {
        nav::TeamOptions::ApplyRunning(Store(), settings_.nav.team.Get());
        return;
    }
    values_.Apply(Store(), settings_.nav.team);
}

}  // namespace frame
