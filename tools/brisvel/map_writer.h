#pragma once
// The text of a whole map: the header for the bounds, then the added objects
// that reach into the bounds, grouped by name or in the order they were
// added.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/brisvel/geo_bounds.h"
#include "tools/brisvel/map_objects.h"

namespace brisvel {

// With this many group names or more the objects are written in the order
// they were added, without group comments.
inline constexpr std::size_t kFlatGroupCount = 21;
// At most this many distinct group names are kept.
inline constexpr std::size_t kMaxGroupNames = 22;

// "minLat,0,0,-maxLon,0,0,maxLat,0,0,-minLon,0,0,10M,<miles>" and CR LF,
// miles being the great-circle distance between the two corners.
std::string MapHeader(const core::GeoBox& bounds);

// Why the flight computer's map reader would refuse the header of a map of
// these bounds: an edge that is not a longitude or latitude, or corners it
// finds no distance between. Empty when the header loads.
std::string BoundsProblem(const core::GeoBox& bounds);

// The great-circle distance in statute miles between two points (degrees).
double CornerDistanceMiles(double lat1, double lon1, double lat2, double lon2);

// The names a map's objects are grouped under: at most kMaxGroupNames, no
// two the same ignoring case, in the order they were first met.
class GroupNames {
  public:
    // The position of the name that is `name` ignoring case;
    // CMapObject::kNoGroup when there is none.
    std::uint8_t Find(std::string_view name) const;
    // The same, `name` being added first when it is new and there is room.
    std::uint8_t Join(std::string_view name);
    const std::vector<std::string>& Names() const { return names_; }
    void Clear();

  private:
    std::vector<std::string> names_;
    // Each name with a-z as A-Z to its position: one look-up an object
    // added, rather than a comparison with every name.
    std::unordered_map<std::string, std::uint8_t> positions_;
};

// Receives the map text in pieces, in order; false stops the writing.
using MapTextSink = std::function<bool(std::string_view piece)>;

// The whole map, handed to `sink` in pieces of about 256 KB, so that a
// large map is never whole in memory. The number of objects written;
// nothing once the sink refused a piece.
// namesAsComments (flat order only) writes ";<name>" before each object.
// Grouped, each object goes under the group its `group` names (objects of
// no group are left out).
std::optional<std::size_t> WriteMapText(std::span<const CMapObject* const> added,
                                        const std::vector<std::string>& groups,
                                        const core::GeoBox& bounds, bool namesAsComments,
                                        const MapTextSink& sink);

// The same text whole.
std::string BuildMapText(std::span<const CMapObject* const> added,
                         const std::vector<std::string>& groups, const core::GeoBox& bounds,
                         bool namesAsComments);

}  // namespace brisvel
