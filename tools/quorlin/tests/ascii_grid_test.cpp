// ASCII grids converted through the Convert command, compared with reviewed
// grids and headers, read back by the flight computer's elevation model and
// checked against GDAL's reading of the same files.
#include "tools/quorlin/ascii_grid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>

#include "mapdata/grid_elevation_model.h"
#include "mapdata/grid_header.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "testing/installed.h"
#include "testing/scratch_folder.h"
#include "tools/quorlin/grid_files.h"
#include "tools/quorlin/quorlin_model.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;
using testing::DataFolder;
using testing::ReadBytes;

// Each test gets a fresh fixture: members are built in declaration order, so the scratch folder
// exists before the settings file inside it, and the scripted UI exists before the model that
// reports to it. The model writes its messages, progress lines and enable flags into ui_, and the
// tests read them back from there.
class AsciiGridTest : public ::testing::Test {
  protected:
    // Converts a fixture into <scratch>/<stem>.bin; the messages shown.
    std::vector<std::string> Convert(const std::string& fixture, bool replace = false) {
        // copy_file throws when the name already exists in the scratch folder, so each fixture can
        // go through Convert only once per test; tests that convert several times use different
        // fixtures.
        const fs::path input = scratch_ / fixture;
        fs::copy_file(DataFolder() / "asc" / fixture, input);
        model_.LoadInput(input);
        // The options are set after LoadInput and just before OnConvert, so the conversion reads
        // these values; a missing cell becomes 0 only when replace is true.
        model_.state.options.replaceMissing = replace;
        model_.state.options.replaceMissingValue = 0;
        model_.OnConvert();
        // ui_.said collects every message since it was last cleared, so the result also holds
        // earlier conversions' messages unless the caller clears it first.
        return ui_.said;
    }

    // Compares with the reviewed files (KV_UPDATE_GOLDENS=1 writes them).
    void ExpectGolden(const fs::path& written, const std::string& golden) {
        // With the variable set, the written file first overwrites the golden, so the comparison
        // that follows passes; the comparison is of raw bytes, so line endings and number
        // formatting both count.
        const fs::path path = DataFolder() / "golden" / golden;
        if (std::getenv("KV_UPDATE_GOLDENS"))
            fs::copy_file(written, path, fs::copy_options::overwrite_existing);
        EXPECT_EQ(ReadBytes(written), ReadBytes(path)) << golden;
    }

    test_support::ScratchFolder scratch_{"quorlin"};
    platform::SettingsStore settings_{scratch_ / "settings.ini"};
    testing::ScriptedUi ui_;
    QuorlinModel model_{settings_, ui_};
};

TEST_F(AsciiGridTest, FixturesConvertToTheReviewedGridsAndHeaders) {
    // Each stem names an .asc fixture plus a golden .bin and .hdr of the same name.
    for (const std::string stem : {"corner", "centre", "nodata"}) {
        SCOPED_TRACE(stem);
        // Cleared for each stem because Convert returns everything said so far; without this,
        // centre would still see corner's message.
        ui_.said.clear();
        const auto said = Convert(stem + ".asc");
        // Only corner holds heights past the 16-bit range; the message counts the two of them,
        // 40000 and -40000.
        if (stem == "corner") {
            EXPECT_EQ(said, std::vector<std::string>{
                                "File: corner.asc\n2 heights lay beyond -32768 to 32767 m and "
                                "were written as the nearest of those limits."});
        } else {
            EXPECT_TRUE(said.empty());
        }
        EXPECT_EQ(ui_.progress.back(), "Done: " + stem + ".bin written");
        ExpectGolden(scratch_ / (stem + ".bin"), stem + ".bin");
        ExpectGolden(scratch_ / (stem + ".hdr"), stem + ".hdr");
    }
    // 12.7 12, -5, 40000 held at 32767, missing, and the 16-bit range of
    // what was not missing (-40000 held at -32768; the values past rows x
    // columns are not read).
    const std::string corner = ReadBytes(scratch_ / "corner.bin");
    // 24 bytes are 12 two-byte samples, one for each cell of the grid; the values past rows x
    // columns add none.
    ASSERT_EQ(corner.size(), 24u);
    EXPECT_EQ(SampleAt(corner, 0, true), 12);
    EXPECT_EQ(SampleAt(corner, 1, true), -5);
    EXPECT_EQ(SampleAt(corner, 2, true), 32767);
    // -9999 is the fixture's missing flag, kept as it is because Convert leaves replace false
    // here.
    EXPECT_EQ(SampleAt(corner, 3, true), -9999);
    EXPECT_NE(ReadBytes(scratch_ / "corner.hdr").find("elev_m_min               =-32768\r\n"),
              std::string::npos);
    EXPECT_NE(ReadBytes(scratch_ / "corner.hdr").find("elev_m_max               =32767\r\n"),
              std::string::npos);
    // Converting gives a busy dialog once, and says it is done at the end.
    EXPECT_EQ(ui_.enables, (std::vector<bool>{false, true, false, true, false, true}));
}

