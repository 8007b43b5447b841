/*
 * Four options pages that copy between dialog controls and plain option values. Each constructor
 * snapshots the running settings into `values_`, DoDataExchange moves those values to or from the
 * controls with range checks, and OnApply hands them to the values' Apply together with the shared
 * settings the page holds by reference. OnInitDialog, where present, adjusts controls once the
 * page is set up, and the polar page also reacts to its ballast box, browse button and bugs spin.
 * The tasks page replaces its snapshot from the settings store when shown, while `opened_` keeps
 * the constructor's running values.
 */
#include "frame/options/glide_pages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <string>
#include <utility>

#include "core/settings_values.h"
#include "platform/gui/file_dialog.h"
#include "resources/ids/options_more.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using xrc::options_more::kAverageTime;
using xrc::options_more::kBallast;
using xrc::options_more::kBallastSetting;
using xrc::options_more::kBrowse;
using xrc::options_more::kBugs;
using xrc::options_more::kBugsSpin;
using xrc::options_more::kCycleAltitudes;
using xrc::options_more::kCycleNote;
using xrc::options_more::kCyclePage;
using xrc::options_more::kFileName;
using xrc::options_more::kFirstLegWeight;
using xrc::options_more::kFirstMode;
using xrc::options_more::kGlideRatioOrPolar;
using xrc::options_more::kGotoMaxAatPoint;
using xrc::options_more::kGotoWithTask;
using xrc::options_more::kOlcPage;
using xrc::options_more::kPolarPage;
using xrc::options_more::kPostAtFinish;
using xrc::options_more::kPostRadius;
using xrc::options_more::kPostRadiusUnit;
using xrc::options_more::kResetClock;
using xrc::options_more::kStartFinishDirection;
using xrc::options_more::kTasksPage;
using xrc::options_more::kTextSize;
using xrc::options_more::kToDestination;
using xrc::options_more::kUpdateFinishGate;
using xrc::options_more::kWeightFactor;
using xrc::options_more::kZoneMargin;
using xrc::options_more::kZoneMarginUnit;

}  // namespace

// --- Polar.

COptionsPolars::COptionsPolars(platform::SettingsStore& store, ViewLink& views,
                               const core::SharedValue<core::NavigationSettings>& navigation,
                               const core::SharedValue<glide::GlideSettings>& glide,
                               glide::PolarRecord& polar,
                               const core::SharedValue<core::UnitSettings>& units,
                               services::StringTable strings)
    : COptionsPage(store, kPolarPage, "Polar"),
      views_(views),
      navigation_(navigation),
      glide_(glide),
      polar_(polar),
      units_(units),
      values_(PolarOptions::FromRunning(polar)),
      strings_(std::move(strings)) {
    // The ballast box switches which weight field is editable as soon as it is clicked, not only
    // on apply; the browse button fills the polar file name.
    Bind(wxEVT_CHECKBOX, &COptionsPolars::OnBallastSetting, this, kBallastSetting);
    Bind(wxEVT_BUTTON, &COptionsPolars::OnBrowse, this, kBrowse);
}

void COptionsPolars::OnInitDialog() {
    // Matches the field enabling to the snapshot's ballast flag, since OnBallastSetting only runs
    // when the box is clicked.
    EnableBallast(values_.useBallastSetting != 0);
    if (auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(kBugsSpin))) {
        // The spin is only a stepper: its position is reset to 0 and each press becomes a change
        // of the bugs text, so the symmetric range just leaves room to step both ways.
        spin->SetRange(-80, 80);
        spin->SetValue(0);
        spin->Bind(wxEVT_SPIN_UP, &COptionsPolars::OnBugsSpin, this);
        spin->Bind(wxEVT_SPIN_DOWN, &COptionsPolars::OnBugsSpin, this);
    }
}

void COptionsPolars::EnableBallast(bool ballastSetting) {
    // Ballast percent and weight factor are exclusive: with the ballast setting on only the
    // ballast field is editable, otherwise only the weight factor.
    Enable(kBallast, ballastSetting);
    Enable(kWeightFactor, !ballastSetting);
}

