/*
 * Turns a map's added objects into map text. The text starts with a header holding the bounds and
 * their corner distance, followed by each object that meets the bounds, either in input order or
 * under ";GROUP:" headings in group order. The text is built up in MapPieces and handed to the
 * sink in pieces of about 256 KiB; if the sink refuses a piece, the write stops and returns
 * nullopt. BoundsProblem checks the bounds before writing by parsing the header back as the map
 * reader does. GroupNames maps names, with ASCII case ignored, to their positions.
 */
#include "tools/brisvel/map_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "core/waypoint_course.h"
#include "core/waypoint_record.h"
#include "mapdata/map_file.h"
#include "platform/numbers.h"
#include "tools/brisvel/map_record_text.h"

namespace brisvel {
namespace {

// The great-circle angle between the corners, in radians, times this gives the header's distance
// in miles.
constexpr double kMilesPerRadian = 3976.903870162297;

char FoldAscii(char c) {
    // Only ASCII a-z are folded; every other byte, including those of UTF-8 sequences, is left as
    // it is.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with a-z as A-Z: two texts the same ignoring case fold alike.
std::string FoldedAscii(std::string_view text) {
    std::string folded(text);
    std::ranges::transform(folded, folded.begin(), FoldAscii);
    return folded;
}

// The map text gathered in a buffer and handed on a piece at a time.
class MapPieces {
  public:
    explicit MapPieces(const MapTextSink& sink) : sink_(sink) {
        // A quarter more than a piece is reserved because a piece is handed on only after an
        // object's records have pushed the buffer past the limit.
        text_.reserve(kPieceBytes + kPieceBytes / 4);
    }
    std::string& Text() { return text_; }
    // Hands the buffer on once it holds a piece; false once the sink refused.
    bool HandOnFull() { return text_.size() < kPieceBytes || HandOn(); }
    bool HandOn() {
        // An empty buffer counts as taken without the sink being called. The buffer is cleared
        // even when the sink refuses it.
        const bool taken = text_.empty() || sink_(text_);
        text_.clear();
        return taken;
    }

  private:
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 18;
    const MapTextSink& sink_;
    std::string text_;
};

}  // namespace

std::uint8_t GroupNames::Find(std::string_view name) const {
    const auto found = positions_.find(FoldedAscii(name));
    // Case is ignored: "Roads" finds the position of "ROADS".
    return found != positions_.end() ? found->second : CMapObject::kNoGroup;
}

std::uint8_t GroupNames::Join(std::string_view name) {
    std::string folded = FoldedAscii(name);
    // A name already joined keeps its first position and its first spelling. Once kMaxGroupNames
    // names are held, a new name gets kNoGroup.
    if (const auto found = positions_.find(folded); found != positions_.end()) return found->second;
    if (names_.size() >= kMaxGroupNames) return CMapObject::kNoGroup;
    const auto position = static_cast<std::uint8_t>(names_.size());
    positions_.emplace(std::move(folded), position);
    names_.emplace_back(name);
    return position;
}

void GroupNames::Clear() {
    names_.clear();
    positions_.clear();
}

double CornerDistanceMiles(double lat1, double lon1, double lat2, double lon2) {
    constexpr double rad = std::numbers::pi / 180.0;
    const auto unit = [](double lat, double lon) {
        // The y component is negated for both points alike, so the dot product, and therefore the
        // angle, is unchanged.
        return std::array<double, 3>{std::cos(lat) * std::cos(lon), -std::cos(lat) * std::sin(lon),
                                     std::sin(lat)};
    };
    const auto a = unit(lat1 * rad, lon1 * rad);
    const auto b = unit(lat2 * rad, lon2 * rad);
    // The clamp keeps rounding from pushing the dot product outside acos's domain.
    const double dot = std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0);
    return std::acos(dot) * kMilesPerRadian;
}

std::string MapHeader(const core::GeoBox& b) {
    // This is the distance from the south-east corner to the north-west corner. The header then
    // lists south, -east, north and -west as two points, followed by "10M" and the miles to one
    // decimal.
    const double miles = CornerDistanceMiles(b.south, b.east, b.north, b.west);
    return platform::FormatC("%.6f,0,0,%.6f,0,0,%.6f,0,0,%.6f,0,0,10M,%.1lf\r\n",
                             static_cast<double>(b.south), static_cast<double>(-b.east),
                             static_cast<double>(b.north), static_cast<double>(-b.west), miles);
}

std::string BoundsProblem(const core::GeoBox& b) {
    // NaN and infinities fail isfinite, so they are reported here.
    const auto latitude = [](double v) { return std::isfinite(v) && std::fabs(v) <= 90.0; };
    const auto longitude = [](double v) { return std::isfinite(v) && std::fabs(v) <= 180.0; };
    if (!latitude(b.north) || !latitude(b.south) || !longitude(b.east) || !longitude(b.west)) {
        return platform::FormatC(
            "The map's bounds (north %g, south %g, east %g, west %g) are not longitudes and "
            "latitudes: the flight computer cannot load a map of them.",
            b.north, b.south, b.east, b.west);
    }
    // The corners as the reader takes them from the header.
    const std::string header = MapHeader(b);
    // Each char of the header is widened as it stands, since ParseCoordinates takes wide text.
    const std::wstring text(header.begin(), header.end());
    const core::UtmParameters utm;
    const mapdata::ParsedCoordinates first = mapdata::ParseCoordinates(text, utm);
    // The second corner is parsed from where the first one ended.
    const mapdata::ParsedCoordinates second =
        mapdata::ParseCoordinates(std::wstring_view(text).substr(first.consumed), utm);
    // The bounds are refused unless both corners parse and the reader's distance between them is
    // above zero. For example, north equal to south with east equal to west gives 0.
    const bool apart =
        first.result == mapdata::CoordinateResult::kParsed &&
        second.result == mapdata::CoordinateResult::kParsed &&
        mapdata::CornerDistanceMiles(
            core::EarthModel{}, core::WaypointRecord(first.latitude, first.lonWest, false),
            core::WaypointRecord(second.latitude, second.lonWest, false)) > 0.0F;
    if (!apart) {
        return "The map's bounds enclose no area: its corners lie at one place, and the flight "
               "computer cannot load "
               "a map of them.\nChoose bounds around the shapes.";
    }
    // An empty text means the bounds can be written.
    return {};
}

std::optional<std::size_t> WriteMapText(std::span<const CMapObject* const> added,
                                        const std::vector<std::string>& groups,
                                        const core::GeoBox& bounds, bool namesAsComments,
                                        const MapTextSink& sink) {
    MapPieces out(sink);
    out.Text() += MapHeader(bounds);
    std::size_t written = 0;
    // Hands on what remains in the buffer, returning the count written, or nullopt if the sink
    // refuses it.
    const auto handedOn = [&]() -> std::optional<std::size_t> {
        if (!out.HandOn()) return std::nullopt;
        return written;
    };
    // With kFlatGroupCount or more groups, the objects are written in input order with no group
    // headings.
    if (groups.size() >= kFlatGroupCount) {
        for (const CMapObject* object : added) {
            // An object whose box misses the bounds is left out and not counted in written.
            if (!object->Box().Intersects(bounds)) continue;
            // The object's name goes before its records as a ';' comment line.
            if (namesAsComments) {
                out.Text() += ';';
                AppendOneLine(out.Text(), object->name);
                out.Text() += "\r\n";
            }
            object->WriteMap(out.Text());
            ++written;
            if (!out.HandOnFull()) return std::nullopt;
        }
        return handedOn();
    }
    // Each object's group taken once (kNoGroup outside the bounds), so that
    // the pass for each group reads one byte an object.
    static_assert(kMaxGroupNames < CMapObject::kNoGroup);
    // kNoGroup marks an object outside the bounds, as well as one in no group. The static_assert
    // keeps every real group position below kNoGroup.
    std::vector<std::uint8_t> memberOf(added.size(), CMapObject::kNoGroup);
    for (std::size_t k = 0; k < added.size(); ++k)
        if (added[k]->Box().Intersects(bounds)) memberOf[k] = added[k]->group;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Each group's heading is written even when no object belongs to it.
        out.Text() += ";\r\n;GROUP: " + OneLine(groups[i]) + "\r\n;\r\n";
        for (std::size_t k = 0; k < added.size(); ++k) {
            if (memberOf[k] != i) continue;
            added[k]->WriteMap(out.Text());
            ++written;
            if (!out.HandOnFull()) return std::nullopt;
        }
    }
    return handedOn();
}

std::string BuildMapText(std::span<const CMapObject* const> added,
                         const std::vector<std::string>& groups, const core::GeoBox& bounds,
                         bool namesAsComments) {
    std::string text;
    // This sink always accepts, so the full text is built; the count WriteMapText returns is
    // dropped.
    WriteMapText(added, groups, bounds, namesAsComments, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

}  // namespace brisvel
