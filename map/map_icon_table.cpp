/*
 * Loads each table entry's icon from the source and stretches it to a square of the given size;
 * zero ids and empty icons leave their entry empty.
 */
#include "map/map_icon_table.h"

#include "core/bitmap_stretch.h"

namespace map {

MapIconTable MakeMapIconTable(const IconSource& icons, int size) {
    MapIconTable table;
    for (int i = 0; i < kMapIconCount; ++i) {
        const int id = kMapIconIds[static_cast<std::size_t>(i)];
        if (id == 0) continue;
        platform::Image icon = icons(static_cast<unsigned>(id));
        if (icon.Empty()) continue;
        core::StretchIcon(icon, size, size);
        table[static_cast<std::size_t>(i)] = std::move(icon);
    }
    return table;
}

int MapIconSize(int screenResolution) {
    // Resolution class 1, for example, gives 18 x 2 = 36 pixels.
    return kMapIconCellSize * (screenResolution + 1);
}

}  // namespace map
