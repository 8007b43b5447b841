// The elevation model over a mapped grid file: lookups, byte orders, grids
// that are refused, replacing a grid under a reader, and agreement with an
// independent reader of the same files (GDAL's gdallocationinfo).
#include "mapdata/elevation_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <thread>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testing/installed.h"
#include "testing/scratch_folder.h"
#include "testing/wait_until.h"

namespace mapdata {
namespace {


// Writes each sample as two bytes in the chosen order, going through uint16 so negative samples
// keep their two's-complement bits.
std::string Samples(const std::vector<std::int16_t>& values, bool littleEndian) {
    std::string bytes;
    for (const std::int16_t v : values) {
        const auto u = static_cast<std::uint16_t>(v);
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        bytes += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    }
    return bytes;
}

// 2 rows x 3 columns over 45..47 N, 7..10 E; sample 10 x row + column, the
// last one without data.
const std::vector<std::int16_t> kSmall{0, 1, 2, 10, 11, -9999};

// A key = value header with CRLF line ends for a grid of `rows` rows and 3 columns over 45..47 N,
// 7..10 E, with -9999 as missing and little-endian samples.
std::string OwnHeader(std::string_view title, int rows = 2) {
    return "file_title               =" + std::string(title) +
           "\r\nleft_map_x               =7.0\r\nright_map_x               =10.0\r\n"
           "upper_map_y              =47.0\r\nlower_map_y              =45.0\r\n"
           "number_of_rows           =" + std::to_string(rows) +
           "\r\nnumber_of_columns        =3\r\nelev_m_missing_flag      =-9999\r\n"
           "data_byte_order          = little_endian";
}

// Takes latitude and east longitude in degrees and passes the longitude negated, west-positive,
// first; the radian call in the first test gives the same height without the third argument, so
// true selects degrees.
std::optional<float> At(const CElevationModel& model, double latDeg, double lonEastDeg) {
    return model.GetElevationAt(-lonEastDeg, latDeg, true);
}

TEST(ElevationModelTest, LooksUpTheMappedGrid) {
    const test_support::ScratchFolder folder("elevation");
    folder.Write("small.hdr", OwnHeader("small"));
    folder.Write("small.bin", Samples(kSmall, true));
    CElevationModel model;
    // A model with no header gives no height.
    EXPECT_FALSE(At(model, 46.5, 7.5));  // empty
    ASSERT_TRUE(model.ParseHeader(folder / "small.hdr"));
    // A parsed header without its mapped samples gives no height either.
    EXPECT_FALSE(At(model, 46.5, 7.5));  // parsed, not mapped
    ASSERT_TRUE(model.MapDataFile());
    // Cells are 1 degree square with row 0 northmost: 46.5 N is row 0 and 9.5 E column 2, so
    // sample 2; heights come back in feet, metres times 3.2809.
    EXPECT_FLOAT_EQ(*At(model, 46.5, 9.5), 2.0F * 3.2809F);
    EXPECT_FLOAT_EQ(*At(model, 45.5, 8.5), 11.0F * 3.2809F);
    EXPECT_FALSE(At(model, 45.5, 9.5));  // no data
    // The north and west edges belong to the grid; the south and east edges, tested next, do not.
    EXPECT_FLOAT_EQ(*At(model, 47.0, 7.0), 0.0F);  // north-west corner: row 0, column 0
    EXPECT_FALSE(At(model, 45.0, 8.5));            // southern edge
    EXPECT_FALSE(At(model, 46.5, 10.0));           // eastern edge
    EXPECT_FLOAT_EQ(*model.GetElevationAt(-9.5 * kGridRadiansPerDegree, 46.5 * kGridRadiansPerDegree), 2.0F * 3.2809F);
    ASSERT_TRUE(model.View());
    // With 1-degree cells at the north edge: 111.12 x cos 47 degrees is about 75.8 km, times 0.8
    // about 60.6 km, above the 0.3 km floor.
    EXPECT_DOUBLE_EQ(model.View()->SampleStepKm(),
                     std::max(std::min(111.12, 111.12 * std::cos(47.0 * kGridRadiansPerDegree)) * 0.8, 0.3));
    // Close drops the view and forgets the header path.
    model.Close();
    EXPECT_FALSE(model.View());
    EXPECT_TRUE(model.HeaderPath().empty());
}

TEST(ElevationModelTest, BigEndianGridsAndTheirNoDataCells) {
    const test_support::ScratchFolder folder("elevation");
    // The upper-left values name the centre of the upper-left cell, so this grid covers the same
    // area as OwnHeader's; BYTEORDER M marks the big-endian samples written below.
    folder.Write("gtopo.hdr",
                 "BYTEORDER M\nNROWS 2\nNCOLS 3\nULXMAP 7.5\nULYMAP 46.5\nXDIM 1\nYDIM 1\n"
                 "NODATA -9999\n");
    folder.Write("gtopo.bin", Samples(kSmall, false));
    CElevationModel model;
    ASSERT_TRUE(model.ParseHeader(folder / "gtopo.hdr"));
    ASSERT_TRUE(model.MapDataFile());
    EXPECT_FLOAT_EQ(*At(model, 45.5, 8.5), 11.0F * 3.2809F);
    EXPECT_FALSE(At(model, 45.5, 9.5));
}

TEST(ElevationModelTest, GridsOfTheWrongLengthAreRefused) {
    const test_support::ScratchFolder folder("elevation");
    folder.Write("short.hdr", OwnHeader("short"));
    // The grid needs 2 x 3 x 2 = 12 bytes; this file has 11, the long one 13, and absent.bin is
    // never written.
    folder.Write("short.bin", Samples(kSmall, true).substr(1));
    folder.Write("long.hdr", OwnHeader("long"));
    folder.Write("long.bin", Samples(kSmall, true) + "x");
    folder.Write("absent.hdr", OwnHeader("absent"));
    for (const char* name : {"short.hdr", "long.hdr", "absent.hdr"}) {
        CElevationModel model;
        ASSERT_TRUE(model.ParseHeader(folder / name)) << name;
        EXPECT_FALSE(model.MapDataFile()) << name;
        // A failed map leaves no view, so lookups give nothing.
        EXPECT_FALSE(model.View());
        EXPECT_FALSE(At(model, 46.5, 7.5));
    }
    CElevationModel model;
    EXPECT_FALSE(model.ParseHeader(folder / "missing.hdr"));
}

TEST(ElevationModelTest, AReplacedGridStaysMappedForItsReader) {
    const test_support::ScratchFolder folder("elevation");
    folder.Write("small.hdr", OwnHeader("small"));
    folder.Write("small.bin", Samples(kSmall, true));
    CElevationModel model;
    ASSERT_TRUE(model.ParseHeader(folder / "small.hdr"));
    ASSERT_TRUE(model.MapDataFile());
    // The shared pointer keeps the grid mapped after Close and after a failed parse.
    const std::shared_ptr<const core::ElevationModel> reader = model.View();
    model.Close();
    ASSERT_TRUE(model.ParseHeader(folder / "missing.hdr") == false);
    EXPECT_FLOAT_EQ(*reader->GetElevationAt(-8.5 * kGridRadiansPerDegree, 45.5 * kGridRadiansPerDegree), 11.0F * 3.2809F);
}

TEST(ElevationModelTest, ReadersOnOtherThreadsKeepTheGridTheyHold) {
    // The user-interface thread replaces the installed grid over and over
    // (every third load fails and installs none) while another thread reads.
    const test_support::ScratchFolder folder("elevation");
    folder.Write("small.hdr", OwnHeader("small"));
    folder.Write("small.bin", Samples(kSmall, true));
    folder.Write("short.hdr", OwnHeader("short"));
    // A one-byte data file: short.hdr parses but its map fails, so View gives nothing and the slot
    // is emptied.
    folder.Write("short.bin", "x");
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    std::atomic<int> wrong{0};
    core::ElevationModelSlot slot;
    std::thread reader([&] {
        while (!stop) {
            // The reader keeps what Current returned for the whole lookup, so the grid it reads
            // stays alive while Set installs another.
            if (const auto model = slot.Current()) {
                const auto feet = model->GetElevationAt(-8.5 * kGridRadiansPerDegree, 45.5 * kGridRadiansPerDegree);
                // Picks which counter to bump by binding a reference to one of the two atomics.
                if (feet) ++(*feet == 11.0F * 3.2809F ? answers : wrong);
            }
        }
    });
    CElevationModel model;
    for (int i = 0; i < 300; ++i) {
        model.Close();
        // Every i with i % 3 == 1 loads the broken grid, so a third of the loads install none.
        if (model.ParseHeader(folder / (i % 3 == 1 ? "short.hdr" : "small.hdr"))) {
            model.MapDataFile();
        }
        slot.Set(model.View());
    }
    // The last grid loaded is a good one: the reader gets to read it, and
    // never read anything but the grid's own height.
    EXPECT_TRUE(test_support::WaitUntil([&answers] { return answers > 0; }));
    stop = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
    slot.Set(nullptr);
}

// Runs a command and returns what it printed; nothing when it failed.
std::optional<std::string> RunCommand(const std::string& command) {
    // Runs the command through the shell and reads its standard output until fread returns 0.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // A nonzero exit status discards the output, so a failed tool counts as no answer.
    return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

TEST(ElevationModelTest, AgreesWithGdalOnAGridItExported) {
    if (!test_support::Installed({"gdal_translate", "gdallocationinfo"})) {
        GTEST_SKIP() << "GDAL's tools are not installed (scripts/install-deps.sh test)";
    }
    const test_support::ScratchFolder folder("elevation-gdal");
    // An ASCII grid of 120 x 150 cells of 0.01 degree over 45.6..46.8 N,
    // 6.9..8.4 E, with some cells without data.
    constexpr int kRows = 120, kColumns = 150;
    std::ostringstream grid;
    grid << "ncols " << kColumns << "\nnrows " << kRows
         << "\nxllcorner 6.9\nyllcorner 45.6\ncellsize 0.01\nNODATA_value -9999\n";
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // About one cell in 53 is missing; other values run from 200 - 149 x 7 = -843 to 200 +
            // 119 x 23 = 2937, inside the Int16 range of the export.
            const int value = (r * 37 + c * 11) % 53 == 0 ? -9999 : 200 + r * 23 - c * 7;
            grid << value << (c + 1 < kColumns ? " " : "\n");
        }
    }
    folder.Write("source.asc", grid.str());
    const std::string dir = folder.Path().string();
    // The model pairs a header with the .bin of its stem, as the other tests' file pairs show, so
    // the exported .bil is renamed; GDAL still finds terrain.hdr by the stem.
    ASSERT_TRUE(RunCommand("cd '" + dir +
                    "' && gdal_translate -q -of EHdr -ot Int16 source.asc terrain.bil && "
                    "mv terrain.bil terrain.bin"));
    // The same grid big-endian.
    std::ifstream in(folder / "terrain.bin", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Swapping each byte pair turns the little-endian export into big-endian samples.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    folder.Write("swapped.bin", bytes);
    std::ifstream hdr(folder / "terrain.hdr");
    std::string header((std::istreambuf_iterator<char>(hdr)), std::istreambuf_iterator<char>());
    const std::size_t order = header.find("BYTEORDER");
    ASSERT_NE(order, std::string::npos);
    // Replaces the BYTEORDER line up to its newline with M, marking the swapped samples
    // big-endian.
    header.replace(order, header.find('\n', order) - order, "BYTEORDER      M");
    folder.Write("swapped.hdr", header);

    std::mt19937 random(20);
    // Points stay 0.0001 degree inside every edge, so none falls on the grid's boundary.
    std::uniform_real_distribution<double> lat(45.6001, 46.7999), lon(6.9001, 8.3999);
    std::vector<std::pair<double, double>> points;
    std::ostringstream query;
    query.precision(12);
    for (int i = 0; i < 1000; ++i) {
        points.emplace_back(lat(random), lon(random));
        // gdallocationinfo -geoloc reads x then y, so longitude comes first.
        query << points.back().second << " " << points.back().first << "\n";
    }
    folder.Write("points.txt", query.str());
    const auto gdal =
        RunCommand("cd '" + dir + "' && gdallocationinfo -valonly -geoloc terrain.bin < points.txt");
    ASSERT_TRUE(gdal);
    std::istringstream answers(*gdal);
    std::vector<int> expected;
    // -valonly prints one value per point; a point that printed nothing would shorten the list,
    // which the size check catches.
    for (int value; answers >> value;) expected.push_back(value);
    ASSERT_EQ(expected.size(), points.size());

    for (const char* name : {"terrain.hdr", "swapped.hdr"}) {
        CElevationModel model;
        ASSERT_TRUE(model.ParseHeader(folder / name)) << name;
        ASSERT_TRUE(model.MapDataFile()) << name;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto height = At(model, points[i].first, points[i].second);
            // GDAL reports a missing cell as -9999, and there the model must give no height.
            if (expected[i] == -9999) {
                EXPECT_FALSE(height) << name << " point " << i;
            } else {
                ASSERT_TRUE(height) << name << " point " << i;
                EXPECT_FLOAT_EQ(*height, static_cast<float>(expected[i]) * 3.2809F)
                    << name << " point " << i;
            }
        }
    }
}

}  // namespace
}  // namespace mapdata
