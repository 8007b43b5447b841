/*
 * Runs the IGC header dialog over recorder::IgcHeaderModel, which is loaded from the settings
 * store when the dialog is built. The pilot, glider-ID and glider-type boxes are filled from their
 * remembered lists. The six header kinds share one set of controls, and ShowKind decides which of
 * them are visible for the kind chosen. Each time the kind changes, TakeKindValue copies the shown
 * value back into the model. OK copies every field into the model and checks it; only a model that
 * passes the check saves the name lists and turns the model into Lines().
 */
#include "frame/igc_header_dialog.h"

#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/history_list.h"
#include "frame/notes_controls.h"
#include "platform/clock.h"
#include "platform/gui/native_realize.h"
#include "platform/gui/screen_fit.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "resources/ids/igc_header_dialog.h"
#include "resources/ids/strings_recorder.h"
#include "services/flight_log.h"

namespace frame {
namespace {

using recorder::HeaderKind;

using xrc::igc_header_dialog::kConfirmationEdit;
using xrc::igc_header_dialog::kConfirmationLabel;
using xrc::igc_header_dialog::kDatumBox;
using xrc::igc_header_dialog::kFxaEdit;
using xrc::igc_header_dialog::kFxaLabel;
using xrc::igc_header_dialog::kGliderIdBox;
using xrc::igc_header_dialog::kGliderTypeBox;
using xrc::igc_header_dialog::kIgcHeaderTemplate;
using xrc::igc_header_dialog::kKindBox;
using xrc::igc_header_dialog::kKindLabel;
using xrc::igc_header_dialog::kPhraseEdit;
using xrc::igc_header_dialog::kPilotBox;
using xrc::igc_header_dialog::kValueBox;
using xrc::igc_header_dialog::kValueEdit;

// The name boxes and their remembered lists.
constexpr std::pair<int, const char*> kNameBoxes[] = {{kPilotBox, "IGCHeaders\\PilotNames"},
                                                      {kGliderIdBox, "IGCHeaders\\GliderIDs"},
                                                      {kGliderTypeBox, "IGCHeaders\\GliderTypes"}};
using ids::kIdsPhraseCaption;
using ids::kIdsPhraseMismatch;
using ids::kIdsPhraseTooShort;
using ids::kIdsFxaCaption;
using ids::kIdsFxaRange;

// The kinds' display names, in the order of HeaderKind.
constexpr std::array<unsigned, 6> kKindNameIds{
    ids::kIdsKindGps,           ids::kIdsKindPressureSensor, ids::kIdsKindCompetitionId,
    ids::kIdsKindCompetitionClass, ids::kIdsKindSite,        ids::kIdsKindSecurityPhrase};

// The SIT kind uses the plain value edit and the SEC kind uses the phrase edits, so only GPS, PRS,
// CID and CCL use the value combo box.
bool UsesValueBox(HeaderKind kind) {
    return kind != HeaderKind::kSit && kind != HeaderKind::kSec;
}

// A missing box is ignored, and Clear stops repeated calls from stacking up entries; ChangeValue
// sets the text without raising a text event.
void Fill(wxComboBox* box, const std::vector<std::wstring>& entries, const std::wstring& text) {
    if (box == nullptr) return;
    box->Clear();
    for (const std::wstring& entry : entries)
        box->Append(entry);
    box->ChangeValue(text);
}

}  // namespace

CIGCHeaderDlg::CIGCHeaderDlg(wxWindow* parent, platform::SettingsStore& store,
                             recorder::IgcHeaderTexts& headerTexts, services::StringTable strings,
                             Clock now)
    : store_(store),
      headerTexts_(headerTexts),
      strings_(std::move(strings)),
      now_(std::move(now)),
      model_(recorder::IgcHeaderModel::Load(store)) {
    // When the template is missing, the constructor returns here, so no controls are filled and no
    // handlers are bound.
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kIgcHeaderTemplate));
    if (!loaded_) return;
    FillControls();
    FitNamesToText();
    for (const auto& [id, section] : kNameBoxes)
        if (wxComboBox* box = Combo(id)) BindHistoryKeys(strings_, store_, *box, section);
    // The value box's list is saved when another kind is chosen.
    if (wxComboBox* box = Combo(kValueBox)) BindHistoryKeys(strings_, store_, *box, "");
    Bind(wxEVT_COMBOBOX, &CIGCHeaderDlg::OnKindChange, this, kKindBox);
    Bind(wxEVT_BUTTON, &CIGCHeaderDlg::OnOK, this, wxID_OK);
}

