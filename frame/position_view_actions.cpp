// What the position page does for its taps: MacCready steps, the two
// questions, the attachments, the wind history, the track and task texts.
#include "frame/position_view.h"

#include <cassert>

#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <mutex>

#include "core/settings_values.h"
#include "fix/fix_mailbox.h"
#include "frame/glide_info_values.h"
#include "frame/position_spin.h"
#include "glide/current_wind.h"
#include "glide/final_glide.h"
#include "glide/speed_to_fly_text.h"
#include "glide/wind_history.h"
#include "gps/gps_fix_record.h"
#include "gps/nav_fix.h"
#include "gps/settings_values.h"
#include "nav/destination_queue.h"
#include "nav/task_model.h"
#include "nav/task_texts.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/thread_role.h"
#include "platform/ui_post.h"
#include "platform/window_messages.h"
#include "resources/ids/strings_position.h"
#include "services/sound_queue.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"
#include "texts/queue_texts.h"
#include "texts/wind_texts.h"

namespace frame {

// --- Field actions.

void CGPSposView::StepMacCready(int steps) {
    // The new value comes from MacCreadyAfterSpin, given the spin position this step would reach
    // (kMacCreadySpinRest plus steps) in the vario unit.
    assert(platform::OnUiThread());
    manualMacCready_ = MacCreadyAfterSpin(manualMacCready_, kMacCreadySpinRest + steps,
                                          settings_.core.units.Get().vario);
    // While the altitude edit is open, a hand step also switches the page's automatic-MacCready
    // setting to 0.
    const bool editing = model_.Mode() == ViewMode::kAltitudeEdit;
    if (editing) model_.SetMode(PageSetting::kAutoSetMacCready, 0);
    // The value is applied to the glide texts only while the circling settings have automatic
    // MacCready off; otherwise only manualMacCready_ changes before the repaint.
    if (settings_.core.circling.Get().autoSetMacCready == 0)
        UseMacCready(TextTarget(), false, manualMacCready_, *objects_.board.Current());
    if (editing) objects_.mailbox.SignalNewGpsData(nav::kNewDataQueue);  // the task's texts follow
    // Refresh(false) repaints without erasing the background, and a repaint asked for this way
    // draws the page anew.
    Refresh(false);
}

void CGPSposView::OnSpin(wxSpinEvent& event) {
    // A click steps MacCready only when the instrument supplies no MacCready value, or while the
    // altitude edit is open.
    const bool instrument = objects_.board.Current()->instrumentMacCreadyKnown;
    if (!instrument || model_.Mode() == ViewMode::kAltitudeEdit) {
        StepMacCready(event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
    }
    // The spin is put back to its rest value after every click, whether it stepped or not, so the
    // next click is again read as one step from rest.
    spin_->SetValue(kMacCreadySpinRest);
}

void CGPSposView::AskRequiredMacCready() {
    // The required value is read from the final-glide slot matching the wind correction: slot 1
    // with correction on, slot 0 without.
    const int slot = model_.Modes().windCorrection != 0 ? 1 : 0;
    const float required =
        objects_.glide.finalGlide.Current().macCready[static_cast<std::size_t>(slot)];
    // A negative requirement is never offered; the method returns without a question.
    if (required < 0.0F) return;
    const texts::DisplayUnit unit = texts::ClimbUnit(settings_.core.units.Get().vario);
    // The value is converted to the climb unit and printed with one decimal; for example, 1.5 with
    // a factor of 1 gives " 1.5".
    const std::wstring text = settings_.strings.Text(ids::kIdsRequiredMcText) +
                              platform::FormatC(L" %03.1f", double{required * unit.factor}) +
                              std::wstring(unit.name) + L"\n" +
                              settings_.strings.Text(ids::kIdsRequiredMcQuestion);
    const unsigned style = platform::mb::kYesNo | platform::mb::kIconQuestion | platform::mb::kTopmost;
    // Any answer but Yes leaves MacCready as it was.
    if (platform::ShowMessageBox(this, text, L"", style) != platform::kIdYes) return;
    // On Yes, automatic MacCready is switched off first; the required value then becomes the
    // manual one and is applied at once, without the circling-setting check that StepMacCready
    // makes.
    model_.SetMode(PageSetting::kAutoSetMacCready, 0);
    manualMacCready_ = required;
    UseMacCready(TextTarget(), false, manualMacCready_, *objects_.board.Current());
}

void CGPSposView::AskNextPoint() {
    const unsigned style = platform::mb::kYesNo | platform::mb::kIconQuestion | platform::mb::kTopmost;
    if (platform::ShowMessageBox(this, settings_.strings.Text(ids::kIdsAdvanceQuestion),
                                 L"KOR_VAN Win32", style) != platform::kIdYes) {
        return;
    }
    // The next point's slot is read under the task lock; QueueSlot is masked to its low 16 bits.
    int slot = nav::kNoQueueSlot;
    {
        const std::scoped_lock lock(settings_.tasks.TaskLock);
        const nav::CTaskPoint* target = settings_.tasks.targetPoint.load();
        if (target != nullptr && target->next != nullptr) slot = target->next->QueueSlot() & 0xFFFF;
    }
    // Nothing is selected when there is no target or the target has no next point. The selection
    // is made after the lock is released.
    if (slot != nav::kNoQueueSlot)
        nav::SelectQueueWaypoint(settings_.tasks.destination, slot,
                                 settings_.tasks.navigationActive.load() != 0);
}

void CGPSposView::ShowAttachments() {
    core::WaypointAttachments attachments;
    {
        const std::scoped_lock lock(settings_.tasks.TaskLock);
        const nav::WaypointQueue& queue = settings_.tasks.destination.queue;
        const int slot = queue.current;
        // A current slot below 0, or at kQueueSlots or beyond, returns without showing anything.
        if (slot < 0 || slot >= nav::kQueueSlots) return;
        // The attachments are copied, so they can still be used after the lock is released.
        attachments = queue.slots[static_cast<std::size_t>(slot)].record.attachments;
    }
    // Each attachment is handled on its own: the comment goes to the notes window, the image to
    // the map window, and the sound is played.
    if (!attachments.comment.empty()) {
        notes_->SetValue(attachments.comment);
        notes_->Show();
    }
    if (!attachments.image.empty()) {
        // The image is posted to the map window with this window's id as wParam, rather than shown
        // here.
        platform::PostWindowMessage({platform::kMapViewWindow, platform::WM_USER_HIDEPOPUP,
                                     static_cast<std::uintptr_t>(GetId()), 0, attachments.image});
    }
    if (!attachments.sound.empty()) {
        std::filesystem::path sound(attachments.sound);
        // A relative sound path is taken from the executable's folder, so sounds\x.wav becomes
        // that folder's sounds\x.wav.
        if (sound.is_relative()) sound = platform::ExecutableFolder() / sound;
        objects_.sounds.PlaySoundAsync(sound.wstring());
    }
}

void CGPSposView::StepWindHistory(int step) {
    glide::WindState& windState = objects_.glide.wind;
    // The entry at the cursor is taken before stepping, so that the step's result can be compared
    // with it.
    const std::optional<glide::WindHistoryEntry> before = glide::WindHistoryAtCursor(windState);
    const std::optional<glide::WindHistoryEntry> after =
        glide::StepWindHistoryCursor(windState, step);
    // No wind changes without an entry both before and after, or with fewer than two history
    // entries.
    if (!before || !after || glide::WindHistory(windState).size() < 2) return;
    // Stepping that leaves the same line with the same direction and speed means the cursor was
    // already at an end; the current wind is left alone.
    if (after->line == before->line && after->wind.direction == before->wind.direction &&
        after->wind.speed == before->wind.speed) {
        return;  // at an end of the history
    }
    glide::Wind wind = glide::FromWindRecord(after->wind);
    // The stepped-to entry is marked valid, so it becomes the current wind.
    wind.valid = true;
    glide::SetCurrentWind(windState, wind);
    objects_.texts.WindText.Set(
        texts::WindDisplayText(after->wind, settings_.core.units.Get().speed));
    // windChanged is empty until the frame links a map, hence the check.
    if (mapLink_.windChanged) mapLink_.windChanged();
}

void CGPSposView::AdoptComputedWind() {
    assert(platform::OnUiThread());
    // The mailbox's untaken wind is adopted only when no wind method is configured.
    if (settings_.gps.wind.Get().method != gps::WindMethod::kNone) return;
    // Without a wind method the drift estimate's wind stays in the last
    // committed fix, its bit set; a calm is a wind like any other.
    const std::optional<gps::WindRecord> computed = objects_.mailbox.UntakenWind();
    // With no untaken wind, nothing changes.
    if (!computed) return;
    glide::Wind wind = glide::FromWindRecord(*computed);
    wind.valid = true;
    glide::SetCurrentWind(objects_.glide.wind, wind);
    const GlideTextTarget target = TextTarget();
    glide::FormatWindText(objects_.glide.wind, objects_.texts, *objects_.board.Current(),
                          target.units);
    objects_.texts.DriftText.Overwrite(4, L">", 1);
    // Speed to fly is recomputed for the new wind, using the shared MacCready value and the same
    // wind correction and units as the wind text.
    glide::SpeedToFlyText(objects_.texts, objects_.glide, objects_.glide.macCready.load(),
                          *objects_.board.Current(), target.windCorrection, target.units);
    if (mapLink_.windChanged) mapLink_.windChanged();
}

void CGPSposView::RewriteTrackText() {
    const std::shared_ptr<const gps::NavSnapshot> fix = objects_.board.Current();
    // togString selects the form: 0 gives the track in degrees with 't', 2 the magnetic heading
    // with 'h', and any other value the magnetic course followed by CourseLetter of the altitude
    // unit.
    switch (model_.Modes().togString) {
        case 0:
            // For example, 87.6 prints as "  88t ": width 3 and no decimals, between the format's
            // own spaces.
            objects_.texts.TrackText.Format(L" %3.0lft ", fix->trackDeg);
            break;
        case 2:
            objects_.texts.TrackText.Format(L" %3.0fh ", double{fix->magneticHeading});
            break;
        default:
            objects_.texts.TrackText.Format(L" %3.0lf%lc ", fix->magneticCourse,
                                            texts::CourseLetter(settings_.core.units.Get().alt));
            break;
    }
}

void CGPSposView::RewriteTaskText() {
    // textShowsRest is set to the inverse of taskSpeedForm (0 for the speed form, 1 otherwise)
    // before the lock is taken.
    settings_.tasks.textShowsRest = model_.Modes().taskSpeedForm ? 0 : 1;
    const std::scoped_lock lock(settings_.tasks.TaskLock);
    // The task text is written under the task lock, and only when a current task exists; otherwise
    // the texts are left as they were.
    if (const nav::CTask* task = settings_.tasks.current.load())
        nav::WriteTaskText(objects_.texts, *task, settings_.tasks.textShowsRest.load() != 0,
                           settings_.core.units.Get());
}

}  // namespace frame
