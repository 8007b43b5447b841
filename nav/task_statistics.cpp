/*
 * Runs the task statistics for the flown task. Each cycle builds a glide context from the board's
 * current snapshot, walks the legs backwards from the finish point to the timed point under the
 * task lock, and sums distance, time and altitude. It then publishes the speed, the time to finish
 * and the arrival clock under the display texts' lock. StartTaskStatsThread creates a shared
 * control block, stops whatever run the holder still holds, and stores the new block in the
 * holder. It then runs TaskStatsThreadProc either in place or on a worker thread. A stop sets the
 * block's flag and wakes its condition variable, and Finish settles who releases the holder before
 * it marks the block done.
 */
#include "nav/task_statistics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "core/settings_values.h"
#include "core/units.h"
#include "glide/speed_to_fly.h"
#include "gps/nav_fix.h"
#include "nav/current_position.h"
#include "nav/task_state.h"
#include "platform/critical_section.h"
#include "platform/numbers.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace nav {

namespace {

using namespace std::chrono_literals;

// Climb rate in feet per hour for each knot of MacCready.
constexpr float kFeetPerHourPerKnot = 6000.0F;
// The least climb rate (knots) the climb time is counted with.
constexpr float kLeastClimb = 1.0F;
// Half a minute: times are shown to the nearest minute.
constexpr float kHalfMinute = 1.0F / 120.0F;
constexpr double kMinutesPerHour = 60.0;
constexpr double kHoursPerDay = 24.0;

// Pauses: 200 ms between legs, 4 s between cycles, 60 ms between cycles during a replay. The task
// lock is retried every millisecond, and a waiting stop gives up after 20 s.
constexpr auto kLegPause = 200ms;
constexpr auto kCyclePause = 20 * 200ms;
constexpr auto kReplayCyclePause = 20 * 3ms;
constexpr auto kTaskLockRetry = 1ms;
constexpr auto kStopWaitLimit = 20s;
constexpr int kBelowNormalPriority = -1;

// Indices into TaskStatText: speed, time to target, time to finish, arrival.
constexpr std::size_t kSpeedText = 0;
constexpr std::size_t kTargetTimeText = 1;
constexpr std::size_t kFinishTimeText = 2;
constexpr std::size_t kArrivalText = 3;
// The speed text keeps at most 19 characters and the others 9; SetText cuts anything longer.
constexpr std::size_t kSpeedTextLength = 19;
constexpr std::size_t kShortTextLength = 9;

// Shown when a value cannot be estimated: unflyable legs, or a repeating run timed from the start
// point.
constexpr std::wstring_view kUnknownSpeed = L"v??.?";
constexpr std::wstring_view kUnknownTime = L"?h??";
constexpr std::wstring_view kUnknownArrival = L"e??:??";
constexpr std::wstring_view kNoTime = L"0h00";

// --- Texts (callers hold the texts' lock).

void SetText(texts::DisplayTexts& texts, std::size_t index, std::wstring_view text) {
    // For example, an 11-character time text at index 1 keeps only its first 9 characters.
    const std::size_t limit = index == kSpeedText ? kSpeedTextLength : kShortTextLength;
    texts.TaskStatText[index].Set(text.substr(0, limit));
}

// Whole hours and minutes, the minutes rounded to the nearest.
std::wstring HoursText(float hours) {
    // Half a minute is added before flooring, so 1.5 h gives 1.50833 h: 1 whole hour and
    // floor(30.5) = 30 minutes, shown as "1h30". Any negative value is shown as "0h00".
    const double rounded = std::max(0.0, static_cast<double>(hours + kHalfMinute));
    const double whole = std::floor(rounded);
    const double minutes = std::floor((rounded - whole) * kMinutesPerHour);
    return platform::FormatC(L"%0.0fh%02.0f", whole, minutes);
}

std::wstring ArrivalText(float neededHours, TaskStatsLocalClock clock) {
    // A null clock falls back to the system's local time.
    const platform::SystemTime now = clock != nullptr ? clock() : platform::SystemTimeLocal();
    const double rounded = std::max(0.0, static_cast<double>(neededHours + kHalfMinute));
    const double hours = std::floor(rounded);
    // Example: at 13:50 with 0.5 h needed, the minutes come to 50 + 30 = 80 and the carry to 1.
    // The hour becomes 14 and the minute 20, shown as "e14:20". The fmod wraps past midnight.
    const double minutes = now.minute + std::floor((rounded - hours) * kMinutesPerHour);
    const double carry = std::floor(minutes / kMinutesPerHour);
    const double hour = std::fmod(now.hour + hours + carry, kHoursPerDay);
    return platform::FormatC(L"e%0d:%02d", static_cast<int>(hour),
                             static_cast<int>(minutes - carry * kMinutesPerHour));
}

void WritePlaceholders(texts::DisplayTexts& texts) {
    SetText(texts, kSpeedText, kUnknownSpeed);
    SetText(texts, kTargetTimeText, kUnknownTime);
    SetText(texts, kFinishTimeText, kUnknownTime);
    SetText(texts, kArrivalText, kUnknownArrival);
}

// --- Control.

void Wake(TaskStatsControl& block) {
    { const std::lock_guard lock(block.signalMutex); }
    block.signal.notify_all();
}

void RequestStop(TaskStatsControl& block) {
    // The flag is set before waking, so every woken Pause or waiting stop sees it through its
    // predicate.
    block.stop = true;
    Wake(block);
}

// Sleeps up to `length`, less when the run is stopped.
void Pause(TaskStatsControl& block, std::chrono::milliseconds length) {
    std::unique_lock lock(block.signalMutex);
    // The predicate returns at once if the stop came earlier, and it absorbs spurious wake-ups.
    block.signal.wait_for(lock, length, [&block] { return block.stop.load(); });
}

// The run's task lock (TaskState::TaskLock), unless the run is stopped while it waits for it: a
// stop never waits on a worker that waits for a lock the stopper may hold.
std::unique_lock<platform::CriticalSection> LockTask(const TaskStatsControl& block) {
    // The returned lock may not own the mutex when the run was stopped, so every caller checks
    // owns_lock.
    std::unique_lock lock(block.tasks->TaskLock, std::try_to_lock);
    while (!lock.owns_lock() && !block.stop) {
        std::this_thread::sleep_for(kTaskLockRetry);
        lock.try_lock();
    }
    return lock;
}

bool ReplayRunning(const TaskStatsControl& block) {
    // A null flag means no replay is attached.
    const std::atomic<bool>* running = block.sources->replayRunning;
    return running != nullptr && running->load();
}

CTaskPoint* TimedPoint(const TaskStatsControl& block) {
    // The timed point is written under the display texts' lock by SetTimedPoint, so it is read
    // under that lock too.
    const platform::CriticalSectionLock lock(block.sources->texts.DisplayTextLock);
    return block.timedPoint;
}

// A point whose altitude is not known counts as altitude zero.
float KnownAltitude(const CTaskPoint& point) {
    return point.altitudeKnown != 0 ? point.altitude : 0.0F;
}

// --- One cycle.

struct TargetMark {
    float altitude = 0.0F;  // altitude needed above the target's own
    float time = 0.0F;      // time from the target to the finish
};

// The leg from the current position into the timed point: the time to the
// target, with the climb still needed at the least climb rate.
void WriteTimeToTarget(texts::DisplayTexts& texts, const LegEstimate& sums, TargetMark mark,
                       const core::WaypointRecord& position, float climb) {
    if (position.altitudeKnown) {
        // Excess is the altitude still missing at the current position beyond what the rest of the
        // task needs past the target. At the least climb of 1 kt, 3000 ft adds 3000 / 6000 / 1 =
        // 0.5 h. It is subtracted from mark.time so that sums.time - mark.time grows by it.
        const float excess = sums.altitude - mark.altitude - position.altitude;
        if (excess > 0.0F) mark.time -= excess / kFeetPerHourPerKnot / climb;
    }
    const platform::CriticalSectionLock lock(texts.DisplayTextLock);
    SetText(texts, kTargetTimeText, sums.flyable ? HoursText(sums.time - mark.time) : kUnknownTime);
}

// Sums the legs from the finish back to the timed point; the leg into the
// timed point starts at the current position.
LegEstimate WalkLegs(TaskStatsControl& block, const CTaskPoint* timed,
                     const glide::GlideContext& context, float climb) {
    LegEstimate sums;
    // An empty LegEstimate comes back (zeros, flyable) when there is no timed point, no finish
    // point, or the run was stopped.
    if (timed == nullptr) return sums;
    const float safety = context.safetyAltitude;
    const bool useWind = block.sources->navigation.Get().windCorrection != 0;
    const CTaskPoint* target = nullptr;
    const CTaskPoint* point = nullptr;
    {
        const auto lock = LockTask(block);
        if (!lock.owns_lock() || block.stop || block.finishPoint == nullptr) return sums;
        // The walk starts from the finish altitude plus the safety altitude and adds each leg's
        // glide loss on top.
        sums.altitude = KnownAltitude(*block.finishPoint) + safety;
        target = timed;
        // The target is the first counted point from the timed point onwards; points marked
        // notCounted are skipped.
        while (target != nullptr && target->notCounted != 0)
            target = target->next;
        point = block.finishPoint->previous;
    }
    TargetMark mark;  // at the finish until the walk passes the target
    while (point != nullptr) {
        {
            // The task lock is taken afresh for each leg and released before the pause, so other
            // users of the task are not blocked for the whole walk.
            const auto lock = LockTask(block);
            if (!lock.owns_lock() || block.stop) break;
            // The position is read for each leg, so the leg into the timed point uses the newest
            // fix.
            const core::WaypointRecord position = gps::PositionOf(*block.sources->board.Current());
            AddLegEstimate(*block.tasks, *point, timed, context, position, useWind, sums);
            if (point == target)
                mark = {sums.altitude - (safety + KnownAltitude(*point)), sums.time};
            const bool intoTimed = point->next == timed;
            if (intoTimed) WriteTimeToTarget(block.sources->texts, sums, mark, position, climb);
            // The leg into the timed point is the last one walked; its time to target is written
            // as soon as it is summed.
            point = intoTimed ? nullptr : point->previous;
        }
        if (block.paced) Pause(block, kLegPause);
    }
    return sums;
}

void Publish(const TaskStatsControl& block, const LegEstimate& sums, float baseAltitude,
             float climb, bool fromStart) {
    float needed = sums.time;
    // The climb time covers the altitude needed above the base. With 4500 ft needed, a 1500 ft
    // base and a 2 kt climb, it adds 3000 / 6000 / 2 = 0.25 h. A negative result means no climb
    // and is ignored.
    const float climbTime = (sums.altitude - baseAltitude) / kFeetPerHourPerKnot / climb;
    if (climbTime > 0.0F) needed += climbTime;

    texts::DisplayTexts& texts = block.sources->texts;
    const platform::CriticalSectionLock lock(texts.DisplayTextLock);
    // The needed altitude and time are stored even when only placeholders are shown.
    block.tasks->neededAltitude = sums.altitude;
    block.tasks->neededTime = needed;
    if ((fromStart && !block.singlePass) || !sums.flyable) {
        WritePlaceholders(texts);
        return;
    }
    // With no time left the speed has no value: the last one stays.
    if (needed > 0.0F) {
        // Kilometres are turned into nautical miles, scaled by the speed unit's factor, and
        // divided by the hours needed.
        const float speed = sums.distance / core::f32::kKmPerNm *
                            texts::SpeedUnit(block.sources->units.Get().speed).factor / needed;
        SetText(texts, kSpeedText, platform::FormatC(L"v%03.1f", static_cast<double>(speed)));
    }
    SetText(texts, kFinishTimeText, HoursText(needed));
    // The local clock is loaded atomically, since tests may replace it while a run is going.
    SetText(texts, kArrivalText, ArrivalText(needed, block.tasks->localClock.load()));
}

// kGoOn keeps cycling, kStopped ends quietly, and kNoTimedPoint also resets the time texts.
enum class CycleEnd { kGoOn, kStopped, kNoTimedPoint };

CycleEnd RunCycle(TaskStatsControl& block) {
    const TaskStatsSources& sources = *block.sources;
    const glide::GlideContext context = glide::CurrentGlideContext(
        sources.glide, sources.glideSettings.Get(), *sources.board.Current());
    // MacCready values below 1 kt count as 1, so a MacCready of 0 never divides the climb times by
    // zero.
    const float climb = std::max(context.macCready, kLeastClimb);
    const LegEstimate sums = WalkLegs(block, TimedPoint(block), context, climb);

    // The timed point is read again after the walk; if it was cleared meanwhile, the cycle ends
    // without publishing.
    const CTaskPoint* const timed = TimedPoint(block);
    if (timed == nullptr) return CycleEnd::kNoTimedPoint;
    if (block.stop) return CycleEnd::kStopped;
    float baseAltitude = context.safetyAltitude;
    bool fromStart = false;
    {
        const auto lock = LockTask(block);
        if (!lock.owns_lock() || block.stop) return CycleEnd::kStopped;
        const CTaskPoint* const start = block.tasks->startPoint;
        fromStart = start != nullptr && timed == start;
        // When timing from the start, the base altitude also includes the start point's known
        // altitude.
        if (fromStart) baseAltitude += KnownAltitude(*start);
    }
    Publish(block, sums, baseAltitude, climb, fromStart);
    return CycleEnd::kGoOn;
}

int Finish(const TaskStatsHolder& block) {
    // The default code means a waiting stop has taken the block over and will clear the holder
    // itself.
    int code = kTaskStatsStopperFrees;
    {
        const platform::CriticalSectionLock lock(block->sources->texts.DisplayTextLock);
        if (block->workerFrees) {
            // The holder is cleared only while it still holds this block, so a run started since
            // then keeps its own block.
            if (block->holder != nullptr && *block->holder == block) block->holder->reset();
            block->holder = nullptr;
            code = kTaskStatsWorkerFrees;
        }
        // exitCode is written before done, and both are written under the lock, so a stopper that
        // sees done also sees the code.
        block->exitCode = code;
        block->done = true;
    }
    // This releases a StopTaskStatsThread that is waiting for done.
    Wake(*block);
    return code;
}

// Lets task code start, stop and steer the run kept in TaskState::statsControl. Each timed-point
// access takes the display texts' lock.
class StatisticsLink final : public TaskStatisticsLink {
  public:
    StatisticsLink(TaskState& tasks, const TaskStatsSources& sources)
        : tasks_(tasks), sources_(sources) {}
    void Stop(bool wait) override {
        StopTaskStatsThread(sources_.texts, tasks_.statsControl, wait);
    }
    void Start(CTaskPoint* timedPoint) override {
        // Runs started through the link repeat with pauses on a worker thread.
        StartTaskStatsThread(tasks_, tasks_.statsControl, true, false, timedPoint, sources_);
    }
    CTaskPoint* TimedPoint() override {
        const platform::CriticalSectionLock lock(sources_.texts.DisplayTextLock);
        return tasks_.statsControl ? tasks_.statsControl->timedPoint : nullptr;
    }
    void SetTimedPoint(CTaskPoint* point) override {
        const platform::CriticalSectionLock lock(sources_.texts.DisplayTextLock);
        if (tasks_.statsControl) tasks_.statsControl->timedPoint = point;
    }

