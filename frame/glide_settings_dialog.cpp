/*
 * Runs the glide settings dialog from an XRC template over GlideSettingsValues. The constructor
 * notes whether task navigation is on and whether a next point follows the target, then reads the
 * values in force. OnInitDialog fills the controls, and two checkbox handlers keep the next-point
 * and previous-point prompts exclusive and relabel the numbering box. OK reads the controls back,
 * validates, applies and stores the values, asks for an outline recompute when needed, writes the
 * numbering choice back to the caller, and rebuilds the auto-detect and speed-to-fly texts.
 * UpdateAutodetectText is also used outside the dialog.
 */
#include "frame/glide_settings_dialog.h"

#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <string>

#include "core/settings_values.h"
#include "frame/dialog_controls.h"
#include "frame/frame_commands.h"
#include "frame/options/view_link.h"
#include "glide/speed_to_fly_text.h"
#include "nav/autodetect.h"
#include "nav/destination_queue.h"
#include "nav/task_activation.h"
#include "nav/task_model.h"
#include "platform/critical_section.h"
#include "platform/gui/ddx.h"
#include "platform/gui/screen_fit.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "resources/ids/frame_dialogs.h"
#include "resources/ids/strings_frame.h"
#include "texts/display_texts.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using ids::kIdsKilometres;
using ids::kIdsMiles;
using ids::kIdsNumberNext;
using ids::kIdsNumberPrevious;
using xrc::frame_dialogs::kAltComp;
using xrc::frame_dialogs::kAutoZoom;
using xrc::frame_dialogs::kConstantSpeed;
using xrc::frame_dialogs::kGlideSettingsTemplate;
using xrc::frame_dialogs::kNextPrompt;
using xrc::frame_dialogs::kNumbered;
using xrc::frame_dialogs::kPrevPrompt;
using xrc::frame_dialogs::kRadius;
using xrc::frame_dialogs::kRadiusUnit;
using xrc::frame_dialogs::kShowAltDifference;
using xrc::frame_dialogs::kUseDem;
using xrc::frame_dialogs::kUseMcr;

// The kilometre unit code, the same one glide_settings.cpp uses.
constexpr int kDialogKilometres = 2;

// True when the target has a next point other than the start point. The pointers are read under
// TaskLock so that target and next belong to the same task state.
bool NextPointAfterTarget(const nav::TaskState& tasks) {
    const platform::CriticalSectionLock lock(tasks.TaskLock);
    const nav::CTaskPoint* target = tasks.targetPoint.load();
    return target != nullptr && target->next != nullptr && target->next != tasks.startPoint.load();
}

}  // namespace

CGlideSettingsDlg::CGlideSettingsDlg(wxWindow* parent, platform::SettingsStore& store,
                                     const FrameSettings& settings, int& numberedPrompt,
                                     ViewLink& views)
    : store_(store), settings_(settings), numberedPrompt_(numberedPrompt), views_(views) {
    navigating_ = settings.tasks.navigationActive.load() != 0;
    // Short-circuit: without navigation the task lock is never taken.
    nextDetected_ = navigating_ && NextPointAfterTarget(settings.tasks);
    values_ = GlideSettingsValues::InForce(
        navigating_, nextDetected_, numberedPrompt, settings.core.navigation.Get(),
        settings.glide.glide.Get(), settings.tasks.destination, settings.core.units.Get().dist);
    loaded_ =
        wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kGlideSettingsTemplate));
    // Without the template no handlers are bound, and DoModal returns -1.
    if (!loaded_) return;
    Bind(wxEVT_INIT_DIALOG, &CGlideSettingsDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CGlideSettingsDlg::OnOK, this, wxID_OK);
    // The next-point prompt goes to OnCheck1193 and the previous-point prompt to OnCheck1187.
    Bind(wxEVT_CHECKBOX, &CGlideSettingsDlg::OnCheck1193, this, kNextPrompt);
    Bind(wxEVT_CHECKBOX, &CGlideSettingsDlg::OnCheck1187, this, kPrevPrompt);
}

int CGlideSettingsDlg::DoModal() { return loaded_ ? platform::gui::ShowModalOnScreen(*this) : -1; }

void CGlideSettingsDlg::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_Check(pDX, kNumbered, values_.numberedPrompt);
    gui::DDX_Check(pDX, kShowAltDifference, values_.showAltDifference);
    gui::DDX_Check(pDX, kPrevPrompt, values_.prevPrompt);
    // The compensation factor must lie in 0..1 before OK can proceed.
    gui::DDX_TextInRange(pDX, kAltComp, values_.altCompFactor, 0.0F, 1.0F);
    gui::DDX_Check(pDX, kAutoZoom, values_.autoZoom);
    gui::DDX_TextFloat(pDX, kRadius, values_.detectRadius);
    // A zero radius skips the range check, matching RadiusAcceptable.
    if (values_.detectRadius != 0.0F) {
        if (settings_.core.units.Get().dist == kDialogKilometres) {
            gui::DDV_MinMaxFloat(pDX, values_.detectRadius, 0.05F, 10.0F);
        } else {
            gui::DDV_MinMaxFloat(pDX, values_.detectRadius, 0.03F, 6.1F);
        }
    }
}

