/*
 * Keeps the Quorlin dialog's state and turns the user's actions into changes to it. LoadInput
 * first clears the old input with ForgetInput, then sets the input type, proposes an output path
 * beside the input and reads the grid header. The input type must be set before ReadInputHeader,
 * since ReadGridHeader takes it. Threshold, colour and level actions derive the output name and
 * map colour from the same state and store choices through settings_. The handlers that open a
 * file, colour or level chooser do nothing while state.busy is set.
 */
#include "tools/quorlin/quorlin_model.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "platform/numbers.h"
#include "platform/regular_file.h"
#include "tools/quorlin/file_error_text.h"
#include "tools/quorlin/grid_files.h"

namespace quorlin {
namespace {

// Why what is at `path` can be no input: it is a pipe, a device or a
// folder (reading a pipe would wait for ever, a device never ends).
// Nothing for a regular file, or when nothing is there: the reading says so.
std::error_code InputKindProblem(const std::filesystem::path& path) {
    struct stat info {};
    // A failed stat gives no error here, so a missing file is reported by the reading that
    // follows.
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    // Any other kind, such as a pipe or a device, gets the platform's not-a-regular-file code.
    return {platform::kNotRegularFile, std::generic_category()};
}

constexpr char kSettingsSection[] = "Settings";

// Up to the last '.' of the name; the whole path without one.
std::filesystem::path Stem(const std::filesystem::path& path) {
    return path.parent_path() / FileStem(path);
}

std::filesystem::path WithSuffix(const std::filesystem::path& stem, const std::string& suffix) {
    // Joins plain strings instead of calling replace_extension, so dots in the stem are kept:
    // "/d/n45" with "_0150.bmp" gives "/d/n45_0150.bmp".
    return std::filesystem::path(stem.string() + suffix);
}

}  // namespace

std::string PaddedThreshold(const std::string& text) {
    // Zeros are padded on the left to four characters: "150" gives "0150" and "" gives "0000";
    // five or more characters stay as they are.
    std::string padded(text.size() >= 4 ? 0 : 4 - text.size(), '0');
    padded += text;
    return padded;
}

// "_" + the padded threshold + ".bmp", built without a concatenation that
// GCC misreads at -O3.
static std::string ThresholdSuffix(const std::string& text) {
    std::string suffix("_");
    suffix += PaddedThreshold(text);
    suffix += ".bmp";
    return suffix;
}

QuorlinModel::QuorlinModel(platform::SettingsStore& settings, QuorlinUi& ui)
    : settings_(settings), ui_(ui) {
    // The map colour starts as the first table colour, and removeLonLat is on when the setting is
    // missing.
    state.options = LoadQuorlinOptions(settings_);
    state.mapColour = state.options.colours[0];
    state.removeLonLat = settings_.GetInt(kSettingsSection, "removeLonLat", 1) != 0;
}

void QuorlinModel::Initialise() {
    ApplyThresholds();
}

ControlLayout QuorlinModel::Layout() const {
    return LayoutControlsForInputType(
        {state.inputType, state.layer, state.grid.complete, state.thresholdOn, state.fillClosed});
}

void QuorlinModel::ApplyThresholds() {
    state.options.thresholds = LoadThresholds(settings_, state.options.thresholds);
}

void QuorlinModel::OnGetDataFile() {
    if (state.busy) return;
    FileChoice choice;
    choice.filter = kDataFileFilter;
    const int remembered = static_cast<int>(settings_.GetInt(kSettingsSection, "inputType", 0));
    // A stored index of 0 or less, as on a first run, picks the first filter.
    choice.filterIndex = remembered > 0 ? remembered : 1;
    const auto chosen = ui_.ChooseOpenFile(choice);
    if (!chosen) return;
    // The filter is remembered before the file is read, even if reading it then fails.
    settings_.WriteSignedInt(kSettingsSection, "inputType", chosen->filterIndex);
    LoadInput(chosen->path);
}

void QuorlinModel::LoadInput(const std::filesystem::path& path) {
    // A pipe, a device or a folder is refused before anything is asked or
    // read; the input stays as it was.
    if (const std::error_code problem = InputKindProblem(path)) {
        ui_.Message(FileErrorText("File unavailable", path, problem), Icon::kStop);
        return;
    }
    QuorlinState& s = state;
    const std::string extension = Lower(FileExtension(path));
    // The old input is forgotten before the extension is looked at, so an unknown extension leaves
    // no input type; a chart layer keeps the previous bounds.
    ForgetInput(path, extension == "e00");
    const std::filesystem::path stem = Stem(path);
    if (extension == "bmp") {
        s.inputType = kBitmapInput;
        s.outputPath.clear();
    } else if (extension == "bin" || extension == "dem" || extension == "hgt") {
        LoadElevationGridInput(path, stem, extension == "hgt");
    } else if (extension == "asc") {
        s.inputType = kAsciiGrid;
        s.outputPath = WithSuffix(stem, ".bin");
        std::error_code error;
        // An ASCII grid carries its own header, so the input itself is read as the header, with
        // inputType already set for ReadGridHeader.
        if (!ReadInputHeader(path, false, error))
            ui_.Message(FileErrorText("File unavailable", path, error), Icon::kStop);
    } else if (extension == "plt") {
        LoadOutlinesInput(path, stem);
    } else if (extension == "e00") {
        s.inputType = kChartLayer;
        s.outputPath = WithSuffix(stem, ".map");
        s.layer = LayerFlagsFromName(FileStem(path));
        FindLayerBounds();
        LoadLayerTable();
    }
}

void QuorlinModel::ForgetInput(const std::filesystem::path& path, bool keepBounds) {
    QuorlinState& s = state;
    s.layer = LayerFlags{};
    s.inputPath = path;
    layerTable_.reset();
    const core::GeoBox edges = s.grid.edges;
    const HeaderTexts oldTexts = s.texts;
    s.grid = ElevationGridHeader{};
    s.texts = UnknownTexts();
    // Only the edges and the four edge texts survive; everything else in the header is reset.
    if (keepBounds) {
        s.grid.edges = edges;
        s.texts.west = oldTexts.west, s.texts.east = oldTexts.east;
        s.texts.south = oldTexts.south, s.texts.north = oldTexts.north;
    }
    s.inputType = kNoInput;
    s.rowColumnEditsEnabled = false;
    s.headerLoaded = false;
}

bool QuorlinModel::ReadInputHeader(const std::filesystem::path& headerPath, bool hgt,
                                   std::error_code& error) {
    QuorlinState& s = state;
    std::string text;
    // On failure the state is left untouched, as ForgetInput set it.
    if ((error = ReadFile(headerPath, text))) return false;
    const HeaderReading reading = ReadGridHeader(text, s.inputType, hgt);
    s.grid = reading.header;
    s.rowColumnEditsEnabled = reading.rowColumnEditsEnabled;
    s.texts = TextsOf(s.grid);
    s.headerLoaded = true;
    return true;
}

void QuorlinModel::LoadElevationGridInput(const std::filesystem::path& path,
                                          const std::filesystem::path& stem, bool hgt) {
    QuorlinState& s = state;
    s.inputType = kElevationGrid;
    s.outputPath = WithSuffix(stem, ".bmp");
    // The header is named by the grid's stem plus ".hdr", so "n45.bin" looks for "n45.hdr".
    const std::filesystem::path header = CompanionFile(path, FileStem(path) + ".hdr");
    std::error_code headerError;
    if (ReadInputHeader(header, hgt, headerError)) {
        // Both threshold handlers run again so that the output name and map colour follow the new
        // input. OnThresholdChange acts only when the threshold is on; OnThresholdCheck then sets
        // the name either way.
        OnThresholdChange(s.thresholdText);
        OnThresholdCheck(s.thresholdOn);
        return;
    }
    std::error_code error;
    const auto length = std::filesystem::file_size(path, error);
    // Without a header, an HGT tile is described from its file size; a failure to read the size
    // counts as no tile.
    const auto tile = hgt && !error ? DescribeHgtTile(path, length) : std::nullopt;
    if (tile) {
        s.grid = *tile;
        s.texts = TextsOf(s.grid);
        OnThresholdCheck(s.thresholdOn);
    } else {
        // The message is shown as information: the input stays chosen, with its header values
        // unknown.
        ui_.Message(FileErrorText("Information file unavailable", header, headerError),
                    Icon::kInformation);
    }
}

void QuorlinModel::LoadOutlinesInput(const std::filesystem::path& path,
                                     const std::filesystem::path& stem) {
    QuorlinState& s = state;
    s.inputType = kOutlines;
    const std::string name = path.filename().string();
    // The text after the last "_" is the level and the text before it names the header, so
    // "n45_0150.plt" looks for "n45.hdr". A name with no "_" gives "n45.plt.hdr" and keeps the
    // current colour.
    const auto underscore = name.rfind('_');
    const std::string headerName =
        (underscore == std::string::npos ? name : name.substr(0, underscore)) + ".hdr";
    if (underscore != std::string::npos)
        OutlinesColourFromName(path, std::string_view(name).substr(underscore + 1));
    s.outputPath = WithSuffix(stem, ".map");
    s.mapOutputPath = s.outputPath;
    const std::filesystem::path header = CompanionFile(path, headerName);
    std::error_code error;
    if (!ReadInputHeader(header, false, error)) {
        ui_.Message(FileErrorText("Information file unavailable", header, error),
                    Icon::kInformation);
    }
}

void QuorlinModel::OutlinesColourFromName(const std::filesystem::path& path,
                                          std::string_view levelText) {
    QuorlinState& s = state;
    const auto level = platform::ScanFloat(levelText);
    // A level that does not scan leaves the map colour as it was.
    if (!level) return;
    int index = ElevationToColorIndex(level->value, s.options.thresholds);
    const std::string stemName = FileStem(path);
    // A stem ending in "own", in any case, takes the colour one index lower; from index 0 the
    // clamp brings it back to 0.
    if (stemName.size() >= 3 && EqualIgnoringCase(stemName.substr(stemName.size() - 3), "own"))
        --index;
    s.mapColourIndex = std::clamp(index, 0, 255);
    s.mapColour = s.options.colours[static_cast<std::size_t>(s.mapColourIndex)];
}

void QuorlinModel::OnSetOutputFile() {
    if (state.busy) return;
    QuorlinState& s = state;
    if (s.inputType == kOutlines) {
        // For outlines, the chosen file is a header picked through an open dialog, and its path
        // becomes outputPath.
        FileChoice choice{kHeaderFileFilter, 1, s.outputPath, ""};
        const auto chosen = ui_.ChooseOpenFile(choice);
        if (!chosen) return;
        s.outputPath = chosen->path;
        // The header state is reset before reading, so a failed read leaves the values unknown
        // instead of those of the previous header.
        s.grid = ElevationGridHeader{};
        s.texts = UnknownTexts();
        s.headerLoaded = false;
        std::string text;
        if (const std::error_code error = ReadFile(chosen->path, text)) {
            ui_.Message(FileErrorText("Header data file unavailable", chosen->path, error),
                        Icon::kInformation);
            return;
        }
        const HeaderReading reading = ReadGridHeader(text, s.inputType);
        s.grid = reading.header;
        s.rowColumnEditsEnabled = reading.rowColumnEditsEnabled;
        s.texts = TextsOf(s.grid);
        s.headerLoaded = true;
        return;
    }
    FileChoice choice;
    choice.initial = Stem(s.inputPath);
    if (s.inputType == kElevationGrid) {
        choice.filter = kGridOutputFilter;
        choice.defaultExtension = ".bin";
    } else if (s.inputType == kChartLayer) {
        choice.filter = kMapOutputFilter;
        choice.defaultExtension = ".map";
    } else {
        constexpr const char* kExtensions[] = {"", ".bin", ".bmp", ".plt", ".map"};
        choice.filter = kAnyOutputFilter;
        // A bitmap input proposes ".bmp", an ASCII grid ".bin" and any other input no extension.
        choice.defaultExtension =
            s.inputType == kAsciiGrid ? ".bin" : kExtensions[s.inputType == kBitmapInput ? 2 : 0];
        // Types above 3 move down one filter, so 4 picks filter 3 and 5 picks 4. Types 1 to 3 pick
        // their own index, and 0 picks 1.
        choice.filterIndex =
            s.inputType > 0 ? (s.inputType > 3 ? s.inputType - 1 : s.inputType) : 1;
    }
    const auto chosen = ui_.ChooseSaveFile(choice);
    if (chosen) s.outputPath = chosen->path;
}

void QuorlinModel::OnThresholdCheck(bool checked) {
    QuorlinState& s = state;
    // The threshold can be on only for an elevation grid; for any other input it is switched off
    // and the output path is left alone.
    s.thresholdOn = checked && s.inputType == kElevationGrid;
    if (s.inputType != kElevationGrid) return;
    const std::filesystem::path stem = Stem(s.inputPath);
    // With the threshold on, "150" gives the stem plus "_0150.bmp"; with it off, the stem plus
    // ".bmp". Either way this replaces any name chosen earlier.
    s.outputPath =
        WithSuffix(stem, s.thresholdOn ? ThresholdSuffix(s.thresholdText) : std::string(".bmp"));
}

void QuorlinModel::OnThresholdChange(const std::string& text) {
    QuorlinState& s = state;
    // The text is kept even while the threshold is off, so turning it on later uses it.
    s.thresholdText = text;
    if (s.inputType != kElevationGrid || !s.thresholdOn) return;
    const auto value = platform::ScanFloat(text);
    // Text that does not scan keeps the previous threshold for the colour, yet the name still
    // follows the text.
    if (value) s.threshold = value->value;
    // The name follows the input's stem, never a name the user set.
    s.outputPath = WithSuffix(Stem(s.inputPath), ThresholdSuffix(text));
    RefreshMapColour(s.threshold);
}

void QuorlinModel::RefreshMapColour(float elevation) {
    state.mapColourIndex = ColourTableIndex(elevation, state.options.thresholds);
    state.mapColour = state.options.colours[static_cast<std::size_t>(state.mapColourIndex)];
}

void QuorlinModel::OnChangeColors() {
    if (state.busy) return;
    for (;;) {
        std::optional<double> altitude;
        do {
            altitude = ui_.InputNumber("Enter median altitude for this color", 150.0);
            // Cancelling either the altitude or the colour ends the loop; colours already chosen
            // stay stored.
            if (!altitude) return;
        } while (*altitude < 0);
        const int index = ColourTableIndex(static_cast<float>(*altitude), state.options.thresholds);
        const auto colour = ui_.ChooseColour();
        if (!colour) return;
        state.options.colours[static_cast<std::size_t>(index)] = *colour;
        // Each colour is written to the settings at once, not when the loop ends.
        SaveColour(settings_, index, *colour);
    }
}

void QuorlinModel::OnSetMapColor() {
    if (state.busy) return;
    if (const auto colour = ui_.ChooseColour()) state.mapColour = *colour;
}

void QuorlinModel::OnChangeLevels() {
    if (state.busy) return;
    // The thresholds are re-read only when EditThresholds returns true.
    if (ui_.EditThresholds()) ApplyThresholds();
}

}  // namespace quorlin
