/*
 * Runs the task dialog in one of three modes: a full waypoint list, a list of waypoints ranked as
 * reachable from the current position, or a task editor over the shared edited task. The
 * constructor loads the portrait or landscape template and binds the buttons, whose roles change
 * with the mode. OnInitDialog then builds that mode's list in place of the template placeholder
 * and hands over to InitEditor or InitLists. While a nested dialog runs, busy_ makes the button,
 * check box and spin handlers return at once, and HandleKey swallows keys. The waypoint list is
 * read under its listLock and the edited task under TaskLock; RunTaskDialog and PickWaypoint
 * create and run the dialog.
 */
#include "frame/task_dialog.h"

#include <cassert>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/xrc/xmlres.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/settings_values.h"
#include "frame/dialog_controls.h"
#include "frame/new_waypoint_dialog.h"
#include "frame/task_limits_dialog.h"
#include "frame/task_point_dialog.h"
#include "glide/settings_values.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/reachable_list.h"
#include "nav/waypoint_entry.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_list.h"
#include "nav/waypoint_loader.h"
#include "platform/critical_section.h"
#include "platform/gui/screen_fit.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/thread_role.h"
#include "resources/ids/strings_recorder.h"
#include "resources/ids/strings_task_dialogs.h"
#include "resources/ids/task_dialog.h"
#include "services/flight_log.h"

namespace frame {
namespace {

// Controls.
using xrc::task_dialog::kAddOrEdit;
using xrc::task_dialog::kDeclare;
using xrc::task_dialog::kDelete;
using xrc::task_dialog::kExtraFinish;
using xrc::task_dialog::kExtraStart;
using xrc::task_dialog::kInfoText;
using xrc::task_dialog::kNewOrOk;
using xrc::task_dialog::kNotCounted;
using xrc::task_dialog::kOkOrRevert;
using xrc::task_dialog::kPlaceholder;
using xrc::task_dialog::kStep;
using xrc::task_dialog::kStore;
using xrc::task_dialog::kTaskLandscapeTemplate;
using xrc::task_dialog::kTaskName;
using xrc::task_dialog::kTaskPortraitTemplate;
// Ids for the list controls made at run time in OnInitDialog; the Bind calls there route each
// list's events by these ids.
constexpr int kWaypointListId = 293;
constexpr int kReachableListId = 294;
constexpr int kPointListId = 172;

// In editor mode, OnTimer checks every 6 seconds whether the waypoint loader has finished, so the
// add button can be enabled.
constexpr int kTimerMs = 6000;
// Controls shown only in editor mode; OnInitDialog hides them in both list modes.
constexpr int kEditorOnly[] = {kStep,        kStore,  kTaskName, kExtraStart,
                               kExtraFinish, kDelete, kDeclare};

// An OK-only, topmost message box whose text and caption are looked up in `strings`; `icon` is
// or-ed into the style.
int Box(const services::StringTable& strings, wxWindow* owner, unsigned textId, unsigned captionId,
        unsigned icon) {
    return platform::ShowMessageBox(owner, strings.Text(textId), strings.Text(captionId),
                                    platform::mb::kOk | icon | platform::mb::kTopmost);
}

// An empty loggerBound callback counts as no bound logger and is not called.
bool LoggerBound(const TaskDeclarationWriter& writer) {
    return writer.loggerBound && writer.loggerBound();
}

// Declaring needs somewhere to write: an open IGC log or a bound logger library. Either callback
// may be empty.
bool CanDeclare(const TaskDeclarationWriter& writer) {
    return (writer.igcLogOpen && writer.igcLogOpen()) || LoggerBound(writer);
}

// The stored task file name, with nav::kTaskListFileName as the default.
std::wstring TaskListPath(const platform::SettingsStore& store) {
    return store.GetString("Settings", "TaskFileName", std::wstring_view(nav::kTaskListFileName));
}

// An empty string leaves the label the template gave the control.
void SetLabelFromString(const services::StringTable& strings, wxWindow& dialog, int id,
                        unsigned stringId) {
    const std::wstring text = strings.Text(stringId);
    if (!text.empty()) SetControlText(dialog, id, text);
}

}  // namespace

// When the template fails to load, no handler is bound and loaded_ stays false, so DoModal returns
// -1 without showing anything. timer_ is owned by this dialog, which is why the wxEVT_TIMER
// binding reaches OnTimer.
CTaskDialog::CTaskDialog(wxWindow* parent, platform::SettingsStore& store,
                         const FrameSettings& settings, WaypointObjects objects,
                         TaskDialogOptions options)
    : options_(options), timer_(this), store_(store), settings_(settings), objects_(objects) {
    const int name = options.portrait ? kTaskPortraitTemplate : kTaskLandscapeTemplate;
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(name));
    if (!loaded_) return;
    Bind(wxEVT_INIT_DIALOG, &CTaskDialog::OnInitDialog, this);
    Bind(wxEVT_CHAR_HOOK, &CTaskDialog::OnCharHook, this);
    // Buttons carry two roles. kOkOrRevert is OK in list modes and Revert in the editor, kNewOrOk
    // is a new waypoint or the editor's OK, and kAddOrEdit edits the selected waypoint or adds a
    // task point. Each handler branches on editor_.
    Bind(wxEVT_BUTTON, &CTaskDialog::OnOkButton, this, kOkOrRevert);
    Bind(wxEVT_BUTTON, &CTaskDialog::OnNewOrOk, this, kNewOrOk);
    Bind(wxEVT_BUTTON, &CTaskDialog::OnAddOrEdit, this, kAddOrEdit);
    Bind(wxEVT_BUTTON, &CTaskDialog::OnDelete, this, kDelete);
    Bind(wxEVT_BUTTON, &CTaskDialog::OnStore, this, kStore);
    Bind(wxEVT_BUTTON, &CTaskDialog::OnDeclare, this, kDeclare);
    Bind(wxEVT_BUTTON, &CTaskDialog::OnCancelButton, this, wxID_CANCEL);
    // Both extra-point boxes share one handler, which reads the states of both.
    Bind(wxEVT_CHECKBOX, &CTaskDialog::OnExtraPoints, this, kExtraStart);
    Bind(wxEVT_CHECKBOX, &CTaskDialog::OnExtraPoints, this, kExtraFinish);
    Bind(wxEVT_CHECKBOX, &CTaskDialog::OnNotCounted, this, kNotCounted);
    // Up and down share OnStep, which tells them apart by event type.
    Bind(wxEVT_SPIN_UP, &CTaskDialog::OnStep, this, kStep);
    Bind(wxEVT_SPIN_DOWN, &CTaskDialog::OnStep, this, kStep);
    Bind(wxEVT_TIMER, &CTaskDialog::OnTimer, this);
}

