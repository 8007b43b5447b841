/*
 * Edits a task's start, finish and turnpoint observation zones through nav::TaskZonesModel. The
 * constructor builds the model over the task and its lock, using zones read from the store, and
 * then loads the template. The start and finish fields bind straight to the model. The turnpoint
 * fields bind to shown_, a working copy of one zone. That zone is the model's common zone (same
 * zone for all, or no turnpoints) or else the turnpoint picked in the choice, tracked by
 * selected_. Each switch of turnpoint or mode, and OK, first reads the controls and writes shown_
 * back through StoreSelected, so no edit is lost.
 */
#include "frame/task_point_dialog.h"

#include <wx/choice.h>
#include <wx/xrc/xmlres.h>

#include <string>
#include <utility>

#include "core/settings_values.h"
#include "frame/dialog_controls.h"
#include "platform/gui/screen_fit.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "resources/ids/strings_recorder.h"
#include "resources/ids/strings_task_dialogs.h"
#include "resources/ids/task_point_dialog.h"

namespace frame {
namespace {

namespace gui = platform::gui;

// Controls.
using xrc::task_point_dialog::kCylinderRadius;
using xrc::task_point_dialog::kFinishDirection;
using xrc::task_point_dialog::kFinishRadius;
using xrc::task_point_dialog::kFinishType;
using xrc::task_point_dialog::kHasCylinder;
using xrc::task_point_dialog::kHasSector;
using xrc::task_point_dialog::kInnerRadius;
using xrc::task_point_dialog::kInnerUsed;
using xrc::task_point_dialog::kNotCountedNote;
using xrc::task_point_dialog::kSameZone;
using xrc::task_point_dialog::kSectorAngle;
using xrc::task_point_dialog::kSectorDirection;
using xrc::task_point_dialog::kSectorMode;
using xrc::task_point_dialog::kSectorRadius;
using xrc::task_point_dialog::kStartDirection;
using xrc::task_point_dialog::kStartRadius;
using xrc::task_point_dialog::kStartType;
using xrc::task_point_dialog::kTaskPointTemplate;
using xrc::task_point_dialog::kTransfer;
using xrc::task_point_dialog::kTurnpoint;
using xrc::task_point_dialog::kUnitLabel;

// Start types are the four strings from kIdsFirstZoneType on, finish types the
// first three.
using ids::kIdsFirstZoneType;

// Returns null when the id is absent or is not a choice control; every caller checks for that.
wxChoice* ChoiceOf(wxWindow& dialog, int id) {
    return dynamic_cast<wxChoice*>(dialog.FindWindow(id));
}

// Any unit other than 1 or 2 gets "[M]".
wxString DistanceLabel(int unit) {
    return unit == 1 ? "[N]" : unit == 2 ? "[km]" : "[M]";
}

}  // namespace

CTaskPointDialog::CTaskPointDialog(wxWindow* parent, platform::SettingsStore& store,
                                   services::StringTable strings, nav::CTask& task,
                                   platform::CriticalSection& taskLock,
                                   const nav::TaskSettings& settings, int distanceUnit,
                                   bool declaring, bool loggerBound)
    : store_(store),
      strings_(std::move(strings)),
      distanceUnit_(distanceUnit),
      declaring_(declaring),
      loggerBound_(loggerBound) {
    // The model is built before the template loads, so Model() is usable even when loaded_ is
    // false.
    model_.emplace(task, taskLock, nav::ZoneSettings::Read(store, loggerBound),
                   core::DistanceUnitFactor(distanceUnit), settings);
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kTaskPointTemplate));
    if (!loaded_) return;
    Bind(wxEVT_INIT_DIALOG, &CTaskPointDialog::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CTaskPointDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_CHOICE, &CTaskPointDialog::OnTurnpointChanged, this, kTurnpoint);
    Bind(wxEVT_CHECKBOX, &CTaskPointDialog::OnSameZoneChanged, this, kSameZone);
    // These three boxes only change which controls are visible. Their values reach shown_ at the
    // next Read.
    for (const int box : {kHasCylinder, kHasSector, kInnerUsed})
        Bind(wxEVT_CHECKBOX, &CTaskPointDialog::OnZoneBoxChanged, this, box);
}

