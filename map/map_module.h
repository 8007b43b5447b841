#pragma once
// The map module: its start-up and exit, its shared drawing values and the
// small hooks the rest of the program calls.

#include "map/map_icon_table.h"

namespace map {

// The map buttons' icon table from the installed resource bundle (empty
// entries without one), its icons sized for the screen-resolution class
// start-up settled on.
MapIconTable LoadMapIconTable(int screenResolution);

// Fills the table of 360 (cosine, sine) pairs, one per degree.
void BuildSinCosTable();

// The map's three drawing sizes, smallest to largest.
struct MapDrawingSizes {
    int smallest = 1;
    int middle = 2;
    int largest = 3;
};

// Puts the sizes into strict order: the smallest at least 1, each next at
// least one more than the one before.
void OrderMapDrawingSizes(MapDrawingSizes& sizes);

}  // namespace map
