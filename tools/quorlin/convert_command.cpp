// The Convert button: the checks every grid output passes, then the
// conversion of the input's type.
#include <system_error>

#include "tools/quorlin/ascii_grid.h"
#include "tools/quorlin/colour_bitmap.h"
#include "tools/quorlin/input_checks.h"
#include "tools/quorlin/outline_map.h"
#include "tools/quorlin/quorlin_model.h"
#include "tools/quorlin/threshold_bitmap.h"
#include "tools/quorlin/up_down_files.h"

namespace quorlin {
namespace {

// A case-insensitive match of the path strings counts as the same file; otherwise equivalent is
// asked through an error_code, so a path that does not exist yet yields false instead of throwing.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (EqualIgnoringCase(a.string(), b.string())) return true;
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// The error_code overload reports an unreadable or unreachable path as absent instead of throwing.
bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

// The checks run in this order: an empty output path refuses silently, a wrong extension asks, the
// same file as the input is refused, and an existing file asks before being overwritten. The
// replace-missing choice is saved only after all of them pass.
bool QuorlinModel::CheckGridOutput(const char* extension, const char* question) {
    const QuorlinState& s = state;
    if (s.outputPath.empty()) return false;
    if (!EqualIgnoringCase(FileExtension(s.outputPath), extension) && !ui_.Ask(question))
        return false;
    if (SameFile(s.inputPath, s.outputPath)) {
        ui_.Message("Data and Output files have to be different", Icon::kStop);
        return false;
    }
    if (Exists(s.outputPath) &&
        !ui_.Ask("Output file already exists !!!\n\nAre you sure you want to overwrite it?")) {
        return false;
    }
    SaveReplaceMissing(settings_, s.options.replaceMissing, s.options.replaceMissingValue);
    return true;
}

void QuorlinModel::OnConvert() {
    // A click that arrives while another conversion holds busy is ignored.
    if (state.busy) return;
    // removeLonLat is saved before the dispatch, so it is stored even when a later check refuses
    // the conversion.
    settings_.WriteInt("Settings", "removeLonLat", state.removeLonLat ? 1 : 0);
    if (state.inputType == kAsciiGrid) return ConvertAsciiGrid();
    if (state.inputType == kElevationGrid)
        return state.thresholdOn ? ConvertToThresholdBitmap() : ConvertToBitmap();
    if (state.inputType == kOutlines) return ConvertOutlines();
    if (state.inputType == kChartLayer) return ConvertChartLayer();
    ui_.Message("No conversion available for this type", Icon::kStop);
}

void QuorlinModel::ConvertAsciiGrid() {
    if (!CheckGridOutput("bin",
                         "Output file does not have BIN extension\n\nDo you want to continue?"))
        return;
    // The ASCII conversion is wrapped in a BusyScope over state.busy, while the bitmap, threshold
    // and outline converters are handed state.busy themselves.
    BusyScope scope(ui_, state.busy);
    if (quorlin::ConvertAsciiGrid({state.inputPath, state.outputPath, state.grid,
                                   state.options.replaceMissing, state.options.replaceMissingValue},
                                  ui_)) {
        SayDone(state.outputPath);
    }
}

bool QuorlinModel::CheckGridPlacement() {
    const std::string problem = GridPlacementProblem(state.grid);
    if (problem.empty()) return true;
    RefuseInput(ui_, state.inputPath, problem);
    return false;
}

void QuorlinModel::SayDone(const std::filesystem::path& output) {
    ui_.Progress("Done: " + output.filename().string() + " written");
}

void QuorlinModel::ConvertToBitmap() {
    // Placement is checked before the output, so a misplaced grid is refused before any question
    // about the output file.
    if (!CheckGridPlacement()) return;
    if (!CheckGridOutput("bmp",
                         "Output file does not have bitmap extension\n\nDo you want to continue?"))
        return;
    const auto calibration = ConvertGridToBitmap({state.inputPath, state.outputPath, state.grid,
                                                  state.options.thresholds, state.options.colours},
                                                 ui_, state.busy);
    if (calibration) {
        // The calibration path changes only when the picture and its ".flt" were both written.
        state.calibrationPath = *calibration;
        SayDone(state.outputPath);
    }
}

void QuorlinModel::ConvertToThresholdBitmap() {
    if (!CheckGridPlacement()) return;
    if (!CheckGridOutput("bmp",
                         "Output file does not have bitmap extension\n\nDo you want to continue?"))
        return;
    // The threshold conversion reports no "Done" line here.
    ConvertGridToThresholdBitmap({state.inputPath, state.outputPath, state.grid, state.threshold,
                                  state.deleteBitmaps, state.cornerContinuous},
                                 state.thresholdIndices, ui_, state.busy);
}

void QuorlinModel::ConvertOutlines() {
    const QuorlinState& s = state;
    // Outlines write to mapOutputPath and skip CheckGridOutput, so no extension or same-file check
    // applies to them.
    if (!s.headerLoaded) return ui_.Message("No header data available", Icon::kStop);
    if (Exists(s.mapOutputPath) &&
        !ui_.Ask("Output file already exists !!!\n\nAre you sure you want to overwrite it?")) {
        return;
    }
    OutlineMapJob job;
    job.input = s.inputPath;
    job.output = s.mapOutputPath;
    // The dialog keeps longitudes positive west; the writers take them east.
    job.grid = s.grid.edges;
    job.quadSize = s.options.e00.quadSize;
    // Example: with simplify off and a tolerance of 2.5, the style gets a tolerance of 0.0 and
    // markJunctions below is false.
    job.style = {s.borderColourIndex, s.drawBorders ? 17 : -17,
                 s.mapColour.red,     s.mapColour.green,
                 s.mapColour.blue,    s.simplify ? s.lineTolerance : 0.0f};
    job.markJunctions = s.simplify && s.lineTolerance > 0;
    if (ConvertOutlinesToMap(job, ui_, state.busy)) SayDone(s.mapOutputPath);
}

void QuorlinModel::OnGenerateUpDown() {
    // Like Convert, this is ignored while busy, and also when no input is loaded.
    if (state.busy || state.inputPath.empty()) return;
    ConvertUpDownFiles({state.inputPath, state.deleteBitmaps, state.cornerContinuous},
                       state.thresholdIndices, ui_, state.busy);
}

}  // namespace quorlin