int CTaskPointDialog::DoModal() {
    return loaded_ ? platform::gui::ShowModalOnScreen(*this) : -1;
}

// Writes the turnpoint fields into shown_, not into the model's zones. Bounds: start and finish
// radii 0 to 100, cylinder 0 to 300, sector and inner radii 0 to 600, sector angle 1 to 359, and
// each direction 0 to 359.99.
void CTaskPointDialog::DoDataExchange(gui::CDataExchange* pDX) {
    nav::TaskZonesModel& m = *model_;
    gui::DDX_CBIndex(pDX, kStartType, m.startType);
    gui::DDX_CBIndex(pDX, kFinishType, m.finishType);
    gui::DDX_Check(pDX, kTransfer, m.transferToLogger);
    gui::DDX_TextInRange(pDX, kStartRadius, m.startRadius, 0.0F, 100.0F);
    gui::DDX_TextInRange(pDX, kStartDirection, m.startDirection, 0.0F, 359.99F);
    gui::DDX_TextInRange(pDX, kFinishRadius, m.finishRadius, 0.0F, 100.0F);
    gui::DDX_TextInRange(pDX, kFinishDirection, m.finishDirection, 0.0F, 359.99F);
    gui::DDX_Check(pDX, kSameZone, m.sameZoneForAll);
    nav::TurnpointZone& z = shown_;
    gui::DDX_Check(pDX, kHasCylinder, z.hasCylinder);
    gui::DDX_Check(pDX, kHasSector, z.hasSector);
    gui::DDX_Check(pDX, kInnerUsed, z.innerUsed);
    gui::DDX_Check(pDX, kSectorMode, z.sectorMode);
    gui::DDX_TextInRange(pDX, kCylinderRadius, z.cylinderRadius, 0.0F, 300.0F);
    gui::DDX_TextInRange(pDX, kSectorRadius, z.sectorRadius, 0.0F, 600.0F);
    gui::DDX_TextInRange(pDX, kSectorAngle, z.sectorAngle, 1.0F, 359.0F);
    gui::DDX_TextInRange(pDX, kSectorDirection, z.sectorDirection, 0.0F, 359.99F);
    gui::DDX_TextInRange(pDX, kInnerRadius, z.innerRadius, 0.0F, 600.0F);
}

