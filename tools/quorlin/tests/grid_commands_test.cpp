// Extract, Create, Insert and Set Output Bounds on small grids made here.
#include <gtest/gtest.h>

#include "mapdata/grid_header.h"
#include "platform/settings_store.h"
#include "testing/scratch_folder.h"
#include "tools/quorlin/grid_files.h"
#include "tools/quorlin/quorlin_model.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// Encodes each value as a two-byte sample, low byte first when littleEndian and high byte first
// otherwise, so 0x0102 becomes bytes 02 01 or 01 02.
std::string Samples(const std::vector<std::int16_t>& values, bool littleEndian) {
    std::string out;
    for (std::int16_t v : values) {
        const auto u = static_cast<std::uint16_t>(v);
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
}

// Decodes every whole two-byte sample through SampleAt; a trailing odd byte is dropped by the
// division, and samples are read low byte first unless told otherwise.
std::vector<std::int16_t> Values(const std::string& bytes, bool littleEndian = true) {
    std::vector<std::int16_t> out;
    for (std::uint64_t i = 0; i < bytes.size() / 2; ++i) out.push_back(SampleAt(bytes, i, littleEndian));
    return out;
}

// Each test gets a fresh scratch folder, a settings file inside it and a scripted UI, with the
// model bound to both; the members depend on one another in declaration order, so that order must
// stay.
class GridCommandTest : public ::testing::Test {
  protected:
    // A GTOPO30-style big-endian grid of 4 rows x 5 columns, cells of 0.5
    // degree, north-west corner 10 E 50 N; values 100 x row + column, one
    // missing (-9999) at row 1 column 1.
    fs::path BigEndianGrid() {
        // Samples run row by row, so row r, column c sits at index 5r + c and row 2, column 3
        // holds 203.
        std::vector<std::int16_t> v;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c) v.push_back(static_cast<std::int16_t>(r == 1 && c == 1 ? -9999 : 100 * r + c));
        // ULXMAP and ULYMAP give the centre of the north-west cell: 10.25 - 0.25 and 49.75 + 0.25
        // put the edges at 10 E and 50 N, so the grid covers 10 to 12.5 E and 48 to 50 N.
        scratch_.Write("big.hdr",
                       "BYTEORDER M\nNROWS 4\nNCOLS 5\nNODATA -9999\nULXMAP 10.25\nULYMAP 49.75\nXDIM 0.5\nYDIM 0.5\n");
        // The samples are big-endian to match BYTEORDER M; the .bin path is returned because
        // loading it finds big.hdr beside it.
        return scratch_.Write("big.bin", Samples(v, false));
    }

    test_support::ScratchFolder scratch_{"quorlin"};
    platform::SettingsStore settings_{scratch_ / "settings.ini"};
    testing::ScriptedUi ui_;
    QuorlinModel model_{settings_, ui_};
};

// An own grid is checked as an ASCII grid is: a header that does not place
// it on the globe makes neither a picture nor a calibration file.
TEST_F(GridCommandTest, AGridOffTheGlobeBecomesNoPicture) {
    // Each case pairs the header edges with a phrase its refusal message must contain.
    struct Case {
        std::string edges;
        std::string problem;
    } const cases[] = {
        {"left_map_x =500000\nright_map_x =500001\nupper_map_y =47\nlower_map_y =46\n",
         "lie outside the longitudes"},
        {"left_map_x =8\nright_map_x =7\nupper_map_y =47\nlower_map_y =46\n", "enclose no ground"},
    };
    for (const Case& c : cases) {
        // Both threshold settings are tried so the refusal holds whichever output the conversion
        // would make.
        for (const bool threshold : {false, true}) {
            SCOPED_TRACE(c.edges + (threshold ? " threshold" : ""));
            // The header is written before LoadInput because loading reads it; one row of two
            // columns matches the two samples written next.
            scratch_.Write("own.hdr", c.edges + "number_of_rows =1\nnumber_of_columns =2\n");
            model_.LoadInput(scratch_.Write("own.bin", Samples({1, 2}, true)));
            model_.OnThresholdCheck(threshold);
            model_.OnThresholdChange("1");
            // Clearing first means the assertion counts only what the conversion says.
            ui_.said.clear();
            model_.OnConvert();
            ASSERT_EQ(ui_.said.size(), 1u);
            EXPECT_NE(ui_.said[0].find(c.problem), std::string::npos) << ui_.said[0];
            EXPECT_NE(ui_.said[0].find("No output file was written."), std::string::npos);
            EXPECT_FALSE(fs::exists(model_.state.outputPath));
            EXPECT_FALSE(fs::exists(scratch_ / "own.flt"));
        }
    }
}

