#pragma once
// Auto-detect mode: while the pilot has the previous-turnpoint or the
// next-turnpoint prompt on during a flown task, the glide computer leads to
// the detected points of the task instead of the destination. The route
// ends at the first detected point (TaskState::legPoints[0]); while the
// second (legPoints[1]) is another point, the route passes it first, so the
// glide is worked out over two legs.
//
// The previous-turnpoint prompt leads over the last turnpoint to the
// finish (straight to the finish once that turnpoint is reached); the
// next-turnpoint prompt leads over the present target to the point after
// it. Once the glider is in the zone of the point the route passes, the
// second point moves on to its successor.
//
// Everything here reads and writes the task's points: the task lock (TaskState::TaskLock) held.

#include <string>

#include "nav/task_model.h"

namespace nav {

struct TaskState;

struct DetectedRoute {
    CTaskPoint* first = nullptr;   // where the route ends; null: not in auto-detect mode
    CTaskPoint* second = nullptr;  // the point passed first; null: one leg

    bool TwoLegs() const { return second != nullptr; }
    // The point whose zone is tested: the one the route reaches next.
    CTaskPoint* Next() const { return second != nullptr ? second : first; }
    friend bool operator==(const DetectedRoute&, const DetectedRoute&) = default;
};

// A prompt is on, the task is navigated and a first detected point exists.
bool AutodetectModeOn(const TaskState& tasks);
// The route of auto-detect mode; first is null outside it.
DetectedRoute CurrentDetectedRoute(const TaskState& tasks);

// Sets the detected points for the prompt in force (nothing without one),
// from the task's finish or its present target.
void DetectPointsForPrompt(TaskState& tasks);
// The point after the present target: what the next-turnpoint prompt leads
// to; null when there is none.
CTaskPoint* DetectedNextPoint(const TaskState& tasks);

// The glider is in the zone of `reached`, which the route passes: the
// second point moves on to its successor (one leg once that is the first).
void StepDetectedPast(TaskState& tasks, const CTaskPoint& reached);

// The name shown for the route's end: "<queue number>,<name>" when numbered
// or when it is not the finish, else "F,<name>"; empty without a route.
std::wstring DetectedRouteName(const TaskState& tasks, bool numbered);

// A start point whose start has not been given: passing its zone does not
// step the route.
bool IsUnstartedStart(const TaskState& tasks, const CTaskPoint& point);

}  // namespace nav
