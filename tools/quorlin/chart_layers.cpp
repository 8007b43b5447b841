/*
 * Turns an E00 interchange layer into chart text files. Label points become one line each under a
 * bounds header. Arcs become polylines, per-value contour files or filled elevation tiles, or are
 * passed to the lake and polygon writers. Before writing, the input is checked: it must open, be
 * an uncompressed E00 file and hold coordinates in degrees. Damage reported by the section reader,
 * the attribute table and the INFO section scan is then joined, and the user may accept a partial
 * map. The attribute table is the one the job carries from when the file was chosen, or one read
 * now. Every file is staged through StagedOutputs by WriteChartOutput, which stages nothing once
 * the user has cancelled.
 */
#include "tools/quorlin/chart_layers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/numbers.h"
#include "platform/trim.h"
#include "tools/quorlin/e00_file.h"
#include "tools/quorlin/e00_rings.h"
#include "tools/quorlin/file_error_text.h"
#include "tools/quorlin/input_checks.h"
#include "tools/quorlin/map_tiles.h"
#include "tools/quorlin/outline_map.h"

namespace quorlin {
namespace {

// Labels up to this many degrees outside the output bounds still pass InsideLabelBounds.
constexpr double kLabelMargin = 0.0001;
// Multiplies the lowest and highest line values that SetLineValues reports as the result's
// elevations.
constexpr float kFeetToMetres = 0.30478513f;
// Passed as the last argument of every WriteMapPolyline call in this file.
constexpr double kWholeRun = 1000.0;

}  // namespace

// Checking the cancel first means no file is staged after a cancel, so every writer below stops at
// its next output. A write error shows a box and returns false, and callers return that at once.
bool WriteChartOutput(const std::filesystem::path& path, const std::string& text, QuorlinUi& ui,
                      StagedOutputs& outputs) {
    if (ui.Cancelled()) return false;
    const std::error_code error = outputs.Write(path, text);
    if (!error) return true;
    ui.Message(FileErrorText("Could not open output file", path, error), Icon::kStop);
    return false;
}

// Point and polygon layers use the polygon attribute table ("pat"); all other layers use the arc
// table ("aat").
const char* LayerTableSuffix(const LayerFlags& layer) {
    return layer.point || layer.aepoint || layer.pppoly || layer.lcpoly ? "pat" : "aat";
}

// Only the items the table names are read; items with empty names are skipped, so records hold
// just these columns.
void ReadLayerRecords(CInfoTable& table) {
    std::vector<std::string> wanted;
    for (const std::string* name : {&table.NameItem(), &table.ValueItem(), &table.TypeItem(), &table.AreaItem(),
                                    &table.IdItem(), &table.RecordItem()}) {
        if (!name->empty()) wanted.push_back(*name);
    }
    // The result is not checked here; TableProblem later compares RecordCount with DeclaredRecords
    // to tell a table that broke off.
    table.ReadRecords(&wanted);
}

// A null suffix means the layer's own table. Returns nullptr when the table cannot be opened, and
// callers treat that as having no table.
std::unique_ptr<CInfoTable> LoadChartTable(const ChartJob& job, const char* suffix) {
    auto table = std::make_unique<CInfoTable>(job.input, suffix ? suffix : LayerTableSuffix(job.layer));
    if (!table->Open()) return nullptr;
    ReadLayerRecords(*table);
    return table;
}

std::string TableProblem(const CInfoTable* table) {
    // Empty when there is no table or every declared record was read; for example, 40 read of 50
    // declared gives "...breaks off after 40 of its 50 records."
    if (!table || static_cast<long long>(table->RecordCount()) >= table->DeclaredRecords()) return {};
    return platform::FormatC("Its table %s breaks off after %zu of its %d records.", table->TableName().c_str(),
                             table->RecordCount(), table->DeclaredRecords());
}

namespace {

// The table read when the file was chosen, or else one read now into `owned`.
const CInfoTable* LayerTable(const ChartJob& job, std::unique_ptr<CInfoTable>& owned) {
    // `owned` keeps a table read here alive for the caller's scope, while `job.table` stays owned
    // elsewhere.
    if (job.table) return job.table;
    owned = LoadChartTable(job);
    return owned.get();
}

// Refuses what is not a readable interchange file, in a box.
bool CheckE00(E00File& file, const std::filesystem::path& path, QuorlinUi& ui) {
    if (!file.IsOpen()) {
        ui.Message(FileErrorText("Error opening Data file", path,
                                 {file.OpenError(), std::generic_category()}),
                   Icon::kStop);
        return false;
    }
    switch (ReadE00Start(file)) {
        case E00Start::kReadable: return true;
        case E00Start::kCompressed:
            ui.Message("Compressed E00 files cannot be read.\n\nExport the layer uncompressed.", Icon::kStop);
            return false;
        // kNotE00 leaves the switch and reaches the general refusal below.
        case E00Start::kNotE00: break;
    }
    ui.Message("The data file is not an E00 file", Icon::kStop);
    return false;
}

// The output bounds are degrees: a layer in projected metres brings its
// bounds in metres from its bounds table.
bool CheckBounds(const ChartJob& job, QuorlinUi& ui) {
    const core::GeoBox& b = job.bounds;
    // Both corners must lie within the longitude and latitude ranges.
    if (InGeographicRange(b.west, b.south) && InGeographicRange(b.east, b.north)) return true;
    RefuseInput(ui, job.input,
                platform::FormatC("Its output bounds (south %.6g, north %.6g, west %.6g, east %.6g) lie outside the "
                                  "longitudes -180 to 180 and latitudes -90 to 90: the layer is not in degrees (a "
                                  "projected layer?). Only layers in degrees can be converted.",
                                  b.south, b.north, b.west, b.east));
    return false;
}

// Where the INFO tables break off, unless that is in the layer's own
// attribute table, whose check tells it with its records.
std::string InfoCutProblem(const ChartJob& job) {
    const auto table = InfoSectionCut(job.input);
    if (!table) return {};
    // A table object is built only to get the layer table's name. When the cut lies in that table,
    // TableProblem already reports it, and this avoids telling it twice.
    if (*table == CInfoTable(job.input, LayerTableSuffix(job.layer)).TableName()) return {};
    return InfoSectionCutText(*table);
}

// Joins the damages found; true when there are none or the user wants the
// partial map all the same.
bool AcceptDamage(const ChartJob& job, const std::vector<std::string>& problems, QuorlinUi& ui) {
    std::string text;
    for (const std::string& problem : problems) {
        // Empty entries are skipped, so {"", "", ""} joins to nothing and no question is asked.
        if (problem.empty()) continue;
        text += (text.empty() ? "" : "\n") + problem;
    }
    return text.empty() || AskForPartialMap(ui, job.input, text);
}

bool InsideLabelBounds(const core::GeoBox& b, double x, double y) {
    // Strict comparisons: a label exactly on the widened edge is left out.
    return b.south - kLabelMargin < y && y < b.north + kLabelMargin && b.west - kLabelMargin < x &&
           x < b.east + kLabelMargin;
}

int Truncated(const CInfoValue& v) {
    // A real value is truncated toward zero: 12.7 gives 12 and -3.9 gives -3.
    return v.kind == InfoKind::kReal ? static_cast<int>(v.real) : v.integer;
}

std::string WithoutExtension(const std::filesystem::path& output) {
    // The last four characters of MapPath(output) are dropped, and callers add their own "_..."
    // suffix with its extension.
    std::string text = MapPath(output).string();
    return text.substr(0, text.size() - 4);
}

}  // namespace

std::string ChartHeader(const core::GeoBox& b, double mapScale) {
    // Longitudes are written with their sign flipped: east and then west are negated, just as
    // label x is in ConvertChartLabels. The scale is rounded to a whole number.
    return platform::FormatC("%lf,0,0,%lf,0,0,%lf,0,0,%lf,0,0,5M,%0.0lf\r\n\r\n", b.south, -b.east, b.north, -b.west,
                             mapScale);
}

// Only ASCII bytes are changed. The byte after a space starts a word, so "NEW yORK" becomes "New
// York". A non-ASCII byte stays as it is and, not being a space, ends any word start.
std::string CapitaliseWords(std::string text) {
    bool start = true;
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = c == ' ';
    }
    return text;
}