TEST_F(GridCommandTest, ExtractCutsABigEndianGridIntoALittleEndianOne) {
    model_.LoadInput(BigEndianGrid());
    ASSERT_TRUE(model_.state.grid.complete);
    model_.state.outputPath = scratch_ / "part.bin";
    // North-west corner inside cell (1, 1), the south-east one beyond the grid.
    ui_.corners = {{49.4, 10.6}, {40.0, 14.0}};
    model_.OnExtract();
    // The cut reads back little-endian although the source was big-endian, and it begins with the
    // missing cell at row 1, column 1.
    EXPECT_EQ(Values(ReadBytes(scratch_ / "part.bin")),
              (std::vector<std::int16_t>{-9999, 102, 103, 104, 201, 202, 203, 204, 301, 302, 303, 304}));
    const auto header = mapdata::ParseGridHeader(ReadBytes(scratch_ / "part.hdr"));
    ASSERT_TRUE(header);
    // The edges snap to whole cells: east is 10.5 + 4 x 0.5 = 12.5 and south is 49.5 - 3 x 0.5 =
    // 48.
    EXPECT_DOUBLE_EQ(header->extent.edges.west, 10.5);
    EXPECT_DOUBLE_EQ(header->extent.edges.north, 49.5);
    EXPECT_DOUBLE_EQ(header->extent.edges.east, 12.5);
    EXPECT_DOUBLE_EQ(header->extent.edges.south, 48.0);
    EXPECT_EQ(header->extent.rows, 3);
    EXPECT_EQ(header->extent.columns, 4);
    // The range skips the missing flag, so the lowest value is 102 and not -9999.
    EXPECT_EQ(header->lowest, 102);
    EXPECT_EQ(header->highest, 304);
    EXPECT_EQ(header->noData, -9999);
    EXPECT_TRUE(header->littleEndian);
    // The corners offered were the grid's own edges.
    EXPECT_DOUBLE_EQ(ui_.offered[0].longitude, 10.0);
    EXPECT_DOUBLE_EQ(ui_.offered[0].latitude, 50.0);
}

TEST_F(GridCommandTest, ExtractAsksAgainForCornersOutsideTheGrid) {
    model_.LoadInput(BigEndianGrid());
    model_.state.outputPath = scratch_ / "part.bin";
    model_.state.options.replaceMissing = true;
    model_.state.options.replaceMissingValue = 7;
    // A corner south of the grid is refused; one north-west of it starts at
    // the grid's corner; a south-east corner north of it is refused.
    ui_.corners = {{40.0, 10.0}, {60.0, 0.0}, {51.0, 9.0}, {49.0, 11.0}};
    model_.OnExtract();
    EXPECT_EQ(std::count(ui_.said.begin(), ui_.said.end(), "Values too far South or East"), 1);
    EXPECT_EQ(std::count(ui_.said.begin(), ui_.said.end(), "Values too far North or West"), 1);
    EXPECT_EQ(Values(ReadBytes(scratch_ / "part.bin")), (std::vector<std::int16_t>{0, 1, 100, 7}));
}