// With replace set, the missing cell at index 3 is written as the replacement value 0, yet the
// header still names -9999 as the missing flag.
TEST_F(AsciiGridTest, ReplacedMissingCellsKeepTheMissingValueInTheHeader) {
    Convert("corner.asc", true);
    const std::string grid = ReadBytes(scratch_ / "corner.bin");
    EXPECT_EQ(SampleAt(grid, 3, true), 0);
    EXPECT_NE(ReadBytes(scratch_ / "corner.hdr").find("elev_m_missing_flag      =-9999\r\n"),
              std::string::npos);
    // The default 7 would come back if the option had never been stored, so 1 shows that OnConvert
    // saved the true setting.
    EXPECT_EQ(settings_.GetInt("Settings", "replaceMissing", 7), 1u);
}

// Round trip through the flight computer's own reader: the header is parsed, its grid file is
// found, and an elevation model is built from the six samples.
TEST_F(AsciiGridTest, TheFlightComputerReadsTheGridBack) {
    Convert("centre.asc");
    const auto header = mapdata::ParseGridHeader(ReadBytes(scratch_ / "centre.hdr"));
    ASSERT_TRUE(header);
    // The grid path is derived from the header path and the parsed header; it must name the .bin
    // written beside it.
    EXPECT_EQ(mapdata::GridFilePath(scratch_ / "centre.hdr", *header), scratch_ / "centre.bin");
    const std::string bytes = ReadBytes(scratch_ / "centre.bin");
    std::vector<std::int16_t> samples;
    for (std::uint64_t i = 0; i < 6; ++i)
        samples.push_back(SampleAt(bytes, i, true));
    // The header's noData value marks the cells the model treats as having no elevation, as the
    // missing check below shows.
    const mapdata::GridElevationModel model(header->extent, samples, header->noData);
    // Takes east-positive degrees; the model gets the longitude negated and both angles in
    // radians, so it counts longitude west-positive.
    const auto at = [&](double lonEast, double lat) {
        return model.GetElevationAt(-lonEast * mapdata::kGridRadiansPerDegree,
                                    lat * mapdata::kGridRadiansPerDegree);
    };
    // Cells 0.5 degree wide from 120.5 W, 35 N: north row 1500 1600 -, south row 1700 1800 1900.
    ASSERT_TRUE(at(-120.3, 35.8));
    // -120.3 lies in the first column (120.5 to 120 W) and 35.8 in the north row (35.5 to 36 N),
    // giving 1500 m, which the model returns multiplied by 3.2809.
    EXPECT_NEAR(*at(-120.3, 35.8), 1500 * 3.2809, 0.01);
    // -119.2 lies in the third column (119.5 to 119 W) and 35.1 in the south row (35 to 35.5 N),
    // giving 1900.
    EXPECT_NEAR(*at(-119.2, 35.1), 1900 * 3.2809, 0.01);
    EXPECT_FALSE(at(-119.2, 35.8));  // missing
    // -118.9 lies east of the grid's east edge at 119 W.
    EXPECT_FALSE(at(-118.9, 35.1));  // outside
}