bool CTaskPointDialog::Read() {
    return gui::UpdateData(*this, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CTaskPointDialog::ShowZone(const nav::TurnpointZone& zone) {
    shown_ = zone;
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
    // The note shows only for a zone marked not counted. Visibility is then recomputed from the
    // box states just written.
    ShowControl(*this, kNotCountedNote, zone.notCounted != 0);
    UpdateVisibility();
}

void CTaskPointDialog::OnInitDialog(wxInitDialogEvent& /*event*/) {
    nav::TaskZonesModel& m = *model_;
    wxChoice* start = ChoiceOf(*this, kStartType);
    wxChoice* finish = ChoiceOf(*this, kFinishType);
    // The start choice gets all four zone-type strings and the finish choice only the first three,
    // so a finish index stays within 0 to 2.
    for (unsigned i = 0; i < 4; ++i) {
        const wxString text(strings_.Text(kIdsFirstZoneType + i));
        if (start != nullptr) start->Append(text);
        if (finish != nullptr && i < 3) finish->Append(text);
    }
    // The transfer box is enabled only when declaring with a logger library bound.
    EnableControl(*this, kTransfer, declaring_ && loggerBound_);
    SetControlText(*this, kUnitLabel, DistanceLabel(distanceUnit_));
    if (wxChoice* turnpoints = ChoiceOf(*this, kTurnpoint)) {
        for (const std::wstring& name : m.TurnpointNames())
            turnpoints->Append(name);
        if (m.TurnpointCount() > 0) turnpoints->SetSelection(0);
    }
    selected_ = 0;
    // Uses the same rule as StoreSelected for choosing between the common zone and a turnpoint. If
    // the two disagreed, edits would be stored into a zone other than the one shown.
    ShowZone(m.sameZoneForAll != 0 || m.TurnpointCount() == 0 ? m.common : m.Turnpoint(0));
    Layout();
    Fit();
}

void CTaskPointDialog::StoreSelected() {
    nav::TaskZonesModel& m = *model_;
    // With no turnpoints, shown_ always goes into common, even when sameZoneForAll is 0.
    if (m.sameZoneForAll != 0 || m.TurnpointCount() == 0) {
        m.common = shown_;
    } else {
        m.StoreTurnpoint(selected_, shown_);
    }
}

void CTaskPointDialog::OnTurnpointChanged(wxCommandEvent& event) {
    nav::TaskZonesModel& m = *model_;
    // On a refused field the choice is set back to selected_, so it still names the zone the
    // controls show.
    if (!Read()) {
        if (wxChoice* turnpoints = ChoiceOf(*this, kTurnpoint)) turnpoints->SetSelection(selected_);
        return;
    }
    StoreSelected();
    const int next = event.GetSelection();
    // An out-of-range selection leaves selected_ and the shown zone unchanged, although the
    // current edits are already stored.
    if (next < 0 || next >= m.TurnpointCount()) return;
    selected_ = next;
    ShowZone(m.Turnpoint(next));
}

void CTaskPointDialog::OnSameZoneChanged(wxCommandEvent& event) {
    nav::TaskZonesModel& m = *model_;
    const bool on = event.IsChecked();
    m.sameZoneForAll = on ? 0 : 1;  // the edits still belong to the old mode
    if (!Read()) {
        // The box has already flipped, so on refusal it is set back to the old mode that the
        // controls still belong to.
        SetCheck(*this, kSameZone, m.sameZoneForAll);
        return;
    }
    m.sameZoneForAll = on ? 0 : 1;
    StoreSelected();
    m.SetSameZoneForAll(on);
    if (on) {
        ShowZone(m.common);
    } else if (m.TurnpointCount() > 0) {
        ShowZone(m.Turnpoint(selected_));
    } else {
        // With no turnpoints, shown_ is already the common zone, so only visibility needs
        // refreshing.
        UpdateVisibility();
    }
}

void CTaskPointDialog::OnZoneBoxChanged(wxCommandEvent& /*event*/) {
    UpdateVisibility();
}

// Works from the live control states rather than shown_, so it follows box clicks before any Read.
// The inner-radius box appears only for a sector without a cylinder when zones are per turnpoint,
// and the inner radius field appears only when that box is also ticked.
void CTaskPointDialog::UpdateVisibility() {
    const bool same = CheckOf(*this, kSameZone) != 0;
    const bool cylinder = CheckOf(*this, kHasCylinder) != 0;
    const bool sector = CheckOf(*this, kHasSector) != 0;
    const bool innerBox = sector && !cylinder && !same;
    ShowControl(*this, kInnerUsed, innerBox);
    ShowControl(*this, kInnerRadius, innerBox && CheckOf(*this, kInnerUsed) != 0);
    ShowControl(*this, kCylinderRadius, cylinder);
    EnableControl(*this, kTurnpoint, !same);
    EnableControl(*this, kSectorDirection, !same);
    ShowControl(*this, kSectorMode, !same);
    Layout();
}

void CTaskPointDialog::OnOK(wxCommandEvent& /*event*/) {
    if (!Read()) return;
    StoreSelected();
    // A refusal keeps the dialog open. A textId of 0 shows no message and a controlId of 0 moves
    // no focus. The shown zone is already stored in the model before Accept judges it.
    if (const auto refusal = model_->Accept(store_)) {
        if (refusal->textId != 0) {
            platform::ShowMessageBox(this, strings_.Text(refusal->textId),
                                     strings_.Text(ids::kIdsTaskCaption),
                                     platform::mb::kOk | platform::mb::kIconHand);
        }
        if (refusal->controlId != 0) FocusControl(*this, refusal->controlId);
        return;
    }
    EndModal(wxID_OK);
}

bool RunTaskPointDialog(wxWindow* parent, platform::SettingsStore& store,
                        const services::StringTable& strings, nav::CTask& task,
                        platform::CriticalSection& taskLock, const nav::TaskSettings& settings,
                        int distanceUnit, bool declaring, bool loggerBound) {
    CTaskPointDialog dialog(parent, store, strings, task, taskLock, settings, distanceUnit,
                            declaring, loggerBound);
    return dialog.DoModal() == wxID_OK;
}

}  // namespace frame