// The symbol starts as `borderIndex`. With no table or no name item, the label is the value: a
// real is rounded, an integer printed and text used as it is. Otherwise the label is the
// capitalised name, and for aepoint layers "^value^name". `record` is the label's 1-based
// position.
std::string LabelText(const CInfoTable* table, int record, bool aepoint, int borderIndex, int& symbol) {
    symbol = borderIndex;
    const auto lookup = [&](const std::string& item) -> const CInfoValue* {
        return table && !item.empty() ? table->Lookup(item, record) : nullptr;
    };
    const CInfoValue* value = lookup(table ? table->ValueItem() : std::string());
    std::string label = "???";
    if (!table || table->NameItem().empty()) {
        if (value && value->kind == InfoKind::kReal) label = platform::FormatC("%0.0lf", value->real);
        else if (value && value->kind == InfoKind::kInteger) label = platform::FormatC("%d", value->integer);
        else if (value) label = value->text;
    } else {
        const CInfoValue* name = lookup(table->NameItem());
        std::string text = name && (name->kind == InfoKind::kText) ? CapitaliseWords(name->text) : std::string();
        if (platform::Trim(text, " ").empty()) text = "???";
        label = text;
        if (aepoint && value && value->kind == InfoKind::kReal) {
            label = platform::FormatC("^%0.0lf^%s", value->real, text.c_str());
        } else if (aepoint && value && value->kind == InfoKind::kInteger) {
            label = platform::FormatC("^%d^%s", value->integer, text.c_str());
        }
        // For aepoint layers the type item, truncated, overrides the border symbol.
        if (aepoint) {
            if (const CInfoValue* type = lookup(table->TypeItem())) symbol = Truncated(*type);
        }
    }
    std::replace(label.begin(), label.end(), '\r', ' ');
    std::replace(label.begin(), label.end(), '\n', ' ');
    label = std::string(platform::Trim(label, " "));
    return label.empty() ? "???" : label;
}

