/*
 * Start-up helpers for the map: loading the icon table, filling the sine-cosine table and ordering
 * the drawing sizes.
 */
#include "map/map_module.h"

#include <algorithm>

#include "map/map_draw_math.h"
#include "platform/gui/resource_bundle.h"

namespace map {

MapIconTable LoadMapIconTable(int screenResolution) {
    if (platform::gui::InstalledBundle() == nullptr) return {};
    return MakeMapIconTable(platform::gui::BundleImage, MapIconSize(screenResolution));
}
void BuildSinCosTable() { (void)SinCos(); }

void OrderMapDrawingSizes(MapDrawingSizes& sizes) {
    // Each max builds on the one before it, so 0, 0, 5 becomes 1, 2, 5.
    sizes.smallest = std::max(sizes.smallest, 1);
    sizes.middle = std::max(sizes.middle, sizes.smallest + 1);
    sizes.largest = std::max(sizes.largest, sizes.middle + 1);
}

}  // namespace map
