/*
 * Turns the two group tops and the page size into every rectangle of the position page. Lines,
 * cells and children sit at fixed offsets from the upper origin u and the lower origin l. The
 * altitude edit's children then move to the lower group when the upper one lies off the page. The
 * MacCready buttons are placed last, from the finished rectangles.
 */
#include "frame/position_layout.h"

namespace frame {

namespace {

// Two finger-sized buttons side by side, their top left corner at (x, y).
platform::PixelRect SpinAt(int x, int y) {
    return {x, y, x + 2 * kFingerButton, y + kFingerButton};
}

platform::PixelRect MacCreadySpin(const PositionLayout& layout, PositionPageSize page) {
    constexpr int W = kPositionLayoutWidth;
    constexpr int kGap = 4;
    const platform::PixelRect& line = layout.secondLine;
    // While the upper group lies off the page the buttons stay with it.
    if (layout.topLine.bottom > 0) {
        // Compact: 234 + 4 = 238, so the buttons fit beside the line only on a page at least 302
        // pixels wide; the default zero page size never fits.
        const int besideLeft = layout.glideLine.right + kGap;
        if (besideLeft + 2 * kFingerButton <= page.width) return SpinAt(besideLeft, line.top);
        // Compact: 98 + 4 = 102, so below needs a page at least 134 tall; x 171 puts the pair's
        // right edge at W + 5.
        const int belowTop = layout.glideLine.bottom + kGap;
        if (belowTop + kFingerButton <= page.height)
            return SpinAt(W + 5 - 2 * kFingerButton, belowTop);
    }
    // At the line's end, reaching over the separator below it.
    return SpinAt(W + 5 - 2 * kFingerButton, line.top);
}

}  // namespace

PositionLayout ComputePositionLayout(PositionRowOrigins rows, PositionPageSize page) {
    constexpr int W = kPositionLayoutWidth;
    // The cell edges: W/3 is taken first, so the cells are 0-86, 86-142
    // and 142-230.
    constexpr int third = W / 3;
    constexpr int cellEdge1 = third + 10;
    constexpr int cellEdge2 = 2 * third - 10;
    const int u = rows.upper;
    const int l = rows.lower;

    PositionLayout layout;
    layout.topLine = {5, u, W - 3, u + 18};
    layout.topLineAlternative = {4, u, W - 3, u + 18};
    layout.topTag = {W / 2 + 3, u, W / 2 + 30, u + 18};
    layout.topCells = {platform::PixelRect{0, u - 1, cellEdge1, u + 18},
                       platform::PixelRect{cellEdge1, u - 1, cellEdge2, u + 18},
                       platform::PixelRect{cellEdge2, u - 1, W, u + 18}};
    layout.secondLine = {0, u + 20, W - 16, u + 43};
    layout.secondLineAlternative = {4, u + 20, W - 3, u + 43};
    layout.secondCells = {platform::PixelRect{0, u + 20, cellEdge1, u + 43},
                          platform::PixelRect{cellEdge1, u + 20, cellEdge2, u + 43},
                          platform::PixelRect{cellEdge2, u + 20, W, u + 43}};
    layout.destinationLine = {5, l, W + 2, l + 23};
    layout.glideLine = {5, l + 24, W + 4, l + 48};
    layout.separatorY = u + 44;

    const platform::PixelRect& top = layout.topLine;
    layout.glidePanel = {2, top.top, W + 5, layout.secondLine.bottom};
    layout.notesEdit = {5, layout.destinationLine.top - 1, W + 5, layout.glideLine.bottom - 1};
    layout.teamButton = {top.right - 40, top.top - 1, top.right - 2, top.bottom + 1};
    layout.altitudeEdit = {top.right - 80, top.top - 2, top.right - 18, top.bottom};
    layout.setButton = {4, layout.secondLine.top + 2, 84, layout.secondLine.bottom};
    layout.editTopLine = layout.topLineAlternative;
    layout.editSecondLine = layout.secondLineAlternative;
    // With the alternate rows top.bottom is -82, so the edit, its set button and its lines move
    // onto the destination and glide lines at y 4-27 and 28-52.
    if (top.bottom <= 0) {
        const platform::PixelRect& destination = layout.destinationLine;
        layout.editTopLine = {4, destination.top, W - 3, destination.bottom};
        layout.editSecondLine = {4, layout.glideLine.top, W - 3, layout.glideLine.bottom};
        layout.altitudeEdit = {W - 80, destination.top, W - 18, destination.bottom};
        layout.setButton = {4, layout.glideLine.top + 2, 84, layout.glideLine.bottom};
    }
    // Last, because it reads topLine, secondLine and glideLine from the finished layout.
    layout.macCreadySpin = MacCreadySpin(layout, page);
    return layout;
}

}  // namespace frame