// "name": [x, y] of gdalinfo's JSON.
std::optional<std::pair<double, double>> CornerOf(const std::string& json,
                                                  const std::string& name) {
    const auto at = json.find("\"" + name + "\"");
    if (at == std::string::npos) return std::nullopt;
    const auto open = json.find('[', at);
    const auto x = platform::ScanDouble(std::string_view(json).substr(open + 1));
    if (!x) return std::nullopt;
    // x->length is how many characters the scan took, so the comma search starts after the whole x
    // number and not inside it.
    const auto comma = json.find(',', open + 1 + x->length);
    const auto y = platform::ScanDouble(std::string_view(json).substr(comma + 1));
    if (!y) return std::nullopt;
    return std::make_pair(x->value, y->value);
}

TEST_F(AsciiGridTest, GdalReadsTheSameEdgesAndSamples) {
    // The test needs the GDAL command-line tools; without gdal_translate it is skipped rather than
    // failed.
    if (!test_support::Installed({"gdal_translate"})) GTEST_SKIP() << "gdal-bin is not installed";
    for (const std::string stem : {"centre", "nodata"}) {
        SCOPED_TRACE(stem);
        Convert(stem + ".asc");
        const fs::path json = scratch_ / (stem + ".json");
        // GDAL reads the original ASCII input, not the converted output, so it gives its own
        // reading of the same file.
        const std::string input = (scratch_ / (stem + ".asc")).string();
        // The paths are single-quoted for the shell, and gdalinfo's stderr is dropped, so only its
        // JSON reaches the file.
        ASSERT_EQ(
            std::system(
                ("gdalinfo -json '" + input + "' > '" + json.string() + "' 2>/dev/null").c_str()),
            0);
        const std::string info = ReadBytes(json);
        const auto corner = CornerOf(info, "upperLeft"), opposite = CornerOf(info, "lowerRight");
        ASSERT_TRUE(corner && opposite);
        const double left = corner->first, upper = corner->second;
        const double right = opposite->first, lower = opposite->second;
        const auto header = mapdata::ParseGridHeader(ReadBytes(scratch_ / (stem + ".hdr")));
        ASSERT_TRUE(header);
        // The header's edges must match GDAL's outer corners: upperLeft gives west and north, and
        // lowerRight gives east and south.
        EXPECT_NEAR(header->extent.edges.west, left, 1e-9);
        EXPECT_NEAR(header->extent.edges.east, right, 1e-9);
        EXPECT_NEAR(header->extent.edges.north, upper, 1e-9);
        EXPECT_NEAR(header->extent.edges.south, lower, 1e-9);

        const fs::path gdal = scratch_ / (stem + "_gdal.bil");
        // EHdr output with Int16 makes GDAL write raw 16-bit samples, so the .bin must match them
        // byte for byte.
        ASSERT_EQ(std::system(("gdal_translate -q -of EHdr -ot Int16 '" + input + "' '" +
                               gdal.string() + "'")
                                  .c_str()),
                  0);
        EXPECT_EQ(ReadBytes(gdal), ReadBytes(scratch_ / (stem + ".bin")));
    }
}

