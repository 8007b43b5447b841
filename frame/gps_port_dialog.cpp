/*
 * Runs the serial GPS port dialog from an XRC template, with GpsPortDialogModel holding the edited
 * fields. The short constructor builds that model from the log settings and units in force, then
 * delegates. OnInitDialog fills the controls, registers the window for the reader's serial-data
 * and port-status messages and marks the port's dialog open. From then on the incoming text and
 * link state appear live. OK validates and hands the fields to the model's Accept, and OK, Cancel
 * and the destructor all stop that feed. The control helpers look controls up by id and do nothing
 * when one is missing or of another type.
 */
#include "frame/gps_port_dialog.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <string>
#include <utility>
#include <vector>

#include "gps/gps_port.h"
#include "gps/port_dialog_feed.h"
#include "platform/gui/screen_fit.h"
#include "platform/serial_port_names.h"
#include "platform/settings_store.h"
#include "platform/window_messages.h"
#include "resources/ids/gps_port_dialog.h"

namespace frame {
namespace {

namespace gui = platform::gui;

// Controls.
using xrc::gps_port_dialog::kAutoResetCheck;
using xrc::gps_port_dialog::kBaudCombo;
using xrc::gps_port_dialog::kGeoidEdit;
using xrc::gps_port_dialog::kGeoidUnit;
using xrc::gps_port_dialog::kGpsPortTemplate;
using xrc::gps_port_dialog::kIgnoreErrorsCheck;
using xrc::gps_port_dialog::kNoEventsCheck;
using xrc::gps_port_dialog::kPortCombo;
using xrc::gps_port_dialog::kRxFlagCheck;
using xrc::gps_port_dialog::kSentenceSetRadio;
using xrc::gps_port_dialog::kSerialText;
using xrc::gps_port_dialog::kSirfGgaCheck;
// A command that acts as OK.
constexpr int kGpsOkCommand = 1080;

}  // namespace

CGpsPortDialog::CGpsPortDialog(wxWindow* parent, platform::SettingsStore& store,
                               core::SharedValue<core::LogSettings>& log,
                               core::SharedValue<gps::SerialPortSettings>& portSettings,
                               gps::GpsPort& port, const core::UnitSettings& units,
                               services::StringTable strings)
    : CGpsPortDialog(parent, store, log, portSettings, port,
                     gps::GpsPortDialogModel(log.Get(), units), std::move(strings)) {}

CGpsPortDialog::CGpsPortDialog(wxWindow* parent, platform::SettingsStore& store,
                               core::SharedValue<core::LogSettings>& log,
                               core::SharedValue<gps::SerialPortSettings>& portSettings,
                               gps::GpsPort& port, gps::GpsPortDialogModel model,
                               services::StringTable strings)
    : log_(log),
      store_(store),
      portSettings_(portSettings),
      port_(port),
      model_(std::move(model)),
      strings_(std::move(strings)) {
    // On a failed load no handlers are bound and DoModal returns -1.
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kGpsPortTemplate));
    if (!loaded_) return;
    Bind(wxEVT_INIT_DIALOG, &CGpsPortDialog::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CGpsPortDialog::OnOK, this, wxID_OK);
    // Command 1080 counts as OK whether it arrives as a button or a menu event.
    Bind(wxEVT_BUTTON, &CGpsPortDialog::OnOK, this, kGpsOkCommand);
    Bind(wxEVT_MENU, &CGpsPortDialog::OnOK, this, kGpsOkCommand);
    Bind(wxEVT_BUTTON, &CGpsPortDialog::OnCancel, this, wxID_CANCEL);
    // The auto-reset box takes effect when ticked, not on OK.
    Bind(wxEVT_CHECKBOX, &CGpsPortDialog::OnAutoReset, this, kAutoResetCheck);
}

CGpsPortDialog::~CGpsPortDialog() {
    // Stops the feed if the dialog is destroyed without OK or Cancel.
    StopFeed();
}

int CGpsPortDialog::DoModal() {
    return loaded_ ? platform::gui::ShowModalOnScreen(*this) : -1;
}

void CGpsPortDialog::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_Radio(pDX, kSentenceSetRadio, model_.sentenceSet);
    gui::DDX_Check(pDX, kRxFlagCheck, model_.useRxFlag);
    gui::DDX_TextLong(pDX, kGeoidEdit, model_.geoidSeparation);
    const gps::IntRange geoid = model_.GeoidRange();
    // The geoid bounds come from the model, so they follow its units.
    gui::DDV_MinMaxLong(pDX, model_.geoidSeparation, geoid.minimum, geoid.maximum);
    gui::DDX_TextInRange(pDX, kBaudCombo, model_.baudRate, gps::kPortDialogBaudRange.minimum,
                         gps::kPortDialogBaudRange.maximum);
}

