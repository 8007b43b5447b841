#pragma once
// The waypoint-queue step: after each new position (and on a redraw
// request) the fix-processing thread works out the way to the destination,
// or to the active task point, or in auto-detect mode (nav/autodetect.h)
// over one or two legs to the detected points, and writes the destination
// texts
// (DestinationPrefixText's letters, DestinationLineText, RequiredGlideText,
// BearingText): the altitude needed, the final glide's MacCready and
// arrival, or the terrain clearance, by the glide display mode
// (glide::GlideState::displayMode). It also plays the arrival and leaving
// sounds, moves on to the next queued waypoint after leaving one it had
// reached (posted to the main frame as the next-waypoint command; never
// back to a task point already reached, such as the start once given), hands the
// terrain profile to the position page and steers the map's zoom near the
// target. In auto-detect mode it steps the route on past each point it
// passes, with the arrival sound as the glider enters that point's zone,
// and tells the main frame of the arrival at the route's end
// (WM_APP_TASKTARGETSHOWN, wParam 2, the point's ordinal word). While the
// glider is in the zone of the task point it flies to, every fix is logged
// (PassState::inTurnpointZone).
//
// Arrival is followed while the destination's arrival test is on
// (nav::DestinationState::arrivalTestOn) or in auto-detect mode.
//
// Fix-processing thread only. Locks: the task lock (nav::TaskState::TaskLock) for the target and
// its zone state (never both), the destination's arrivalLock (alone) for the arrival, the glide
// path board's GlidePathLock for the profile copy; no lock while it posts or plays a sound.

#include "core/settings_values.h"
#include "fix/fix_view.h"
#include "fix/pass_state.h"
#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "nav/autodetect.h"
#include "nav/task_state.h"
#include "nav/waypoint_proximity.h"
#include "platform/window_messages.h"
#include "texts/display_texts.h"

namespace fix {

// Flags of UpdateWaypointQueueTexts.
inline constexpr int kQueueInvalidatePage = 0x1;
inline constexpr int kQueueRecomputeFinalGlide = 0x4;

// What the step remembers from one pass to the next: auto-detect mode's
// route and how close the glider is to a destination that is no task
// point. The fix-processing thread's processor owns it; the route's points
// are only compared, or tested under the task lock once found in the current
// task.
struct DetectedRouteMemory {
    nav::DetectedRoute last;  // the route last seen
    // The point the route last stepped past: the glider is still in its
    // zone after the step, and counts as in a turnpoint's zone until it
    // leaves it.
    nav::CTaskPoint* passed = nullptr;
    // How close the glider is to a destination that is no task point; it
    // outlives the route.
    nav::ProximityState proximity;

    // The route is forgotten (auto-detect mode ended or is not on).
    void ForgetRoute() {
        last = {};
        passed = nullptr;
    }
};

// What the step reads of the settings: the wind correction and the approach
// band, the turn letters, the glide calculation, the units of its texts;
// the pass's copies.
struct QueueTextSettings {
    core::NavigationSettings navigation;
    glide::DisplayTextSettings display;
    glide::GlideSettings glide;
    core::EarthModel earth{};  // the way's distances
    core::UnitSettings units;
    core::SoundFiles sounds;  // the arrival ("at") and leaving ("to") sounds
    double variation = 0.0;   // in use, degrees east: the bearing text's
};

// One pass over `view`, the fix of the pass (the one just published, or
// TakeFixView() for a redraw request), with the program's task state,
// writing `texts`; the route's terrain, its conflict, the profile for the
// position page and the final glide go to `glideState`; the map window and
// the position page are reached through the links of `pass`.
void UpdateWaypointQueueTexts(texts::DisplayTexts& texts, int flags, const FixView& view,
                              nav::TaskState& tasks, DetectedRouteMemory& route,
                              glide::GlideState& glideState, const QueueTextSettings& settings,
                              PassState& pass);

// Forgets a pending arrival and whether `destination` was reached (the
// destination changed, a replay starts); the prefix of `texts` shows "To"
// again. Any thread; takes the destination's arrival lock.
void ResetWaypointQueueTexts(texts::DisplayTexts& texts, nav::DestinationState& destination);

// Whether the glider is inside the destination's zone or radius.
bool DestinationReached(const nav::DestinationState& destination);

}  // namespace fix