TEST_F(AsciiGridTest, ShortFilesAndOverlongTokensEndWithTheHeaderError) {
    const auto start = std::chrono::steady_clock::now();
    // 3 rows of 4 values make 12 values, which the 6 bytes after the header cannot hold, so the
    // conversion stops at the header check.
    EXPECT_EQ(Convert("short.asc"),
              std::vector<std::string>{
                  "Error Reading Data file header\n\nFile: short.asc\nIts header claims 3 rows "
                  "of 4 values, more than the 6 bytes after it hold."});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(fs::exists(scratch_ / "short.bin"));
    EXPECT_FALSE(fs::exists(scratch_ / "short.hdr"));

    // An old output stays as it was when the new conversion fails.
    const std::string header =
        "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9\n";
    const fs::path input =
        scratch_.Write("long.asc", header + "1 " + std::string(2000, '7') + "\n");
    // An existing long.bin makes the overwrite question come first; the conversion then goes on,
    // fails on the value, and the old bytes must survive.
    scratch_.Write("long.bin", "old");
    model_.LoadInput(input);
    // Cleared here so the earlier short.asc error is left out of the comparison.
    ui_.said.clear();
    model_.OnConvert();
    EXPECT_EQ(ui_.said,
              (std::vector<std::string>{
                  "? Output file already exists !!!\n\nAre you sure you want to overwrite it?",
                  "Error Reading Data file header\n\nFile: long.asc\nValue 2 is not a "
                  "whole number or is longer than 1024 characters."}));
    EXPECT_EQ(ReadBytes(scratch_ / "long.bin"), "old");
}

