#pragma once
// Paces the redraws a stream of fixes asks for. A fix that arrives a frame's
// interval or more after the last drawing is drawn at once (a fix a second
// redraws with every fix); fixes that come faster are drawn together, the
// latest state, when the interval since the last drawing has passed. No
// fix waits longer than one interval and no drawing falls behind: whatever
// arrived meanwhile is in the one drawing that is due. Only the drawing is
// paced; the fixes themselves are handled as they come.
//
// The window asks Ask() when something on screen changed and draws at
// once or starts a one-shot timer for the wait it is given; when the timer
// fires it draws and calls Drawn(). Times are steady-clock milliseconds.
// No wx; UI thread only.

#include <cstdint>
#include <optional>

namespace map {

class RedrawPacer {
  public:
    using Ms = std::int64_t;
    // At most four or five drawings a second while fixes come faster.
    static constexpr Ms kDefaultIntervalMs = 250;

    explicit RedrawPacer(Ms intervalMs = kDefaultIntervalMs) : intervalMs_(intervalMs) {}

    struct Step {
        bool drawNow = false;
        // Set when a drawing was deferred: start the timer for this long.
        // Empty while an earlier deferred drawing is still due (it will
        // show this change too).
        std::optional<Ms> waitMs;
    };
    Step Ask(Ms now);
    // The deferred drawing was made at `now` (the timer fired).
    void Drawn(Ms now);
    // A deferred drawing is due.
    bool Waiting() const { return waiting_; }
    Ms IntervalMs() const { return intervalMs_; }

  private:
    Ms intervalMs_;
    std::optional<Ms> lastDrawn_;
    bool waiting_ = false;
};

}  // namespace map
