#include "nav/olc_worker.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <mutex>
#include <stop_token>
#include <utility>

#include "core/paced_write.h"
#include "core/waypoint_course.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/olc_search.h"
#include "nav/olc_settings.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/thread_role.h"

namespace nav {

namespace {

constexpr int kLowestPriority = -2;
constexpr int kNullBlockExit = 31;
constexpr int kStoppedExit = 30;
constexpr double kPercent = 100.0;
// How often an idle worker looks whether the closing point has moved.
constexpr auto kClosingPointPoll = std::chrono::milliseconds(250);
constexpr std::string_view kPerformanceSection = "Performance\\OLC";
// The figures of the last search reach the settings file at most this often
// (each write replaces the whole file) and when the worker ends.

void MarkStopped(OlcControlBlock& block) {
    block.abandon = true;
    block.stop = true;
    // Taking the lock orders the flags before a waiting worker's next look.
    { const platform::CriticalSectionLock lock(block.lock); }
    block.wake.notify_all();
}

core::WaypointRecord ClosingPoint(bool toDestination, const OlcSources& sources) {
    if (toDestination && sources.destination.valid != 0)
        return CopyDestination(sources.destination);
    return gps::PositionOf(*sources.board.Current());
}

// What one search works from, read under the block's lock.
struct SearchInput {
    std::vector<core::WaypointRecord> newPoints;
    std::size_t pointCount = 0;
    int legCount = 1;
    OlcWeights weights{};
    bool toDestination = false;
    std::uint32_t settingsChanges = 0;
};

SearchInput ReadInput(OlcControlBlock& block, std::size_t pointsTaken) {
    const platform::CriticalSectionLock lock(block.lock);
    SearchInput input;
    input.pointCount = block.points.size();
    input.newPoints.assign(block.points.begin() + static_cast<std::ptrdiff_t>(pointsTaken),
                           block.points.end());
    input.legCount = block.legCount;
    input.weights = block.weights;
    input.toDestination = block.toDestination;
    input.settingsChanges = block.settingsChanges;
    return input;
}

// Sleeps until a new point, a settings change or a stop, or for one poll of
// the closing point.
void WaitForChange(OlcControlBlock& block, const SearchInput& seen) {
    std::unique_lock lock(block.lock);
    block.wake.wait_for(lock, kClosingPointPoll, [&block, &seen] {
        return block.stop || block.points.size() != seen.pointCount ||
               block.settingsChanges != seen.settingsChanges;
    });
}

// The time and trail length of the last search that took in new points,
// kept in memory and written to "Performance\OLC" ("lastTime", "lastNpts")
// at once the first time, then at most once a minute, and when the worker
// ends. A crash loses at most the figures of the current run.
class PerformanceFigures {
  public:
    explicit PerformanceFigures(platform::SettingsStore& store) : store_(store) {}

    void Add(std::uint32_t elapsedMs, std::size_t pointCount,
             core::PacedWrite::Clock::time_point now) {
        elapsedMs_ = elapsedMs;
        pointCount_ = pointCount;
        pace_.Mark();
        if (pace_.Due(now)) Flush();
    }

    void Flush() {
        if (!pace_.TakePending()) return;
        store_.WriteInt(kPerformanceSection, "lastTime", elapsedMs_);
        store_.WriteInt(kPerformanceSection, "lastNpts", static_cast<std::uint32_t>(pointCount_));
    }

  private:
    platform::SettingsStore& store_;
    std::uint32_t elapsedMs_ = 0;
    std::size_t pointCount_ = 0;
    core::PacedWrite pace_{std::chrono::minutes(1)};
};

// The worker's memory between searches: the trail taken in, the search table
// over it and what the last search was made with. The worker's own: the
// thread that makes it holds its role until it goes, and every member
// asserts that.
class OlcWorkerState {
  public:
    OlcWorkerState(OlcControlBlock& block, const OlcSources& sources)
        : block_(block), sources_(sources), performance_(sources.settings) {
        role_.Take();
    }
    ~OlcWorkerState() { role_.Give(); }
    OlcWorkerState(const OlcWorkerState&) = delete;
    OlcWorkerState& operator=(const OlcWorkerState&) = delete;

    // Writes the figures still waiting; at the worker's end.
    void FlushPerformance() {
        assert(role_.Held());
        performance_.Flush();
    }

    // One round: a search when something changed, else a wait.
    void Step() {
        assert(role_.Held());
        const std::uint32_t started = platform::TickCount();
        SearchInput input = ReadInput(block_, trail_.size());
        const core::WaypointRecord closing = ClosingPoint(input.toDestination, sources_);
        if (!Changed(input, closing)) {
            WaitForChange(block_, input);
            return;
        }
        Take(input);
        const std::optional<OlcSolution> solution =
            search_->Solve(closing, sources_.earth.Get(), [this] { return block_.abandon.load(); });
        // An abandoned search counts as none. The flag stays set: only a stop
        // sets it, and a block once stopped never searches again.
        if (block_.abandon.load() || !solution) return;
        lastClosing_ = closing;
        settingsChanges_ = input.settingsChanges;
        searchedPoints_ = trail_.size();
        Store(*solution, platform::TickCount() - started);
    }

  private:
    bool Changed(const SearchInput& input, const core::WaypointRecord& closing) const {
        return !search_ || !lastClosing_ ||
               trail_.size() + input.newPoints.size() != searchedPoints_ ||
               input.settingsChanges != settingsChanges_ || input.legCount != search_->LegCount() ||
               input.weights != search_->Weights() || !closing.IsSamePosition(*lastClosing_);
    }

