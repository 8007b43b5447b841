#include "map/redraw_pacer.h"

#include <algorithm>

namespace map {

RedrawPacer::Step RedrawPacer::Ask(Ms now) {
    if (due_) return {.drawNow = false, .waitMs = std::max<Ms>(*due_ - now, 1)};
    // A clock that went back counts as a long pause.
    if (!lastDrawn_ || now < *lastDrawn_ || now - *lastDrawn_ >= intervalMs_) {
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

}  // namespace map
