#pragma once
// The map document as the text map file the new-waypoint dialog writes its
// map points into (nav::MapPointFile). Start-up installs it with the
// document and takes it away at exit. UI thread.

#include <memory>

#include "nav/map_point_file.h"

namespace map {

class MapDocument;
struct MapDrawingTables;

// The points go into `document`; their symbols are counted in `tables`
// (null: the built-in ones only). Both outlive the link.
std::shared_ptr<nav::MapPointFile> MakeMapPointLink(MapDocument& document,
                                                    const MapDrawingTables* tables);

}  // namespace map