TEST_F(GridCommandTest, CreateAndTwoInsertsMakeAMosaic) {
    model_.LoadInput(BigEndianGrid());
    model_.state.outputPath = scratch_ / "mosaic.bin";
    // The single question is answered yes; with one degree on each side, the grid then holds 1200
    // x 1200 cells.
    ui_.answers = {true};  // high resolution
    ui_.corners = {{50.0, 10.0}, {49.0, 11.0}};
    model_.OnCreateEmptyGrid();
    const std::string empty = ReadBytes(scratch_ / "mosaic.bin");
    EXPECT_EQ(empty.size(), 1200u * 1200u * 2u);
    EXPECT_EQ(SampleAt(empty, 0, true), -9999);
    EXPECT_EQ(SampleAt(empty, 1200u * 1200u - 1, true), -9999);

    // Two little tiles of the same resolution, inserted into a 2 x 4 target.
    const auto own = [&](const char* name, double west, double north, int rows, int columns, const std::vector<std::int16_t>& v) {
        ElevationGridHeader h;
        h.edges = {west, north - rows * 0.25, west + columns * 0.25, north};
        h.rows = static_cast<std::uint32_t>(rows), h.columns = static_cast<std::uint32_t>(columns);
        const fs::path grid = scratch_.Write(name, Samples(v, true));
        EXPECT_FALSE(WriteGridHeader(grid, h, {-5000, -5000, -5000}));
        return grid;
    };
    // The target covers 10 to 11 E and 49.5 to 50 N in 2 rows of 4 cells, every one holding -5000.
    const fs::path target = own("target.bin", 10.0, 50.0, 2, 4, std::vector<std::int16_t>(8, -5000));
    // Spans 9.75 to 10.25 E and 49.75 to 50.25 N, so only its south-east cell, value 4, lands on
    // target cell (0, 0).
    const fs::path a = own("a.bin", 9.75, 50.25, 2, 2, {1, 2, 3, 4});     // overlaps the north-west cell
    // Its first two columns land on target columns 2 and 3, giving row 0 the values 5 and -5000
    // and row 1 the values 7 and 8; its third column, holding 6 and 9, falls past the target and
    // is dropped.
    const fs::path b = own("b.bin", 10.5, 50.0, 2, 3, {5, -5000, 6, 7, 8, 9});  // runs past the east edge
    for (const fs::path& input : {a, b}) {
        model_.LoadInput(input);
        // LoadInput resets the output path, so the target is set again after every load.
        model_.state.outputPath = target;
        model_.OnInsert();
    }
    EXPECT_EQ(Values(ReadBytes(target)), (std::vector<std::int16_t>{4, -5000, 5, -5000, -5000, -5000, 7, 8}));
    const auto header = mapdata::ParseGridHeader(ReadBytes(scratch_ / "target.hdr"));
    ASSERT_TRUE(header);
    // The header's range is recomputed from the mosaic, with -5000 left out.
    EXPECT_EQ(header->lowest, 4);
    EXPECT_EQ(header->highest, 8);
    EXPECT_EQ(header->extent.columns, 4);
    // The dialog now describes the grid inserted last.
    EXPECT_EQ(model_.state.grid.columns, 3u);
}

TEST_F(GridCommandTest, InsertKeepsABigEndianTargetReadableAndItsRangeSane) {
    const fs::path target = BigEndianGrid();
    const std::string before = ReadBytes(target);
    // A 1 x 1 tile covering 10.5 to 11 E and 49 to 49.5 N, which is cell (1, 1) of the big grid.
    scratch_.Write("tile.hdr",
                   "left_map_x =10.5\nright_map_x =11\nupper_map_y =49.5\nlower_map_y =49\n"
                   "number_of_rows =1\nnumber_of_columns =1\nelev_m_min =-9999\nelev_m_max =-9999\n"
                   "elev_m_missing_flag =-9999\ndata_byte_order = little_endian\n");
    const fs::path tile = scratch_.Write("tile.bin", Samples({1234}, true));
    model_.LoadInput(tile);
    model_.state.outputPath = target;
    model_.OnInsert();
    // The streamed message is evaluated only when the check fails, that is when said is not empty,
    // so front() is valid there.
    ASSERT_TRUE(ui_.said.empty()) << ui_.said.front();
    std::vector<std::int16_t> expected = Values(before, false);
    // Index 1 x 5 + 1 = 6; it held the missing value -9999 before.
    expected[6] = 1234;  // row 1, column 1, written big-endian like the rest
    EXPECT_EQ(Values(ReadBytes(target), false), expected);
    // A foreign header is never rewritten.
    EXPECT_EQ(ReadBytes(scratch_ / "big.hdr").substr(0, 11), "BYTEORDER M");

    // An all-missing tile changes neither the samples nor the header's range.
    scratch_.Write("tile.bin", Samples({-9999}, true));
    const fs::path own = scratch_.Write("own.bin", Samples({5, 6}, true));
    ElevationGridHeader h;
    h.edges = {10.0, 49.5, 11.0, 50.0}, h.rows = 1, h.columns = 2;
    // Samples 5 and 6 with -9999 as the missing flag; the header text is kept so the insert can be
    // shown to leave it byte for byte.
    ASSERT_FALSE(WriteGridHeader(own, h, {5, 6, -9999}));
    const std::string ownHeader = ReadBytes(scratch_ / "own.hdr");
    scratch_.Write("tile.hdr",
                   "left_map_x =10\nright_map_x =10.5\nupper_map_y =50\nlower_map_y =49.5\n"
                   "number_of_rows =1\nnumber_of_columns =1\nelev_m_missing_flag =-9999\n");
    model_.LoadInput(tile);
    model_.state.outputPath = own;
    model_.OnInsert();
    EXPECT_EQ(Values(ReadBytes(own)), (std::vector<std::int16_t>{5, 6}));
    EXPECT_EQ(ReadBytes(scratch_ / "own.hdr"), ownHeader);
}

