/*
 * Runs the airspace alarm check on a worker thread. After waiting for a first fix, each pass reads
 * the settings, the fix built from them and the time through AlarmSources, runs RunAlarmPass over
 * the zone list, publishes the result in the two atomics, then sleeps one period. Start and Stop
 * bracket the thread, the destructor stops it, and Run's return value becomes the exit code.
 */
#include "map/alarm_zone_thread.h"

#include <cassert>
#include <utility>

#include "gps/nav_fix.h"
#include "map/map_worker.h"
#include "platform/thread_priority.h"

namespace map {

AlarmFixInput ReadLiveAlarmFix(const AlarmZoneSettings& settings, const gps::NavSnapshot& published,
                               float terrain) {
    AlarmFixInput input{gps::PositionOf(published), terrain};
    // The setting's flag asks for the pressure altitude; pressureKnown is passed on as 1 or 0.
    ChooseZoneAltitude(input.fix, settings.pressureAltForZones != 0,
                       published.pressureKnown ? 1U : 0U, published.pressureAltitude);
    return input;
}

AlarmZoneThread::AlarmZoneThread(const mapdata::ElementList& zones, AlarmSources sources)
    : zones_(zones), sources_(std::move(sources)) {}

AlarmZoneThread::~AlarmZoneThread() { Stop(); }

void AlarmZoneThread::Start() {
    if (thread_.Running()) return;
    // Reset before the new thread starts, so no alarm from an earlier run shows as active.
    alarmActive = 0;
    thread_.Start([this](std::stop_token stop) {
        role_.Take();
        platform::LowerThisThreadPriority(10);  // the lowest of the map's threads
        exitCode_ = Run(stop);
        role_.Give();
    });
}

void AlarmZoneThread::Stop() {
    // The stop wakes the wait between passes (a stop-token wait).
    StopAndWait(thread_);
}

void AlarmZoneThread::ClearAlarm() {
    alarmActive = 0;
    alarmedZone = nullptr;
}

bool AlarmZoneThread::Wait(std::stop_token stop, std::chrono::milliseconds d) {
    std::unique_lock lock(mutex_);
    // The predicate never holds, so the wait ends only at the timeout or on a stop request; true
    // means the full period passed.
    wake_.wait_for(lock, stop, d, [] { return false; });
    return !stop.stop_requested();
}

int AlarmZoneThread::Run(std::stop_token stop) {
    assert(role_.Held());
    if (zones_.empty()) return 3;
    while (!sources_.haveFix()) {
        if (!Wait(stop, sources_.period)) return 4;
    }
    for (;;) {
        if (stop.stop_requested()) return 5;
        if (zones_.empty()) return 6;
        const AlarmZoneSettings settings = sources_.settings();
        const AlarmFixInput input = sources_.readFix(settings);
        const AlarmVerdict verdict =
            RunAlarmPass(zones_, input.fix, settings, input.terrain, sources_.now());
        // A pass without a zone leaves the last alarmed zone in place; only ClearAlarm resets it.
        if (verdict.zone != nullptr) alarmedZone = verdict.zone;
        alarmActive = verdict.active ? 1 : 0;
        if (sources_.afterPass) sources_.afterPass(verdict);
        if (!Wait(stop, sources_.period)) return 5;
    }
}

}  // namespace map
