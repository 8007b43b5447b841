// Grid headers of every kind the converter reads, as one table, and the
// input files that find their header beside them.
#include "tools/quorlin/grid_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/settings_store.h"
#include "testing/scratch_folder.h"
#include "tools/quorlin/quorlin_model.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace quorlin {
namespace {

// An own header with CRLF line ends and no final newline, covering one degree in 120 rows by 240
// columns, so a cell is 1/240 degree wide.
constexpr char kOwn[] =
    "file_title               =alps\r\ndata_type                = raster\r\n"
    "grid_cell_registration   = center\r\nmap_projection           = Lat/Lon\r\n"
    "left_map_x               =7.00000000000000\r\nright_map_x               =8.00000000000000\r\n"
    "upper_map_y              =47.00000000000000\r\nlower_map_y              =46.00000000000000\r\n"
    "number_of_rows           =120\r\nnumber_of_columns        =240\r\nelev_m_min               "
    "=193\r\n"
    "elev_m_max               =4634\r\nelev_m_missing_flag      =-5000\r\n"
    "data_byte_order          = little_endian";
// ULXMAP and ULYMAP are cell centres, half of XDIM inside the edges: 4800 x 0.00833 spans 40
// degrees from -20, and 6000 rows span 50 degrees down from 90.
constexpr char kGtopo[] =
    "BYTEORDER      M\nLAYOUT       BIL\nNROWS         6000\nNCOLS         4800\nNBANDS        1\n"
    "NBITS         16\nBANDROWBYTES         9600\nTOTALROWBYTES        9600\nBANDGAPBYTES         "
    "0\n"
    "NODATA        -9999\nULXMAP        -19.99583333333333\nULYMAP        89.99583333333333\n"
    "XDIM          0.00833333333333\nYDIM          0.00833333333333\n";
constexpr char kGtopoIntel[] =
    "BYTEORDER I\r\nNROWS 10\r\nNCOLS 20\r\nULXMAP 10.05\r\nULYMAP 49.95\r\nXDIM 0.1\r\nYDIM "
    "0.1\r\n";
// Lower-case keys with no byte order give big-endian samples and an explicit missing value of
// -32768.
constexpr char kLowerCase[] =
    "nrows 10\nncols 20\nulxmap 10.05\nulymap 49.95\nxdim 0.1\nydim 0.1\nnodata -32768\n";
// Lower-left corner at 7 E 46 N: four 0.5-degree columns reach 9 E and three rows reach 47.5 N.
constexpr char kAscCorner[] =
    "ncols 4\nnrows 3\nxllcorner 7\nyllcorner 46\ncellsize 0.5\nNODATA_value -9999\n1 2 3 4\n";
// Centres lie half a cell inside, so 7.25 - 0.25 and 46.25 - 0.25 give the same edges as the
// corner case.
constexpr char kAscCentre[] =
    "NCOLS 4\r\nNROWS 3\r\nXLLCENTER 7.25\r\nYLLCENTER 46.25\r\nCELLSIZE 0.5\r\nNODATA_VALUE "
    "-1\r\n1 2 3 4\r\n";
// Southern and western coordinates; without NODATA_value the table expects an incomplete header
// and -9999.
constexpr char kAscNoNoData[] =
    "ncols 4\nnrows 3\nxllcorner -7\nyllcorner -46\ncellsize 0.5\n5 2 3 4\n";
// With no byte order key this reads as little-endian, or as big-endian when read as an hgt tile.
constexpr char kOwnNoOrder[] =
    "left_map_x =7\nright_map_x =8\nupper_map_y =47\nlower_map_y =46\nnumber_of_rows =10\n"
    "number_of_columns =10\n";
constexpr char kOwnWithBigEndianKey[] =
    "left_map_x =7\nright_map_x =8\nupper_map_y =47\nlower_map_y =46\nnumber_of_rows =10\n"
    "number_of_columns =10\ndata_byte_order = big_endian\n";

// Type is the input kind passed to ReadGridHeader and hgt its third argument; every field after
// the edges is an expected result.
struct HeaderCase {
    const char* name;
    const char* text;
    int type;
    bool hgt;
    // Expected edges, longitudes east positive.
    double west, east, south, north;
    std::uint32_t rows, columns;
    bool littleEndian, complete;
    std::int16_t missing;
    bool editsEnabled;
};

TEST(ReadGridHeader, ReadsEveryHeaderKind) {
    const HeaderCase cases[] = {
        {"own", kOwn, kElevationGrid, false, 7, 8, 46, 47, 120, 240, true, true, -5000, false},
        {"GTOPO30 big-endian", kGtopo, kElevationGrid, false, -20, 20, 40, 90, 6000, 4800, false,
         true, -9999, false},
        {"GTOPO30 Intel order", kGtopoIntel, kElevationGrid, false, 10, 12, 49, 50, 10, 20, true,
         true, -5000, false},
        {"lower-case keys", kLowerCase, kElevationGrid, false, 10, 12, 49, 50, 10, 20, false, true,
         -32768, false},
        {"hgt with an own header", kOwnNoOrder, kElevationGrid, true, 7, 8, 46, 47, 10, 10, false,
         true, -5000, false},
        {"own header without order", kOwnNoOrder, kElevationGrid, false, 7, 8, 46, 47, 10, 10, true,
         true, -5000, false},
        {"explicit byte order wins", kOwnWithBigEndianKey, kElevationGrid, false, 7, 8, 46, 47, 10,
         10, false, true, -5000, false},
        {"ASCII corners", kAscCorner, kAsciiGrid, false, 7, 9, 46, 47.5, 3, 4, false, true, -9999,
         false},
        {"ASCII centres", kAscCentre, kAsciiGrid, false, 7, 9, 46, 47.5, 3, 4, false, true, -1,
         false},
        {"ASCII without NODATA_value", kAscNoNoData, kAsciiGrid, false, -7, -5, -46, -44.5, 3, 4,
         false, false, -9999, false},
        {"no rows or columns", "left_map_x =7\nright_map_x =8\n", kElevationGrid, false, 7, 8, 0, 0,
         0, 0, true, false, -5000, true},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HeaderReading r = ReadGridHeader(c.text, c.type, c.hgt);
        const ElevationGridHeader& h = r.header;
        EXPECT_NEAR(h.edges.west, c.west, 1e-9);
        EXPECT_NEAR(h.edges.east, c.east, 1e-9);
        EXPECT_NEAR(h.edges.south, c.south, 1e-9);
        EXPECT_NEAR(h.edges.north, c.north, 1e-9);
        EXPECT_EQ(h.rows, c.rows);
        EXPECT_EQ(h.columns, c.columns);
        EXPECT_EQ(h.littleEndian, c.littleEndian);
        EXPECT_EQ(h.complete, c.complete);
        EXPECT_EQ(h.missing, c.missing);
        EXPECT_EQ(r.rowColumnEditsEnabled, c.editsEnabled);
        // Cell width is checked only when it can be derived, as in kOwn, where it is one degree
        // over 240 columns.
        if (h.complete && h.columns > 0) {
            EXPECT_NEAR(h.cellWidth, (c.east - c.west) / c.columns, 1e-9);
        }
    }
}

TEST(ReadGridHeader, AsciiHeaderEndsAtItsFirstDataLineAndWithoutCellSizeIsUnplaced) {
    // The line starting with 5 ends the header, so the cellsize after it is never read, while the
    // columns given before it are.
    const auto r = ReadGridHeader("ncols 2\nnrows 2\n5 starts the data\ncellsize 1\n", kAsciiGrid);
    EXPECT_FALSE(r.header.cellSizeGiven);
    EXPECT_EQ(r.header.columns, 2u);
}

TEST(ReadGridHeader, TextsShowHemispheresAndUnknownElevations) {
    ElevationGridHeader h = ReadGridHeader(kGtopo, kElevationGrid).header;
    const HeaderTexts t = TextsOf(h);
    // Edges print with three decimals and a hemisphere letter instead of a sign, so -20 shows as
    // 20.000W.
    EXPECT_EQ(t.west, "20.000W");
    EXPECT_EQ(t.east, "20.000E");
    EXPECT_EQ(t.south, "40.000N");
    EXPECT_EQ(t.north, "90.000N");
    EXPECT_EQ(t.lowest, "-5000");  // the header gave no range
    // A lowest value equal to the missing flag counts as unknown.
    h.lowest = h.missing;
    EXPECT_EQ(TextsOf(h).lowest, "??");
    // The meridian and the equator show as west and north, whatever the sign
    // of the zero.
    for (double zero : {0.0, -0.0}) {
        h.edges = {zero, zero, zero, zero};
        EXPECT_EQ(TextsOf(h).west, "0.000W");
        EXPECT_EQ(TextsOf(h).south, "0.000N");
    }
}

class InputFileTest : public ::testing::Test {
  protected:
    test_support::ScratchFolder scratch_{"quorlin"};
    platform::SettingsStore settings_{scratch_ / "settings.ini"};
    testing::ScriptedUi ui_;
    QuorlinModel model_{settings_, ui_};
};

TEST_F(InputFileTest, FindsTheHeaderBesideTheGridIgnoringCase) {
    // The header's upper-case extension is still found beside the .DEM grid, and the output
    // defaults to a .bmp beside it.
    scratch_.Write("W020N90.HDR", kGtopo);
    const auto grid = scratch_.Write("W020N90.DEM", "");
    model_.LoadInput(grid);
    EXPECT_EQ(model_.state.inputType, kElevationGrid);
    EXPECT_EQ(model_.state.grid.rows, 6000u);
    EXPECT_FALSE(model_.state.grid.littleEndian);
    EXPECT_EQ(model_.state.outputPath, scratch_ / "W020N90.bmp");
    EXPECT_TRUE(ui_.said.empty());
}

TEST_F(InputFileTest, HgtTilesAreDescribedFromTheirNameWithoutAHeader) {
    // An hgt tile of 1201 x 1201 two-byte samples, described only by its name: the south-west
    // corner at 12 S 77 W.
    const auto tile = scratch_.Write("S12W077.hgt", std::string(1201u * 1201u * 2u, '\0'));
    model_.LoadInput(tile);
    const ElevationGridHeader& h = model_.state.grid;
    EXPECT_TRUE(ui_.said.empty());
    EXPECT_EQ(h.rows, 1201u);
    EXPECT_FALSE(h.littleEndian);
    EXPECT_EQ(h.missing, -32768);
    // Samples lie on the degree lines, so every edge reaches half of a 1/1200-degree cell beyond
    // them.
    const double half = 0.5 / 1200;
    EXPECT_NEAR(h.edges.south, -12 - half, 1e-12);
    EXPECT_NEAR(h.edges.north, -11 + half, 1e-12);
    EXPECT_NEAR(h.edges.west, -77 - half, 1e-12);
    EXPECT_NEAR(h.edges.east, -76 + half, 1e-12);
    EXPECT_NEAR(h.cellWidth, 1.0 / 1200, 1e-12);

    // A five-byte file is not a whole tile, so a header is sought beside it and its absence is
    // reported with the system's reason.
    scratch_.Write("N46E007.hgt", "short");
    model_.LoadInput(scratch_ / "N46E007.hgt");
    EXPECT_EQ(ui_.said, std::vector<std::string>{"Information file unavailable\n\n" +
                                                 (scratch_ / "N46E007.hdr").string() +
                                                 "\n  No such file or directory"});
}

// A pipe, a device or a folder chosen as input is refused at once, naming
// it and why, before any question (a chart layer would ask for its corners)
// and without touching the input chosen before.
TEST_F(InputFileTest, APipeDeviceOrFolderIsRefusedAtOnce) {
    // A valid ASCII grid is loaded first, so each refusal can be shown to leave it chosen.
    const std::filesystem::path grid =
        scratch_.Write("grid.asc", "ncols 1\nnrows 1\nxllcorner 7\nyllcorner 46\ncellsize 1\n5\n");
    model_.LoadInput(grid);
    ASSERT_TRUE(ui_.said.empty());
    // A named pipe with a chart layer's extension, which would ask for corners if it were ever
    // opened.
    ASSERT_EQ(::mkfifo((scratch_ / "pipe.e00").c_str(), 0600), 0);
    std::filesystem::create_directory(scratch_ / "folder.asc");
    const struct {
        std::filesystem::path input;
        const char* reason;
    } cases[] = {
        {scratch_ / "pipe.e00", "Not a regular file (a device, a pipe or a socket)"},
        {"/dev/zero", "Not a regular file (a device, a pipe or a socket)"},
        {scratch_ / "folder.asc", "Is a directory"},
    };
    for (const auto& c : cases) {
        ui_.said.clear();
        // Progress is cleared so an empty list proves no work started.
        ui_.progress.clear();
        model_.LoadInput(c.input);
        EXPECT_EQ(ui_.said, std::vector<std::string>{"File unavailable\n\n" + c.input.string() +
                                                     "\n  " + c.reason});
        EXPECT_TRUE(ui_.progress.empty()) << c.input;
        EXPECT_EQ(model_.state.inputPath, grid);
        EXPECT_EQ(model_.state.inputType, kAsciiGrid);
    }
}

TEST_F(InputFileTest, OutlineFilesTakeTheirColourAndHeaderFromTheirName) {
    scratch_.Write("dem.hdr", kOwn);
    // The header is taken from the part of the name before the underscore, and the output gets a
    // .map extension.
    model_.LoadInput(scratch_.Write("dem_0150down.plt", ""));
    EXPECT_EQ(model_.state.inputType, kOutlines);
    EXPECT_EQ(model_.state.mapColourIndex, 1);  // level of 150, less one for "down"
    EXPECT_EQ(model_.state.grid.rows, 120u);
    EXPECT_EQ(model_.state.outputPath, scratch_ / "dem_0150down.map");
}

TEST_F(InputFileTest, ChartLayersAreKnownByTheEndOfTheirName) {
    // No file exists here: the kind and the layer flags come from the name alone, and the
    // upper-case extension is recognised.
    model_.LoadInput(scratch_ / "europe_hynet.E00");
    EXPECT_EQ(model_.state.inputType, kChartLayer);
    EXPECT_TRUE(model_.state.layer.hynet);
    EXPECT_TRUE(model_.state.layer.net);
    EXPECT_TRUE(model_.state.layer.polyline);
    EXPECT_FALSE(model_.state.layer.point);
    EXPECT_EQ(model_.state.outputPath, scratch_ / "europe_hynet.map");
}

TEST_F(InputFileTest, GetDataFileRemembersTheFilter) {
    // Each scripted pick is a path with the filter index chosen; the index is stored in the
    // settings.
    ui_.files.push_back({scratch_.Write("x.asc", kAscCorner), 1});
    model_.OnGetDataFile();
    EXPECT_EQ(settings_.GetInt("Settings", "inputType", 0), 1u);
    EXPECT_EQ(model_.state.outputPath, scratch_ / "x.bin");
    ui_.files.push_back({scratch_ / "y.e00", 3});
    model_.OnGetDataFile();
    // The queue is empty now, so the dialog reports a cancel; it was still opened with the
    // remembered filter 3.
    model_.OnGetDataFile();  // cancelled: nothing changes
    EXPECT_EQ(ui_.choices.back().filterIndex, 3);
    EXPECT_EQ(model_.state.inputType, kChartLayer);
}

}  // namespace
}  // namespace quorlin