// Four refusals, one per call: output equal to input, an output that does not exist, a grid that
// only touches the east edge at 12.5 E, and 0.1-degree cells against 0.5-degree ones.
TEST_F(GridCommandTest, InsertRefusesGridsThatDoNotFit) {
    model_.LoadInput(BigEndianGrid());
    model_.state.outputPath = scratch_ / "big.bin";
    model_.OnInsert();
    model_.state.outputPath = scratch_ / "none.bin";
    model_.OnInsert();
    scratch_.Write("east.bin", Samples({1}, true));
    scratch_.Write("east.hdr", "left_map_x =12.5\nright_map_x =13\nupper_map_y =50\nlower_map_y =49.5\n"
                               "number_of_rows =1\nnumber_of_columns =1\n");
    model_.state.outputPath = scratch_ / "east.bin";
    model_.OnInsert();
    scratch_.Write("fine.bin", Samples({1}, true));
    scratch_.Write("fine.hdr", "left_map_x =12\nright_map_x =12.1\nupper_map_y =50\nlower_map_y =49.9\n"
                               "number_of_rows =1\nnumber_of_columns =1\n");
    model_.state.outputPath = scratch_ / "fine.bin";
    model_.OnInsert();
    EXPECT_EQ(ui_.said, (std::vector<std::string>{"Data and Output files have to be different",
                                                  "Output file does not already exists", "Maps do not overlap",
                                                  "Resolution of maps does not match"}));
}

TEST_F(GridCommandTest, OutputBoundsAreClampedToTheFileAndGiveTheScale) {
    model_.LoadInput(BigEndianGrid());
    // The north-west answer lies outside the grid and is pulled in to 50 N 10 E; the south-east
    // one lies inside and is kept as given, not snapped to cells.
    ui_.corners = {{55.0, 9.0}, {49.0, 12.0}};
    ASSERT_TRUE(model_.SetOutputBounds());
    const core::GeoBox& b = model_.state.outputBounds;
    EXPECT_DOUBLE_EQ(b.west, 10.0);
    EXPECT_DOUBLE_EQ(b.north, 50.0);
    EXPECT_DOUBLE_EQ(b.east, 12.0);
    EXPECT_DOUBLE_EQ(b.south, 49.0);
    EXPECT_NEAR(model_.state.mapScale, 113.3, 0.1);  // statute miles from 50 N 10 E to 49 N 12 E
    EXPECT_FALSE(model_.state.resetOutputBounds);
    // Only one answer is scripted, so the second corner prompt is cancelled.
    ui_.corners = {{49.5, 11.0}};
    EXPECT_FALSE(model_.SetOutputBounds());  // cancelled at the second corner
    // The bounds from the first call stay: the cancelled prompt offered their east edge.
    EXPECT_DOUBLE_EQ(ui_.offered.back().longitude, 12.0);  // offered the bounds kept
}

}  // namespace
}  // namespace quorlin
