/*
 * Keeps the longest and mean pass times and passes them to a writer. Add marks the pacer whenever
 * either value changes, and writes when the pacer says a write is due.
 */
#include "fix/process_time.h"

#include <cmath>
#include <utility>

#include "platform/settings_store.h"

namespace fix {
namespace {

void WritePerformance(platform::SettingsStore& store, int maxMs, int averageMs) {
    store.WriteSignedInt("Performance", "MaxProcessTime", maxMs);
    store.WriteSignedInt("Performance", "AvgProcessTime", averageMs);
}

}  // namespace

ProcessTimeStatistics::ProcessTimeStatistics(platform::SettingsStore& store)
    : writer_([&store](int maxMs, int averageMs) { WritePerformance(store, maxMs, averageMs); }) {}

ProcessTimeStatistics::ProcessTimeStatistics(Writer writer) : writer_(std::move(writer)) {}

void ProcessTimeStatistics::Add(double ms, Clock::time_point now) {
    if (!std::isfinite(ms) || ms < 0.0) return;
    const int whole = static_cast<int>(ms);
    if (whole > max_.load()) {
        max_ = whole;
        pace_.Mark();
    }
    if (ms < kLongestAveraged) {
        // Running mean over the averaged runs: a mean of 10 over 3 runs plus a 30 ms run gives
        // (30+30)/4 = 15. Runs of 200 ms or more only reach the maximum, truncated to whole ms.
        average_ = (average_ * static_cast<double>(count_) + ms) / static_cast<double>(count_ + 1);
        ++count_;
        pace_.Mark();
    }
    if (pace_.Due(now)) Flush();
}

void ProcessTimeStatistics::Flush() {
    if (pace_.TakePending()) writer_(max_.load(), static_cast<int>(average_));
}

}  // namespace fix
