#include "map/redraw_pacer.h"

#include <algorithm>
#include <utility>

namespace map {

RedrawPacer::Step RedrawPacer::Ask(Ms now) {
    if (due_) {
        if (!fireTimerNow_ || *due_ - now > kJoinMs)
            return {.drawNow = false, .waitMs = std::max<Ms>(*due_ - now, 1)};
        // The drawing that waits is made now, and this change with it.
        fireTimerNow_(now);
        joinable_ = true;
        return {.drawNow = true, .waitMs = std::nullopt};
    }
    // A clock that went back counts as a long pause.
    if (!lastDrawn_ || now < *lastDrawn_ || now - *lastDrawn_ >= intervalMs_ - kJoinMs) {
        lastDrawn_ = now;
        joinable_ = true;
        return {.drawNow = true, .waitMs = std::nullopt};
    }
    if (joinable_ && now - *lastDrawn_ <= kJoinMs) return {.drawNow = true, .waitMs = std::nullopt};
    due_ = *lastDrawn_ + intervalMs_;
    return {.drawNow = false, .waitMs = *due_ - now};
}

void RedrawPacer::Drawn(Ms now) {
    due_.reset();
    joinable_ = false;
    lastDrawn_ = now;
}

void RedrawPacer::WaitFor(Ms waitMs, const std::shared_ptr<const DueHandler>& due) {
    const bool known = std::any_of(waiting_.begin(), waiting_.end(), [&due](const auto& w) {
        return !w.owner_before(due) && !due.owner_before(w);
    });
    if (!known) waiting_.push_back(due);
    if (startTimer_) startTimer_(waitMs);
}

void RedrawPacer::TimerFired(Ms now) {
    Drawn(now);
    // A handler may wait for the next drawing already.
    const std::vector<std::weak_ptr<const DueHandler>> waiting = std::exchange(waiting_, {});
    for (const std::weak_ptr<const DueHandler>& w : waiting) {
        if (const std::shared_ptr<const DueHandler> due = w.lock()) (*due)();
    }
}

}  // namespace map