  private:
    TaskState& tasks_;
    // This is a copy of a struct made of references and a pointer, so it still refers to the
    // program's own objects.
    const TaskStatsSources sources_;
};

}  // namespace

void AddLegEstimate(const TaskState& tasks, const CTaskPoint& point, const CTaskPoint* timedPoint,
                    const glide::GlideContext& context, const core::WaypointRecord& position,
                    bool useWind, LegEstimate& sums) {
    // The sums are left unchanged when there is no target point or the point is the last one.
    if (tasks.targetPoint.load() == nullptr || point.next == nullptr) return;
    float km = point.legDistance;
    double courseDeg = point.legCourse;
    if (point.next == timedPoint) {
        // The leg into the timed point runs from the current position over the ellipsoid instead
        // of using the point's stored leg.
        const EllipsoidLeg leg = EllipsoidLegBetween(position, point.next->target);
        km = leg.km;
        courseDeg = leg.courseDeg;
    }
    const glide::SpeedToFly stf = glide::SpeedToFlyForCourse(
        context, courseDeg * std::numbers::pi / 180.0, context.macCready, useWind);
    sums.distance += km;
    if (stf.speed > 0.0F && stf.groundRatio > 0.0F) {
        // Kilometres divided by the speed to fly and by the ground ratio; dividing by kKmPerNm
        // gives the time in hours, corrected by the airspeed factor.
        const float perAirKnot = km / stf.speed / stf.groundRatio;
        sums.time += perAirKnot / core::f32::kKmPerNm * context.air.airspeedFactor;
        sums.altitude += perAirKnot * context.polar.Sink(stf.speed) * core::f32::kFeetPerKm;
    } else {
        // A speed or ground ratio that is not positive, such as a head wind stronger than the
        // speed to fly, makes the time and altitude unknown.
        sums.flyable = false;
    }
    const float lowest = point.altitude + context.safetyAltitude;
    // The sum never drops below the point's own altitude plus safety: 1200 ft summed over a 1500
    // ft point with 300 ft safety becomes 1800 ft.
    if (lowest > sums.altitude) sums.altitude = lowest;
}