    // New points join the trail; new weights or legs start the table anew.
    void Take(SearchInput& input) {
        assert(role_.Held());
        trail_.insert(trail_.end(), std::make_move_iterator(input.newPoints.begin()),
                      std::make_move_iterator(input.newPoints.end()));
        if (!search_ || search_->LegCount() != input.legCount ||
            search_->Weights() != input.weights) {
            search_.emplace(input.weights, input.legCount);
            search_->Append(trail_);
        } else {
            search_->Append(std::span(trail_).last(trail_.size() - search_->PointCount()));
        }
    }

    void Store(const OlcSolution& solution, std::uint32_t elapsedMs) {
        assert(role_.Held());
        {
            const platform::CriticalSectionLock lock(block_.lock);
            block_.result = static_cast<float>(solution.value / kPercent);
            block_.resultValid = true;
            // Counted as it is shown: whoever sees the result sees its search.
            ++block_.searches;
        }
        // A moving closing point alone (a search a second) leaves the
        // figures as they are.
        if (trail_.size() != figuredPoints_) {
            performance_.Add(elapsedMs, trail_.size(), core::PacedWrite::Clock::now());
            figuredPoints_ = trail_.size();
        }
    }

    OlcControlBlock& block_;
    OlcSources sources_;
    std::vector<core::WaypointRecord> trail_;
    std::optional<OlcSearch> search_;
    std::optional<core::WaypointRecord> lastClosing_;
    std::uint32_t settingsChanges_ = 0;
    std::size_t searchedPoints_ = 0;
    std::size_t figuredPoints_ = static_cast<std::size_t>(-1);
    PerformanceFigures performance_;
    platform::ThreadRole role_;
};

}  // namespace

int OlcThreadProc(const std::shared_ptr<OlcControlBlock>& block, const OlcSources& sources) {
    if (!block) return kNullBlockExit;
    {
        const platform::CriticalSectionLock lock(block->lock);
        block->resultValid = false;
    }
    block->notRunning = false;
    OlcWorkerState state(*block, sources);
    while (!block->stop)
        state.Step();
    state.FlushPerformance();
    block->notRunning = true;
    return kStoppedExit;
}

void StartOlcThread(OlcState& olc, const OlcSettings& settings) {
    const platform::CriticalSectionLock lock(olc.OlcLock);
    StopOlcThread(olc);
    auto block = std::make_shared<OlcControlBlock>();
    block->legCount = std::clamp(settings.LegCount(), 1, kMaxOlcLegs);
    block->weights = settings.weights;
    block->toDestination = settings.toDestination;
    block->minSpacing = settings.minSpacing;
    olc.lastPoint.reset();
    const bool started =
        olc.workers.Start([block, sources = olc.sources](const std::stop_token& token) {
            const std::stop_callback onStop(token, [&block] { MarkStopped(*block); });
            LowerThisThreadPriority(kLowestPriority);
            OlcThreadProc(block, sources);
        });
    if (started) olc.control = std::move(block);
}

void ApplyOlcSettings(OlcState& olc, const OlcSettings& settings) {
    const platform::CriticalSectionLock lock(olc.OlcLock);
    if (!olc.control) return;
    OlcControlBlock& block = *olc.control;
    block.minSpacing = settings.minSpacing;
    {
        const platform::CriticalSectionLock blockLock(block.lock);
        block.legCount = std::clamp(settings.LegCount(), 1, kMaxOlcLegs);
        block.weights = settings.weights;
        block.toDestination = settings.toDestination;
        ++block.settingsChanges;
    }
    block.wake.notify_all();
}

void StopOlcThread(OlcState& olc) {
    const platform::CriticalSectionLock lock(olc.OlcLock);
    if (!olc.control) return;
    MarkStopped(*olc.control);
    olc.control.reset();
}

bool StopOlcThreadsAndWait(OlcState& olc, std::uint32_t limitMs) {
    StopOlcThread(olc);
    return olc.workers.StopAll(limitMs);
}

void AddOlcPoint(OlcState& olc, const core::WaypointRecord* fix) {
    const platform::CriticalSectionLock lock(olc.OlcLock);
    OlcControlBlock* const block = olc.control.get();
    if (fix == nullptr || block == nullptr || block->abandon || block->notRunning) {
        olc.lastPoint.reset();
        return;
    }
    if (olc.lastPoint &&
        olc.sources.earth.Get().CourseAndDistance(*olc.lastPoint, *fix) < block->minSpacing)
        return;
    olc.lastPoint = *fix;
    {
        const platform::CriticalSectionLock blockLock(block->lock);
        block->points.push_back(*fix);
    }
    block->wake.notify_all();
}

std::optional<float> TakeNewOlcResult(OlcState& olc) {
    const platform::CriticalSectionLock lock(olc.OlcLock);
    if (!olc.control) return std::nullopt;
    const platform::CriticalSectionLock blockLock(olc.control->lock);
    if (!olc.control->resultValid) return std::nullopt;
    olc.control->resultValid = false;
    return olc.control->result;
}

std::shared_ptr<OlcControlBlock> CurrentOlcControl(OlcState& olc) {
    const platform::CriticalSectionLock lock(olc.OlcLock);
    return olc.control;
}

}  // namespace nav
