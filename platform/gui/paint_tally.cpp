/*
 * Totals a region's pixel area by adding up the rectangles it is made of.
 */
#include "platform/gui/paint_tally.h"

namespace platform::gui {

long long RegionArea(const wxRegion& region) {
    long long area = 0;
    // Widened before multiplying, so that one large rectangle's area cannot overflow int.
    for (wxRegionIterator part(region); part; ++part)
        area += static_cast<long long>(part.GetWidth()) * part.GetHeight();
    return area;
}

}  // namespace platform::gui