// Stopped so that no timer event arrives for a dialog that is being destroyed.
CTaskDialog::~CTaskDialog() {
    timer_.Stop();
}

// Returns the modal result, or -1 when the template did not load; only called on the UI thread.
int CTaskDialog::DoModal() {
    assert(platform::OnUiThread());
    return loaded_ ? platform::gui::ShowModalOnScreen(*this) : -1;
}

void CTaskDialog::OnInitDialog(wxInitDialogEvent& /*event*/) {
    // Cleared at each start so that a fresh dialog accepts input.
    busy_ = false;
    wxWindow* placeholder = FindWindow(kPlaceholder);
    wxWindow* list = nullptr;
    switch (options_.mode) {
        case TaskDialogMode::kWaypointList:
            // The waypoint list is virtual. It keeps only a count and asks this callback for each
            // row's name, reading the shared list under listLock; a row with no entry shows blank.
            waypointList_ = new CSelectListCtrl(this, kWaypointListId, "Name", [this](long item) {
                const platform::CriticalSectionLock lock(Waypoints().listLock);
                const nav::CWaypointEntry* entry = Waypoints().list.At(static_cast<int>(item));
                return entry != nullptr ? wxString(std::wstring(entry->record.name.View()))
                                        : wxString();
            });
            Bind(wxEVT_LIST_ITEM_SELECTED, &CTaskDialog::OnListSelected, this, kWaypointListId);
            // Activating a row acts as the OK button and chooses that waypoint.
            Bind(wxEVT_LIST_ITEM_ACTIVATED, &CTaskDialog::OnOkButton, this, kWaypointListId);
            list = waypointList_;
            break;
        case TaskDialogMode::kReachable:
            // Each reachable row carries its waypoint index as item data, set in InitLists.
            reachableList_ = new CValueListBox(this, kReachableListId);
            Bind(wxEVT_LISTBOX, &CTaskDialog::OnListSelected, this, kReachableListId);
            list = reachableList_;
            break;
        case TaskDialogMode::kEditor:
            pointList_ = new COwnerDrawListBox(this, kPointListId);
            // A mouse press and release on the point list together form a drag that moves a task
            // point.
            pointList_->Bind(wxEVT_LEFT_DOWN, &CTaskDialog::OnPointDown, this);
            pointList_->Bind(wxEVT_LEFT_UP, &CTaskDialog::OnPointUp, this);
            list = pointList_;
            break;
    }
    // The list's font is heavy, with a pixel height taken from the glide display text settings.
    wxFont font = GetFont();
    font.SetWeight(wxFONTWEIGHT_HEAVY);
    font.SetPixelSize(wxSize(0, settings_.glide.displayText.Get().baseListSize));
    list->SetFont(font);
    // The list takes the placeholder's place in its sizer, searched recursively. Without a sizer
    // around the placeholder, nothing is replaced.
    if (placeholder != nullptr && placeholder->GetContainingSizer() != nullptr) {
        placeholder->GetContainingSizer()->Replace(placeholder, list, true);
        placeholder->Hide();
    }
    SetControlText(*this, kInfoText, "\r\n\r\n ");

    const bool editor = options_.mode == TaskDialogMode::kEditor;
    for (const int id : kEditorOnly)
        ShowControl(*this, id, editor);
    if (editor) {
        InitEditor();
    } else {
        InitLists();
    }
    // Layout runs after controls are shown or hidden and after the list has joined the sizer, so
    // the sizers arrange only the visible controls.
    Layout();
    list->SetFocus();
}

