/*
 * Implements the editor's changes to the edited task's point list and the saving of a single task.
 * Each change runs inside a scoped lock on the task lock handed in, and afterwards calls
 * Recompute, which takes that lock again for the leg computation. Stored tasks stay in the list.
 * The editor keeps a pointer, an index and a name for the one last stored or stepped to, and
 * loading a stored task copy-assigns it into the edited task, marked as an owned copy. Saving
 * writes the task alone to the first candidate path whose folder is writable, and records that
 * path in the settings store.
 */
#include "nav/task_editor.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <memory>
#include <utility>

#include "nav/task_file.h"
#include "platform/critical_section.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/thread_role.h"
#include "platform/trim.h"
#include "platform/utf.h"
#include "resources/ids/strings_recorder.h"
#include "resources/ids/strings_task_dialogs.h"

namespace nav {
namespace {

using ids::kIdsTaskCaption;
using ids::kIdsTaskSaveFailed;

// A folder the file could be created in (the file name may carry none).
bool FolderTakesFiles(const std::wstring& path) {
    // A bare file name has an empty parent path, so "." makes the check test the working folder
    // instead.
    std::filesystem::path folder = std::filesystem::path(platform::ToUtf8(path)).parent_path();
    if (folder.empty()) folder = ".";
    // The folder needs write and search permission; the file itself is not checked here.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::wstring SuggestedTaskName(std::size_t storedTasks) {
    // The count is added to 'A': 0 stored tasks give "Task A", 2 give "Task C".
    return L"Task " + std::wstring(1, static_cast<wchar_t>(L'A' + storedTasks));
}

std::vector<std::wstring> TaskListFileCandidates(std::wstring_view documents) {
    const std::wstring name(kTaskListFileName);
    std::wstring folder(documents);
    // A slash is added only when documents is non-empty and lacks one, so an empty documents
    // leaves all three candidates relative. With "/d" they are "/d/" + program folder + name,
    // "/d/" + name, then the name alone.
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    return {folder + std::wstring(kProgramDocumentsFolder) + name, folder + name, name};
}

TaskSaveResult SaveTaskToFile(const CTask& task, std::wstring_view documents,
                              platform::SettingsStore& store) {
    // SaveTaskFile writes whole lists, so the task is copied into a one-task list and the caller's
    // task is left as it is.
    CTaskList single;
    single.Append(std::make_unique<CTask>(task));
    TaskSaveResult result;
    // Candidates are tried in order. result.path is set before each try, so after a total failure
    // it names the last candidate, even one skipped for its folder.
    for (const std::wstring& path : TaskListFileCandidates(documents)) {
        result.path = path;
        // A folder that is missing or closed is passed over without a box.
        if (!FolderTakesFiles(path)) continue;
        TaskFileSave saved = SaveTaskFile(path, single);
        if (saved.saved) {
            result.saved = true;
            // The path is recorded only after a successful save.
            store.WriteString("Settings", "TaskFileName", path);
            return result;
        }
        // A refusal that comes with no box adds nothing, and the loop goes on to the next
        // candidate.
        if (saved.problem) result.fileErrors.push_back(std::move(*saved.problem));
    }
    return result;
}

platform::MessageBoxRequest TaskSaveFailedBox(const services::StringTable& strings,
                                              const TaskSaveResult& result) {
    std::wstring text = strings.Text(kIdsTaskSaveFailed);
    // Used when the string table gives no text for the id; the caption gets no such fallback.
    if (text.empty()) text = L"The task could not be saved.";
    return {text + L"\n" + result.path, strings.Text(kIdsTaskCaption),
            platform::mb::kOk | platform::mb::kIconHand | platform::mb::kTopmost};
}

TaskLegValue TaskLegValueText(const CTask& task, int item, float distanceFactor) {
    // k is the leg index. An extra start point has no leg, so when it is present the items shift
    // by one.
    const int k = item - (task.extraStart != 0 ? 1 : 0);
    // last is the finish item, which is the one before an extra finish when there is one.
    const int last = task.PointCount() - 1 - (task.extraFinish != 0 ? 1 : 0);
    // This gives no value for the extra start (k < 0) or the extra finish. Example: 5 points with
    // both extras gives k = item - 1 and last = 3, so item 0 is empty, items 1-2 show legs 0-1,
    // item 3 the total and item 4 nothing.
    if (k < 0 || item > last || item < 0) return {};
    float value = 0.0F;
    std::wstring text;
    if (item == last) {
        value = task.totalDistance * distanceFactor;
        text = platform::FormatC(L"%.1f*", static_cast<double>(value));
    } else if (k >= kLegTableSize || task.legs[static_cast<std::size_t>(k)] < 0.0F) {
        return {L"--- ", false};
    } else {
        value = task.legs[static_cast<std::size_t>(k)] * distanceFactor;
        text = platform::FormatC(L"%.1f ", static_cast<double>(value));
    }
    // wide is judged on the converted value: a total of 1200 km with factor 1 gives "1200.0*" and
    // wide true.
    return {std::move(text), value >= 1000.0F};
}

TaskEditor::TaskEditor(CTask& task, CTaskList& list, platform::CriticalSection& taskLock)
    : task_(task), list_(list), taskLock_(taskLock) {}

std::vector<std::wstring> TaskEditor::ItemNames() const {
    // The names are copied out under the lock, so the caller keeps no reference into the point
    // list.
    const platform::CriticalSectionLock lock(taskLock_);
    std::vector<std::wstring> names;
    for (const auto& point : task_.points)
        names.push_back(point->name);
    return names;
}

bool TaskEditor::HasUncountedPoint() const {
    const platform::CriticalSectionLock lock(taskLock_);
    return std::any_of(task_.points.begin(), task_.points.end(),
                       [](const auto& point) { return point->notCounted != 0; });
}

void TaskEditor::SetIncludeUncounted(int on) {
    assert(platform::OnUiThread());
    // Any non-zero becomes 1 before the legs are recomputed.
    includeUncounted = on != 0 ? 1 : 0;
    Recompute();
}

void TaskEditor::Recompute() {
    const platform::CriticalSectionLock lock(taskLock_);
    // The editor always passes false for the last two flags, while ReadAllTasks passes true for
    // both.
    ComputeTaskLegs(task_, includeUncounted != 0, false, false);
}

int TaskEditor::AddPoint(int selected, const core::WaypointRecord& record, bool notCounted) {
    assert(platform::OnUiThread());
    auto point = std::make_unique<CTaskPoint>(record);
    // The point's working record starts as a copy of its target.
    point->working = point->target;
    if (notCounted) {
        point->notCounted = 1;
        // A point that is not counted gets the combined kind that ZoneLine writes and
        // ApplyZoneFields reads back as not counted.
        point->pointKind = kKindTurnpoint | kKindNotCountedBit;
    }
    int index = 0;
    {
        const platform::CriticalSectionLock lock(taskLock_);
        // The point goes after the selected item. A selection out of range, including -1, puts it
        // at index 0. Example: with 3 points, selected 2 gives index 3 (the end) and selected 5
        // gives 0.
        index = selected >= 0 && selected < Count() ? selected + 1 : 0;
        task_.points.insert(task_.points.begin() + index, std::move(point));
    }
    Recompute();
    return index;
}

bool TaskEditor::DeletePoint(int index) {
    assert(platform::OnUiThread());
    {
        const platform::CriticalSectionLock lock(taskLock_);
        if (index < 0 || index >= Count()) return false;
        task_.points.erase(task_.points.begin() + index);
        // Any deletion clears the triangle flag and its corners.
        task_.triangle = 0;
        task_.corners = {};
    }
    Recompute();
    return true;
}

int TaskEditor::MovePoint(int from, int to) {
    assert(platform::OnUiThread());
    {
        const platform::CriticalSectionLock lock(taskLock_);
        // Both indices must name existing points; a `to` past the end is refused, not clamped.
        if (from < 0 || from >= Count() || to < 0 || to >= Count()) return -1;
        auto first = task_.points.begin();
        if (from < to) {
            // Moving down rotates [from, to] left by one: from 1 to 3 turns A B C D into A C D B.
            std::rotate(first + from, first + from + 1, first + to + 1);
        } else {
            // Moving up rotates [to, from] right by one: from 3 to 1 turns A B C D into A D B C.
            std::rotate(first + to, first + from, first + from + 1);
        }
    }
    Recompute();
    return to;
}

void TaskEditor::SetExtraPoints(int start, int finish) {
    assert(platform::OnUiThread());
    {
        const platform::CriticalSectionLock lock(taskLock_);
        task_.extraStart = start != 0 ? 1 : 0;
        // An extra finish is kept only with an extra start, so start 0 clears both.
        task_.extraFinish = start != 0 && finish != 0 ? 1 : 0;
    }
    Recompute();
}

TaskEditor::StoreResult TaskEditor::CheckStore(std::wstring_view name) const {
    // Checked in order: an empty task, then a duplicate name. The two-point minimum is tested only
    // in Store, under the lock.
    if (Count() == 0) return StoreResult::kEmpty;
    std::wstring trimmed(platform::Trim(name, L" \t"));
    // A blank name becomes "Task A", and that name also goes through the duplicate test.
    if (trimmed.empty()) trimmed = L"Task A";
    if (list_.FindByName(trimmed) != nullptr) return StoreResult::kDuplicateName;
    return StoreResult::kStored;
}

TaskEditor::StoreResult TaskEditor::Store(std::wstring_view name) {
    assert(platform::OnUiThread());
    const StoreResult check = CheckStore(name);
    if (check != StoreResult::kStored) return check;
    // CheckStore returns only the verdict, so the name is trimmed again here.
    std::wstring trimmed(platform::Trim(name, L" \t"));
    if (trimmed.empty()) trimmed = L"Task A";
    std::unique_ptr<CTask> stored;
    {
        const platform::CriticalSectionLock lock(taskLock_);
        // The point count is checked and the copy made under the same lock.
        if (task_.PointCount() < 2) return StoreResult::kTooFewPoints;
        stored = std::make_unique<CTask>(task_);
    }
    stored->name = trimmed;
    // The stored copy is marked as not owned, while Step and LoadLastTask mark the edited task as
    // owned.
    stored->ownedCopy = 0;
    current_ = stored.get();
    list_.Append(std::move(stored));
    // The stored task becomes the current one at the end of the list, so Step(1) from here wraps
    // to the first.
    currentIndex_ = static_cast<std::ptrdiff_t>(list_.size()) - 1;
    name_ = trimmed;
    return StoreResult::kStored;
}

bool TaskEditor::Step(int delta) {
    assert(platform::OnUiThread());
    if (list_.empty()) return false;
    const auto count = static_cast<std::ptrdiff_t>(list_.size());
    // With no current task, stepping forward starts before index 0 and stepping back starts at 0.
    // So Step(1) loads the first task and Step(-1) the last.
    std::ptrdiff_t index = currentIndex_ < 0 ? (delta >= 0 ? -1 : 0) : currentIndex_;
    // The double modulo keeps negative sums in range: count 3, index 0 and delta -4 give -4 % 3 =
    // -1, then (-1 + 3) % 3 = 2.
    index = ((index + delta) % count + count) % count;
    CTask& stored = list_[static_cast<std::size_t>(index)];
    {
        const platform::CriticalSectionLock lock(taskLock_);
        // The whole stored task is copy-assigned into the edited one; the stored entry stays in
        // the list.
        task_ = stored;
        task_.ownedCopy = 1;  // the editor's task is never flown itself
    }
    currentIndex_ = index;
    current_ = &stored;
    name_ = stored.name;
    // Resets the option from the loaded points and recomputes the legs.
    UpdateOptionAfterLoad();
    return true;
}

void TaskEditor::NumberPoints() {
    const platform::CriticalSectionLock lock(taskLock_);
    // first is 1 with an extra start, so the counted points are numbered from 0.
    const int first = task_.extraStart != 0 ? 1 : 0;
    for (int i = 0; i < Count(); ++i) {
        CTaskPoint& point = *task_.points[static_cast<std::size_t>(i)];
        if (task_.extraStart != 0 && i == 0) {
            point.ordinal = MakeOrdinal(kExtraStartNumber, kNoQueueSlot);  // -1 in both halves
        } else if (task_.extraFinish != 0 && i == Count() - 1) {
            point.ordinal = MakeOrdinal(kExtraFinishNumber, kNoQueueSlot);
        } else {
            // Example: an extra start, three points and an extra finish are numbered as extra
            // start, 0, 1, 2, extra finish.
            point.ordinal = MakeOrdinal(i - first, kNoQueueSlot);
        }
    }
}

bool TaskEditor::LoadLastTask(const std::wstring& path, const TaskSettings& settings,
                              std::wstring_view attachmentFolder,
                              const core::ElevationModelSlot& terrain) {
    assert(platform::OnUiThread());
    {
        const platform::CriticalSectionLock lock(taskLock_);
        // The points are dropped first, so a read that fails leaves the edited task empty.
        task_.DeletePoints();
    }
    current_ = nullptr;
    currentIndex_ = -1;
    CTaskFile file{std::wstring(attachmentFolder), &terrain};
    bool read = false;
    // A quiet open: a missing or unreadable file just gives false.
    if (!path.empty() && file.Open(path, core::OpenMode::kRead, /*quiet=*/true)) {
        CTask loaded;
        // Only the first task block is read; ReadTask gives 0 on success.
        if (file.ReadTask(loaded, settings) == 0) {
            const platform::CriticalSectionLock lock(taskLock_);
            // The task reaches the edited one only after its whole block was read without failure.
            task_ = loaded;
            task_.ownedCopy = 1;
            read = true;
        }
        file.Close();
    }
    // The name is cleared even on success, since a loaded task is tied to no stored entry.
    name_.clear();
    UpdateOptionAfterLoad();
    return read;
}

// A task with points that are not counted starts with the option off (so
// its legs skip them), any other with it on and the box unchangeable.
void TaskEditor::UpdateOptionAfterLoad() {
    includeUncounted = HasUncountedPoint() ? 0 : 1;
    Recompute();
}

}  // namespace nav