int TaskStatsThreadProc(const TaskStatsHolder& block) {
    // This copy keeps the block alive even when a stop resets the caller's holder.
    const TaskStatsHolder self = block;  // the caller's holder may let go of it
    CycleEnd end = CycleEnd::kStopped;
    while (!self->stop) {
        end = RunCycle(*self);
        // A single pass runs one cycle only; any other end than kGoOn also leaves the loop.
        if (end != CycleEnd::kGoOn || self->singlePass) break;
        if (self->paced) Pause(*self, ReplayRunning(*self) ? kReplayCyclePause : kCyclePause);
    }
    if (end == CycleEnd::kNoTimedPoint) {
        texts::DisplayTexts& texts = self->sources->texts;
        const platform::CriticalSectionLock lock(texts.DisplayTextLock);
        // With no timed point left, the needed time is cleared and both time texts show "0h00".
        self->tasks->neededTime = 0.0F;
        SetText(texts, kTargetTimeText, kNoTime);
        SetText(texts, kFinishTimeText, kNoTime);
    }
    return Finish(self);
}

int StartTaskStatsThread(TaskState& tasks, TaskStatsHolder& holder, bool paced, bool singlePass,
                         CTaskPoint* timedPoint, const TaskStatsSources& sources) {
    auto block = std::make_shared<TaskStatsControl>();
    block->tasks = &tasks;
    block->sources.emplace(sources);
    // A single pass never pauses, whatever paced says.
    block->paced = paced && !singlePass;
    block->singlePass = singlePass;
    // A null timed point means the task's start point.
    block->timedPoint = timedPoint != nullptr ? timedPoint : tasks.startPoint.load();
    block->finishPoint = tasks.finishPoint;
    block->task = tasks.current;
    block->holder = &holder;
    // The previous run is stopped first, which detaches its block from the holder, so that worker
    // cannot clear the new block.
    StopTaskStatsThread(sources.texts, holder, false);
    {
        const platform::CriticalSectionLock lock(sources.texts.DisplayTextLock);
        holder = block;
    }
    // A single pass runs on the caller's thread and returns its exit code.
    if (singlePass) return TaskStatsThreadProc(block);

    const bool started = tasks.statsWorkers.Start([block](const std::stop_token& token) {
        // A stop request on the thread's token is passed to the block's stop flag, which wakes any
        // pause and ends any wait for the task lock.
        const std::stop_callback onStop(token, [&block] { RequestStop(*block); });
        LowerThisThreadPriority(kBelowNormalPriority);
        TaskStatsThreadProc(block);
    });
    if (started) return 1;
    const platform::CriticalSectionLock lock(sources.texts.DisplayTextLock);
    // If no thread started, the holder lets go of the block unless another run has replaced it.
    if (holder == block) holder.reset();
    return 0;
}

