#pragma once
// The contest optimiser's worker: while flying, the map hands every new
// position to AddOlcPoint, which keeps a thinned trail (one point per
// minSpacing km of the settings it was started or applied with); a worker at the lowest priority
// searches the trail for the best free-distance flight (nav/olc_search.h), closed at the current
// position or, with "toDestination", at the destination, and stores the result (km) in its control
// block for the display texts to show once.
//
// Each run has its own control block, shared by the worker and the
// OlcState's `control`. A stop marks the block it stops and lets go of it; the
// worker frees it when it ends. A worker only ever touches its own block, so
// a stopped worker finishing late never disturbs the next one.
//
// The worker searches again only when the trail, the closing point or the
// settings changed since its last search (the result would be the same);
// between searches it sleeps until a new point arrives, a stop or a
// settings change wakes it, or it is time to look at the closing point.
// The time and trail length of its last search go to the settings
// ("Performance\OLC") after its first search, then at most once a minute
// and when it ends.
//
// Locks: the OlcState's OlcLock before a block's own lock. The
// worker takes the task lock (TaskState::TaskLock) only to copy the closing point, never with
// a block lock.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/shared_value.h"
#include "core/waypoint_course.h"
#include "core/waypoint_record.h"
#include "gps/nav_fix.h"
#include "nav/destination_queue.h"
#include "nav/olc_settings.h"
#include "nav/olc_worker_group.h"
#include "platform/critical_section.h"
#include "platform/settings_store.h"

namespace nav {

struct OlcControlBlock {
    // Guards points, result, resultValid, legCount, weights, toDestination
    // and settingsChanges; the worker waits on `wake` under it.
    mutable platform::CriticalSection lock;
    std::condition_variable_any wake;

    // The thinned trail in time order; only ever appended to.
    std::vector<core::WaypointRecord> points;

    // Set by the stop: a search that sees abandon stores no result; stop
    // ends the worker.
    std::atomic<bool> abandon{false};
    std::atomic<bool> stop{false};
    // Until the worker has started and again once it has ended; points are
    // appended only while it is clear.
    std::atomic<bool> notRunning{true};

    bool toDestination = false;
    int legCount = 1;  // 1..8
    OlcWeights weights{};
    // The least distance (km) between two kept trail points; under the OLC
    // lock.
    float minSpacing = -1.0F;
    // Counts settings changes; the worker searches again after one.
    std::uint32_t settingsChanges = 0;

    // The latest result (km), new until the display takes it.
    float result = 0.0F;
    bool resultValid = false;

    // Searches completed (for the curious: tests and diagnostics).
    std::atomic<std::uint32_t> searches{0};
};

// The optimiser's state: the running block and the last trail point kept,
// under the OLC lock, and every worker started so far. The program owns one
// (app/) and hands it to the map's feed, the position texts and shut-down;
// a test owns one of its own. The workers close the flight at the position
// published on the sources' board, or at their destination; both outlive
// the state. Trail spacing and searches measure on the earth model in force
// (the "EarthRadius" setting the program's settings hold), read each time.
// The workers write their performance figures to `settings`, which outlives
// them too.
struct OlcSources {
    const gps::NavBoard& board;
    const DestinationState& destination;
    const core::SharedValue<core::EarthModel>& earth;
    platform::SettingsStore& settings;
};

struct OlcState {
    OlcState(const gps::NavBoard& published, const DestinationState& destination,
             const core::SharedValue<core::EarthModel>& earth, platform::SettingsStore& settings)
        : sources{published, destination, earth, settings} {}
    OlcState(const OlcState&) = delete;
    OlcState& operator=(const OlcState&) = delete;

    // The OLC lock: guards control and lastPoint.
    platform::CriticalSection OlcLock;
    // The running block, or null. Under lock.
    std::shared_ptr<OlcControlBlock> control;
    // The last trail point kept, or nothing. Under lock.
    std::optional<core::WaypointRecord> lastPoint;

    const OlcSources sources;
    // Last: destroyed first, so every worker has ended (or been left to
    // end) before the rest goes.
    WorkerGroup workers;
};

// Stops a running worker, then starts a new one with an empty trail and
// the weights, leg count, closing choice and spacing of `settings`.
void StartOlcThread(OlcState& olc, const OlcSettings& settings);

// Hands the settings the options page applied to the running worker, which
// takes the leg count, weights, closing choice and spacing over and
// searches again; without a running worker nothing happens.
void ApplyOlcSettings(OlcState& olc, const OlcSettings& settings);

// Marks the running block stopped and abandoned and lets go of it without
// waiting; its worker ends by itself.
void StopOlcThread(OlcState& olc);

// Shut-down: StopOlcThread, then waits up to limitMs for every worker
// started so far (those still running then are left to end by themselves).
// True when all have ended.
bool StopOlcThreadsAndWait(OlcState& olc, std::uint32_t limitMs);

// A new position (null: none). Kept when a worker runs and takes points and
// the fix is at least the settings' minSpacing km from the last kept point; without a
// running worker, or with no fix, the last kept point is forgotten.
void AddOlcPoint(OlcState& olc, const core::WaypointRecord* fix);

// The display pass: the result (km) when a new one was stored since the
// last call, which takes it.
std::optional<float> TakeNewOlcResult(OlcState& olc);

// The running block (null when none), taken under the OLC lock.
std::shared_ptr<OlcControlBlock> CurrentOlcControl(OlcState& olc);

// The worker's body: runs searches on block until it is stopped, closing
// at the position published on the sources' board (or their destination). Returns 31 for
// a null block, 30 when stopped.
int OlcThreadProc(const std::shared_ptr<OlcControlBlock>& block, const OlcSources& sources);

}  // namespace nav
