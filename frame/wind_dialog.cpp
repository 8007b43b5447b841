/*
 * Runs the wind dialog: the constructor loads the template, swaps the history placeholder for a
 * program-drawn list and binds the handlers, and OnInitDialog fills the fields from the current
 * wind and the list from the wind history. OnOK validates through DoDataExchange and then applies
 * one of two winds. If a heading was typed, the wind comes from that heading; otherwise the typed
 * direction and speed are used. FinishWindEntry then rewrites the texts and the speed to fly.
 * Picking a history line only copies its values into the edits; nothing is applied until OK.
 */
#include "frame/wind_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <string>
#include <utility>

#include "frame/sip_edit.h"
#include "frame/value_list_box.h"
#include "glide/heading_wind.h"
#include "glide/wind_entry.h"
#include "glide/wind_history.h"
#include "gps/settings_values.h"
#include "platform/gui/screen_fit.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "resources/ids/strings_wind.h"
#include "resources/ids/wind_dialog.h"
#include "texts/display_units.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using xrc::wind_dialog::kDirectionEdit;
using xrc::wind_dialog::kHeadingEdit;
using xrc::wind_dialog::kHistoryList;
using xrc::wind_dialog::kResetHeading;
using xrc::wind_dialog::kSpeedEdit;
constexpr int kWindSpeedUnit = xrc::wind_dialog::kSpeedUnit;
using xrc::wind_dialog::kWindTemplate;
// A second OK id, bound both as a button and as a menu command, so that either route ends in OnOK.
constexpr int kWindOkCommand = 1080;

}  // namespace

CWindDialog::CWindDialog(wxWindow* parent, const gps::NavBoard& board, texts::DisplayTexts& texts,
                         glide::GlideState& glide,
                         const core::SharedValue<core::NavigationSettings>& navigation,
                         gps::WindMethod windMethod, const core::UnitSettings& units,
                         services::StringTable strings)
    : board_(board),
      texts_(texts),
      glide_(glide),
      navigation_(navigation),
      windMethod_(windMethod),
      units_(units),
      strings_(std::move(strings)) {
    const glide::WindDialogValues values = glide::InitialWindDialogValues(glide.wind, units.speed);
    direction_ = values.direction;
    speed_ = values.speed;
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kWindTemplate));
    // Without the template nothing is bound, and DoModal returns -1 without showing anything.
    if (!loaded_) return;
    // Done before any data exchange, so that the lookup of kHistoryList in DoDataExchange finds
    // the list box rather than the panel.
    PlaceHistoryList();
    Bind(wxEVT_INIT_DIALOG, &CWindDialog::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CWindDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CWindDialog::OnOK, this, kWindOkCommand);
    Bind(wxEVT_MENU, &CWindDialog::OnOK, this, kWindOkCommand);
    Bind(wxEVT_BUTTON, &CWindDialog::OnResetHeading, this, kResetHeading);
    Bind(wxEVT_LISTBOX, &CWindDialog::OnSelectLine, this, kHistoryList);
}

// The template holds a plain panel where the history goes; the list box is
// drawn by the program, so it is made here and takes the panel's place and id.
void CWindDialog::PlaceHistoryList() {
    wxWindow* placeholder = FindWindow(kHistoryList);
    // Without a placeholder in a sizer the panel stays, and the handlers test history_ for null.
    if (placeholder == nullptr || placeholder->GetContainingSizer() == nullptr) return;
    auto* list = new CValueListBox(this, wxID_ANY);
    list->SetMinSize(placeholder->GetMinSize());
    placeholder->GetContainingSizer()->Replace(placeholder, list);
    placeholder->Destroy();
    // The id is given only after the panel is destroyed, so that only one window carries
    // kHistoryList.
    list->SetId(kHistoryList);
}

int CWindDialog::DoModal() {
    return loaded_ ? platform::gui::ShowModalOnScreen(*this) : -1;
}

