#pragma once
// The QNH the pilot types on the alarm-zone page, handed to the
// fix-processing thread, which alone writes the published pressure-altitude
// correction. Run-time state, not stored; the fix thread's mailbox owns it
// (fix/fix_mailbox.h). The page writes on the UI thread, the fix thread
// takes; each value is a single word, and a typed QNH stores the stop
// before the correction, so a thread that took a typed correction also sees
// the stop.

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

namespace gps {

class QnhHandOver {
  public:
    // The QNH set last, inches of mercury (standard pressure at start).
    float Inches() const { return inches_.load(); }

    // The pilot starts typing a QNH: the automatic QNH estimate stops for
    // the rest of the run, so it never overwrites the typed one.
    void StopAutomatic() { stopAutomatic_ = true; }

    // A typed QNH and its pressure-altitude correction (feet): the stop
    // first, then the correction, which waits for the fix thread.
    void Type(float inches, float correctionFeet) {
        inches_ = inches;
        StopAutomatic();
        typedCorrection_ = correctionFeet;
    }

    // The fix thread's take: the waiting correction, if any, taken before
    // the stop is looked at, and whether the automatic estimate stopped.
    struct Taken {
        std::optional<float> typedCorrection;
        bool automaticStopped = false;
    };
    Taken Take() {
        const float typed = typedCorrection_.exchange(kNone);
        Taken taken{std::nullopt, stopAutomatic_.load()};
        if (!std::isnan(typed)) taken.typedCorrection = typed;
        return taken;
    }

  private:
    static constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    std::atomic<float> inches_{29.92F};
    std::atomic<bool> stopAutomatic_{false};
    std::atomic<float> typedCorrection_{kNone};
};

}  // namespace gps