// Every header value that places the grid is required, the grid must lie
// in degrees on the globe, and its values must fit in the file: otherwise
// the box names the file and the fault, and nothing is written.
TEST_F(AsciiGridTest, HeadersThatCannotPlaceTheGridAreRefusedByName) {
    // kAll has no NODATA_value line, so the cases show that this value is optional while the five
    // placing keys are not.
    const std::string kAll = "ncols 2\nnrows 1\nxllcorner 7\nyllcorner 46\ncellsize 0.5\n";
    // Removes the first occurrence of the given line; the line must be in kAll, or find returns
    // npos and erase throws.
    const auto without = [&](const std::string& line) {
        std::string text = kAll;
        text.erase(text.find(line), line.size());
        return text;
    };
    // Worked corners: 179.5 + 2 x 0.5 = 180.5 E passes 180 and is refused; 512000 + 2 x 100 =
    // 512200 and 5100000 + 1 x 100 = 5100100, printed in short form as 5.1001e+06. The last case
    // claims 999999 x 999999 values against the 4 bytes of "1 2\n".
    struct Case {
        std::string header;
        std::string problem;
    } const cases[] = {
        {without("ncols 2\n"), "Its header gives no \"ncols\" value."},
        {without("nrows 1\n"), "Its header gives no \"nrows\" value."},
        {without("xllcorner 7\n") + "NODATA_value -9\n",
         "Its header gives no \"xllcorner\" value."},
        {without("yllcorner 46\n"), "Its header gives no \"yllcorner\" value."},
        {without("cellsize 0.5\n"), "Its header gives no \"cellsize\" value."},
        {"ncols 2\nnrows 1\nxllcorner 7\nyllcorner 46\ncellsize 0\n",
         "Its cell size is not a number above 0."},
        {"ncols 2\nnrows 1\nxllcorner 512000\nyllcorner 5100000\ncellsize 100\n",
         "Its corners (512000, 5.1e+06) and (512200, 5.1001e+06) lie outside the longitudes -180 "
         "to 180 and "
         "latitudes -90 to 90: only grids in degrees can be converted."},
        {"ncols 2\nnrows 1\nxllcorner 179.5\nyllcorner 46\ncellsize 0.5\n",
         "Its corners (179.5, 46) and (180.5, 46.5) lie outside the longitudes -180 to 180 and "
         "latitudes -90 to 90: "
         "only grids in degrees can be converted."},
        // Our own grid's edge keys: one edge alone leaves the other at 0.
        {"ncols 2\nnrows 1\nleft_map_x 10\nyllcorner 46\ncellsize 0.5\nNODATA_value -9\n",
         "Its header gives no \"xllcorner\" value."},
        {"ncols 2\nnrows 1\nxllcorner 7\nlower_map_y 46\ncellsize 0.5\n",
         "Its header gives no \"yllcorner\" value."},
        {"ncols 999999\nnrows 999999\nxllcorner 7\nyllcorner 46\ncellsize 0.00001\n",
         "Its header claims 999999 rows of 999999 values, more than the 4 bytes after it hold."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        ui_.said.clear();
        // Every case rewrites bad.asc and appends "1 2\n", two values that fill a 2 x 1 grid, so
        // only the header's problem can be reported.
        model_.LoadInput(scratch_.Write("bad.asc", c.header + "1 2\n"));
        model_.OnConvert();
        EXPECT_EQ(ui_.said, std::vector<std::string>{
                                "Error Reading Data file header\n\nFile: bad.asc\n" + c.problem});
        // A refused header must leave neither output behind.
        EXPECT_FALSE(fs::exists(scratch_ / "bad.bin"));
        EXPECT_FALSE(fs::exists(scratch_ / "bad.hdr"));
    }
    // A grid reaching to the date line and the pole is still on the globe.
    ui_.said.clear();
    // 179 + 2 x 0.5 reaches exactly 180 E and 89.5 + 1 x 0.5 reaches exactly 90 N, so the globe's
    // limits themselves are accepted.
    model_.LoadInput(scratch_.Write(
        "edge.asc", "ncols 2\nnrows 1\nxllcorner 179\nyllcorner 89.5\ncellsize 0.5\n1 2\n"));
    model_.OnConvert();
    // The message after << is evaluated only when the expectation fails, that is, when said is not
    // empty, so front() has a message to show.
    EXPECT_TRUE(ui_.said.empty()) << ui_.said.front();
    // Two cells of two bytes each.
    EXPECT_EQ(fs::file_size(scratch_ / "edge.bin"), 4u);
}

TEST_F(AsciiGridTest, AFileEndingBeforeItsValuesSaysHowManyItHeld) {
    // 3 x 2 = 6 values are claimed but only 4 are present; the spaces after the 4 do not count as
    // values.
    model_.LoadInput(scratch_.Write(
        "cut.asc",
        "ncols 3\nnrows 2\nxllcorner 7\nyllcorner 46\ncellsize 1\n1 2 3\n4          \n"));
    model_.OnConvert();
    EXPECT_EQ(ui_.said, std::vector<std::string>{
                            "Error Reading Data file header\n\nFile: cut.asc\nIt ends after 4 of "
                            "the 6 values its header claims."});
    EXPECT_FALSE(fs::exists(scratch_ / "cut.bin"));
    EXPECT_FALSE(fs::exists(scratch_ / "cut.hdr"));
}

TEST_F(AsciiGridTest, DataLinesMayBeLongerThanAHeaderLine) {
    std::string text =
        "ncols 400\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 0.1\nNODATA_value -9999\n";
    for (int row = 0; row < 2; ++row) {
        for (int c = 0; c < 400; ++c)
            text += std::to_string(1000 + c) + " ";
        text += "\n";
    }
    model_.LoadInput(scratch_.Write("wide.asc", text));
    model_.OnConvert();
    EXPECT_TRUE(ui_.said.empty()) << ui_.said.front();
    const std::string grid = ReadBytes(scratch_ / "wide.bin");
    // 400 columns x 2 rows x 2 bytes = 1600.
    ASSERT_EQ(grid.size(), 1600u);
    // Sample 799 is the last cell of row 1, column 399, written as 1000 + 399.
    EXPECT_EQ(SampleAt(grid, 799, true), 1399);
}

// The file is read a piece at a time: a header longer than a piece, and
// values across the pieces' seams, read as a whole file would be.
TEST_F(AsciiGridTest, LongHeadersAndValuesAcrossReadPiecesAreReadWhole) {
    // The filler lines come after cellsize and before any value, so the header grows past 300 KiB
    // and crosses a read piece.
    std::string text = "ncols 50000\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 0.001\n";
    while (text.size() < 300 * 1024)
        text += "note: not a value\n";
    std::vector<std::int16_t> values;
    for (int i = 0; i < 100000; ++i) {
        // i x 7919 mod 60000 - 30000 keeps every value within -30000..29999, inside int16; for
        // example, i = 1 gives 7919 - 30000 = -22081. The product stays below 800 million, inside
        // int.
        values.push_back(static_cast<std::int16_t>(i * 7919 % 60000 - 30000));
        // Every seventh value is followed by two spaces and a tab, so the separators vary and
        // values fall at different offsets against the piece seams.
        text += std::to_string(values.back()) + (i % 7 == 0 ? "  \t" : " ");
        // A CRLF ends each row of 50000 values.
        if (i % 50000 == 49999) text += "\r\n";
    }
    model_.LoadInput(scratch_.Write("long.asc", text));
    model_.OnConvert();
    EXPECT_TRUE(ui_.said.empty()) << ui_.said.front();
    const std::string grid = ReadBytes(scratch_ / "long.bin");
    // 100000 values x 2 bytes.
    ASSERT_EQ(grid.size(), 200000u);
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(SampleAt(grid, i, true), values[i]) << i;
}

// The checks on the output name run before the input is read: a declined question ends the
// conversion with only that question said.
TEST_F(AsciiGridTest, OutputChecksComeFirst) {
    const fs::path input =
        scratch_.Write("a.asc", "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n5\n");
    model_.LoadInput(input);
    model_.state.outputPath = scratch_ / "a.out";
    // The single scripted answer declines the question about the missing BIN extension.
    ui_.answers = {false};
    model_.OnConvert();
    EXPECT_EQ(ui_.said,
              std::vector<std::string>{
                  "? Output file does not have BIN extension\n\nDo you want to continue?"});
    // A.ASC and a.asc differ only in letter case, yet the conversion refuses them as the same
    // file; only the last message is checked.
    model_.state.outputPath = scratch_ / "A.ASC";
    fs::copy_file(input, scratch_ / "A.ASC");
    ui_.said.clear();
    model_.OnConvert();
    EXPECT_EQ(ui_.said.back(), "Data and Output files have to be different");
    // Without a '.', the header name is appended.
    model_.state.outputPath = scratch_ / "plain";
    model_.OnConvert();
    EXPECT_TRUE(fs::exists(scratch_ / "plain.hdr"));
    EXPECT_NE(ReadBytes(scratch_ / "plain.hdr").find("file_title               =plain\r\n"),
              std::string::npos);
}

// A header that cannot be written keeps the old grid: the flight computer
// refuses a grid beside a header that is not its own.
TEST_F(AsciiGridTest, AGridIsNotReplacedWithoutItsHeader) {
    // The grid is written only together with its header; here the header path is blocked.
    const fs::path input =
        scratch_.Write("a.asc", "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n5\n");
    scratch_.Write("a.bin", "old grid");
    // Writing a file under a.hdr makes a.hdr a folder, so the header cannot be opened as a file.
    scratch_.Write("a.hdr/inside", "");  // a folder where the header goes
    model_.LoadInput(input);
    model_.OnConvert();
    // The error names the output and the system's reason for the failure.
    EXPECT_EQ(ui_.said.back(), "Error opening Output file\n\n" + (scratch_ / "a.bin").string() + "\n  Is a directory");
    EXPECT_EQ(ReadBytes(scratch_ / "a.bin"), "old grid");
}

TEST_F(AsciiGridTest, HeaderNumbersKeepTheCFormUnderAnyLocale) {
    // Under de_DE a locale-aware formatter would write decimal commas; the test is skipped where
    // that locale is not installed.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    Convert("corner.asc");
    // The C locale is restored before comparing, so the golden check and later tests run under the
    // usual number format.
    std::setlocale(LC_ALL, "C");
    ExpectGolden(scratch_ / "corner.hdr", "corner.hdr");
}

}  // namespace
}  // namespace quorlin