// Sets up editor mode. It relabels the shared buttons for their editor roles, creates the
// TaskEditor over the edited task, the task list and TaskLock, loads the last task and starts the
// timer.
void CTaskDialog::InitEditor() {
    SetTitle(settings_.strings.Text(ids::kIdsTaskEditorTitle));
    SetLabelFromString(settings_.strings, *this, kNotCounted, ids::kIdsCountPassedOver);
    SetLabelFromString(settings_.strings, *this, kOkOrRevert, ids::kIdsRevertButton);
    SetLabelFromString(settings_.strings, *this, kNewOrOk, ids::kIdsOkButton);
    SetLabelFromString(settings_.strings, *this, wxID_CANCEL, ids::kIdsCancelButton);
    SetLabelFromString(settings_.strings, *this, kAddOrEdit, ids::kIdsAddButton);
    ShowControl(*this, kInfoText, false);
    // OnStep uses only the direction of each click, never the spin value.
    if (auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(kStep))) spin->SetRange(-99, 100);
    // Declaring is offered only outside pick-only use, and only when an IGC log or a logger is
    // there to write to.
    ShowControl(*this, kDeclare, !options_.pickOnly && CanDeclare(options_.declare));
    editor_ = std::make_unique<nav::TaskEditor>(settings_.tasks.edited, settings_.tasks.list,
                                                settings_.tasks.TaskLock);
    SetControlText(*this, kTaskName, editor_->SuggestedName());
    // The owner-drawn list draws from the edited task itself under TaskLock, in the configured
    // distance unit; FillPointList supplies the row names.
    pointList_->SetTask(&settings_.tasks.edited, settings_.tasks.TaskLock,
                        settings_.core.units.Get().dist);
    editor_->LoadLastTask(TaskListPath(store_), settings_.nav.task.Get(),
                          settings_.core.soundFolder.Get(), objects_.terrain);
    // A declaration needs both extra points. Both checks are forced on here, and their boxes are
    // disabled below, after ShowEditorChecks has set their states.
    if (options_.declaration) {
        settings_.tasks.extraStartCheck = 1;
        settings_.tasks.extraFinishCheck = 1;
    }
    // SetExtraPoints applies the checks to the editor; ShowEditorChecks then shows the editor's
    // own states, not the settings' values.
    editor_->SetExtraPoints(settings_.tasks.extraStartCheck, settings_.tasks.extraFinishCheck);
    ShowEditorChecks();
    if (options_.declaration) {
        EnableControl(*this, kExtraStart, false);
        EnableControl(*this, kExtraFinish, false);
    }
    FillPointList(0);
    // Adding a point needs the waypoints, so the button stays disabled while the loader runs;
    // OnTimer checks this again later.
    EnableControl(*this, kAddOrEdit, !Waypoints().loader.Running());
    timer_.Start(kTimerMs);
}