void CWindDialog::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_Control(pDX, kHistoryList, history_);
    gui::DDX_Control(pDX, kDirectionEdit, directionEdit_);
    gui::DDX_Control(pDX, kSpeedEdit, speedEdit_);
    gui::DDX_TextInRange(pDX, kDirectionEdit, direction_, 0.0F, glide::kWindDirectionMax);
    gui::DDX_TextInRange(pDX, kSpeedEdit, speed_, 0.0F, glide::kWindSpeedMax);
    gui::DDX_TextString(pDX, kHeadingEdit, headingText_);
    // The heading is parsed only when saving and only after the range checks above have passed.
    if (!pDX->m_bSaveAndValidate || pDX->Failed()) return;
    const glide::HeadingEntry entry = glide::ReadHeadingText(headingText_);
    heading_ = entry.heading;
    // A nonzero refusal is a string id. Fail keeps the dialog open, and PrepareCtrl marks the
    // heading edit as the one at fault.
    if (entry.refusal != 0) {
        pDX->PrepareCtrl(kHeadingEdit);
        platform::ShowMessageBox(this, strings_.Text(entry.refusal),
                                 strings_.Text(ids::kIdsWindHeadingCaption),
                                 platform::mb::kIconExclamation | platform::mb::kTopmost);
        pDX->Fail();
    }
}

void CWindDialog::OnInitDialog(wxInitDialogEvent& /*event*/) {
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
    SetControlText(kWindSpeedUnit, wxString(std::wstring(texts::SpeedUnit(units_.speed).name)));
    if (history_ != nullptr) {
        for (const glide::WindHistoryEntry& entry : glide::WindHistory(glide_.wind))
            history_->Append(wxString(entry.line));
        history_->SetFocus();
    }
    const gps::WindMethod method = windMethod_;
    // The reset applies only to the heading and airspeed-fit methods, so the button is disabled
    // for every other method.
    if (wxWindow* reset = FindWindow(kResetHeading)) {
        reset->Enable(method == gps::WindMethod::kHeading ||
                      method == gps::WindMethod::kAirspeedFit);
    }
}

void CWindDialog::OnOK(wxCommandEvent& /*event*/) {
    // A failed exchange has already shown its message, and the dialog stays open.
    if (!gui::UpdateData(*this, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); }))
        return;
    // One snapshot is taken, so that applying and finishing the wind both use the same fix.
    const std::shared_ptr<const gps::NavSnapshot> published = board_.Current();
    // heading_ is -1 when no heading was typed, so a typed heading takes precedence over direction
    // and speed.
    if (heading_ >= 0.0F) {
        glide::ApplyWindHeading(glide_.wind, heading_, *published, board_.Variation());
    } else {
        glide::ApplyWindEntry(glide_.wind, direction_, speed_, units_.speed, *published);
    }
    glide::FinishWindEntry(texts_, glide_, *published, navigation_.Get().windCorrection != 0,
                           units_);
    EndDialog(wxID_OK);
}

void CWindDialog::OnResetHeading(wxCommandEvent& /*event*/) {
    glide::ResetHeadingWind(glide_.wind);
}

void CWindDialog::OnSelectLine(wxCommandEvent& /*event*/) {
    if (history_ == nullptr) return;
    const auto values = glide::WindValuesOfLine(history_->GetString(history_->GetSelection()).ToStdWstring());
    // A line that yields no values leaves the fields untouched.
    if (!values) return;
    // For example, a line with direction 270 and speed 15 fills the edits with "270.0" and "15.0".
    SetControlText(kDirectionEdit, platform::FormatC(L"%.1f", double{values->direction}));
    SetControlText(kSpeedEdit, platform::FormatC(L"%.1f", double{values->speed}));
}

void CWindDialog::SetControlText(int id, const wxString& text) {
    wxWindow* control = FindWindow(id);
    // ChangeValue sets an edit without raising a text event; labels such as the speed unit take
    // SetLabel instead.
    if (auto* entry = dynamic_cast<wxTextEntry*>(control)) {
        entry->ChangeValue(text);
    } else if (control != nullptr) {
        control->SetLabel(text);
    }
}

void RunWindDialog(wxWindow* parent, const gps::NavBoard& board, texts::DisplayTexts& texts,
                   glide::GlideState& glide,
                   const core::SharedValue<core::NavigationSettings>& navigation,
                   gps::WindMethod windMethod, const core::UnitSettings& units,
                   const services::StringTable& strings) {
    CWindDialog dialog(parent, board, texts, glide, navigation, windMethod, units, strings);
    // The result is dropped because OnOK has already applied the wind before the dialog ends.
    dialog.DoModal();
}

}  // namespace frame