void CGlideSettingsDlg::OnInitDialog(wxInitDialogEvent& /*event*/) {
    // Saved first because OnCheck1193 forces the numbering box on when the next-point prompt is
    // checked. The saved value is restored below.
    const int numbered = values_.numberedPrompt;
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
    // The next prompt and the three glide switches are not in DoDataExchange, so they are set
    // directly here and read directly in OnOK.
    SetCheck(*this, kNextPrompt, values_.nextPrompt);
    EnableControl(*this, kNextPrompt, nextDetected_);
    EnableControl(*this, kPrevPrompt, navigating_);
    SetCheck(*this, kConstantSpeed, values_.constantGlideSpeed);
    SetCheck(*this, kUseMcr, values_.useMcrForAlt);
    SetCheck(*this, kUseDem, values_.useDemInfo);
    SetControlText(
        *this, kRadiusUnit,
        settings_.strings.Text(settings_.core.units.Get().dist == kDialogKilometres ? kIdsKilometres
                                                                                    : kIdsMiles));
    wxCommandEvent none;
    // The handlers run once with a blank event to set the label and the enabled state for the
    // initial checks. When the next prompt is checked it clears the previous one first.
    OnCheck1193(none);
    OnCheck1187(none);
    SetCheck(*this, kNumbered, numbered);
    FitNumberingLabel();
    FocusFirstControl(*this);
}

// The numbering box says either text; the dialog is as wide as the longer.
void CGlideSettingsDlg::FitNumberingLabel() {
    wxWindow* box = FindWindow(kNumbered);
    if (box == nullptr) return;
    const wxString shown = box->GetLabel();
    int width = 0;
    // Each label is put in turn and measured, keeping the wider best width.
    for (const unsigned id : {kIdsNumberNext, kIdsNumberPrevious}) {
        box->SetLabel(settings_.strings.Text(id));
        box->InvalidateBestSize();
        width = std::max(width, box->GetBestSize().GetWidth());
    }
    // The label shown before measuring is put back. The minimum width keeps either text from being
    // clipped when the handlers switch it.
    box->SetLabel(shown);
    box->SetMinSize(wxSize(width, -1));
    Layout();
    Fit();
}

void CGlideSettingsDlg::OnCheck1193(wxCommandEvent& /*event*/) {
    // Checking next unchecks previous, labels the box for the next point and turns numbering on.
    if (CheckOf(*this, kNextPrompt) != 0) {
        SetCheck(*this, kPrevPrompt, 0);
        SetControlText(*this, kNumbered, settings_.strings.Text(kIdsNumberNext));
        SetCheck(*this, kNumbered, 1);
    }
    EnableNumbering();
}

void CGlideSettingsDlg::OnCheck1187(wxCommandEvent& /*event*/) {
    // Checking previous unchecks next and relabels the box, but leaves the numbering check as it
    // is.
    if (CheckOf(*this, kPrevPrompt) != 0) {
        SetCheck(*this, kNextPrompt, 0);
        SetControlText(*this, kNumbered, settings_.strings.Text(kIdsNumberPrevious));
    }
    EnableNumbering();
}

void CGlideSettingsDlg::EnableNumbering() {
    // Numbering can be changed only while one of the prompts is checked.
    EnableControl(*this, kNumbered,
                  CheckOf(*this, kNextPrompt) != 0 || CheckOf(*this, kPrevPrompt) != 0);
}

void CGlideSettingsDlg::OnOK(wxCommandEvent& /*event*/) {
    // Reads and validates the DDX controls; a failure keeps the dialog open.
    if (!gui::UpdateData(*this, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); }))
        return;
    values_.nextPrompt = CheckOf(*this, kNextPrompt);
    values_.useMcrForAlt = CheckOf(*this, kUseMcr);
    values_.constantGlideSpeed = CheckOf(*this, kConstantSpeed);
    values_.useDemInfo = CheckOf(*this, kUseDem);
    bool recompute = false;
    // A false return keeps the dialog open with nothing changed.
    if (!values_.Apply(store_, settings_, &recompute)) return;
    if (recompute) views_.RequestOutlineRecompute();
    // The caller's flag changes only after Apply succeeds.
    numberedPrompt_ = values_.numberedPrompt;
    UpdateAutodetectText(views_.Texts(), settings_.tasks, numberedPrompt_ != 0);
    // The speed-to-fly text is recomputed from the current MacCready and the published fix under
    // the new settings.
    glide::SpeedToFlyText(
        views_.Texts(), views_.Glide(), views_.Glide().macCready.load(), *views_.PublishedFix(),
        settings_.core.navigation.Get().windCorrection != 0, settings_.core.units.Get());
    EndDialog(wxID_OK);
}

int RunGlideSettingsDialog(wxWindow* parent, platform::SettingsStore& store,
                           const FrameSettings& settings, int& numberedPrompt, ViewLink& views) {
    CGlideSettingsDlg dialog(parent, store, settings, numberedPrompt, views);
    // A failed template load (-1) and Cancel both give 2.
    return dialog.DoModal() == wxID_OK ? 1 : 2;
}

void UpdateAutodetectText(texts::DisplayTexts& texts, nav::TaskState& tasks, bool numbered) {
    auto& prev = tasks.destination.autodetectPrevPrompt;
    auto& next = tasks.destination.autodetectNextPrompt;
    // Nothing happens while both prompts are off.
    if (prev.load() == 0 && next.load() == 0) return;
    // When both are set the previous-point prompt wins and the next one is cleared.
    if (prev.load() != 0) next = 0;
    std::wstring text;
    {
        // The name and the route the glide computer follows come from the
        // same detected points.
        const platform::CriticalSectionLock lock(tasks.TaskLock);
        nav::DetectPointsForPrompt(tasks);
        text = nav::DetectedRouteName(tasks, numbered);
    }
    // No name means no point for the prompt: both prompts are cleared and the user is told, and
    // the destination text is left unchanged.
    if (text.empty()) {
        prev = 0;
        next = 0;
        platform::ShowMessageBox(nav::NoFinishAltitudeBox(tasks.strings));
        return;
    }
    texts.DestinationNameText.Set(text);
}

}  // namespace frame
