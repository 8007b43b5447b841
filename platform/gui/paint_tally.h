#pragma once
// What a window's paints cost, counted rather than timed: how many paints,
// how many pixels they drew anew into the window's canvas and how many
// they copied to the screen (the paints' update regions). The counts do
// not depend on the machine's load; the program's test control reports
// them. UI thread only, like the paints.

#include <wx/region.h>

namespace platform::gui {

struct PaintTally {
    long paints = 0;
    long long drawnPixels = 0;
    long long shownPixels = 0;
};

// The region's area in pixels (its rectangles do not overlap).
long long RegionArea(const wxRegion& region);

}  // namespace platform::gui