void StopTaskStatsThread(texts::DisplayTexts& texts, TaskStatsHolder& holder, bool wait) {
    TaskStatsHolder block;
    {
        const platform::CriticalSectionLock lock(texts.DisplayTextLock);
        block = holder;
        if (!block) return;
        // Without waiting, the worker frees the block itself. With waiting, the stopper takes it
        // over, and Finish leaves the holder alone.
        block->workerFrees = !wait;
        // After this, the worker never touches the holder.
        block->holder = nullptr;
        if (!wait) holder.reset();
    }
    // The stop is requested outside the texts' lock, since the worker takes that lock to publish.
    RequestStop(*block);
    if (!wait) return;
    {
        std::unique_lock lock(block->signalMutex);
        // The wait is bounded by kStopWaitLimit, so it returns even when the worker has not ended.
        block->signal.wait_for(lock, kStopWaitLimit, [&block] { return block->done.load(); });
    }
    const platform::CriticalSectionLock lock(texts.DisplayTextLock);
    // The holder is cleared only if no new run has been stored in it meanwhile.
    if (holder == block) holder.reset();
}

bool StopTaskStatsThreadsAndWait(texts::DisplayTexts& texts, TaskState& tasks,
                                 std::uint32_t limitMs) {
    // The running worker is stopped without waiting, then every thread in statsWorkers gets up to
    // limitMs to end.
    StopTaskStatsThread(texts, tasks.statsControl, false);
    return tasks.statsWorkers.StopAll(limitMs);
}

void InstallTaskStatistics(TaskState& tasks, const TaskStatsSources& sources) {
    tasks.SetStatisticsLink(std::make_shared<StatisticsLink>(tasks, sources));
}

}  // namespace nav