// The dialog is shown through ShowModalOnScreen only when the template loaded.
int CIGCHeaderDlg::DoModal() {
    return loaded_ ? platform::gui::ShowModalOnScreen(*this) : -1;
}

// Returns null both for an id with no window and for a window that is not a combo box.
wxComboBox* CIGCHeaderDlg::Combo(int id) const {
    return dynamic_cast<wxComboBox*>(FindWindow(id));
}

// Tries the control as a combo box first, then as a text edit; any other control reads as empty
// text.
wxString CIGCHeaderDlg::Text(int id) const {
    if (const auto* combo = Combo(id)) return combo->GetValue();
    if (const auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id))) return edit->GetValue();
    return {};
}

void CIGCHeaderDlg::FillControls() {
    const platform::SettingsStore& settings = store_;
    Fill(Combo(kPilotBox), core::LoadHistory(settings, "IGCHeaders\\PilotNames"), model_.pilot);
    Fill(Combo(kGliderIdBox), core::LoadHistory(settings, "IGCHeaders\\GliderIDs"),
         model_.gliderId);
    Fill(Combo(kGliderTypeBox), core::LoadHistory(settings, "IGCHeaders\\GliderTypes"),
         model_.gliderType);
    // The datum list holds a single entry, and the stored index selects from it.
    if (wxComboBox* datum = Combo(kDatumBox)) {
        datum->Append("WGS-84");
        datum->SetSelection(model_.datumIndex);
    }
    if (auto* fxa = dynamic_cast<wxTextCtrl*>(FindWindow(kFxaEdit)))
        fxa->ChangeValue(std::to_string(model_.fxa));
    if (wxComboBox* kinds = Combo(kKindBox)) {
        // The codes are appended in HeaderKind order, so the kind box's selection index equals the
        // kind's enum value, which OnKindChange relies on.
        for (const std::string_view code : recorder::kHeaderKindCodes)
            kinds->Append(wxString(code.data(), code.size()));
        // Selecting 0 here matches the GPS kind shown below and the starting value of shown_.
        kinds->SetSelection(0);
    }
    ShowKind(HeaderKind::kGps);
}

// A box is as wide as its list's longest entry; a stored name that is not
// in the list yet (the first declaration's) would be cut. The boxes' frames
// are measured as styled, which they are once the dialog is realized.
void CIGCHeaderDlg::FitNamesToText() {
    platform::gui::RealizeBeforeShow(*this);
    for (const auto& [id, section] : kNameBoxes) {
        wxComboBox* box = Combo(id);
        if (box == nullptr) continue;
        // Converts the width of the stored text into a full box width, frame included; the box
        // only ever grows. For example, text needing 180 px in a box whose best width is 150 px
        // sets a minimum of 180 px plus the frame.
        const int needed = box->GetSizeFromTextSize(box->GetTextExtent(box->GetValue()).x).x;
        if (needed > box->GetBestSize().x) box->SetMinSize(wxSize(needed, -1));
    }
    Fit();
}

void CIGCHeaderDlg::ShowKind(HeaderKind kind) {
    shown_ = kind;
    // The enum value indexes both the display-name table and model_.kindValues.
    const auto index = static_cast<std::size_t>(kind);
    if (auto* label = dynamic_cast<wxStaticText*>(FindWindow(kKindLabel)))
        label->SetLabel(strings_.Text(kKindNameIds[index]));
    const bool sec = kind == HeaderKind::kSec;
    const bool box = UsesValueBox(kind);
    for (const int id : {kPhraseEdit, kConfirmationEdit, kConfirmationLabel})
        if (wxWindow* w = FindWindow(id)) w->Show(sec);
    for (const int id : {kFxaLabel, kFxaEdit})
        if (wxWindow* w = FindWindow(id)) w->Show(!sec);
    if (wxWindow* w = FindWindow(kValueBox)) w->Show(box);
    if (wxWindow* w = FindWindow(kValueEdit)) w->Show(!sec && !box);
    // Value-box kinds reload the box's list from that kind's own history section, so each kind
    // offers only its own earlier entries.
    if (box) {
        Fill(Combo(kValueBox), core::LoadHistory(store_, recorder::KindHistorySection(kind)),
             model_.kindValues[index]);
    } else if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kValueEdit))) {
        edit->ChangeValue(model_.kindValues[index]);
    }
    // Layout runs after the show and hide calls, so the controls that stay visible are placed
    // again.
    Layout();
}

