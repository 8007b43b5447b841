/*
 * Builds the texts shown for a damaged or unplaceable input and tests whether coordinates are
 * degrees. InputProblemText is the shared body. RefuseInput and AskForPartialMap add a closing
 * sentence and pass the text to QuorlinUi, as a stop box and as a question. GridPlacementProblem
 * and OutOfRangeText give the sentences that name the problem.
 */
#include "tools/quorlin/input_checks.h"

#include <cmath>

#include "platform/numbers.h"
#include "tools/quorlin/grid_record.h"

namespace quorlin {
namespace {

// Edges a hair beyond the globe are rounding, not another projection.
constexpr double kSlack = 1e-6;

}  // namespace

std::string InputProblemText(std::string_view headline, const std::filesystem::path& file,
                             std::string_view problem) {
    std::string text;
    if (!headline.empty()) text.append(headline).append("\n\n");
    // Only the file's name is shown, not its folders.
    text.append("File: ").append(file.filename().string()).append("\n").append(problem);
    return text;
}

void RefuseInput(QuorlinUi& ui, const std::filesystem::path& file, std::string_view problem) {
    ui.Message(InputProblemText("", file, problem) + "\n\nNo output file was written.", Icon::kStop);
}

bool AskForPartialMap(QuorlinUi& ui, const std::filesystem::path& file, std::string_view problem) {
    return ui.Ask(InputProblemText("", file, problem) +
                      "\n\nThe map would hold only what was read before that. Do you want to write this "
                      "partial map?",
                  "Damaged input file");
}

bool InGeographicRange(double longitude, double latitude) {
    // Both values must be finite and within 180 and 90 degrees of zero, with kSlack allowed beyond
    // that, so a longitude of 180.0000005 still passes.
    return std::isfinite(longitude) && std::isfinite(latitude) && std::fabs(longitude) <= 180.0 + kSlack &&
           std::fabs(latitude) <= 90.0 + kSlack;
}

std::string GridPlacementProblem(const ElevationGridHeader& g) {
    // The checks run in order: the first failing one (no size, corners out of range, then edges
    // that enclose nothing) gives the text.
    if (g.rows == 0 || g.columns == 0) return "Its header gives no number of rows or columns.";
    const core::GeoBox& b = g.edges;
    if (!InGeographicRange(b.west, b.south) || !InGeographicRange(b.east, b.north)) {
        return platform::FormatC(
            "Its corners (%.6g, %.6g) and (%.6g, %.6g) lie outside the longitudes -180 to 180 and "
            "latitudes -90 "
            "to 90: only grids in degrees can be converted.",
            b.west, b.south, b.east, b.north);
    }
    // Equal edges fail here, so a grid with west and east both at 10 encloses no ground.
    if (!(b.east > b.west) || !(b.north > b.south)) {
        return platform::FormatC(
            "Its edges (west %.6g, east %.6g, south %.6g, north %.6g) enclose no ground: its "
            "header does not "
            "place the grid.",
            b.west, b.east, b.south, b.north);
    }
    return {};
}

std::string OutOfRangeText(double x, double y) {
    return platform::FormatC(
        "It holds the position x = %.6g, y = %.6g, outside the longitudes -180 to 180 and latitudes -90 to 90: "
        "its coordinates are not degrees (a projected layer?). Only layers in degrees can be converted.",
        x, y);
}

}  // namespace quorlin