void CGpsPortDialog::OnInitDialog(wxInitDialogEvent& /*event*/) {
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
    // The combo shows the port's current baud text in place of the value DDX just wrote.
    SetControlText(kBaudCombo, port_.BaudText());
    // Only the metric case relabels the unit. Otherwise the template's label stays.
    if (model_.Metric()) SetControlText(kGeoidUnit, "m");
    FillPortCombo();

    const gps::GpsPortChecks checks = gps::GpsPortChecks::InForce(portSettings_.Get(), log_.Get());
    SetCheck(kSirfGgaCheck, checks.sirfGga);
    SetCheck(kAutoResetCheck, checks.autoReset);
    SetCheck(kNoEventsCheck, checks.noEventsRS232);
    // The no-events box shows its value but cannot be changed.
    if (wxWindow* noEvents = FindWindow(kNoEventsCheck)) noEvents->Disable();
    SetCheck(kIgnoreErrorsCheck, checks.ignoreComErrors);

    // From here on the reader tells the dialog what arrives.
    registration_ =
        gui::WindowRegistration(platform::kGpsPortDialogWindow, *this,
                                [this](const platform::WindowMessage& message) -> std::intptr_t {
                                    // Handled messages return 1; any other message returns 0.
                                    if (message.message == platform::WM_APP_SERIALDATA)
                                        return OnSerialData();
                                    if (message.message == platform::WM_APP_PORTSTATUS)
                                        return OnPortStatus();
                                    return 0;
                                });
    port_.SetDialogOpen(true);
    feeding_ = true;
}

void CGpsPortDialog::FillPortCombo() {
    auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kPortCombo));
    if (combo == nullptr) return;
    // The entries come from the serial ports listed now. An entry matching the model's port name
    // is selected.
    const std::vector<std::wstring> entries = gps::PortDialogEntries(platform::ListSerialPorts());
    combo->Clear();
    for (const std::wstring& entry : entries)
        combo->Append(entry);
    const int selected = gps::FindPortDialogEntry(entries, model_.portName);
    if (selected >= 0) combo->SetSelection(selected);
    // ChangeValue shows the stored name even when it is not in the list, without raising a text
    // event.
    combo->ChangeValue(model_.portName);
}

void CGpsPortDialog::OnOK(wxCommandEvent& /*event*/) {
    if (!gui::UpdateData(*this, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); }))
        return;
    const gps::GpsPortChecks checks{.sirfGga = Check(kSirfGgaCheck),
                                    .autoReset = Check(kAutoResetCheck),
                                    .noEventsRS232 = Check(kNoEventsCheck),
                                    .ignoreComErrors = Check(kIgnoreErrorsCheck)};
    // The combo's text goes to Accept as typed. When Accept refuses, the dialog stays open and the
    // feed keeps running.
    if (!model_.Accept(store_, ControlText(kPortCombo).ToStdWstring(), checks, log_, portSettings_,
                       port_))
        return;
    // The feed stops before the dialog ends, so the port no longer reports to it.
    StopFeed();
    EndDialog(wxID_OK);
}

void CGpsPortDialog::OnCancel(wxCommandEvent& /*event*/) {
    StopFeed();
    EndDialog(wxID_CANCEL);
}

void CGpsPortDialog::OnAutoReset(wxCommandEvent& event) {
    // Writes the auto-reset setting through to the settings and the port at once.
    gps::ApplyAutoResetTick(event.IsChecked(), portSettings_, port_);
}

std::intptr_t CGpsPortDialog::OnSerialData() {
    SetControlText(kSerialText, gps::PortDialogLine(port_.DialogText()));
    // Scrolls so the newest characters stay in view.
    if (auto* text = dynamic_cast<wxTextCtrl*>(FindWindow(kSerialText)))
        text->ShowPosition(text->GetLastPosition());  // the newest characters
    return 1;
}

std::intptr_t CGpsPortDialog::OnPortStatus() {
    // The baud text is refreshed along with the link text.
    SetControlText(kBaudCombo, port_.BaudText());
    // "GPS lost" or "GPS back" while the receiver's link is not simply up.
    SetControlText(kSerialText, port_.LinkText(strings_));
    return 1;
}

void CGpsPortDialog::StopFeed() {
    // Guarded by feeding_, so calls from OK, Cancel and the destructor unregister only once.
    if (!feeding_) return;
    port_.SetDialogOpen(false);
    registration_.Reset();
    feeding_ = false;
}

void CGpsPortDialog::SetCheck(int id, int value) {
    // Any nonzero value ticks the box.
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id))) box->SetValue(value != 0);
}

int CGpsPortDialog::Check(int id) const {
    const auto* box = dynamic_cast<const wxCheckBox*>(FindWindow(id));
    // A missing box reads as 0.
    return box != nullptr && box->GetValue() ? 1 : 0;
}

void CGpsPortDialog::SetControlText(int id, const wxString& text) {
    wxWindow* control = FindWindow(id);
    // Text entries get ChangeValue, which raises no change event; other controls get their label
    // set.
    if (auto* entry = dynamic_cast<wxTextEntry*>(control)) {
        entry->ChangeValue(text);
    } else if (control != nullptr) {
        control->SetLabel(text);
    }
}

wxString CGpsPortDialog::ControlText(int id) const {
    const auto* entry = dynamic_cast<const wxTextEntry*>(FindWindow(id));
    // Controls that are not text entries read as empty.
    return entry != nullptr ? entry->GetValue() : wxString();
}

}  // namespace frame