void CIGCHeaderDlg::TakeKindValue() {
    // SEC is skipped because OnOK reads the phrase and its confirmation straight from their edits.
    if (shown_ == HeaderKind::kSec) return;
    if (wxComboBox* box = Combo(kValueBox); box != nullptr && UsesValueBox(shown_)) {
        // The typed text joins the list, and the list is stored under the kind's section before
        // the value goes into the model.
        AddComboHistoryText(strings_, *box, false);
        core::SaveHistory(store_, recorder::KindHistorySection(shown_), ComboHistoryEntries(*box));
    }
    model_.kindValues[static_cast<std::size_t>(shown_)] =
        Text(UsesValueBox(shown_) ? kValueBox : kValueEdit).ToStdWstring();
}

void CIGCHeaderDlg::OnKindChange(wxCommandEvent& /*event*/) {
    // This must run before ShowKind, while shown_ still names the kind that was on screen.
    TakeKindValue();
    const wxComboBox* kinds = Combo(kKindBox);
    const int selected = kinds != nullptr ? kinds->GetSelection() : 0;
    // The clamp keeps the index within 0..5; for example, a selection of -1 (nothing chosen) shows
    // GPS.
    ShowKind(static_cast<HeaderKind>(std::clamp(selected, 0, 5)));
}

void CIGCHeaderDlg::OnOK(wxCommandEvent& /*event*/) {
    // Stores the visible kind's value first, so the model holds every kind's value before it is
    // checked.
    TakeKindValue();
    model_.pilot = Text(kPilotBox).ToStdWstring();
    model_.gliderId = Text(kGliderIdBox).ToStdWstring();
    model_.gliderType = Text(kGliderTypeBox).ToStdWstring();
    long fxa = 0;
    // Text that is not a number gives an FXA of 0.
    model_.fxa = Text(kFxaEdit).ToLong(&fxa) ? static_cast<int>(fxa) : 0;
    model_.phrase = Text(kPhraseEdit).ToStdWstring();
    model_.confirmation = Text(kConfirmationEdit).ToStdWstring();
    const auto box = [this](unsigned text, unsigned caption) {
        platform::ShowMessageBox(nullptr, strings_.Text(text), strings_.Text(caption),
                                 platform::mb::kIconHand);
    };
    // Any problem returns without EndModal, so the dialog stays open for correction.
    switch (model_.Check()) {
        case recorder::IgcHeaderModel::Problem::kFxaRange:
            box(kIdsFxaRange, kIdsFxaCaption);
            return;
        case recorder::IgcHeaderModel::Problem::kPhraseMismatch:
        case recorder::IgcHeaderModel::Problem::kPhraseTooShort: {
            const bool mismatch =
                model_.Check() == recorder::IgcHeaderModel::Problem::kPhraseMismatch;
            box(mismatch ? kIdsPhraseMismatch : kIdsPhraseTooShort, kIdsPhraseCaption);
            // Phrase problems switch the view to the SEC kind so the phrase edits are on screen;
            // its value was already taken above.
            if (wxComboBox* kinds = Combo(kKindBox)) kinds->SetSelection(5);
            ShowKind(HeaderKind::kSec);
            return;
        }
        case recorder::IgcHeaderModel::Problem::kNone:
            break;
    }
    // The name lists are saved only after the check passes, so a refused OK leaves the stored
    // lists unchanged.
    for (const auto& [id, section] : kNameBoxes) {
        if (wxComboBox* names = Combo(id)) {
            AddComboHistoryText(strings_, *names, false);
            core::SaveHistory(store_, section, ComboHistoryEntries(*names));
        }
    }
    // Uses the injected clock when one was given, otherwise the system clock; only the millisecond
    // of its UTC time is passed to Accept.
    const platform::SystemTime utc =
        platform::ToSystemTimeUtc(now_ ? now_() : std::chrono::system_clock::now());
    lines_ = model_.Accept(store_, utc.milliseconds, headerTexts_);
    EndModal(wxID_OK);
}

}  // namespace frame
