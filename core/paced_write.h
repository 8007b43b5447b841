#pragma once
// Figures kept in memory and written out now and then, since a settings write
// replaces the whole file: the first change is due at once, later ones at
// most once an interval, and the owner writes what is left when it ends.

#include <chrono>
#include <optional>
#include <utility>

namespace core {

class PacedWrite {
  public:
    using Clock = std::chrono::steady_clock;

    explicit constexpr PacedWrite(Clock::duration interval) : interval_(interval) {}

    // The figures changed and wait to be written.
    void Mark() { pending_ = true; }
    // True when waiting figures are due to be written at now (the caller
    // writes them through TakePending).
    bool Due(Clock::time_point now) {
        if (!pending_ || (last_ && now - *last_ < interval_)) return false;
        last_ = now;
        return true;
    }
    // True once for figures not written yet: the caller writes them.
    bool TakePending() { return std::exchange(pending_, false); }

  private:
    Clock::duration interval_;
    bool pending_ = false;
    std::optional<Clock::time_point> last_;
};

}  // namespace core
