#pragma once
// Paces the redraws a stream of fixes asks for. A fix that arrives a frame's
// interval or more after the last drawing is drawn at once (a fix a second
// redraws with every fix); fixes that come faster are drawn together, the
// latest state, when the interval since the last drawing has passed. No
// fix waits longer than one interval and no drawing falls behind: whatever
// arrived meanwhile is in the one drawing that is due. Only the drawing is
// paced; the fixes themselves are handled as they come.
//
// A drawing that would be due within kJoinMs is made at once instead:
// changes that come an interval apart reach the window a few milliseconds
// early as often as late, and waiting those few would cost a wake-up of
// the user interface each time for nothing a pilot could see.
//
// The map window and the position page share one pacer, so that what one
// fix changes in both is painted together: a change that comes with a
// drawing made at once (within kJoinMs) joins it, and a deferred drawing
// is due at the same moment for both.
//
// A window asks Ask() when something it shows changed and draws at once,
// or starts its one-shot timer (unless it runs) for the wait it is given;
// when the timer fires it calls Drawn() and draws. The windows that share
// a pacer share one timer, run by the window that owns the pacer (the
// map's): it installs how to start it and how to make the drawing it waits
// for at once (ShareTimer), and calls TimerFired() when it fires; another
// window waits with WaitFor() and draws when its handler is called. Times
// are steady-clock milliseconds. No wx; UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace map {

class RedrawPacer {
  public:
    using Ms = std::int64_t;
    // At most two drawings a second while fixes come faster.
    static constexpr Ms kDefaultIntervalMs = 500;
    // Changes this soon after a drawing are drawn with it.
    static constexpr Ms kJoinMs = 30;

    explicit RedrawPacer(Ms intervalMs = kDefaultIntervalMs) : intervalMs_(intervalMs) {}

    struct Step {
        bool drawNow = false;
        // Set when the drawing is deferred: the wait until it is due.
        std::optional<Ms> waitMs;
    };
    Step Ask(Ms now);
    // The deferred drawing was made at `now` (a timer fired, or a paint
    // showed what waited).
    void Drawn(Ms now);
    // A deferred drawing is due.
    bool Waiting() const { return due_.has_value(); }

    // The shared one-shot timer: `start` starts it for the wait given
    // unless it runs already; `fireNow` stops it and does at `now` what its
    // firing does (TimerFired, then the owner's part of the drawing), for a
    // drawing due so soon that Ask() makes it at once.
    void ShareTimer(std::function<void(Ms)> start, std::function<void(Ms now)> fireNow = {}) {
        startTimer_ = std::move(start);
        fireTimerNow_ = std::move(fireNow);
    }
    bool TimerShared() const { return static_cast<bool>(startTimer_); }
    // A window's part of the deferred drawing Ask() put off by `waitMs`:
    // the shared timer is started, and `due` is called once when it fires,
    // unless its owner has let it go by then.
    using DueHandler = std::function<void()>;
    void WaitFor(Ms waitMs, const std::shared_ptr<const DueHandler>& due);
    // The shared timer fired at `now`: the drawing is made (Drawn), and the
    // windows that wait for it are called.
    void TimerFired(Ms now);

  private:
    Ms intervalMs_;
    std::optional<Ms> lastDrawn_;
    std::optional<Ms> due_;
    bool joinable_ = false;  // the last drawing was made at once
    std::function<void(Ms)> startTimer_;
    std::function<void(Ms)> fireTimerNow_;
    std::vector<std::weak_ptr<const DueHandler>> waiting_;
};

}  // namespace map