// Sets up either list mode: the title, the optional not-counted check, and the rows with the first
// one selected.
void CTaskDialog::InitLists() {
    if (options_.mode == TaskDialogMode::kReachable) {
        SetTitle(settings_.strings.Text(ids::kIdsReachableTitle));
    } else if (options_.pickOnly) {
        SetTitle(settings_.strings.Text(ids::kIdsChooseWaypointTitle));
    }
    // A notCountedCheck of -1, which PickWaypoint passes when it has no result pointer, hides the
    // box. A value of 0 or more shows the box with that state.
    ShowControl(*this, kNotCounted, options_.notCountedCheck >= 0);
    if (options_.notCountedCheck >= 0) {
        SetLabelFromString(settings_.strings, *this, kNotCounted, ids::kIdsNotCounted);
        SetCheck(*this, kNotCounted, options_.notCountedCheck);
    }
    if (waypointList_ != nullptr) {
        // The count is read under listLock, and the virtual list is sized after the lock is
        // released.
        int count = 0;
        {
            const platform::CriticalSectionLock lock(Waypoints().listLock);
            count = Waypoints().list.Count();
        }
        waypointList_->SetItemCount(count);
        waypointList_->SelectItem(0);
    } else {
        // The new-waypoint and edit buttons belong to the full list.
        ShowControl(*this, kNewOrOk, false);
        ShowControl(*this, kAddOrEdit, false);
        // Reachable mode ranks the waypoint list against the current position and a glide built
        // from the glide settings, the published flag and the terrain.
        const core::WaypointRecord position = CurrentPosition();
        const glide::GlideSettings settings = settings_.glide.glide.Get();
        const auto glide = nav::MakeCurrentReachGlide(objects_.glide, settings, options_.published,
                                                      objects_.terrain);
        // The altitude difference is shown only when both glide settings ask for it.
        const nav::ReachableOptions reach{
            .metres = settings_.core.units.Get().alt != 0,
            .showDifference =
                settings.showAltitudeDifference != 0 && settings.showAltitudeDifferenceInGoto != 0,
            .currentAltitude = position.altitude,
            .earth = settings_.core.earth.Get()};
        std::vector<nav::ReachableEntry> entries;
        {
            const platform::CriticalSectionLock lock(Waypoints().listLock);
            // Ranking runs under listLock; the rows are appended after the lock is released, each
            // with its waypoint index as item data.
            entries = nav::RankReachable(Waypoints().list, position, *glide, reach);
        }
        for (const nav::ReachableEntry& entry : entries)
            reachableList_->Append(entry.text, entry.index);
        if (reachableList_->GetCount() > 0) reachableList_->SetSelection(0);
    }
    UpdateInfoText();
}

// Only one of the three list pointers is set in a dialog, so the first non-null one gives the row;
// the result is -1 when none is set.
int CTaskDialog::SelectedRow() const {
    if (waypointList_ != nullptr) return waypointList_->Selected();
    if (reachableList_ != nullptr) return reachableList_->GetSelection();
    if (pointList_ != nullptr) return pointList_->GetSelection();
    return -1;
}

void CTaskDialog::UpdateInfoText() {
    int index = SelectedRow();
    // A reachable row is mapped to its waypoint index through its item data; for example, row 0
    // may hold waypoint 17.
    if (reachableList_ != nullptr && index >= 0)
        index = static_cast<int>(reachableList_->GetItemData(index));
    std::optional<core::WaypointRecord> waypoint;
    // Editor rows are task points, not waypoints, so no info is shown for them. The record is
    // copied under listLock, and the text is built after the lock is released.
    if (index >= 0 && pointList_ == nullptr) {
        const platform::CriticalSectionLock lock(Waypoints().listLock);
        if (const nav::CWaypointEntry* entry = Waypoints().list.At(index)) waypoint = entry->record;
    }
    if (!waypoint) {
        SetControlText(*this, kInfoText, wxString());
        return;
    }
    const core::UnitSettings units = settings_.core.units.Get();
    const nav::WaypointInfoOptions info{.metres = units.alt != 0,
                                        .distanceUnit = units.dist,
                                        .earth = settings_.core.earth.Get(),
                                        .variation = objects_.board.Variation()};
    SetControlText(*this, kInfoText, nav::WaypointInfoText(*waypoint, CurrentPosition(), info));
}

void CTaskDialog::OnListSelected(wxCommandEvent& event) {
    if (waypointList_ != nullptr && event.GetId() == kWaypointListId) {
        // The virtual list tracks its selection through NoteSelected; the reachable list box needs
        // no such step.
        waypointList_->NoteSelected(static_cast<int>(dynamic_cast<wxListEvent&>(event).GetIndex()));
    }
    UpdateInfoText();
}

// Sees keys before the focused control. Keys meant for the focused control are passed on; the rest
// go to HandleKey and are passed on only when it returns false.
void CTaskDialog::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
    const wxWindow* focus = FindFocus();
    // The task name is typed into its own field, and a button that holds
    // the focus is pressed by Return itself.
    const bool ownKey = focus == FindWindow(kTaskName)
                            ? key != WXK_ESCAPE && !enter
                            : enter && dynamic_cast<const wxButton*>(focus) != nullptr;
    // In the task name field, letters and arrows stay in the field while Escape and Return still
    // reach HandleKey. Elsewhere, only Return on a focused button goes to that button.
    if (ownKey) {
        event.Skip();
        return;
    }
    if (!HandleKey(key)) event.Skip();
}

