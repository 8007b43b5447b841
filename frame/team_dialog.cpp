/*
 * Lets the pilot type a team code with on-screen character buttons or the keyboard, and turns that
 * code into a destination. CTeamDialog wraps nav::TeamDialogModel. Each key edits model_.code, and
 * ShowCode mirrors the code into its field. Show writes the model's text into the result field,
 * and OK keeps the decoded result. RunTeamCodeDialog fills the model from the team settings and
 * the published fix, runs the dialog, sets the decoded waypoint's altitude from terrain when
 * terrain gives one, and makes that waypoint the destination.
 */
#include "frame/team_dialog.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <memory>
#include <string>

#include "gps/nav_fix.h"
#include "nav/destination_queue.h"
#include "nav/team_code.h"
#include "platform/gui/screen_fit.h"
#include "platform/settings_store.h"
#include "resources/ids/team_dialog.h"

namespace frame {
namespace {

// The character keys run from kFirstCharacter ("0"; "A" ten on) to
// kLastCharacter ("Z").
using xrc::team_dialog::kBackspace;
using xrc::team_dialog::kCodeField;
using xrc::team_dialog::kFirstCharacter;
using xrc::team_dialog::kLastCharacter;
using xrc::team_dialog::kNameText;
using xrc::team_dialog::kResultText;
using xrc::team_dialog::kShow;
using xrc::team_dialog::kTeamTemplate;

// Text entries get ChangeValue, which emits no text-change event. Other controls get their label
// set, and a missing control is ignored.
void SetText(wxWindow* control, const wxString& text) {
    if (auto* entry = dynamic_cast<wxTextEntry*>(control)) {
        entry->ChangeValue(text);
    } else if (control != nullptr) {
        control->SetLabel(text);
    }
}

}  // namespace

CTeamDialog::CTeamDialog(wxWindow* parent, const platform::SettingsStore& store,
                         nav::TeamDialogModel model)
    : model_(std::move(model)) {
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kTeamTemplate));
    if (!loaded_) return;
    // One handler covers the whole id range. OnCharacter appends the button's caption, not a value
    // derived from its id.
    Bind(wxEVT_BUTTON, &CTeamDialog::OnCharacter, this, kFirstCharacter, kLastCharacter);
    Bind(wxEVT_BUTTON, &CTeamDialog::OnBackspace, this, kBackspace);
    Bind(wxEVT_BUTTON, &CTeamDialog::OnShow, this, kShow);
    Bind(wxEVT_BUTTON, &CTeamDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_CHAR_HOOK, &CTeamDialog::OnCharHook, this);
    // The fonts are set before the size hints so the sizer measures the larger bold text.
    SetFonts(store);
    // The larger fonts need their room.
    if (GetSizer() != nullptr) GetSizer()->SetSizeHints(this);
    SetText(FindWindow(kNameText), wxString(model_.team.wptName));
    if (wxWindow* show = FindWindow(kShow)) show->Enable(model_.CanShow());
    ShowCode();
}

int CTeamDialog::DoModal() {
    return loaded_ ? platform::gui::ShowModalOnScreen(*this) : -1;
}

// Bold, two points below the list font ("baseListSize").
void CTeamDialog::SetFonts(const platform::SettingsStore& store) {
    // With the default 16 the font is 14 points. A stored 7 would give 5, which is raised to the
    // minimum of 6.
    const auto size = static_cast<int>(store.GetInt("Options\\Fonts", "baseListSize", 16));
    const wxFont font(wxFontInfo(std::max(size - 2, 6)).Bold());
    for (int id : {kCodeField, kBackspace, kResultText}) {
        if (wxWindow* control = FindWindow(id)) control->SetFont(font);
    }
    for (int id = kFirstCharacter; id <= kLastCharacter; ++id) {
        if (wxWindow* control = FindWindow(id)) control->SetFont(font);
    }
}

void CTeamDialog::ShowCode() {
    SetText(FindWindow(kCodeField), wxString(model_.code));
}

void CTeamDialog::OnCharacter(wxCommandEvent& event) {
    if (const wxWindow* button = FindWindow(event.GetId())) {
        const wxString caption = button->GetLabel();
        // Only the caption's first character is appended. An empty caption appends nothing, but
        // the field is still refreshed.
        if (!caption.empty()) model_.Append(static_cast<wchar_t>(caption[0].GetValue()));
    }
    ShowCode();
}

void CTeamDialog::OnBackspace(wxCommandEvent& /*event*/) {
    model_.Backspace();
    ShowCode();
}

void CTeamDialog::OnShow(wxCommandEvent& /*event*/) {
    SetText(FindWindow(kResultText), wxString(model_.ShowText()));
}

// A code that does not decode keeps the dialog open and sets nothing.
void CTeamDialog::OnOK(wxCommandEvent& /*event*/) {
    // OK with an empty code ends like Cancel, so RunTeamCodeDialog sets no destination.
    if (model_.code.empty()) {
        EndDialog(wxID_CANCEL);
        return;
    }
    result_ = model_.Result();
    // result_ is reassigned before this test, so a failed decode leaves it empty rather than
    // holding an earlier result.
    if (!result_) {
        SetText(FindWindow(kResultText), wxString(L"???"));
        return;
    }
    EndDialog(wxID_OK);
}

// Backspace, digits and letters act like their buttons; other keys go on.
void CTeamDialog::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_BACK) {
        model_.Backspace();
    } else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
               (key >= 'a' && key <= 'z')) {
        // Lowercase letters are mapped to uppercase, so 'c' appends 'C'. Keys other than
        // backspace, digits and letters are skipped, so Escape and Return still reach the dialog.
        const int upper = key >= 'a' ? key - 'a' + 'A' : key;
        model_.Append(static_cast<wchar_t>(upper));
    } else {
        event.Skip();
        return;
    }
    ShowCode();
}

void RunTeamCodeDialog(wxWindow* parent, const platform::SettingsStore& store,
                       const nav::TeamSettings& team, bool haveFix, const gps::NavBoard& board,
                       nav::DestinationState& destination, const core::UnitSettings& units,
                       const core::ElevationModelSlot& terrain) {
    // Holding the shared pointer keeps the snapshot alive while the `published` reference is in
    // use.
    const std::shared_ptr<const gps::NavSnapshot> current = board.Current();
    const gps::NavSnapshot& published = *current;
    nav::TeamDialogModel model;
    model.team = team;
    model.units = units;
    model.variation = board.Variation();
    model.terrain = &terrain;
    // Without a fix, the own position falls back to the team centre and ownKnown stays false.
    model.ownLon = team.centerLon;
    model.ownLat = team.centerLat;
    if (haveFix) {
        model.ownLon = published.lonRad;
        model.ownLat = published.latRad;
        model.ownKnown = true;
    }
    // The field shows the last code, unless it holds what no code can.
    if (nav::CleanTeamCode(team.lastCode, team.lastCode.size()) == team.lastCode)
        model.code = team.lastCode;
    CTeamDialog dialog(parent, store, std::move(model));
    // Nothing changes on Cancel or when there is no result.
    if (dialog.DoModal() != wxID_OK || !dialog.Result()) return;
    core::WaypointRecord record = dialog.Result()->record;
    // Terrain elevation replaces the record's altitude where terrain gives a value. Otherwise the
    // decoded altitude is kept.
    if (const auto elevation = nav::TerrainElevation(terrain, record.longitude, record.latitude)) {
        record.altitude = *elevation;
        record.altitudeKnown = true;
    }
    nav::GoToWaypoint(destination, record);
}

}  // namespace frame