void COptionsPolars::OnBallastSetting(wxCommandEvent& event) {
    EnableBallast(event.IsChecked());
}

// Each step moves the bugs by 5 within 0..80; the spin itself stays at 0.
void COptionsPolars::OnBugsSpin(wxSpinEvent& event) {
    auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(kBugs));
    if (field == nullptr) return;
    long percent = 0;
    // Text that does not parse as an integer falls back to the snapshot's bugs percent, so a
    // garbled field steps from the last exchanged value.
    if (!field->GetValue().ToLong(&percent)) percent = values_.bugsPercent;
    const int steps = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    field->ChangeValue(std::to_string(StepBugs(static_cast<int>(percent), steps)));
    // Vetoing keeps the spin's own position at 0, so the next press again takes its start from the
    // text field.
    event.Veto();
}

void COptionsPolars::OnBrowse(wxCommandEvent&) {
    auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(kFileName));
    if (field == nullptr) return;
    platform::gui::FileDialogRequest dialog;
    dialog.title = "Glider Polar";
    // The dialog opens on the field's current name; if ShowFileDialog returns nothing, the field
    // is left unchanged.
    dialog.name = field->GetValue().ToStdWstring();
    dialog.wildcard = "Polars files (*.plr)|*.plr|All Files (*.*)|*";
    if (const auto answer = platform::gui::ShowFileDialog(this, dialog))
        field->ChangeValue(answer->path.wstring());
}

void COptionsPolars::DoDataExchange(gui::CDataExchange* pDX) {
    // Ranges checked on save: glide ratio 0.1..100, weight factor 0.5..3, averaging time 1..600,
    // bugs 0..80 and ballast 0..200; the file name is exchanged without a check.
    gui::DDX_Radio(pDX, kGlideRatioOrPolar, values_.usePolar);
    gui::DDX_TextString(pDX, kFileName, values_.fileName);
    gui::DDX_TextInRange(pDX, xrc::options_more::kGlideRatio, values_.glideRatio, 0.1F, 100.0F);
    gui::DDX_TextInRange(pDX, kWeightFactor, values_.weightFactor, 0.5F, 3.0F);
    gui::DDX_TextInRange(pDX, kAverageTime, values_.averageSeconds, 1, 600);
    gui::DDX_Check(pDX, kBallastSetting, values_.useBallastSetting);
    gui::DDX_TextInRange(pDX, kBugs, values_.bugsPercent, 0, 80);
    gui::DDX_TextInRange(pDX, kBallast, values_.ballastPercent, 0.0F, 200.0F);
}

void COptionsPolars::OnApply() {
    // The wind correction and constant glide speed flags are read from the shared settings at
    // apply time, not at construction, so their values when the page is applied are the ones used.
    values_.Apply(Store(), views_, polar_, navigation_.Get().windCorrection != 0,
                  glide_.Get().useConstantGlideSpeed != 0, units_.Get(), strings_);
}

// --- Display cycle.

COptionsShowQueue::COptionsShowQueue(platform::SettingsStore& store,
                                     core::SharedValue<glide::DisplayTextSettings>& display,
                                     core::SharedValue<DisplayCycleSettings>& cycle)
    : CScrolledPropertyPage(store, kCyclePage, "Cycle"),
      display_(display),
      cycle_(cycle),
      values_(ShowQueueOptions::FromRunning(store, display.Get(), cycle.Get())) {}

void COptionsShowQueue::OnInitDialog() {
    CScrolledPropertyPage::OnInitDialog();
    // Mode boxes use consecutive ids from kFirstMode, one per altitude string mode; all are shown
    // and the note hidden, then Layout reflows the page because visibility changed.
    for (int i = 0; i < kAltStringModes; ++i) Show(kFirstMode + i, true);
    Show(kCycleNote, false);
    Layout();
}

void COptionsShowQueue::DoDataExchange(gui::CDataExchange* pDX) {
    for (int i = 0; i < kAltStringModes; ++i) {
        // The i-th box maps to inCycle[i], relying on the same consecutive ids that OnInitDialog
        // shows.
        gui::DDX_Check(pDX, kFirstMode + i, values_.inCycle[static_cast<std::size_t>(i)]);
    }
    gui::DDX_Check(pDX, kCycleAltitudes, values_.altStringCycling);
    gui::DDX_Radio(pDX, kTextSize, values_.resolution);
}

