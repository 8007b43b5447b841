#pragma once
// The GPS port dialog (template 130 of the resource bundle): the window over
// gps::GpsPortDialogModel.
//
// The frame makes it, fills Model(), runs DoModal() and, when
// Model().changed is set, stores the port settings and reopens the port.
// While it is open it is registered as the GPS port dialog window, so the
// reader's WM_APP_SERIALDATA and the baud changes' WM_APP_PORTSTATUS reach
// it and it shows the text arriving on the port.

#include <wx/dialog.h>

#include <cstdint>

#include "gps/port_dialog_model.h"
#include "platform/gui/ddx.h"
#include "platform/gui/ui_bridge.h"
#include "services/string_table.h"

class wxCommandEvent;
class wxInitDialogEvent;

namespace frame {

class CGpsPortDialog final : public wxDialog {
  public:
    // Loads the template from the installed bundle; without it the dialog
    // is not created and DoModal returns -1. The options shown and taken
    // on OK are those of `log` (the program's logging settings) and
    // `portSettings` (its port settings); `port` feeds the dialog and takes
    // the baud text and the "AutoReset" tick; OK stores the port's choices
    // in `store`. All four outlive the dialog.
    // Without a model, the one in force, altitudes in the unit of `units`.
    // The link's state is told in the texts of `strings`.
    CGpsPortDialog(wxWindow* parent, platform::SettingsStore& store,
                   core::SharedValue<core::LogSettings>& log,
                   core::SharedValue<gps::SerialPortSettings>& portSettings, gps::GpsPort& port,
                   const core::UnitSettings& units, services::StringTable strings);
    CGpsPortDialog(wxWindow* parent, platform::SettingsStore& store,
                   core::SharedValue<core::LogSettings>& log,
                   core::SharedValue<gps::SerialPortSettings>& portSettings, gps::GpsPort& port,
                   gps::GpsPortDialogModel model, services::StringTable strings);
    ~CGpsPortDialog() override;
    CGpsPortDialog(const CGpsPortDialog&) = delete;
    CGpsPortDialog& operator=(const CGpsPortDialog&) = delete;

    gps::GpsPortDialogModel& Model() { return model_; }
    const gps::GpsPortDialogModel& Model() const { return model_; }

    bool Loaded() const { return loaded_; }
    // wxID_OK or wxID_CANCEL; -1 when the template could not be loaded.
    int DoModal();

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnAutoReset(wxCommandEvent& event);
    std::intptr_t OnSerialData();
    std::intptr_t OnPortStatus();

    void FillPortCombo();
    void SetCheck(int id, int value);
    int Check(int id) const;
    void SetControlText(int id, const wxString& text);
    wxString ControlText(int id) const;
    // The reader stops telling the dialog anything.
    void StopFeed();

    core::SharedValue<core::LogSettings>& log_;
    platform::SettingsStore& store_;
    core::SharedValue<gps::SerialPortSettings>& portSettings_;
    gps::GpsPort& port_;
    gps::GpsPortDialogModel model_;
    const services::StringTable strings_;
    platform::gui::WindowRegistration registration_;
    bool feeding_ = false;  // registered, and the reader feeds the dialog
    bool loaded_ = false;
};

}  // namespace frame
