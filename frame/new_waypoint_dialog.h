#pragma once
// The new-waypoint dialog (template 205 of the resource bundle): the window
// over nav::NewWaypointModel, in waypoint mode (a waypoint appended to the
// waypoint file and listed, or the start-up position) or map-point mode (a
// point appended to the map file). UI thread.

#include <wx/dialog.h>

#include "frame/frame_settings.h"
#include "frame/waypoint_objects.h"
#include "nav/new_waypoint_model.h"
#include "platform/gui/ddx.h"
#include "platform/settings_store.h"

class wxCommandEvent;
class wxInitDialogEvent;
class wxSpinEvent;

namespace map {
struct MapDrawingTables;
}

namespace frame {

class CNewWaypointDialog final : public wxDialog {
  public:
    // `store` (the hemispheres and the files OK writes), `settings`, the
    // `objects` (the waypoint store OK writes to) and `tables`, the map's symbols a map
    // point's code previews (null: no preview), outlive the dialog.
    CNewWaypointDialog(wxWindow* parent, platform::SettingsStore& store,
                       const FrameSettings& settings, WaypointObjects objects,
                       bool mapPointMode = false, const map::MapDrawingTables* tables = nullptr);

    nav::NewWaypointModel& Model() { return model_; }
    // The hemisphere radios keep the model's values instead of the stored
    // ones (the caller filled the fields).
    bool presetHemispheres = false;
    // What OK did (kRefused while not confirmed).
    const nav::NewWaypointResult& Result() const { return result_; }
    bool NewFileChosen() const { return newFileChosen_; }

    bool Loaded() const { return loaded_; }
    int DoModal();

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnFileOrPick(wxCommandEvent& event);
    void OnCodeSpin(wxSpinEvent& event);
    void OnCodeTyped(wxCommandEvent& event);
    void ApplyMapCode(int code);
    void ShowCodeControls();
    void OnPenSpin(wxSpinEvent& event);
    void ShowModeControls();
    void UpdatePreviews();

    platform::SettingsStore& store_;
    FrameSettings settings_;
    WaypointObjects objects_;
    const map::MapDrawingTables* tables_;
    nav::NewWaypointModel model_;
    nav::NewWaypointResult result_;
    bool newFileChosen_ = false;
    bool loaded_ = false;
};

// Runs the dialog for a new waypoint at the glider's position (editIndex
// -1) or for the entry editIndex of the list of `objects`; the new entry's
// index when a waypoint was written, else -1.
int RunNewWaypointDialog(wxWindow* parent, platform::SettingsStore& store,
                         const FrameSettings& settings, WaypointObjects objects,
                         int editIndex = -1);
// Runs the dialog for a new map point at the glider's position, its
// symbols previewed from `tables` (null: none).
void RunNewMapPointDialog(wxWindow* parent, platform::SettingsStore& store,
                          const FrameSettings& settings, WaypointObjects objects,
                          const map::MapDrawingTables* tables);

}  // namespace frame
