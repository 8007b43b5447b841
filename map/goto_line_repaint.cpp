/*
 * Tracks the GOTO lines painted since the last repaint and turns a move into the pixel bands to
 * invalidate.
 */
#include "map/goto_line_repaint.h"

#include <algorithm>

#include "map/line_repaint.h"

namespace map {

void GotoLineRepaint::Painted(const LineEnds& line) {
    // Duplicates are dropped, so a line painted twice is repainted only once.
    if (std::ranges::find(painted_, line) == painted_.end()) painted_.push_back(line);
}

std::vector<platform::PixelRect> GotoLineRepaint::Moved(const std::optional<LineEnds>& now,
                                                        const platform::PixelRect& mapArea) {
    std::vector<LineEnds> lines;
    if (now) lines.push_back(*now);
    // No change needs a repaint here: either the only painted line is the current one, or nothing
    // was painted and nothing is drawn.
    if (painted_ == lines) return {};
    lines.insert(lines.end(), painted_.begin(), painted_.end());
    painted_.clear();
    // Half the pen's width, and a pixel of rounding on either side.
    constexpr int kLineMargin = 4;
    std::vector<platform::PixelRect> repaint;
    for (const LineEnds& l : lines) {
        const std::vector<platform::PixelRect> parts =
            LineRepaintRects(l.from, l.to, mapArea, kLineMargin);
        repaint.insert(repaint.end(), parts.begin(), parts.end());
    }
    return repaint;
}

}  // namespace map