void COptionsShowQueue::OnApply() {
    values_.Apply(Store(), display_, cycle_);
}

// --- OLC weights.

COptionsOLCdistance::COptionsOLCdistance(platform::SettingsStore& store,
                                         core::SharedValue<nav::OlcSettings>& olc,
                                         nav::OlcState& worker)
    : COptionsPage(store, kOlcPage, "OLC"),
      olc_(olc),
      worker_(worker),
      values_(OlcOptions::FromRunning(olc.Get())) {}

void COptionsOLCdistance::DoDataExchange(gui::CDataExchange* pDX) {
    for (int leg = 0; leg < kOlcEditedLegs; ++leg) {
        // Legs 0..kOlcEditedLegs-1 use consecutive ids from kFirstLegWeight, each weight limited
        // to 0..100 on save.
        int& weight = values_.weights[static_cast<std::size_t>(leg)];
        gui::DDX_TextInRange(pDX, kFirstLegWeight + leg, weight, 0, 100);
    }
    gui::DDX_Check(pDX, kToDestination, values_.toDestination);
}

void COptionsOLCdistance::OnApply() {
    values_.Apply(Store(), olc_, worker_);
}

// --- Tasks.

COptionsTasks::COptionsTasks(platform::SettingsStore& store, ViewLink& views,
                             core::SharedValue<nav::TaskSettings>& task,
                             core::SharedValue<core::NavigationSettings>& navigation,
                             const core::SharedValue<core::UnitSettings>& units)
    : CScrolledPropertyPage(store, kTasksPage, "Tasks"),
      views_(views),
      task_(task),
      navigation_(navigation),
      units_(units),
      values_(TaskOptions::FromRunning(views_, task.Get(), navigation.Get(), units.Get().dist)) {}

// The page shows the POST radius and two switches as stored; a page never
// shown writes back the running ones.
void COptionsTasks::OnInitDialog() {
    CScrolledPropertyPage::OnInitDialog();
    const int distanceUnit = units_.Get().dist;
    // Replaces the constructor's running snapshot with the stored values; `opened_` was
    // initialised from the running snapshot and still holds it for Apply.
    values_ = TaskOptions::FromStore(Store(), views_, task_.Get(), navigation_.Get(), distanceUnit);
    const std::wstring_view unit = core::DistanceUnitName(distanceUnit);
    // Both the POST radius and the zone margin are labelled with the current distance unit name;
    // the wxString is built from data and size because a wstring_view need not be null-terminated.
    SetLabel(kPostRadiusUnit, wxString(unit.data(), unit.size()));
    SetLabel(kZoneMarginUnit, wxString(unit.data(), unit.size()));
}

void COptionsTasks::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_TextInRange(pDX, kPostRadius, values_.postRadius, 0.01F, 20.0F);
    // The zone margin bounds come from the values themselves rather than fixed numbers, so they
    // follow what MarginMinimum and MarginMaximum derive.
    gui::DDX_TextInRange(pDX, kZoneMargin, values_.zoneMargin, values_.MarginMinimum(),
                         values_.MarginMaximum());
    gui::DDX_Check(pDX, kResetClock, values_.resetClock);
    gui::DDX_Check(pDX, kStartFinishDirection, values_.startEndCheckpointDirection);
    gui::DDX_Check(pDX, kPostAtFinish, values_.insertPostAtFinish);
    gui::DDX_Check(pDX, kGotoWithTask, values_.allowGotoWithTask);
    gui::DDX_Check(pDX, kUpdateFinishGate, values_.updateTaskFinishGate);
    gui::DDX_Check(pDX, kGotoMaxAatPoint, values_.gotoToMaxAatPoint);
}

void COptionsTasks::OnApply() {
    // Apply receives `opened_`, the construction-time running snapshot, alongside the edited
    // values.
    values_.Apply(Store(), views_, opened_, task_, navigation_);
}

}  // namespace frame