bool CTaskDialog::HandleKey(int keyCode) {
    assert(platform::OnUiThread());
    // While a nested dialog runs, any key that reaches here is swallowed.
    if (busy_) return true;
    switch (keyCode) {
        case WXK_ESCAPE:
            // Escape in the editor reverts to the last stored task and closes; in the list modes
            // it cancels.
            if (editor_) {
                Revert();
            } else {
                EndModal(wxID_CANCEL);
            }
            return true;
        case WXK_LEFT:
        case WXK_UP:
            MoveSelection(-1);
            return true;
        case WXK_RIGHT:
        case WXK_DOWN:
            MoveSelection(1);
            return true;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // The dialog's OK, whichever button carries it in this mode.
            if (editor_) {
                AcceptEditor();
            } else {
                AcceptList();
            }
            return true;
        case WXK_TAB:
            // Tab is left to the dialog so that focus still moves between controls.
            return false;
        default:
            break;
    }
    // Letter search exists only in the full waypoint list; in the other modes, unhandled keys pass
    // on.
    if (waypointList_ == nullptr) return false;
    // Control codes below 32 and wx special keys from WXK_START up are not letters.
    if (keyCode < 32 || keyCode >= WXK_START) return false;
    int found = -1;
    {
        const platform::CriticalSectionLock lock(Waypoints().listLock);
        const auto letter = static_cast<wchar_t>(keyCode);
        found = Waypoints().list.FindFirstLetter(letter);
        // The search stops at the first name not before the letter: only a
        // name that begins with it counts.
        const nav::CWaypointEntry* entry = Waypoints().list.At(found);
        const std::wstring_view name =
            entry != nullptr ? entry->record.name.View() : std::wstring_view();
        // With the names "Alpha" and "Crest", typing b finds "Crest" as the first name not before
        // b. Its first letter does not match b after case folding, so nothing is selected.
        if (name.empty() || nav::FoldNameCase(name.front()) != nav::FoldNameCase(letter))
            found = -1;
    }
    if (found >= 0) {
        waypointList_->SelectItem(found);
        UpdateInfoText();
    }
    return true;  // other characters are swallowed
}

void CTaskDialog::MoveSelection(int delta) {
    if (waypointList_ != nullptr) {
        // The row is floored at 0. The info text is updated only when SelectItem returns a row of
        // 0 or more.
        const int row = std::max(0, waypointList_->Selected() + delta);
        if (waypointList_->SelectItem(row) >= 0) UpdateInfoText();
        return;
    }
    // The reachable list and the owner-drawn point list are both driven through CValueListBox.
    CValueListBox* box = reachableList_ != nullptr ? reachableList_ : pointList_;
    if (box == nullptr || box->GetCount() == 0) return;
    // The row is clamped to the list. With 5 rows and row 4 selected, +1 stays at 4; with no
    // selection (-1), +1 gives row 0.
    const int row = std::clamp(box->GetSelection() + delta, 0, box->GetCount() - 1);
    box->SetSelection(row);
    UpdateInfoText();
}

// The template's OK button. In the editor it carries Revert, and in waypoint list mode it also
// runs when a row is activated.
void CTaskDialog::OnOkButton(wxCommandEvent& /*event*/) {
    if (busy_) return;
    if (editor_) {
        Revert();
    } else {
        AcceptList();
    }
}

void CTaskDialog::OnNewOrOk(wxCommandEvent& /*event*/) {
    if (busy_) return;
    if (editor_) {
        AcceptEditor();
        return;
    }
    // busy_ covers the nested new-waypoint dialog. A negative result means nothing was added;
    // otherwise the result is the row to select.
    busy_ = true;
    const int index = RunNewWaypointDialog(this, store_, settings_, objects_);
    busy_ = false;
    if (index < 0 || waypointList_ == nullptr) return;
    {
        const platform::CriticalSectionLock lock(Waypoints().listLock);
        // The list may have grown, so the virtual count is read again under listLock before the
        // new row is selected.
        waypointList_->SetItemCount(Waypoints().list.Count());
    }
    waypointList_->SelectItem(index);
    waypointList_->Refresh();
    UpdateInfoText();
}

