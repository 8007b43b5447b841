#pragma once
// Where a straight line's pixels lie, as a few small rectangles along it:
// repainting a line that moved needs only these, not its whole box.
// Pure geometry; any thread.

#include <vector>

#include "platform/drawing_tools.h"
#include "platform/pixel_rect.h"

namespace map {

// Rectangles that together hold every pixel the line from `from` to `to`
// paints inside `area`, with a pen up to 2 * margin pixels wide. None
// when the line misses the area.
std::vector<platform::PixelRect> LineRepaintRects(platform::Point from, platform::Point to,
                                                  const platform::PixelRect& area, int margin);

}  // namespace map
