#pragma once
// The per-fix pass of the position and status texts: after each published
// fix the fix-processing thread moves the current-position record, writes
// the position, speed, track, airspeed, team-code, contest, task and leg
// texts, follows the task, rebuilds the destination texts
// (fix/waypoint_queue_texts.h), warns when the glider is low over the
// terrain and tells the map window and the position page.
//
// Fix-processing thread only (ResetPositionTexts: any thread while no fix
// is processed). Locks, never more than one of these chains at a time:
// the elevation model's lock (first_fix.h); the task lock (nav::TaskState::TaskLock) for the task
// pass and its texts; the OLC lock, then the running block's, inside
// nav::TakeNewOlcResult. No lock is held while a message is posted or
// sent.

#include <atomic>
#include <cstdint>
#include <memory>

#include "fix/fix_publication.h"
#include "fix/pass_state.h"
#include "fix/waypoint_queue_texts.h"
#include "glide/glide_state.h"
#include "gps/nav_fix.h"
#include "nav/olc_worker.h"

namespace fix {

// Bits of the result mask.
namespace position_bit {
inline constexpr std::uint32_t kPosition = 0x1;
inline constexpr std::uint32_t kSpeedAndCourse = 0x2;
inline constexpr std::uint32_t kOtherValues = 0x4;
// The source bits moved into the result unchanged (the instruments that
// delivered): 0x40 (0x800 too), 0x100, 0x200, 0x1000, 0x2000, 0x4000,
// 0x8000.
}  // namespace position_bit

// What the published fix brought: its value mask as published and the
// source mask of the sentences behind it.
struct FixChanges {
    std::uint32_t valueMask = 0;
    std::uint32_t sourceMask = 0;
};

// The pass over the snapshot just published; returns the result mask (0
// while the first fixes are skipped). During a replay the map window's
// new-fix message is sent, not posted. The texts are written into `texts`;
// `settings` is the pass's copy; `tasks` the program's task state, which
// the task's navigation follows; `route`: the waypoint-queue step's memory
// (waypoint_queue_texts.h); `glideState`: where the pass leaves the glide
// results; `olc`: the optimiser whose new result the contest text shows;
// `pass`: the thread's state from pass to pass, where the results for the
// position page are left (its positionTextsMask gets the result ORed in).
std::uint32_t UpdatePositionTexts(texts::DisplayTexts& texts, const FixChanges& changes,
                                  std::shared_ptr<const gps::NavSnapshot> published, bool replaying,
                                  const FixPassSettings& settings, nav::TaskState& tasks,
                                  DetectedRouteMemory& route, glide::GlideState& glideState,
                                  nav::OlcState& olc, PassState& pass);

// What the waypoint-queue step reads of the pass's settings.
QueueTextSettings QueueTextSettingsOf(const FixPassSettings& settings);

// A replay starts: the low-altitude warning and the map heading start over.
void ResetPositionTexts(PassState& pass);

// Writes the running-time statistics of `pass` now (the fix-processing
// thread's end).
void FlushProcessTimeStatistics(PassState& pass);

}  // namespace fix
