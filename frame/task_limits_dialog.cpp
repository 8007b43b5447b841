/*
 * Edits the task limits held in a nav::TaskLimitsModel that is built from the stored limits and
 * the pilot's units. The constructor loads the resource template and binds the init and OK
 * handlers. Init pushes the model's values into the controls, sets the altitude labels to metres
 * or feet and the speed label to the unit's name, then shows or hides the triangle note. OK pulls
 * the values back through the same exchange function with range checks. Only when every field
 * passes does the model store and publish the limits.
 */
#include "frame/task_limits_dialog.h"

#include <wx/xrc/xmlres.h>

#include <string>

#include "core/settings_values.h"
#include "frame/dialog_controls.h"
#include "platform/gui/screen_fit.h"
#include "platform/settings_store.h"
#include "resources/ids/task_limits_dialog.h"
#include "texts/display_units.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using xrc::task_limits_dialog::kBeforeLimits;
using xrc::task_limits_dialog::kMarginBefore;
using xrc::task_limits_dialog::kMarginBeforeUnit;
using xrc::task_limits_dialog::kMarginOnTask;
using xrc::task_limits_dialog::kMarginOnTaskUnit;
using xrc::task_limits_dialog::kMaxAltBefore;
using xrc::task_limits_dialog::kMaxAltBeforeUnit;
using xrc::task_limits_dialog::kMaxAltOnTask;
using xrc::task_limits_dialog::kMaxAltOnTaskUnit;
using xrc::task_limits_dialog::kMaxStartAltitude;
using xrc::task_limits_dialog::kMaxStartAltitudeUnit;
using xrc::task_limits_dialog::kMaxStartSpeed;
using xrc::task_limits_dialog::kOnTaskLimits;
using xrc::task_limits_dialog::kSpeedUnitLabel;
using xrc::task_limits_dialog::kStartLimits;
using xrc::task_limits_dialog::kTaskLimitsTemplate;
using xrc::task_limits_dialog::kTriangleNote;
// The five altitude and margin unit labels. At init each one gets the same metres-or-feet text.
constexpr int kUnitLabels[] = {kMaxStartAltitudeUnit, kMaxAltBeforeUnit, kMarginBeforeUnit,
                               kMaxAltOnTaskUnit, kMarginOnTaskUnit};

// Passes the stored limits, whether units.alt is nonzero, and the speed unit for units.speed. The
// unit labels shown at init follow the resulting model's Metres().
nav::TaskLimitsModel ModelInUnits(const platform::SettingsStore& store,
                                  const core::UnitSettings& units) {
    return {nav::TaskLimitSettings::Read(store), units.alt != 0, texts::SpeedUnit(units.speed)};
}

}  // namespace

CTaskLimitsDialog::CTaskLimitsDialog(wxWindow* parent, platform::SettingsStore& store,
                                     core::SharedValue<nav::TaskLimitSettings>& limits,
                                     const core::UnitSettings& units)
    : store_(store), limits_(limits), model_(ModelInUnits(store, units)) {
    // If the template fails to load, no handlers are bound and DoModal returns -1 without showing
    // anything.
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kTaskLimitsTemplate));
    if (!loaded_) return;
    Bind(wxEVT_INIT_DIALOG, &CTaskLimitsDialog::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CTaskLimitsDialog::OnOK, this, wxID_OK);
}

int CTaskLimitsDialog::DoModal() {
    return loaded_ ? platform::gui::ShowModalOnScreen(*this) : -1;
}

// Serves both directions. UpdateData with false writes the model into the controls, and with true
// reads the controls back while checking ranges. The ranges come from the model, so they follow
// the chosen units.
void CTaskLimitsDialog::DoDataExchange(gui::CDataExchange* pDX) {
    nav::TaskLimitsModel& m = model_;
    const nav::FloatRange start = m.StartAltitudeRange();
    const nav::FloatRange task = m.TaskAltitudeRange();
    const nav::FloatRange margin = m.MarginRange();
    const nav::FloatRange speed = m.SpeedRange();
    gui::DDX_Check(pDX, kStartLimits, m.startLimits);
    gui::DDX_TextInRange(pDX, kMaxStartAltitude, m.maxStartAltitude, start.minimum, start.maximum);
    gui::DDX_TextInRange(pDX, kMaxStartSpeed, m.maxStartSpeed, speed.minimum, speed.maximum);
    gui::DDX_Check(pDX, kBeforeLimits, m.beforeLimits);
    // This field is exchanged as an int, so the start range's float bounds are truncated. For
    // example, a maximum of 1500.7 allows at most 1500.
    gui::DDX_TextInRange(pDX, kMaxAltBefore, m.maxAltBefore, static_cast<int>(start.minimum),
                         static_cast<int>(start.maximum));
    // Both margins run from a fixed 0 up to MarginRange's maximum. MarginRange's minimum is not
    // used.
    gui::DDX_TextInRange(pDX, kMarginBefore, m.marginBefore, 0, static_cast<int>(margin.maximum));
    gui::DDX_Check(pDX, kOnTaskLimits, m.onTaskLimits);
    gui::DDX_TextInRange(pDX, kMaxAltOnTask, m.maxAltOnTask, 0, static_cast<int>(task.maximum));
    gui::DDX_TextInRange(pDX, kMarginOnTask, m.marginOnTask, 0, static_cast<int>(margin.maximum));
}

// The values go in first and the labels and note after them. Layout and Fit come last because
// changed label texts and hidden controls change the needed size.
void CTaskLimitsDialog::OnInitDialog(wxInitDialogEvent& /*event*/) {
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
    for (const int label : kUnitLabels)
        SetControlText(*this, label, model_.Metres() ? "[m]" : "[ft]");
    SetControlText(*this, kSpeedUnitLabel, wxString(std::wstring(model_.SpeedUnit().name)));
    ShowControl(*this, kTriangleNote, showTriangleNote);
    Layout();
    Fit();
}

// If any field fails its range check, the dialog stays open and neither the store nor limits_
// changes.
void CTaskLimitsDialog::OnOK(wxCommandEvent& /*event*/) {
    if (!gui::UpdateData(*this, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); }))
        return;
    model_.Accept(store_, limits_);
    EndModal(wxID_OK);
}

// showTriangleNote must be set before DoModal, because OnInitDialog reads it when the modal dialog
// starts.
bool RunTaskLimitsDialog(wxWindow* parent, platform::SettingsStore& store, bool triangle,
                         core::SharedValue<nav::TaskLimitSettings>& limits,
                         const core::UnitSettings& units) {
    CTaskLimitsDialog dialog(parent, store, limits, units);
    dialog.showTriangleNote = triangle;
    return dialog.DoModal() == wxID_OK;
}

}  // namespace frame
