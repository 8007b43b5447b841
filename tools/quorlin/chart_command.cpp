// Convert for a chart layer: the output bounds asked for when they were
// reset, then the point path or the line paths.
#include <chrono>

#include "platform/numbers.h"
#include "tools/quorlin/chart_layers.h"
#include "tools/quorlin/file_error_text.h"
#include "tools/quorlin/quorlin_model.h"
#include "tools/quorlin/staged_outputs.h"

namespace quorlin {
namespace {

// How long a cancel may spend removing staged files itself before it hands
// the rest to a removal process: a termination signal ends the program in
// well under 5 s.
constexpr std::chrono::milliseconds kDiscardTime{500};

}  // namespace

void QuorlinModel::ConvertChartLayer() {
    QuorlinState& s = state;
    if (s.resetOutputBounds && !SetOutputBounds()) return;
    StagedOutputs outputs;
    ChartJob job(outputs);
    job.input = s.inputPath;
    job.output = s.outputPath;
    job.layer = s.layer;
    job.bounds = s.outputBounds;
    job.mapScale = s.mapScale;
    job.borderColourIndex = s.borderColourIndex;
    job.drawBorders = s.drawBorders;
    job.fillClosed = s.fillClosed;
    job.simplify = s.simplify;
    job.lineToleranceKm = s.lineTolerance;
    job.removeLonLat = s.removeLonLat;
    job.e00 = s.options.e00;
    job.colours = s.options.colours;
    job.thresholds = s.options.thresholds;
    job.separateLayer = s.separateLayer;
    job.mapColour = s.mapColour;
    job.landCovers = s.options.landCovers;
    job.table = layerTable_.get();
    BusyScope scope(ui_, s.busy);
    const bool points = s.layer.point || s.layer.aepoint;
    const ChartResult result = points ? ConvertChartLabels(job, ui_) : ConvertChartLines(job, ui_);
    if (ui_.Cancelled()) {
        ui_.Progress(DiscardedText(outputs.Discard(kDiscardTime)));
        return;
    }
    if (result.elevations) {
        s.texts.lowest = platform::FormatC("%0.0f", static_cast<double>(result.elevations->first));
        s.texts.highest =
            platform::FormatC("%0.0f", static_cast<double>(result.elevations->second));
    }
    if (!result.written) {
        // What a failed conversion staged goes; the old files stay.
        outputs.Discard(kDiscardTime);
        ui_.Progress("");
        return;
    }
    std::filesystem::path failed;
    if (const std::error_code error = outputs.Publish(failed)) {
        outputs.Discard(kDiscardTime);
        ui_.Progress("");
        ui_.Message(FileErrorText("Could not open output file", failed, error), Icon::kStop);
        return;
    }
    SayDone(s.outputPath);
}

}  // namespace quorlin
