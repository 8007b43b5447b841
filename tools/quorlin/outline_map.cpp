/*
 * Turns a traced ".plt" outline file into a tiled text map. ReadTracedOutlines maps plot
 * coordinates onto the job's grid box, using the first outline (the picture frame) only to fix the
 * scale, and keeps each later outline of three or more points as a numbered polyline.
 * ConvertOutlinesToMap reads and checks the file, refuses unusable input, asks before mapping a
 * file cut short, widens the box, sizes the tiles with TileSize and passes the polylines to
 * WriteMapTiles.
 */
#include "tools/quorlin/outline_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/quorlin/file_error_text.h"
#include "tools/quorlin/grid_files.h"
#include "tools/quorlin/input_checks.h"
#include "tools/quorlin/plt_outlines.h"

namespace quorlin {
namespace {

// Lines of fewer than three points are dropped without taking a number, so coverage ids stay
// consecutive; either way `line` is left empty for the next outline.
void Finish(CE00Polyline& line, int& number, std::vector<CE00Polyline>& out) {
    if (line.points.size() >= 3) {
        line.coverageId = number++;
        line.UpdateBounds();
        line.UpdateClosed();
        line.UpdateOrientation();
        out.push_back(std::move(line));
    }
    line = CE00Polyline{};
}

}  // namespace

TracedOutlines ReadTracedOutlines(std::string_view plt, const core::GeoBox& grid) {
    TracedOutlines result;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // A box with no width or height leaves that scale unchanged. Example: frame x from 0 to 100
    // over a grid from west 10 to east 20 gives xScale 0.1, so x 50 maps to 15.
    const auto rescale = [&] {
        if (maxX > minX) result.xScale = (grid.east - grid.west) / (maxX - minX);
        if (maxY > minY) result.yScale = (grid.north - grid.south) / (maxY - minY);
    };
    int counter = 0, number = 0;
    bool first = true;
    CE00Polyline current;
    for (const PlotMove& m : ReadPlotMoves(plt)) {
        if (first) {
            minX = maxX = m.x, minY = maxY = m.y;
            rescale();
            first = false;
        }
        // Moves before the first pen-up are skipped, and those up to the second pen-up only widen
        // the box. From the second pen-up on, each pen-up ends the outline being built and starts
        // the next with its own point.
        if (!m.penDown && counter < 2) ++counter;
        if (counter == 0) continue;
        if (counter == 1) {
            minX = std::min(minX, m.x), maxX = std::max(maxX, m.x);
            minY = std::min(minY, m.y), maxY = std::max(maxY, m.y);
            rescale();
            continue;
        }
        const double lon = grid.west + (m.x - minX) * result.xScale;
        const double lat = grid.south + (m.y - minY) * result.yScale;
        // At counter 2 the line is still empty, so Finish only resets it.
        if (counter == 2 || !m.penDown) {
            counter = 3;
            Finish(current, number, result.polylines);
        }
        current.AddPoint(lon, lat);
    }
    Finish(current, number, result.polylines);
    return result;
}

std::pair<double, double> TileSize(int quadSize, const core::GeoBox& map) {
    // Height is three quarters of a quad, capped at the box height. Width divides the same span by
    // the cosine of the box's middle latitude, rounds down to an eighth, and is kept between that
    // span and the box width. Example: quadSize 1 at latitude 60 gives 0.75 / 0.5 = 1.5.
    const double q = quadSize * 0.75;
    const double height = std::min(q, map.north - map.south);
    double width =
        std::floor(q / std::cos((map.north + map.south) * std::numbers::pi / 360) * 8) * 0.125;
    width = std::min(std::max(width, q), map.east - map.west);
    return {width, height};
}

bool ConvertOutlinesToMap(const OutlineMapJob& job, QuorlinUi& ui, int& busy) {
    std::string text;
    if (const std::error_code error = ReadFile(job.input, text)) {
        ui.Message(FileErrorText("Error opening Data file", job.input, error), Icon::kStop);
        return false;
    }
    const PltCheck check = CheckPltText(text);
    if (check.verdict == PltCheck::Verdict::kUnusable) {
        RefuseInput(ui, job.input, check.problem);
        return false;
    }
    TracedOutlines outlines = ReadTracedOutlines(text, job.grid);
    text = {};
    // A picture with nothing above (or below) the threshold traces to its
    // frame alone: its map is written with empty tiles, and the user told.
    const bool frameOnly = outlines.polylines.empty();
    if (frameOnly && !check.problem.empty()) {
        RefuseInput(ui, job.input, check.problem);
        return false;
    }
    if (check.verdict == PltCheck::Verdict::kCutShort &&
        !AskForPartialMap(ui, job.input, check.problem))
        return false;
    BusyScope scope(ui, busy);
    ui.Progress("Converting to MAP File");
    // The tile box reaches half a scale step past the grid on each side (xScale 0.1 moves west 10
    // to 9.95), while the header keeps the grid itself.
    const double halfX = std::abs(outlines.xScale) / 2, halfY = std::abs(outlines.yScale) / 2;
    const core::GeoBox map{job.grid.west - halfX, job.grid.south - halfY, job.grid.east + halfX,
                           job.grid.north + halfY};
    const auto [width, height] = TileSize(job.quadSize, map);
    if (job.markJunctions) {
        for (CE00Polyline& line : outlines.polylines)
            line.MarkSelfJunctions();
    }
    const bool written =
        WriteMapTiles(outlines.polylines, job.output, job.grid, map, width, height, job.style, ui);
    // Progress is cleared whatever the result; the frame-only notice follows only a written map.
    ui.Progress("");
    if (written && frameOnly) {
        ui.Message(InputProblemText(
                       "", job.input,
                       "It holds no outline besides the picture's frame: the map was written with "
                       "its tiles empty, and shows nothing."),
                   Icon::kInformation);
    }
    return written;
}

}  // namespace quorlin
