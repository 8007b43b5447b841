/*
 * Writes polylines as ".map" text. After the header line comes a first section, "_0_0.map", that
 * holds every line that is not large, simplified when the style sets a tolerance. When any line is
 * large and both quad sizes are positive, one section per tile of the tiles box follows, row by
 * row, each holding the large lines clipped to that tile. The text builds up in a buffer that is
 * handed to a sink in pieces of about 64 KiB, and a sink that refuses a piece stops the writing.
 * One MapTilesText overload collects everything into a string; WriteMapTiles streams it through a
 * replacement of the output file.
 */
#include "tools/quorlin/map_tiles.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/numbers.h"
#include "platform/whole_file.h"
#include "tools/quorlin/file_error_text.h"

namespace quorlin {
namespace {

constexpr double kTileKmToDegrees = 0.009208104;
constexpr float kTileSpacing = 0.14f;
constexpr double kTileWholeRun = 1000.0;
constexpr std::size_t kMapPieceBytes = 64 * 1024;

// A line is large only when it is both wider and taller than a quad. A line that exceeds only one
// of these stays in the first section.
bool Large(const CE00Polyline& line, double quadWidth, double quadHeight) {
    return line.bounds.east - line.bounds.west > quadWidth && line.bounds.north - line.bounds.south > quadHeight;
}

void Write(const CE00Polyline& line, const MapTileStyle& s, std::string& out) {
    line.WriteMapPolyline(out, s.pen, s.fillCode, s.red, s.green, s.blue, false, kTileWholeRun);
}

std::string Section(const std::string& baseName, const std::string& suffix, const core::GeoBox& b) {
    return ";\r\n;;; ?" + baseName + suffix + "\r\n;;; " + MapHeaderLine(b) + "\r\n";
}

}  // namespace

std::filesystem::path MapPath(const std::filesystem::path& output) {
    // Only '/' counts as a folder separator. A dot at position 0 or inside a folder name is not
    // treated as an extension, so "out/roads.txt" gives "out/roads.map" and "out.d/roads" gives
    // "out.d/roads.map".
    const std::string text = output.string();
    const auto dot = text.rfind('.');
    const auto slash = text.find_last_of('/');
    const bool stem = dot != std::string::npos && dot != 0 && (slash == std::string::npos || dot > slash);
    return (stem ? text.substr(0, dot) : text) + ".map";
}

std::string MapHeaderLine(const core::GeoBox& b) {
    const double miles = GreatCircleMiles(b.south, b.west, b.north, b.east);
    // Longitudes are written negated, east before west. The last field is the great-circle
    // distance in miles from the south-west to the north-east corner, rounded to a whole number.
    return platform::FormatC("%lf,0,0,%lf,0,0,%lf,0,0,%lf,0,0,5M,%0.0lf\r\n", b.south, -b.east, b.north, -b.west, miles);
}

bool MapTilesText(const std::vector<CE00Polyline>& lines, const std::string& baseName,
                  const core::GeoBox& header, const core::GeoBox& tiles, double quadWidth,
                  double quadHeight, const MapTileStyle& style, QuorlinUi& ui,
                  const std::function<bool(std::string_view)>& sink) {
    ui.Progress(platform::FormatC("Writing Data File ...%s", "_0_0.map"));
    ui.Pump();
    std::string out = MapHeaderLine(header) + Section(baseName, "_0_0.map", header);
    // The buffer is reserved a little past a piece because a write can push it beyond the piece
    // size before handOver runs.
    out.reserve(kMapPieceBytes + 4096);
    // Hands the text over whenever a piece is full.
    const auto handOver = [&out, &sink] {
        // Below a piece's size the text keeps building. Otherwise the buffer is cleared after the
        // sink call whether or not the sink took it.
        if (out.size() < kMapPieceBytes) return true;
        const bool taken = sink(out);
        out.clear();
        return taken;
    };
    const auto xScale = static_cast<float>(1.0 / std::cos((tiles.south + tiles.north) * 0.00872638888888889));
    // A tolerance of zero or less turns simplification off everywhere below.
    const auto tolerance = static_cast<float>(style.toleranceKm * kTileKmToDegrees);
    const bool tiling = std::any_of(lines.begin(), lines.end(),
                                    [&](const CE00Polyline& l) { return Large(l, quadWidth, quadHeight); });
    for (const CE00Polyline& line : lines) {
        if (Large(line, quadWidth, quadHeight)) continue;
        CE00Polyline simple;
        // When Simplify returns false, the line is written as it stands.
        if (tolerance > 0 && line.Simplify(tolerance, xScale, 0.0f, simple)) {
            simple.UpdateBounds();
            simple.UpdateClosed();
            Write(simple, style, out);
        } else {
            Write(line, style, out);
        }
        if (!handOver()) return false;
    }
    // With no large line there are no tile sections. A quad size of zero or less would never move
    // the loops below forward.
    if (!tiling || quadWidth <= 0 || quadHeight <= 0) return sink(out);
    int row = 1;
    for (double south = tiles.south; south < tiles.north; south += quadHeight, ++row) {
        int column = 1;
        for (double west = tiles.west; west < tiles.east; west += quadWidth, ++column) {
            // Rows are counted from 1 going north and columns from 1 going east. The last tile is
            // cut at the box edge, so a box from 0 to 2.5 with quad width 1 has columns starting
            // at 0, 1 and 2, the last ending at 2.5.
            const core::GeoBox tile{west, south, std::min(west + quadWidth, tiles.east), std::min(south + quadHeight, tiles.north)};
            const std::string suffix = platform::FormatC("_%d_%d.map", row, column);
            ui.Progress(platform::FormatC("Writing Data File ...%s", suffix.c_str()));
            ui.Pump();
            out += Section(baseName, suffix, tile);
            for (const CE00Polyline& line : lines) {
                if (!Large(line, quadWidth, quadHeight)) continue;
                CE00Polyline copy;
                if (tolerance > 0 && line.Simplify(tolerance, xScale, kTileSpacing, copy)) {
                    copy.UpdateBounds();
                    copy.UpdateClosed();
                    // The simplified copy takes the source's orientation and coverage id. It
                    // computes its own orientation only when the source's is 0.
                    copy.orientation = line.orientation;
                    if (copy.orientation == 0) copy.UpdateOrientation();
                    copy.coverageId = line.coverageId;
                } else {
                    copy = line;
                }
                std::vector<CE00Polyline> pieces;
                // Clipping can yield several pieces or none, and each piece is written on its own.
                copy.Clip(tile, true, 0.0, pieces);
                for (const CE00Polyline& piece : pieces) Write(piece, style, out);
                if (!handOver()) return false;
            }
        }
    }
    // This call hands over the rest, which can be shorter than a piece.
    return sink(out);
}

std::string MapTilesText(const std::vector<CE00Polyline>& lines, const std::string& baseName,
                         const core::GeoBox& header, const core::GeoBox& tiles, double quadWidth,
                         double quadHeight, const MapTileStyle& style, QuorlinUi& ui) {
    std::string text;
    // The result is not used, because this sink takes every piece.
    MapTilesText(lines, baseName, header, tiles, quadWidth, quadHeight, style, ui,
                 [&text](std::string_view piece) {
                     text += piece;
                     return true;
                 });
    return text;
}

bool WriteMapTiles(const std::vector<CE00Polyline>& lines, const std::filesystem::path& output,
                   const core::GeoBox& header, const core::GeoBox& tiles, double quadWidth, double quadHeight,
                   const MapTileStyle& style, QuorlinUi& ui) {
    const std::filesystem::path path = MapPath(output);
    std::string base = path.filename().string();
    // The path from MapPath always ends in ".map", so cutting four characters leaves its stem.
    base.resize(base.size() - 4);  // ".map"
    std::error_code error;
    // When the folders cannot be made, nothing is written and the error is shown below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    if (!error) {
        error = platform::StreamThroughReplacement(path, [&](const platform::PieceSink& sink) {
            return MapTilesText(lines, base, header, tiles, quadWidth, quadHeight, style, ui, sink);
        });
    }
    // An error from making the folders or from streaming the file gives the same stop box.
    if (error) {
        ui.Message(FileErrorText("Could not open output file", path, error), Icon::kStop);
        return false;
    }
    return true;
}

}  // namespace quorlin