ChartResult ConvertChartLabels(const ChartJob& job, QuorlinUi& ui) {
    E00File file(job.input);
    if (!CheckE00(file, job.input, ui) || !CheckBounds(job, ui)) return {};
    // 2 is the precision used unless FindE00Section sets another.
    int precision = 2;
    if (!FindE00Section(file, "LAB ", precision)) {
        ui.Message("The data file has no label section", Icon::kStop);
        return {};
    }
    std::string problem;
    const auto labels = ReadE00Labels(file, precision, &problem);
    // One label out of range refuses the whole file, and this is checked before the empty case.
    for (const E00Label& l : labels) {
        if (InGeographicRange(l.x, l.y)) continue;
        RefuseInput(ui, job.input, OutOfRangeText(l.x, l.y));
        return {};
    }
    // When reading stopped on bad data, that reason is shown rather than the plain "no label".
    if (labels.empty()) {
        RefuseInput(ui, job.input, problem.empty() ? "Its label section holds no label." : problem);
        return {};
    }
    std::unique_ptr<CInfoTable> owned;
    const CInfoTable* table = LayerTable(job, owned);
    // Label, table and INFO damage are put to the user together; declining ends with nothing
    // written.
    if (!AcceptDamage(job, {problem, TableProblem(table), InfoCutProblem(job)}, ui)) return {};
    ui.Progress("Writing Data File");
    ui.Pump();
    std::string out = ChartHeader(job.bounds, job.mapScale);
    int count = 0;
    for (const E00Label& l : labels) {
        // The count advances before the bounds test, so record numbers stay matched to label order
        // even for labels that are skipped.
        ++count;
        int symbol = 0;
        const std::string text = LabelText(table, count, job.layer.aepoint, job.borderColourIndex, symbol);
        if (!InsideLabelBounds(job.bounds, l.x, l.y)) continue;
        // Latitude first, then negated longitude: a label at x -3.5, y 51.2 with symbol 4 and text
        // "Foo" gives "51.200000,0,0,3.500000,0,0,4,Foo".
        out += platform::FormatC("%lf,0,0,%lf,0,0,%d,%s\r\n", l.y, -l.x, symbol, text.c_str());
    }
    ui.Progress("");
    // Labels carry no elevations, so only `written` is set.
    return {WriteChartOutput(job.output, out, ui, job.outputs), std::nullopt};
}

