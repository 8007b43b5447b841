#pragma once
// The IGC header dialog (template 215 of the resource bundle): the window
// over recorder::IgcHeaderModel. The declaration runs it before a task is
// declared; on OK it stores the values and Lines() holds the header line of
// each kind (GPS, PRS, CID, CCL, SIT, SEC). UI thread.

#include <wx/dialog.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "recorder/igc_header_model.h"
#include "services/string_table.h"

class wxComboBox;
class wxCommandEvent;

namespace frame {

class CIGCHeaderDlg final : public wxDialog {
  public:
    // The clock whose millisecond the accepted lines take (the recorder's).
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Loads the template and the stored values; without the template the
    // dialog is not created and DoModal returns -1. Without a clock the
    // system clock is read. OK sets `headerTexts` (the program's), which
    // outlive the dialog. Its labels, questions and refusals take their
    // texts from `strings`; the values and the name lists are read from and
    // written to `store`, which outlives it.
    CIGCHeaderDlg(wxWindow* parent, platform::SettingsStore& store,
                  recorder::IgcHeaderTexts& headerTexts, services::StringTable strings,
                  Clock now = {});
    CIGCHeaderDlg(const CIGCHeaderDlg&) = delete;
    CIGCHeaderDlg& operator=(const CIGCHeaderDlg&) = delete;

    // wxID_OK or wxID_CANCEL; -1 when the template could not be loaded.
    int DoModal();
    const std::vector<std::wstring>& Lines() const { return lines_; }
    recorder::IgcHeaderModel& Model() { return model_; }

  private:
    void FillControls();
    // Widens the name boxes, and the dialog, to show their stored text.
    void FitNamesToText();
    void ShowKind(recorder::HeaderKind kind);
    // The value shown for the current kind back into the model.
    void TakeKindValue();
    void OnKindChange(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    wxComboBox* Combo(int id) const;
    wxString Text(int id) const;

    platform::SettingsStore& store_;
    recorder::IgcHeaderTexts& headerTexts_;
    const services::StringTable strings_;
    Clock now_;
    recorder::IgcHeaderModel model_;
    recorder::HeaderKind shown_ = recorder::HeaderKind::kGps;
    std::vector<std::wstring> lines_;
    bool loaded_ = false;
};

}  // namespace frame
