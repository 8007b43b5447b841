#pragma once
// A shapefile's files checked before they are opened, so the user learns
// why one cannot be opened or what a damaged one will lack: the headers of
// the ".shp" and ".shx", every record the index points at (in the file, its
// counts within its length, its points finite and in degrees), the ".dbf"
// table's header and length, and the coordinate system a ".prj" names.
//
// A map is made of longitudes and latitudes in degrees: a file whose ".prj"
// names a projected (or geocentric) system, or whose shapes all lie beyond
// longitudes -180..180 and latitudes -90..90, cannot be opened.
//
// Pure; any thread.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/geo_box.h"

namespace brisvel {

struct ShapefileCheck {
    // Why the file cannot be opened at all; empty when it can.
    std::string fatal;
    // What a damaged file will lack, one sentence each; empty when sound.
    std::vector<std::string> damages;
    // False when the table is missing or damaged: names stay empty.
    bool tableUsable = true;
    // The damaged shapes, numbered from 0 in ascending order, every one
    // (the damages name the first few): they are left out of the map.
    std::vector<std::size_t> damagedShapes;
    // Where the map's bounds start from: the file's own box when it is in
    // degrees, else the box of its sound shapes (empty when there are none).
    core::GeoBox box;
};

ShapefileCheck CheckShapefile(const std::filesystem::path& shp);

// The name of the system a ".prj" text (well-known text) names when that is
// a projected or geocentric one, "" when it has no name; nothing for a
// geographic system or a text that names none.
std::optional<std::string> ProjectedSystemName(std::string_view wkt);

// The companion file of a shapefile with the given extension ("shx",
// "dbf"): the lower-case name when it exists, else the upper-case one
// when that exists, else the lower-case name.
std::filesystem::path CompanionOf(const std::filesystem::path& shp, const std::string& extension);

}  // namespace brisvel
