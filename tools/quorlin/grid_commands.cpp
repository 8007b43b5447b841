// Extract, Create, Insert and Set Output Bounds: grid files cut from, made
// for and pasted into other grids, and the rectangle chart layers keep.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

#include "platform/numbers.h"
#include "platform/regular_file.h"
#include "platform/unique_fd.h"
#include "tools/quorlin/file_error_text.h"
#include "tools/quorlin/grid_files.h"
#include "tools/quorlin/grid_geometry.h"
#include "tools/quorlin/positioned_io.h"
#include "tools/quorlin/quorlin_model.h"

namespace quorlin {
namespace {

// Prompts and message texts shared by the commands below. The corner prompts begin with a newline.
constexpr char kNorthWest[] = "\nEnter NORTH-WEST corner coordinates";
constexpr char kSouthEast[] = "\nEnter SOUTH-EAST corner coordinates";
constexpr char kTooFarSouthEast[] = "Values too far South or East";
constexpr char kTooFarNorthWest[] = "Values too far North or West";
constexpr char kBinQuestion[] = "Output file does not have BIN extension\n\nDo you want to continue?";
constexpr char kOverwrite[] = "Output file already exists !!!\n\nAre you sure you want to overwrite it?";
constexpr char kDifferent[] = "Data and Output files have to be different";

// An error while checking counts as absent, so such a path skips the overwrite question.
bool GridFileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Two paths match when folder plus FileStem compare equal ignoring case. Failing that, they match
// when both name the same file on disk. An error from the equivalence test counts as different.
bool SameStem(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (EqualIgnoringCase((a.parent_path() / FileStem(a)).string(), (b.parent_path() / FileStem(b)).string())) {
        return true;
    }
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// Clamps to ±2e9 before the cast so it cannot overflow long. NaN and infinities give 0. Otherwise
// it truncates toward zero: 3.9 gives 3, -3.9 gives -3.
long Truncate(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<long>(std::clamp(v, -2e9, 2e9));
}

// Rounds down first, so -0.5 gives -1 where Truncate alone gives 0. The overlap arithmetic needs
// this for negative offsets.
long Floor(double v) { return Truncate(std::floor(v)); }

// The progress text changes only on rows 0, 10, 20 and so on, but the UI is pumped on every row.
void RowProgress(QuorlinUi& ui, long row, long rows) {
    if (row % 10 == 0) ui.Progress(platform::FormatC("Row %ld out of %ld", row, rows));
    ui.Pump();
}

// Builds a signed 16-bit sample from two bytes in the given order. Bytes 0x34 0x12 give 0x1234
// little-endian and 0x3412 big-endian.
std::int16_t Decode(const char* p, bool littleEndian) {
    const auto b0 = static_cast<std::uint8_t>(p[0]), b1 = static_cast<std::uint8_t>(p[1]);
    return static_cast<std::int16_t>(littleEndian ? b0 | b1 << 8 : b1 | b0 << 8);
}

// The inverse of Decode: the low byte goes first when little-endian, second otherwise.
void Encode(char* p, std::int16_t v, bool littleEndian) {
    const auto u = static_cast<std::uint16_t>(v);
    p[littleEndian ? 0 : 1] = static_cast<char>(u & 0xFF);
    p[littleEndian ? 1 : 0] = static_cast<char>(u >> 8);
}

// A header of the converter's own form, whose range may be rewritten.
bool OwnHeaderForm(const std::string& text, const ElevationGridHeader& h) {
    // The grid must be little-endian, and both key names must appear anywhere in the text,
    // compared in lower case.
    return h.littleEndian && Lower(text).find("elev_m_missing_flag") != std::string::npos &&
           Lower(text).find("left_map_x") != std::string::npos;
}

// Reads the companion .hdr beside the grid. A read error gives nothing. The parsed header is
// returned with the raw text, which OwnHeaderForm checks later.
std::optional<std::pair<ElevationGridHeader, std::string>> LoadHeader(const std::filesystem::path& grid) {
    std::string text;
    if (ReadFile(CompanionFile(grid, FileStem(grid) + ".hdr"), text)) return std::nullopt;
    ElevationGridHeader h = ReadGridHeader(text, kElevationGrid).header;
    return std::make_pair(h, text);
}

// The lowest and highest sample copied, over what a grid held before.
struct ElevationSpan {
    // These start beyond any 16-bit sample, so the first Add sets both. `counted` tells whether
    // any sample was added, because OnInsert seeds the bounds from a header.
    double lowest = 100000.0;
    double highest = -100000.0;
    bool counted = false;

    void Add(std::int16_t v) {
        highest = std::max(highest, static_cast<double>(v));
        lowest = std::min(lowest, static_cast<double>(v));
        counted = true;
    }
};

// Asks for a corner, offering `corner`, until `accept` takes the answer
// (it moves `corner` to where the answer lands, also when refusing it);
// `refusal` tells why one was not taken. False on cancel.
template <typename Accept>
bool AskCorner(QuorlinUi& ui, const char* prompt, core::GeoPoint& corner, const char* refusal,
               Accept accept) {
    for (;;) {
        const auto answer = ui.InputCoordinates(prompt, corner);
        if (!answer) return false;
        if (accept(*answer)) return true;
        ui.Message(refusal, Icon::kInformation);
    }
}

// Rows 0 to rows - 1 passed to `row` with the dialog busy and the progress
// told; false as soon as `row` fails (it tells why).
template <typename Row>
bool ForEachRow(QuorlinUi& ui, int& busy, long rows, Row row) {
    // The progress line is cleared only when every row succeeds. A failing row must clear it
    // itself, as RowFailed does.
    BusyScope scope(ui, busy);
    for (long i = 0; i < rows; ++i) {
        RowProgress(ui, i, rows);
        if (!row(i)) return false;
    }
    ui.Progress("");
    return true;
}

// A rectangle of whole cells of a grid: its corners, its first column and
// row and its width and height in cells.
struct CellWindow {
    core::GeoPoint nw;
    core::GeoPoint se;
    long c0 = 0, r0 = 0;
    long n = 0, m = 0;
};

// The corners of an extract, snapped to the cells of `g`; nothing on
// cancel.
std::optional<CellWindow> AskExtractWindow(QuorlinUi& ui, const ElevationGridHeader& g) {
    // The grid's edges are offered as the first answers.
    const double cw = g.cellWidth, ch = g.cellHeight;
    const core::GeoBox& b = g.edges;
    CellWindow w{{b.north, b.west}, {b.south, b.east}};
    // The answer is clamped inside the north and west edges and refused if it then lies south or
    // east of the grid. It is then snapped to the cell containing it. Example: west -120, cell
    // 0.5, answer -119.3 gives (0.7)/0.5 = 1.4, so c0 is 1 and the longitude becomes -119.5.
    if (!AskCorner(ui, kNorthWest, w.nw, kTooFarSouthEast, [&](const core::GeoPoint& answer) {
            w.nw = answer;
            w.nw.longitude = std::max(w.nw.longitude, b.west);
            w.nw.latitude = std::min(w.nw.latitude, b.north);
            if (w.nw.latitude < b.south || w.nw.longitude > b.east) return false;
            w.c0 = Truncate((w.nw.longitude - b.west) / cw);
            w.r0 = Truncate((b.north - w.nw.latitude) / ch);
            w.nw = {b.north - w.r0 * ch, b.west + w.c0 * cw};
            return true;
        })) {
        return std::nullopt;
    }
    // The south-east corner is refused unless it lies at least one cell south and east of the
    // snapped north-west corner.
    if (!AskCorner(ui, kSouthEast, w.se, kTooFarNorthWest, [&](const core::GeoPoint& answer) {
            w.se = answer;
            w.se.longitude = std::min(w.se.longitude, b.east);
            w.se.latitude = std::max(w.se.latitude, b.south);
            if (w.se.latitude > w.nw.latitude - ch || w.se.longitude < w.nw.longitude + cw) {
                return false;
            }
            // The counts round to the nearest cell and are capped by what is left of the grid
            // after c0 and r0. Example: nw -119.5, answer -118.2, cell 0.5 gives 1.3/0.5 + 0.5 =
            // 3.1, so 3 columns, and se becomes -118.0.
            w.n = std::min(Truncate((w.se.longitude - w.nw.longitude) / cw + 0.5),
                           static_cast<long>(g.columns) - w.c0);
            w.m = std::min(Truncate((w.nw.latitude - w.se.latitude) / ch + 0.5),
                           static_cast<long>(g.rows) - w.r0);
            w.se = {w.nw.latitude - w.m * ch, w.nw.longitude + w.n * cw};
            return true;
        })) {
        return std::nullopt;
    }
    return w;
}

// The corners of a new grid of cells `res` degrees wide, offering the
// edges of `g`; nothing on cancel.
std::optional<CellWindow> AskNewGridWindow(QuorlinUi& ui, const core::GeoBox& g, double res) {
    // Corners snap to multiples of `res`, not to the cells of the current grid. With res 1/120,
    // latitude 45.004 gives floor(540.48 + 0.5) = 540, so 45.0.
    CellWindow w{{g.north, g.west}, {g.south, g.east}};
    if (!AskCorner(ui, kNorthWest, w.nw, kTooFarSouthEast, [&](const core::GeoPoint& answer) {
            // To the nearest cell; halfway goes north and west.
            w.nw.longitude = std::max(std::ceil(answer.longitude / res - 0.5) * res, -180.0);
            w.nw.latitude = std::min(std::floor(answer.latitude / res + 0.5) * res, 90.0);
            // After the clamps, an answer is refused only when it lies below -90 latitude or east
            // of 180.
            return !(w.nw.latitude < -90.0 || w.nw.longitude > 180.0);
        })) {
        return std::nullopt;
    }
    // The counts round to the nearest cell and the corner is recomputed from them, with no cap by
    // any grid. With res 1/120, nw 45.0 and se 44.9 give 12.5, so 12 rows.
    if (!AskCorner(ui, kSouthEast, w.se, kTooFarNorthWest, [&](const core::GeoPoint& answer) {
            w.se.longitude = std::min(answer.longitude, 180.0);
            w.se.latitude = std::max(answer.latitude, -90.0);
            if (w.se.latitude > w.nw.latitude - res || w.se.longitude < w.nw.longitude + res) {
                return false;
            }
            w.n = Truncate((w.se.longitude - w.nw.longitude) / res + 0.5);
            w.m = Truncate((w.nw.latitude - w.se.latitude) / res + 0.5);
            w.se = {w.nw.latitude - w.m * res, w.nw.longitude + w.n * res};
            return true;
        })) {
        return std::nullopt;
    }
    return w;
}

// The header of a grid cut to `w`: the edges of its corners, its counts.
ElevationGridHeader WindowHeader(ElevationGridHeader header, const CellWindow& w) {
    // Every other field of the passed header carries over. OnCreateEmptyGrid passes a default
    // header, so only the edges and counts are set.
    header.edges = {w.nw.longitude, w.se.latitude, w.se.longitude, w.nw.latitude};
    header.rows = static_cast<std::uint32_t>(w.m), header.columns = static_cast<std::uint32_t>(w.n);
    return header;
}

// Where an inserted grid lands in the target: first column and row in each
// and the cells both hold.
struct GridOverlap {
    long inColumn = 0, outColumn = 0;
    long inRow = 0, outRow = 0;
    long columns = 0, rows = 0;
};

// Cell counts come from the target's cell size. A positive offset starts the copy that far into
// the source, a negative one that far into the target.
GridOverlap Overlap(const ElevationGridHeader& in, const ElevationGridHeader& out) {
    const core::GeoBox& ib = in.edges;
    const core::GeoBox& ob = out.edges;
    const double cw = out.cellWidth, ch = out.cellHeight;
    GridOverlap o;
    // The 0.001-cell slack keeps edges that are whole cells apart from flooring one short.
    // Example: source west 10, target west 9.5, cell 0.25 gives floor(-2 + 0.001) = -2, so
    // inColumn is 0 and outColumn is 2.
    const long k = Floor((ob.west - ib.west) / cw + 0.001);
    o.inColumn = std::max(k, 0L), o.outColumn = std::max(-k, 0L);
    // The same for rows, measured south from the norths: a positive j means the target's north
    // lies below the source's north.
    const long j = Floor((ib.north - ob.north) / ch + 0.001);
    o.inRow = std::max(j, 0L), o.outRow = std::max(-j, 0L);
    // What is left in both grids bounds the copy.
    o.columns = std::min(Floor((ob.east - ib.west) / cw - o.inColumn + 0.001),
                         Floor((ib.east - ib.west) / cw - o.inColumn + 0.001));
    o.rows = std::min(Floor((ib.north - ob.south) / ch - o.inRow + 0.001),
                      Floor((ib.north - ib.south) / ch - o.inRow + 0.001));
    // The copy is also capped by the columns and rows each header counts from its starting cell,
    // so it stays within both grids.
    o.columns = std::min({o.columns, static_cast<long>(in.columns) - o.inColumn,
                          static_cast<long>(out.columns) - o.outColumn});
    o.rows = std::min(
        {o.rows, static_cast<long>(in.rows) - o.inRow, static_cast<long>(out.rows) - o.outRow});
    return o;
}

// Why a grid cannot be inserted into another: their cells differ in size
// or they do not overlap; nullptr when it can.
const char* InsertMismatch(const ElevationGridHeader& in, const ElevationGridHeader& out) {
    // Cell sizes are compared with the target's, which OnInsert derives from its edges and counts.
    // A tolerance of 0.000005 degrees allows for that division. The negated test also rejects
    // zero, negative or NaN target cells.
    const double cw = out.cellWidth, ch = out.cellHeight;
    if (!(cw > 0 && ch > 0) || std::fabs(in.cellWidth - cw) > 0.000005 ||
        std::fabs(in.cellHeight - ch) > 0.000005) {
        return "Resolution of maps does not match";
    }
    const core::GeoBox& ib = in.edges;
    const core::GeoBox& ob = out.edges;
    // Grids whose edges only touch count as not overlapping.
    if (ib.west >= ob.east || ib.east <= ob.west || ib.south >= ob.north || ib.north <= ob.south) {
        return "Maps do not overlap";
    }
    return nullptr;
}

// A grid file and its header.
struct GridFile {
    // These are references only: the path and header must outlive the GridFile, as they do in
    // OnInsert's calls.
    const std::filesystem::path& path;
    const ElevationGridHeader& header;
};

// The grid file opened with `flags`; an invalid descriptor, once told why,
// when it cannot be or its length is not what its header states.
platform::UniqueFd OpenSizedGrid(QuorlinUi& ui, GridFile file, int flags, const char* openError,
                                 const char* sizeError) {
    // The length is checked by path after opening, against the header's byte count. A failed size
    // query is also told as a length mismatch, without a system reason.
    platform::UniqueFd fd = platform::OpenRegularFile(file.path, flags);
    if (!fd) {
        ui.Message(FileErrorText(openError, file.path, LastIoError()), Icon::kStop);
        return fd;
    }
    std::error_code error;
    if (std::filesystem::file_size(file.path, error) != file.header.GridBytes() || error) {
        ui.Message(sizeError, Icon::kStop);
        return {};
    }
    return fd;
}

// False, once the progress line is cleared and the failed row's error told.
bool RowFailed(QuorlinUi& ui, const char* what, const std::filesystem::path& path) {
    // The error is read before the UI calls, which could replace the last error. Returning false
    // lets a row callback hand it straight back.
    const std::error_code failed = LastIoError();
    ui.Progress("");
    ui.Message(FileErrorText(what, path, failed), Icon::kStop);
    return false;
}

// Copies the samples of `in` that are not missing into `out` where the two
// overlap, widening `span` by them; false once a failure was told.
bool InsertGrid(QuorlinUi& ui, int& busy, GridFile in, GridFile out, ElevationSpan& span) {
    // Both files are opened and size-checked before anything is copied. The target opens
    // read-write because each row is read, patched and written back.
    const platform::UniqueFd input =
        OpenSizedGrid(ui, in, O_RDONLY, "Error opening input data file",
                      "File length does not match specified input file size");
    if (!input) return false;
    const platform::UniqueFd output =
        OpenSizedGrid(ui, out, O_RDWR, "Error opening Output file",
                      "File length does not match specified output file size");
    if (!output) return false;
    const ElevationGridHeader& ih = in.header;
    const ElevationGridHeader& oh = out.header;
    const GridOverlap o = Overlap(ih, oh);
    // When the grids share no cells, nothing is copied and the insert counts as done.
    if (o.columns <= 0 || o.rows <= 0) return true;
    // Each buffer holds one overlapping row at two bytes a sample.
    std::vector<char> from(static_cast<std::size_t>(o.columns) * 2), to(from.size());
    return ForEachRow(ui, busy, o.rows, [&](long i) {
        const std::uint64_t inOffset =
            (static_cast<std::uint64_t>(i + o.inRow) * ih.columns + o.inColumn) * 2;
        const std::uint64_t outOffset =
            (static_cast<std::uint64_t>(i + o.outRow) * oh.columns + o.outColumn) * 2;
        // The target row is read first, so cells under missing source samples keep their old
        // values.
        if (!ReadAt(input.Get(), from.data(), from.size(), inOffset) ||
            !ReadAt(output.Get(), to.data(), to.size(), outOffset)) {
            return RowFailed(ui, "Error opening input data file", in.path);
        }
        for (long c = 0; c < o.columns; ++c) {
            // Samples are decoded in the source's byte order and encoded in the target's, so grids
            // of different orders can be combined. Missing is judged by the source's flag.
            const std::int16_t v = Decode(&from[static_cast<std::size_t>(2 * c)], ih.littleEndian);
            if (v == ih.missing) continue;
            Encode(&to[static_cast<std::size_t>(2 * c)], v, oh.littleEndian);
            span.Add(v);
        }
        if (!WriteAt(output.Get(), to.data(), to.size(), outOffset)) {
            return RowFailed(ui, "Error opening Output file", out.path);
        }
        return true;
    });
}

}  // namespace

// Every check runs before any reading: the extension confirmation, distinct files, then the
// overwrite confirmation.
void QuorlinModel::OnExtract() {
    if (state.busy) return;
    QuorlinState& s = state;
    if (!EqualIgnoringCase(FileExtension(s.outputPath), "bin") && !ui_.Ask(kBinQuestion)) return;
    if (SameStem(s.inputPath, s.outputPath)) return ui_.Message(kDifferent, Icon::kStop);
    if (GridFileExists(s.outputPath) && !ui_.Ask(kOverwrite)) return;
    // The missing-value replacement choice is saved to the settings before the extract runs.
    SaveReplaceMissing(settings_, s.options.replaceMissing, s.options.replaceMissingValue);
    const ElevationGridHeader g = s.grid;
    std::string samples;
    // The whole source is held in memory, and its length must equal the header's byte count. Zero
    // rows or columns are refused here too.
    if (const std::error_code error = ReadFile(s.inputPath, samples))
        return ui_.Message(FileErrorText("Error opening Data file", s.inputPath, error), Icon::kStop);
    if (g.rows == 0 || g.columns == 0 || samples.size() != g.GridBytes()) {
        return ui_.Message("File length does not match specified size", Icon::kStop);
    }
    const auto w = AskExtractWindow(ui_, g);
    if (!w) return;
    // A window with no whole cell ends here, before the output is opened.
    if (w->n <= 0 || w->m <= 0) return ui_.Message(kTooFarNorthWest, Icon::kInformation);
    GridWriter writer(s.outputPath);
    if (!writer.Opened())
        return ui_.Message(FileErrorText("Error opening Output file", s.outputPath, writer.Error()), Icon::kStop);
    ElevationSpan span;
    // This callback always succeeds, so the only failure told afterwards is Commit's.
    ForEachRow(ui_, s.busy, w->m, [&](long i) {
        // This is the index of the row's first sample in the source. Example: r0 2, c0 3, 100
        // columns and row 0 give 203.
        const std::uint64_t first =
            static_cast<std::uint64_t>(w->r0 + i) * g.columns + static_cast<std::uint64_t>(w->c0);
        for (long j = 0; j < w->n; ++j) {
            const std::int16_t v =
                SampleAt(samples, first + static_cast<std::uint64_t>(j), g.littleEndian);
            // A missing sample is written as the replacement value when that option is on, or
            // unchanged otherwise. Either way it stays out of the span.
            if (v == g.missing) {
                writer.Put(s.options.replaceMissing ? s.options.replaceMissingValue : v);
                continue;
            }
            writer.Put(v);
            span.Add(v);
        }
        return true;
    });
    // With no real sample copied, both range values fall back to the missing flag.
    const int lowest = span.counted ? static_cast<int>(span.lowest) : g.missing;
    const int highest = span.counted ? static_cast<int>(span.highest) : g.missing;
    // The new header is the source's, with only edges and counts taken from the window. The range
    // triple is lowest, highest, missing.
    if (const std::error_code error =
            writer.Commit(WindowHeader(g, *w), {lowest, highest, g.missing})) {
        ui_.Message(FileErrorText("Error opening Output file", s.outputPath, error), Icon::kStop);
    }
}

// Unlike Extract, a non-.bin output is refused outright rather than offered as a question.
void QuorlinModel::OnCreateEmptyGrid() {
    if (state.busy) return;
    QuorlinState& s = state;
    if (!EqualIgnoringCase(FileExtension(s.outputPath), "bin")) {
        return ui_.Message("Output file does not have BIN extension", Icon::kStop);
    }
    if (GridFileExists(s.outputPath) && !ui_.Ask(kOverwrite)) return;
    // Cells are 1/120 degree, or 1/1200 when the high-resolution question is answered yes.
    double res = 1.0 / 120.0;
    if (ui_.Ask("Do you want to create HIGH RESOLUTION (90m) file?", "Map resolution")) res /= 10.0;
    const ElevationGridHeader& g = s.grid;
    const auto w = AskNewGridWindow(ui_, g.edges, res);
    if (!w) return;
    if (w->n <= 0 || w->m <= 0) return ui_.Message(kTooFarNorthWest, Icon::kInformation);
    GridWriter writer(s.outputPath);
    if (!writer.Opened())
        return ui_.Message(FileErrorText("Error opening Output file", s.outputPath, writer.Error()), Icon::kStop);
    // Every cell gets the current grid's missing flag, and the whole range is written as missing
    // too.
    ForEachRow(ui_, s.busy, w->m, [&](long) {
        for (long j = 0; j < w->n; ++j)
            writer.Put(g.missing);
        return true;
    });
    const ElevationGridHeader out = WindowHeader(ElevationGridHeader{}, *w);
    if (const std::error_code error = writer.Commit(out, {g.missing, g.missing, g.missing})) {
        ui_.Message(FileErrorText("Error opening Output file", s.outputPath, error), Icon::kStop);
    }
}

void QuorlinModel::OnInsert() {
    if (state.busy) return;
    QuorlinState& s = state;
    if (!EqualIgnoringCase(FileExtension(s.outputPath), "bin")) {
        return ui_.Message("Output file does not have BIN extension", Icon::kExclamation);
    }
    if (SameStem(s.inputPath, s.outputPath)) return ui_.Message(kDifferent, Icon::kStop);
    if (!GridFileExists(s.outputPath))
        return ui_.Message("Output file does not already exists", Icon::kStop);
    // Only the target's .hdr is read here. Its sample file is size-checked later by InsertGrid.
    const auto target = LoadHeader(s.outputPath);
    if (!target) return ui_.Message("Output File information file unavailable", Icon::kStop);
    ElevationGridHeader out = target->first;
    if (out.rows == 0 || out.columns == 0) return ui_.Message("File length does not match specified output file size", Icon::kStop);
    // Cell sizes are derived from the edges and counts, not taken from the header. For example, 1
    // degree over 120 columns gives 1/120.
    out.cellWidth = out.edges.Width() / out.columns;
    out.cellHeight = out.edges.Height() / out.rows;
    // The header's range is rewritten afterwards only if its highest value is above -2000 or
    // equals the missing flag.
    const bool tracking = out.highest > -2000 || out.highest == out.missing;
    // The span starts from the target's existing range, with a bound treated as unset where it
    // equals the missing flag. The final span then covers both old and inserted samples.
    ElevationSpan span{out.lowest == out.missing ? 100000.0 : out.lowest,
                       out.highest == out.missing ? -100000.0 : out.highest};

    const auto source = LoadHeader(s.inputPath);
    if (!source) return ui_.Message("Input File information file unavailable", Icon::kStop);
    // The source's header becomes the current grid, and its texts are derived from it.
    s.grid = source->first;
    s.texts = TextsOf(s.grid);
    const ElevationGridHeader& in = s.grid;
    if (in.rows == 0 || in.columns == 0) return ui_.Message("File length does not match specified input file size", Icon::kStop);
    if (const char* mismatch = InsertMismatch(in, out)) return ui_.Message(mismatch, Icon::kStop);
    if (!InsertGrid(ui_, s.busy, {s.inputPath, in}, {s.outputPath, out}, span)) return;
    // The range is rewritten only when tracking, when a sample was copied and when the target's
    // .hdr has the converter's own form. `out` carries the derived cell sizes into the rewrite.
    if (tracking && span.counted && OwnHeaderForm(target->second, target->first)) {
        WriteGridHeader(
            s.outputPath, out,
            {static_cast<int>(span.lowest), static_cast<int>(span.highest), out.missing});
    }
}

// Refuses while busy. EnterOutputBounds is the same prompt without that guard.
bool QuorlinModel::SetOutputBounds() {
    if (state.busy) return false;
    return EnterOutputBounds();
}

bool QuorlinModel::EnterOutputBounds() {
    QuorlinState& s = state;
    const core::GeoBox& g = s.grid.edges;
    // The defaults are the grid's edges while a reset is pending, and the previous bounds
    // otherwise.
    const core::GeoBox defaults = s.resetOutputBounds ? g : s.outputBounds;
    core::GeoPoint nw{defaults.north, defaults.west};
    for (;;) {
        const auto answer = ui_.InputCoordinates(kNorthWest, nw);
        if (!answer) return false;
        // The answer is clamped inside the grid's north and west edges and refused if it then lies
        // south or east of the grid. Unlike Extract, it is not snapped to cells.
        nw = {std::min(answer->latitude, g.north), std::max(answer->longitude, g.west)};
        if (nw.latitude < g.south || nw.longitude > g.east) {
            ui_.Message(kTooFarSouthEast, Icon::kInformation);
            continue;
        }
        break;
    }
    // North and west are stored before the second prompt. Cancelling there leaves the new north
    // and west with the old south and east.
    s.outputBounds.north = nw.latitude;
    s.outputBounds.west = nw.longitude;
    core::GeoPoint se{defaults.south, defaults.east};
    for (;;) {
        const auto answer = ui_.InputCoordinates(kSouthEast, se);
        if (!answer) return false;
        se = {std::max(answer->latitude, g.south), std::min(answer->longitude, g.east)};
        // A corner equal to the north-west one is accepted, so the bounds may be zero wide or
        // tall.
        if (se.latitude > nw.latitude || se.longitude < nw.longitude) {
            ui_.Message(kTooFarNorthWest, Icon::kInformation);
            continue;
        }
        break;
    }
    s.outputBounds.south = se.latitude;
    s.outputBounds.east = se.longitude;
    s.mapScale = GreatCircleMiles(nw.latitude, nw.longitude, se.latitude, se.longitude);
    // The pending reset is cleared only once both corners are taken.
    s.resetOutputBounds = false;
    return true;
}

}  // namespace quorlin