// Ends a list mode with OK once the selected row maps to an existing waypoint; otherwise the
// dialog stays open.
void CTaskDialog::AcceptList() {
    int index = SelectedRow();
    if (reachableList_ != nullptr && index >= 0)
        index = static_cast<int>(reachableList_->GetItemData(index));
    {
        const platform::CriticalSectionLock lock(Waypoints().listLock);
        const nav::CWaypointEntry* entry = index >= 0 ? Waypoints().list.At(index) : nullptr;
        if (entry == nullptr) return;
        // The record is copied under listLock, and the unit vector is then computed on the copy
        // outside the lock.
        chosen_ = entry->record;
    }
    chosen_->ComputeUnitVector();
    // The check state goes back into options_ so that NotCountedCheck can read it after the dialog
    // ends.
    if (options_.notCountedCheck >= 0) options_.notCountedCheck = CheckOf(*this, kNotCounted);
    // Only a pick-only dialog leaves the destination alone; otherwise the chosen waypoint becomes
    // the goto target.
    if (!options_.pickOnly) nav::GoToWaypoint(settings_.tasks.destination, *chosen_);
    EndModal(wxID_OK);
}

// The editor's OK keeps the check boxes in the settings and refuses a task that is not valid with
// a message. It closes with OK only when Confirm succeeds.
void CTaskDialog::AcceptEditor() {
    settings_.tasks.extraStartCheck = CheckOf(*this, kExtraStart);
    settings_.tasks.extraFinishCheck = CheckOf(*this, kExtraFinish);
    editor_->SetExtraPoints(settings_.tasks.extraStartCheck, settings_.tasks.extraFinishCheck);
    bool valid = false;
    {
        const platform::CriticalSectionLock lock(settings_.tasks.TaskLock);
        valid = settings_.tasks.edited.IsValid();
    }
    if (!valid) {
        Box(settings_.strings, this, ids::kIdsTaskNeedsStartFinish, ids::kIdsTaskCaption,
            platform::mb::kIconHand);
        return;
    }
    if (Confirm(false)) EndModal(wxID_OK);
}

// Runs the nested task point and task limits dialogs, then saves the task. A cancel in either
// dialog or a failed save returns false, and busy_ holds through all of it.
bool CTaskDialog::Confirm(bool declare) {
    busy_ = true;
    editor_->NumberPoints();
    const bool loggerBound = LoggerBound(options_.declare);
    const bool toLoggerLibrary = declare && loggerBound;
    const core::UnitSettings units = settings_.core.units.Get();
    bool confirmed = RunTaskPointDialog(this, store_, settings_.strings, settings_.tasks.edited,
                                        settings_.tasks.TaskLock, settings_.nav.task.Get(),
                                        units.dist, !toLoggerLibrary, loggerBound);
    if (confirmed) {
        // The limits dialog is told whether FindTriangleCorners gave a non-zero result for the
        // edited task.
        int triangle = 0;
        {
            const platform::CriticalSectionLock lock(settings_.tasks.TaskLock);
            triangle = settings_.tasks.edited.FindTriangleCorners();
        }
        confirmed =
            RunTaskLimitsDialog(this, store_, triangle != 0, settings_.nav.taskLimits, units);
    }
    if (confirmed) {
        {
            const platform::CriticalSectionLock lock(settings_.tasks.TaskLock);
            settings_.tasks.edited.ownedCopy = 1;  // activation copies the edited task
        }
        // A task that was not saved is not confirmed: the next start would
        // load an older one.
        const nav::TaskSaveResult saved = nav::SaveTaskToFile(
            settings_.tasks.edited, settings_.core.documentsFolder.Get(), store_);
        platform::ShowMessageBoxes(saved.fileErrors);
        // File errors are shown first, then a failure box when nothing was saved.
        if (!saved.saved)
            platform::ShowMessageBox(nav::TaskSaveFailedBox(settings_.strings, saved));
        confirmed = saved.saved;
    }
    busy_ = false;
    // The rows are rebuilt from the editor's names, keeping the selected row, whether or not the
    // user confirmed. NumberPoints and the nested dialogs both work on the edited task.
    FillPointList(pointList_->GetSelection());
    return confirmed;
}

// Drops the task points queued at the destination, reloads the last task from the task file and
// closes with Cancel.
void CTaskDialog::Revert() {
    {
        const platform::CriticalSectionLock lock(settings_.tasks.TaskLock);
        nav::ClearQueueTaskPoints(settings_.tasks.destination);
    }
    editor_->LoadLastTask(TaskListPath(store_), settings_.nav.task.Get(),
                          settings_.core.soundFolder.Get(), objects_.terrain);
    editor_->SetExtraPoints(settings_.tasks.extraStartCheck, settings_.tasks.extraFinishCheck);
    ShowEditorChecks();
    // The settings take the states shown after the reload, not the states the boxes held before.
    settings_.tasks.extraStartCheck = CheckOf(*this, kExtraStart);
    settings_.tasks.extraFinishCheck = CheckOf(*this, kExtraFinish);
    EndModal(wxID_CANCEL);
}

