#pragma once
// The task point dialog (template 240 of the resource bundle): the window
// over nav::TaskZonesModel. The task editor runs it on the edited task;
// OK writes the zones into the task and "Settings\Task". UI thread.

#include <wx/dialog.h>

#include <optional>

#include "nav/task_zones_model.h"
#include "platform/gui/ddx.h"
#include "platform/settings_store.h"
#include "services/string_table.h"

class wxCommandEvent;
class wxInitDialogEvent;

namespace frame {

class CTaskPointDialog final : public wxDialog {
  public:
    // declaring: the transfer-to-recorder box may be ticked (off when the
    // task goes to a bound logger library by its own way); loggerBound: a
    // logger library is bound (the zones are then read as the recorder
    // keeps them, and the box is offered).
    // The automatic sector directions shown follow `settings`; radii are in
    // distance unit `distanceUnit`; the zone names and refusals come from
    // `strings`. The zones are read from and stored in `store`, which
    // outlives the dialog.
    CTaskPointDialog(wxWindow* parent, platform::SettingsStore& store,
                     services::StringTable strings, nav::CTask& task,
                     platform::CriticalSection& taskLock, const nav::TaskSettings& settings,
                     int distanceUnit, bool declaring = true, bool loggerBound = false);

    nav::TaskZonesModel& Model() { return *model_; }
    bool Loaded() const { return loaded_; }
    int DoModal();

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnTurnpointChanged(wxCommandEvent& event);
    void OnSameZoneChanged(wxCommandEvent& event);
    void OnZoneBoxChanged(wxCommandEvent& event);
    // Reads the controls; false when one is refused.
    bool Read();
    void ShowZone(const nav::TurnpointZone& zone);
    void UpdateVisibility();
    void StoreSelected();

    platform::SettingsStore& store_;
    const services::StringTable strings_;
    std::optional<nav::TaskZonesModel> model_;
    nav::TurnpointZone shown_;  // what the turnpoint edits show
    int selected_ = 0;
    int distanceUnit_;
    bool declaring_;
    bool loggerBound_;
    bool loaded_ = false;
};

// Runs the dialog on `task`, guarded by `taskLock`; true on OK.
bool RunTaskPointDialog(wxWindow* parent, platform::SettingsStore& store,
                        const services::StringTable& strings, nav::CTask& task,
                        platform::CriticalSection& taskLock, const nav::TaskSettings& settings,
                        int distanceUnit, bool declaring, bool loggerBound);

}  // namespace frame
