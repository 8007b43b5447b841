#include "nav/autodetect.h"

#include "nav/destination_queue.h"
#include "platform/numbers.h"

namespace nav {
namespace {

CTaskPoint* Second() {
    CTaskPoint* first = g_taskLegPoints[0].load();
    CTaskPoint* second = g_taskLegPoints[1].load();
    return second == first ? nullptr : second;
}

bool PromptOn() {
    return g_bAutodetectPrevPrompt.load() != 0 || g_bAutodetectNextPrompt.load() != 0;
}

}  // namespace

bool AutodetectModeOn() {
    return PromptOn() && g_taskNavigationActive.load() != 0 && g_taskLegPoints[0].load() != nullptr;
}

DetectedRoute CurrentDetectedRoute() {
    if (!AutodetectModeOn()) return {};
    return {g_taskLegPoints[0].load(), Second()};
}

CTaskPoint* DetectedNextPoint() {
    CTaskPoint* target = g_taskTargetPoint.load();
    return target != nullptr ? target->next : nullptr;
}

void DetectPointsForPrompt() {
    if (g_bAutodetectPrevPrompt.load() != 0) {
        CTaskPoint* finish = g_taskFinishPoint.load();
        CTaskPoint* last = finish != nullptr ? finish->previous : nullptr;
        const bool passed =
            last == nullptr || last->IsReached() || g_taskTargetPoint.load() == finish;
        g_taskLegPoints[0] = finish;
        g_taskLegPoints[1] = passed ? finish : last;
    } else if (g_bAutodetectNextPrompt.load() != 0) {
        CTaskPoint* target = g_taskTargetPoint.load();
        CTaskPoint* next = DetectedNextPoint();
        g_taskLegPoints[0] = next != nullptr ? next : target;
        g_taskLegPoints[1] = target;
    }
}

void StepDetectedPast(const CTaskPoint& reached) {
    if (g_taskLegPoints[1].load() != &reached) return;
    CTaskPoint* successor = reached.next;
    g_taskLegPoints[1] = successor != nullptr ? successor : g_taskLegPoints[0].load();
}

std::wstring DetectedRouteName(bool numbered) {
    const CTaskPoint* end = g_taskLegPoints[0].load();
    if (end == nullptr) return {};
    const int slot = end->QueueSlot();
    const bool finish = end == g_taskFinishPoint.load();
    if ((numbered || !finish) && slot != kNoQueueSlot)
        return platform::FormatC(L"%d,", slot + 1) + end->name;
    return L"F," + end->name;
}

bool IsUnstartedStart(const CTaskPoint& point) {
    return &point == g_taskStartPoint.load() && !point.IsReached();
}

}  // namespace nav
