/*
 * Keeps the scroll position, range and pixel offset of a tall page in one ScrollState and returns
 * the pixel moves the caller applies to its controls. UpdateScrollRange sets the range that Scroll
 * and Resize keep the position within.
 */
#include "frame/options/scroll_arithmetic.h"

#include <algorithm>

namespace frame {

int ScrollUnitForDpi(int dotsPerInch) {
    // Integer division: 96 dpi gives 480 / 92 = 5, 120 gives 6, and anything under 19 gives 0, so
    // 1.
    return std::max(1, dotsPerInch * 5 / 92);
}

int ContentBottom(int lastBottom, int unit) {
    const int bottom = lastBottom + 10;
    const int rest = bottom % unit;
    // A lowest control ending at 203 with unit 5 gives 213, rounded up to 215.
    return rest == 0 ? bottom : bottom + unit - rest;
}

void UpdateScrollRange(ScrollState& state, int clientHeight) {
    const int hidden = state.contentBottom - clientHeight;
    // Rounded up to whole steps: 215 pixels of content in a client 100 tall hides 115, so 23
    // steps; the page step is then 13. Content that fits gives a range of 0.
    int steps = hidden / state.scrollUnit;
    if (hidden % state.scrollUnit != 0) steps += 1;
    state.scrollMax = std::max(0, steps);
    state.scrollPos = std::min(state.scrollPos, state.scrollMax);
    state.pageStep = (2 * clientHeight / state.scrollUnit) / 3;
}

int Scroll(ScrollState& state, ScrollCode code, int thumbPos) {
    int d = 0;
    switch (code) {
        case ScrollCode::kLineUp: d = -1; break;
        case ScrollCode::kLineDown: d = 1; break;
        case ScrollCode::kPageUp: d = state.pageStep > 0 ? -state.pageStep : -1; break;
        case ScrollCode::kPageDown: d = state.pageStep >= 1 ? state.pageStep : 1; break;
        case ScrollCode::kThumbTrack: d = thumbPos - state.scrollPos; break;
        case ScrollCode::kTop: d = -state.scrollPos; break;
        case ScrollCode::kBottom: d = state.scrollMax - state.scrollPos; break;
        case ScrollCode::kOther: break;
    }
    // Clamped so the position stays within 0..scrollMax; one line down with unit 5 returns -5.
    d = std::clamp(d, -state.scrollPos, state.scrollMax - state.scrollPos);
    if (d == 0) return 0;
    state.scrollPos += d;
    state.scrollOffset += -state.scrollUnit * d;
    return -state.scrollUnit * d;
}

int Resize(ScrollState& state, int clientHeight) {
    UpdateScrollRange(state, clientHeight);
    // Empty pixels below the visible content, in whole units. Content 215 at offset -50 in a
    // client 200 tall leaves 35, so the contents move down 35 to offset -15 and position 3; they
    // never move past the top.
    int grown = clientHeight - state.scrollOffset - state.contentBottom;
    grown -= grown % state.scrollUnit;
    int moved = 0;
    if (grown > 0) {
        moved = std::min(grown, -state.scrollOffset);
        state.scrollOffset += moved;
    }
    state.scrollPos = -state.scrollOffset / state.scrollUnit;
    return moved;
}

int ScrollToTop(ScrollState& state) {
    const int moved = state.scrollPos * state.scrollUnit;
    state.scrollPos = 0;
    state.scrollOffset = 0;
    return moved;
}

}  // namespace frame
