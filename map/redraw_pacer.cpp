#include "map/redraw_pacer.h"

#include <algorithm>

namespace map {

RedrawPacer::Step RedrawPacer::Ask(Ms now) {
    if (waiting_) return {};
    // A clock that went back counts as a long pause.
    if (!lastDrawn_ || now < *lastDrawn_ || now - *lastDrawn_ >= intervalMs_) {
        lastDrawn_ = now;
        return {.drawNow = true, .waitMs = std::nullopt};
    }
    waiting_ = true;
    return {.drawNow = false, .waitMs = std::max<Ms>(*lastDrawn_ + intervalMs_ - now, 1)};
}

void RedrawPacer::Drawn(Ms now) {
    waiting_ = false;
    lastDrawn_ = now;
}

}  // namespace map
