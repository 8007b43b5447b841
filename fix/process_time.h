#pragma once
// How long the position texts take per fix: the longest run and the mean of
// the runs under 200 ms, kept in memory and written to "Performance"
// ("MaxProcessTime", "AvgProcessTime", whole milliseconds) at most once a
// minute and at shut-down, since a settings write replaces the whole file.
// The fix thread's pass state (PassState) owns the program's.
//
// Fix-processing thread only (the flush at its end included), but for
// MaxMs, which any thread may read (the settings loader restarts the stored
// maximum with it).

#include <atomic>
#include <chrono>
#include <functional>

#include "core/paced_write.h"
#include "platform/settings_store.h"

namespace fix {

class ProcessTimeStatistics {
  public:
    using Clock = std::chrono::steady_clock;
    // Stores the two values.
    using Writer = std::function<void(int maxMs, int averageMs)>;

    // Writes to `store`, which outlives the statistics (the program's).
    explicit ProcessTimeStatistics(platform::SettingsStore& store);
    explicit ProcessTimeStatistics(Writer writer);

    // One run of ms milliseconds, ending at now.
    void Add(double ms, Clock::time_point now);
    // Writes what changed since the last write.
    void Flush();

    int MaxMs() const { return max_.load(); }
    double AverageMs() const { return average_; }

  private:
    static constexpr double kLongestAveraged = 200.0;
    Writer writer_;
    std::atomic<int> max_{0};
    double average_ = 0.0;
    long count_ = 0;
    core::PacedWrite pace_{std::chrono::seconds(60)};
};

}  // namespace fix
