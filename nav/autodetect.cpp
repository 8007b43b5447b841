/*
 * Builds the auto-detect route from the task's shared state. DetectPointsForPrompt fills legPoints
 * from the finish or the present target, depending on which prompt flag is set. StepDetectedPast
 * moves the second leg point on as zones are reached. CurrentDetectedRoute and DetectedRouteName
 * read the pair back. legPoints[0] is where the route ends, and when legPoints[1] equals it the
 * route has one leg, which Second reports as null.
 */
#include "nav/autodetect.h"

#include "nav/destination_queue.h"
#include "nav/task_state.h"
#include "platform/numbers.h"

namespace nav {
namespace {

// When both leg points are the same point, the second reads as null, so a route whose two entries
// match counts as one leg.
CTaskPoint* Second(const TaskState& tasks) {
    CTaskPoint* first = tasks.legPoints[0].load();
    CTaskPoint* second = tasks.legPoints[1].load();
    return second == first ? nullptr : second;
}

}  // namespace

bool AutodetectModeOn(const TaskState& tasks) {
    return tasks.destination.PromptShown() && tasks.navigationActive.load() != 0 &&
           tasks.legPoints[0].load() != nullptr;
}

DetectedRoute CurrentDetectedRoute(const TaskState& tasks) {
    if (!AutodetectModeOn(tasks)) return {};
    return {tasks.legPoints[0].load(), Second(tasks)};
}

CTaskPoint* DetectedNextPoint(const TaskState& tasks) {
    CTaskPoint* target = tasks.targetPoint.load();
    return target != nullptr ? target->next : nullptr;
}

void DetectPointsForPrompt(TaskState& tasks) {
    // The previous-turnpoint flag is tested first, so it wins when both prompt flags are set.
    if (tasks.destination.autodetectPrevPrompt.load() != 0) {
        CTaskPoint* finish = tasks.finishPoint.load();
        CTaskPoint* last = finish != nullptr ? finish->previous : nullptr;
        // Goes straight to the finish when no point comes before it, when that point is reached,
        // or when the target already is the finish; otherwise the route passes the last turnpoint
        // first.
        const bool passed =
            last == nullptr || last->IsReached() || tasks.targetPoint.load() == finish;
        tasks.legPoints[0] = finish;
        tasks.legPoints[1] = passed ? finish : last;
    } else if (tasks.destination.autodetectNextPrompt.load() != 0) {
        CTaskPoint* target = tasks.targetPoint.load();
        CTaskPoint* next = DetectedNextPoint(tasks);
        // With no point after the target, both entries become the target, which gives a one-leg
        // route to it.
        tasks.legPoints[0] = next != nullptr ? next : target;
        tasks.legPoints[1] = target;
    }
}

void StepDetectedPast(TaskState& tasks, const CTaskPoint& reached) {
    if (tasks.legPoints[1].load() != &reached) return;
    CTaskPoint* successor = reached.next;
    // When the reached point has no successor, the second entry becomes the first, which Second
    // then reads as one leg.
    tasks.legPoints[1] = successor != nullptr ? successor : tasks.legPoints[0].load();
}

std::wstring DetectedRouteName(const TaskState& tasks, bool numbered) {
    const CTaskPoint* end = tasks.legPoints[0].load();
    if (end == nullptr) return {};
    const int slot = end->QueueSlot();
    const bool finish = end == tasks.finishPoint.load();
    // Queue slots count from zero, so slot 2 shows as "3,name". A route ending at the finish shows
    // "F,name" unless numbered is set, and a point with no queue slot also falls back to the "F,"
    // form.
    if ((numbered || !finish) && slot != kNoQueueSlot)
        return platform::FormatC(L"%d,", slot + 1) + end->name;
    return L"F," + end->name;
}

bool IsUnstartedStart(const TaskState& tasks, const CTaskPoint& point) {
    return &point == tasks.startPoint.load() && !point.IsReached();
}

}  // namespace nav