namespace {

// Values and line types from the arc attribute table; false after the
// retrieval error box. With a table cut short (and a partial map wanted),
// the arcs whose records were lost are left out instead.
bool SetLineValues(std::vector<CE00Polyline>& arcs, const CInfoTable& table, bool tableCutShort, ChartResult& result,
                   QuorlinUi& ui) {
    ui.Progress("Setting Line Values");
    ui.Pump();
    // -10000 stays as both limits when no arc is counted.
    float lowest = -10000.0f, highest = -10000.0f;
    bool first = true;
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        if (i % 100 == 0) {
            ui.Progress(platform::FormatC("Setting Line Values - %ld", static_cast<long>(i)));
            ui.Pump();
        }
        CE00Polyline& arc = arcs[i];
        const CInfoValue* value = table.Lookup(table.ValueItem(), arc.coverageNumber);
        // When the table is cut short, an arc without a record is emptied here and erased after
        // the loop, so the partial map leaves it out.
        if (!value && tableCutShort) {
            arc.points.clear();
            continue;
        }
        if (!value) {
            ui.Message("Error in data retrieval (line 921)", Icon::kStop, "File Error");
            return false;
        }
        arc.value = static_cast<float>(Truncated(*value));
        if (!table.TypeItem().empty()) {
            if (const CInfoValue* type = table.Lookup(table.TypeItem(), arc.coverageNumber)) arc.lineType = Truncated(*type);
        }
        // Values of 30000 or more are kept on the arc but left out of the reported range.
        if (arc.value >= 30000.0f) continue;
        if (first) lowest = highest = arc.value, first = false;
        lowest = std::min(lowest, arc.value);
        highest = std::max(highest, arc.value);
    }
    // This removes only the arcs emptied above, so indexes stay valid during the loop.
    std::erase_if(arcs, [](const CE00Polyline& arc) { return arc.points.empty(); });
    result.elevations = std::pair{lowest * kFeetToMetres, highest * kFeetToMetres};
    return true;
}

std::string LinesText(const std::vector<CE00Polyline>& lines, const ChartJob& job, float xScale) {
    std::string out;
    // The tolerance is given in km and converted to degrees for Simplify.
    const float tolerance = job.lineToleranceKm * kKmToDegrees;
    for (const CE00Polyline& line : lines) {
        CE00Polyline simple;
        // When Simplify reports false, the original line is written instead.
        if (job.simplify && line.Simplify(tolerance, xScale, 0.0f, simple)) {
            simple.UpdateBounds();
            simple.UpdateClosed();
            simple.WriteMapPolyline(out, job.borderColourIndex, 0, 0, 0, 0, false, kWholeRun);
        } else {
            line.WriteMapPolyline(out, job.borderColourIndex, 0, 0, 0, 0, false, kWholeRun);
        }
    }
    return out;
}