void CTaskDialog::OnCancelButton(wxCommandEvent& /*event*/) {
    if (busy_) return;
    if (editor_) {
        Revert();
    } else {
        EndModal(wxID_CANCEL);
    }
}

void CTaskDialog::ShowEditorChecks() {
    SetCheck(*this, kExtraStart, editor_->ExtraStart());
    SetCheck(*this, kExtraFinish, editor_->ExtraFinish());
    // Extra finish can be changed only with an extra start and never in a declaration; the
    // not-counted box is enabled only when the task has an uncounted point.
    EnableControl(*this, kExtraFinish, editor_->ExtraStart() != 0 && !options_.declaration);
    SetCheck(*this, kNotCounted, editor_->includeUncounted);
    EnableControl(*this, kNotCounted, editor_->HasUncountedPoint());
}

// Rebuilds the rows from the editor's names and selects `select` clamped to them. Asking for row 5
// with 3 rows selects row 2; an empty task selects nothing.
void CTaskDialog::FillPointList(int select) {
    if (pointList_ == nullptr) return;
    pointList_->Clear();
    for (const std::wstring& name : editor_->ItemNames())
        pointList_->Append(name);
    if (pointList_->GetCount() > 0)
        pointList_->SetSelection(std::clamp(select, 0, pointList_->GetCount() - 1));
    pointList_->Refresh();
}

void CTaskDialog::OnAddOrEdit(wxCommandEvent& /*event*/) {
    if (busy_) return;
    busy_ = true;
    // In list mode, the button edits the selected waypoint through the new-waypoint dialog,
    // passing its row; with no selection nothing runs.
    if (!editor_) {
        const int selected = SelectedRow();
        const int index =
            selected >= 0 ? RunNewWaypointDialog(this, store_, settings_, objects_, selected) : -1;
        if (index >= 0 && waypointList_ != nullptr) {
            {
                const platform::CriticalSectionLock lock(Waypoints().listLock);
                waypointList_->SetItemCount(Waypoints().list.Count());
            }
            waypointList_->SelectItem(index);
            waypointList_->Refresh();
            UpdateInfoText();
        }
        busy_ = false;
        return;
    }
    // In editor mode, the waypoint file must be open before a point is picked; its reports are
    // shown either way.
    const nav::WaypointFileOpen file = nav::EnsureWaypointFileOpen(Waypoints());
    platform::ShowMessageBoxes(file.reports);
    if (file.open) {
        // Starting at 0 shows the not-counted box in the nested pick dialog; its result says
        // whether the point is added as not counted.
        int notCounted = 0;
        if (const std::optional<core::WaypointRecord> picked =
                PickWaypoint(this, store_, settings_, objects_, &notCounted)) {
            // The point is inserted at the selected row, and the returned index becomes the new
            // selection.
            const int index =
                editor_->AddPoint(pointList_->GetSelection(), *picked, notCounted != 0);
            FillPointList(index);
            ShowEditorChecks();
        }
    }
    busy_ = false;
}

void CTaskDialog::OnDelete(wxCommandEvent& /*event*/) {
    if (busy_ || !editor_) return;
    const int selected = pointList_->GetSelection();
    // When the editor refuses the delete, nothing changes. Otherwise the same row is selected
    // again, clamped, so the next point or the new last point is selected.
    if (!editor_->DeletePoint(selected)) return;
    FillPointList(selected);
    ShowEditorChecks();
}

void CTaskDialog::OnPointDown(wxMouseEvent& event) {
    // Remembers the row under the press; Skip lets the list still handle the click.
    dragFrom_ = pointList_->VirtualHitTest(event.GetPosition().y);
    event.Skip();
}

void CTaskDialog::OnPointUp(wxMouseEvent& event) {
    const int to = pointList_->VirtualHitTest(event.GetPosition().y);
    // The start row is reset on every release, so a later release cannot reuse an old press. A
    // press outside the rows, or a release on the same row, moves nothing.
    const int from = std::exchange(dragFrom_, -1);
    event.Skip();
    if (busy_ || from < 0 || to < 0 || from == to) return;
    // MovePoint's result is used as the row to select.
    FillPointList(editor_->MovePoint(from, to));
}

void CTaskDialog::OnExtraPoints(wxCommandEvent& /*event*/) {
    if (busy_ || !editor_) return;
    editor_->SetExtraPoints(CheckOf(*this, kExtraStart), CheckOf(*this, kExtraFinish));
    ShowEditorChecks();
    // The owner-drawn rows are repainted to show the changed task.
    pointList_->Refresh();
}

