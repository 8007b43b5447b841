#pragma once
// The task limits dialog (template 239 of the resource bundle): the window
// over nav::TaskLimitsModel. OK stores the limits in "Settings\Task" and
// publishes them. UI thread.

#include <wx/dialog.h>

#include "nav/task_limits.h"
#include "platform/gui/ddx.h"
#include "platform/settings_store.h"

class wxCommandEvent;
class wxInitDialogEvent;

namespace frame {

class CTaskLimitsDialog final : public wxDialog {
  public:
    // Reads the limits stored in `store`, shown in `units`. OK stores them
    // and sets `limits` (the limits in force); both outlive the dialog.
    CTaskLimitsDialog(wxWindow* parent, platform::SettingsStore& store,
                      core::SharedValue<nav::TaskLimitSettings>& limits,
                      const core::UnitSettings& units);

    nav::TaskLimitsModel& Model() { return model_; }
    // Shows control 1396 (the triangle note) when set before DoModal.
    bool showTriangleNote = false;

    bool Loaded() const { return loaded_; }
    // wxID_OK or wxID_CANCEL; -1 without the template.
    int DoModal();

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);

    platform::SettingsStore& store_;
    core::SharedValue<nav::TaskLimitSettings>& limits_;
    nav::TaskLimitsModel model_;
    bool loaded_ = false;
};

// Runs the dialog over `parent`; true on OK.
bool RunTaskLimitsDialog(wxWindow* parent, platform::SettingsStore& store, bool triangle,
                         core::SharedValue<nav::TaskLimitSettings>& limits,
                         const core::UnitSettings& units);

}  // namespace frame