// Contours split by value into "_%04.0f.map" files, each listed in the
// output by a "?name" line and starting with the output bounds' header.
bool WriteValueFiles(const std::vector<CE00Polyline>& lines, const ChartJob& job, float xScale, QuorlinUi& ui) {
    // std::map orders the groups by value, so files are written in ascending order; value 250 goes
    // to "stem_0250.map".
    std::map<float, std::vector<CE00Polyline>> byValue;
    for (const CE00Polyline& line : lines) byValue[line.value].push_back(line);
    const core::GeoBox& box = job.bounds;
    std::string index = ChartHeader(job.bounds, job.mapScale);
    ui.Progress("Writing Data File");
    ui.Pump();
    const std::string stem = WithoutExtension(job.output);
    for (const auto& [value, group] : byValue) {
        const std::filesystem::path path = stem + platform::FormatC("_%04.0f.map", static_cast<double>(value));
        if (!WriteChartOutput(path, MapHeaderLine(box) + LinesText(group, job, xScale), ui,
                              job.outputs))
            return false;
        // The index lists each file by name alone, so the files must sit beside the output.
        index.append("?").append(path.filename().string()).append("\r\n");
    }
    // The index is staged last, after every value file staged without error.
    return WriteChartOutput(job.output, index, ui, job.outputs);
}

// Contour arcs assembled into rings, nested, and written as filled
// polygons: quadrangle tiles listed in the output, and on request one full
// map as well.
bool WriteElevationMap(std::vector<CE00Polyline>& arcs, const ChartJob& job, float xScale, QuorlinUi& ui) {
    // The question is asked before any work, so the answer holds for the whole run.
    const bool full = ui.Ask(kMapGenerationQuestion, "Map Generation");
    std::vector<int> remaining = ListPolygonNumbers(arcs, job.e00.bndPoly);
    RingList rings;
    {
        RingAssembly assembly(arcs, job.e00);
        // The loop ends only when BuildRingNode takes numbers out of `remaining`, starting from
        // the front one it is given.
        for (long count = 1; !remaining.empty(); ++count) {
            const int polygon = remaining.front();
            ui.Progress(platform::FormatC("Creating polygons - %ld : %d", count, polygon));
            ui.Pump();
            assembly.BuildRingNode(rings, remaining, polygon, nullptr, nullptr);
        }
    }
    SortRings(rings, [&ui](long count, int polygon) {
        ui.Progress(platform::FormatC("Sorting polygons - %ld : %d", count, polygon));
        ui.Pump();
    });
    // Ring values are computed before filling, since ElevationPen reads `ring->value`.
    for (auto& ring : rings) ComputeRingValues(*ring);
    const FillStyle style{&job.colours, &job.thresholds, job.lineToleranceKm, xScale};
    // `progress` names the file in the running text: " - " for the full
    // map, " ...name - " for a tile.
    const auto polygons = [&](const core::GeoBox& box, const std::string& progress) {
        std::string text = MapHeaderLine(box);
        long count = 0;
        for (const auto& ring : rings) {
            ui.Progress(platform::FormatC("Writing polygons to file%s%ld : %d", progress.c_str(), ++count, ring->id));
            ui.Pump();
            WriteE00Fill(*ring, text, ElevationPen(ring->value), -17, box, job.simplify, false, style);
        }
        return text;
    };
    const core::GeoBox& map = job.bounds;
    const std::string stem = WithoutExtension(job.output);
    if (full) {
        ui.Progress("Writing Data File");
        ui.Pump();
        if (!WriteChartOutput(stem + "_full.map", polygons(map, " - "), ui, job.outputs))
            return false;
    }
    std::string index = ChartHeader(job.bounds, job.mapScale);
    // A non-positive tile size stages only the index header, with no tiles.
    const auto [width, height] = TileSize(job.e00.quadSize, map);
    if (width <= 0 || height <= 0) return WriteChartOutput(job.output, index, ui, job.outputs);
    int row = 1;
    // Tiles step from the south-west corner, and the last row and column are clipped to the
    // bounds. West 0, east 2.5 and width 1 give columns 0–1, 1–2 and 2–2.5, named "_r_1" to
    // "_r_3".
    for (double south = map.south; south < map.north; south += height, ++row) {
        int column = 1;
        for (double west = map.west; west < map.east; west += width, ++column) {
            const core::GeoBox tile{west, south, std::min(west + width, map.east), std::min(south + height, map.north)};
            const std::filesystem::path path = stem + platform::FormatC("_%d_%d.map", row, column);
            const std::string name = path.filename().string();
            ui.Progress(platform::FormatC("Writing Data File ...%s", name.c_str()));
            ui.Pump();
            if (!WriteChartOutput(path, polygons(tile, " ..." + name + " - "), ui, job.outputs))
                return false;
            index.append("?").append(name).append("\r\n");
        }
    }
    ui.Progress("Cleaning up and freeing memory");
    ui.Pump();
    return WriteChartOutput(job.output, index, ui, job.outputs);
}

