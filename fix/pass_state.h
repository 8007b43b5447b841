#pragma once
// The fix-processing thread's state from one pass to the next, and what a
// pass leaves for the windows. Its owner (fix::FixObjects, or a test) keeps
// one for as long as the fix thread runs and hands it to the pass
// (fix/position_texts.h, fix/first_fix.h), to the windows that read its
// results (through the sets built from fix::FixPath) and to the log
// writer's caller (the turnpoint-zone flag).
//
// The fix-processing thread writes it; the windows' threads read the
// atomics; the map heading and the low-altitude counter are kept under
// `memoryLock`, which is never held while another lock is taken.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/elevation_model.h"
#include "fix/display_links.h"
#include "fix/process_time.h"
#include "fix/trail_mailbox.h"
#include "fix/view_notice_pacer.h"
#include "platform/thread_role.h"
#include "services/track_cache.h"

namespace fix {

// Feet of terrain under the current position when none is known (outside
// the elevation grid or without one).
inline constexpr float kUnknownTerrain = -1000.0F;

// The position pass's memory: the low-altitude warning's counter and the
// heading the map was last turned to (below 0: none yet).
struct PassMemory {
    static constexpr int kLowAltitudeStart = 1000;
    static constexpr double kNoHeading = -1.0;

    int lowAltitudeCounter = kLowAltitudeStart;
    double lastMapHeading = kNoHeading;
};

struct PassState {
    // Held by the fix-processing thread while it runs: the position and
    // waypoint-queue steps and the process times are its own.
    platform::ThreadRole role;

    // The pass samples the terrain of the model in `terrainSlot` and writes
    // its process times to `store`; both outlive it. Without an installed
    // link the pass plays its sounds through sounds (null: it stays silent).
    PassState(const core::ElevationModelSlot& terrainSlot, platform::SettingsStore& store,
              services::SoundQueue* sounds = nullptr)
        : terrain(terrainSlot), processTime(store), links(sounds) {}

    // The elevation model the pass samples (the program's).
    const core::ElevationModelSlot& terrain;

    // --- First fix (first_fix.h).
    // Fixes still to skip (below 0), 0 until the map has the first fix,
    // then 1.
    std::atomic<int> firstFixCounter{-2};
    // Feet of terrain under the current position, or kUnknownTerrain.
    std::atomic<float> terrainElevation{kUnknownTerrain};

    // --- Position texts (position_texts.h).
    // The results of every pass ORed together (position_bit); the position
    // page takes and clears them.
    std::atomic<std::uint32_t> positionTextsMask{0};
    // Height above the terrain (feet, at least 0) and the vario bar cell
    // (0..41) for the position page.
    std::atomic<float> heightAboveTerrain{0.0F};
    std::atomic<int> varioBarIndex{0};
    std::mutex memoryLock;
    PassMemory memory;  // under memoryLock
    // How long the position texts take (process_time.h).
    ProcessTimeStatistics processTime;

    // Raised by the waypoint-queue step while the glider is inside the zone
    // of the current turnpoint; the flight-log writer then logs every
    // qualifying fix.
    std::atomic<bool> inTurnpointZone{false};

    // What the pass asks of the map window and the position page.
    DisplayLinkSlot links;
    // Paces the position notices to the windows (fix thread only; the
    // program sets the windows' drawing interval, 0 gives each at once).
    ViewNoticePacer viewNotices;
    // The positions the map's live trail has still to be drawn through.
    TrailMailbox trail;

    // The flown trail: the pass appends each position, the map's track
    // thread reads it back and a replay empties it. Its own lock guards it.
    services::TrackCache track;

    // Set while a replay feeds the fixes: the program's replay's flag
    // (recorder::Replay), linked by start-up before the thread runs and
    // outliving it; null: no replay ever runs.
    const std::atomic<bool>* replayRunning = nullptr;
    bool ReplayRunning() const { return replayRunning != nullptr && replayRunning->load(); }
};

}  // namespace fix