void CTaskDialog::OnNotCounted(wxCommandEvent& /*event*/) {
    if (busy_ || !editor_) return;
    editor_->SetIncludeUncounted(CheckOf(*this, kNotCounted));
    pointList_->Refresh();
}

void CTaskDialog::OnStore(wxCommandEvent& /*event*/) {
    // An empty task is not stored. The name check runs before the nested dialog, so a taken name
    // is refused before the zones are asked for.
    if (busy_ || !editor_ || editor_->Count() == 0) return;
    const std::wstring name = ControlText(*this, kTaskName).ToStdWstring();
    if (editor_->CheckStore(name) == nav::TaskEditor::StoreResult::kDuplicateName) {
        Box(settings_.strings, this, ids::kIdsTaskNameTaken, ids::kIdsNameCaption,
            platform::mb::kIconExclamation);
        return;
    }
    busy_ = true;
    // Storing goes through the task point dialog first; Cancel there stores nothing.
    const bool zones =
        RunTaskPointDialog(this, store_, settings_.strings, settings_.tasks.edited,
                           settings_.tasks.TaskLock, settings_.nav.task.Get(),
                           settings_.core.units.Get().dist, true, LoggerBound(options_.declare));
    busy_ = false;
    if (!zones) return;
    editor_->SetExtraPoints(CheckOf(*this, kExtraStart), CheckOf(*this, kExtraFinish));
    // After a successful store, a fresh suggested name goes into the field for the next task.
    if (editor_->Store(name) == nav::TaskEditor::StoreResult::kStored)
        SetControlText(*this, kTaskName, editor_->SuggestedName());
    pointList_->Refresh();
}

void CTaskDialog::OnStep(wxSpinEvent& event) {
    if (busy_ || !editor_) return;
    // Up steps +1 and down steps -1. When Step returns false, the dialog is left as it is;
    // otherwise the name, the checks and the list from row 0 are shown again.
    if (!editor_->Step(event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1)) return;
    SetControlText(*this, kTaskName, std::wstring(editor_->Name()));
    ShowEditorChecks();
    FillPointList(0);
}

void CTaskDialog::OnDeclare(wxCommandEvent& /*event*/) {
    if (busy_ || !editor_) return;
    if (!CanDeclare(options_.declare)) {
        Box(settings_.strings, this, ids::kIdsDeclareNeedsLog, ids::kIdsTaskCaption,
            platform::mb::kIconHand);
        return;
    }
    editor_->SetExtraPoints(CheckOf(*this, kExtraStart), CheckOf(*this, kExtraFinish));
    // A declaration needs at least 4 points and both extra points, read from the boxes just above.
    // Three points, or a cleared extra finish, is refused with a message.
    if (editor_->Count() < 4 || editor_->ExtraStart() == 0 || editor_->ExtraFinish() == 0) {
        Box(settings_.strings, this, ids::kIdsTooFew, ids::kIdsTaskCaption,
            platform::mb::kIconExclamation);
        return;
    }
    // Confirm saves the task first. The write callback, when set, then declares it, with busy_
    // covering the write.
    if (!Confirm(true)) return;
    busy_ = true;
    if (options_.declare.write) options_.declare.write(settings_.tasks.edited);
    busy_ = false;
    EndModal(wxID_OK);
}

// Enables adding once the waypoint loader has stopped, and disables it while the loader runs.
void CTaskDialog::OnTimer(wxTimerEvent& /*event*/) {
    EnableControl(*this, kAddOrEdit, !Waypoints().loader.Running());
}

// Returns DoModal's result, which is -1 when the template did not load.
int RunTaskDialog(wxWindow* parent, platform::SettingsStore& store, const FrameSettings& settings,
                  WaypointObjects objects, const TaskDialogOptions& options) {
    CTaskDialog dialog(parent, store, settings, objects, options);
    return dialog.DoModal();
}

// Runs a pick-only list dialog that leaves the destination alone and returns the chosen record, or
// nothing when the dialog ends without OK. `notCounted` is read in and written back; a null
// pointer hides the check box.
std::optional<core::WaypointRecord> PickWaypoint(wxWindow* parent, platform::SettingsStore& store,
                                                 const FrameSettings& settings,
                                                 WaypointObjects objects, int* notCounted) {
    TaskDialogOptions options;
    options.pickOnly = true;
    options.notCountedCheck = notCounted != nullptr ? *notCounted : -1;
    CTaskDialog dialog(parent, store, settings, objects, options);
    if (dialog.DoModal() != wxID_OK) return std::nullopt;
    if (notCounted != nullptr) *notCounted = dialog.NotCountedCheck();
    return dialog.Chosen();
}

}  // namespace frame