// The checked input's arcs read into `section`; false once refused.
bool LoadChartArcs(const ChartJob& job, QuorlinUi& ui, E00ArcSection& section) {
    {
        // The scope closes this handle before ReadE00ArcSection reads the input again.
        E00File file(job.input);
        if (!CheckE00(file, job.input, ui) || !CheckBounds(job, ui)) return false;
    }
    ui.Progress("Loading Lines Data");
    ui.Pump();
    section = ReadE00ArcSection(job.input);
    // One point out of range refuses the whole layer.
    for (const CE00Polyline& arc : section.arcs) {
        for (const E00Point& p : arc.points) {
            if (InGeographicRange(p.x, p.y)) continue;
            RefuseInput(ui, job.input, OutOfRangeText(p.x, p.y));
            return false;
        }
    }
    if (section.arcs.empty()) {
        RefuseInput(ui, job.input, section.problem.empty() ? "It holds no arc." : section.problem);
        return false;
    }
    return true;
}

// Every arc replaced by its simplified copy, which keeps the arc's
// attributes; an arc too short to simplify stays as it is.
void SimplifyArcs(std::vector<CE00Polyline>& arcs, float tolerance, float xScale) {
    for (CE00Polyline& arc : arcs) {
        CE00Polyline simple;
        if (!arc.Simplify(tolerance, xScale, 0.0f, simple)) continue;
        simple.UpdateBounds();
        simple.UpdateClosed();
        // The copy takes each of these attributes from the original, so later table lookups by
        // coverageNumber still find the arc.
        simple.orientation = arc.orientation;
        simple.coverageId = arc.coverageId, simple.coverageNumber = arc.coverageNumber;
        simple.fromNode = arc.fromNode, simple.toNode = arc.toNode;
        simple.leftPolygon = arc.leftPolygon, simple.rightPolygon = arc.rightPolygon;
        simple.value = arc.value, simple.lineType = arc.lineType;
        arc = std::move(simple);
    }
}

// The arcs' values from the layer's arc attribute table, once the damage
// found is accepted; false when the conversion stops.
bool TakeArcTableValues(const ChartJob& job, const E00ArcSection& section,
                        std::vector<CE00Polyline>& arcs, ChartResult& result, QuorlinUi& ui) {
    // Arcs take values only from an arc attribute table, whose records are
    // the arcs. Cities and land cover hold a polygon attribute table: its
    // records are the polygons, so an arc's number names no record of its
    // own there (a layer has more arcs than polygons, and the lookup would
    // stop every conversion with the retrieval error). Their polygons take
    // their values from that table in the polygon paths instead.
    const bool arcTable = std::string_view(LayerTableSuffix(job.layer)) == "aat";
    std::unique_ptr<CInfoTable> owned;
    // Layers with a polygon table get no table here, so no arc values are set.
    const CInfoTable* table = arcTable ? LayerTable(job, owned) : nullptr;
    const std::string tableProblem = TableProblem(table);
    if (!AcceptDamage(job, {section.problem, tableProblem, InfoCutProblem(job)}, ui)) return false;
    // With no value item named, SetLineValues is skipped and the arcs keep the values they were
    // read with.
    if (table && !table->ValueItem().empty() && !SetLineValues(arcs, *table, !tableProblem.empty(), result, ui)) {
        ui.Progress("");
        return false;
    }
    return true;
}

// Writes the arcs as the layer's kind asks; true when written.
bool WriteChartLines(std::vector<CE00Polyline>& arcs, const ChartJob& writing, float xScale,
                     QuorlinUi& ui) {
    const LayerFlags& layer = writing.layer;
    // The first matching test decides: lake layers before filled contours, then polygon layers,
    // then plain contours. A layer with several flags takes the earliest.
    if (layer.dnnet || layer.ponet) return WriteLakes(arcs, writing, xScale, ui);
    if (layer.hynet && writing.fillClosed) return WriteElevationMap(arcs, writing, xScale, ui);
    if (layer.pppoly || layer.lcpoly) return WritePolygonLayer(arcs, writing, xScale, ui);
    if (layer.hynet) {
        // Lines are joined twice, first with true, then with false, before writing.
        JoinLines(arcs, true, ui);
        JoinLines(arcs, false, ui);
        return WriteValueFiles(arcs, writing, xScale, ui);
    }
    if ((layer.net || layer.polyline) && writing.drawBorders) {
        JoinLines(arcs, true, ui);
        JoinLines(arcs, false, ui);
    }
    // Orientation is updated on every arc before the single-file write.
    for (CE00Polyline& arc : arcs)
        arc.UpdateOrientation();
    ui.Progress("Writing Data File");
    ui.Pump();
    return WriteChartOutput(
        writing.output,
        ChartHeader(writing.bounds, writing.mapScale) + LinesText(arcs, writing, xScale), ui,
        writing.outputs);
}

}  // namespace

int ElevationPen(float feet) {
    // The truncated thousands of feet index the pens. 2500 gives 2 and pen 11. -500 truncates to
    // -0, which is not below 0, so it takes pen 9. Values outside 0–13 take pen 8.
    static constexpr int kPens[] = {9, 10, 11, 12, 14, 16, 15, 13, 2, 3, 5, 6, 7, 4};
    const float thousands = std::trunc(feet / 1000.0f);
    if (thousands < 0 || thousands > 13) return 8;
    return kPens[static_cast<int>(thousands)];
}

ChartResult ConvertChartLines(const ChartJob& job, QuorlinUi& ui) {
    ChartResult result;
    const LayerFlags& layer = job.layer;
    E00ArcSection section;
    if (!LoadChartArcs(job, ui, section)) return result;
    std::vector<CE00Polyline>& arcs = section.arcs;
    // The factor is 1 over the cosine of the bounds' summed latitudes times this constant;
    // simplification and fills both use it.
    const auto xScale = static_cast<float>(
        1.0 / std::cos((job.bounds.north + job.bounds.south) * 0.00872638888888889));
    // `writing` turns simplify off once contour arcs are simplified here, so LinesText does not
    // simplify them again. Table lookups still use `job`.
    ChartJob writing = job;
    if (layer.hynet && job.simplify) {
        SimplifyArcs(arcs, job.lineToleranceKm * kKmToDegrees, xScale);
        writing.simplify = false;
    }
    // Values are set after simplification; SimplifyArcs kept coverageNumber, so each arc still
    // finds its record.
    if (!TakeArcTableValues(job, section, arcs, result, ui)) return result;
    if (layer.hynet && job.removeLonLat) {
        ui.Progress("Removing Lon/Lat lines");
        ui.Pump();
        // Done only for contour layers that ask for it, after the values are set and before
        // writing.
        PrepareE00Arcs(arcs, job.e00);
    }
    result.written = WriteChartLines(arcs, writing, xScale, ui);
    ui.Progress("");
    return result;
}

}  // namespace quorlin
