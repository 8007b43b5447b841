// Quorlin's grid and picture chains as one whole process each, to be timed
// from outside against GDAL's programs on the same files
// (bench/quorlin_whole_process.sh runs both sides in turn):
//
//   quorlin_chain FOLDER SIDE make       writes tile.bin/.hdr (SIDE x SIDE
//                                        cells, little-endian), tile.asc
//                                        and two.bmp (the same terrain cut
//                                        at 150 m) into FOLDER
//   quorlin_chain FOLDER SIDE threshold  tile.bin -> tile_0150up/down.plt
//                                        -> tile_0150up.map
//   quorlin_chain FOLDER SIDE updown     two.bmp -> twoup/down.plt ->
//                                        twoup.map
//   quorlin_chain FOLDER SIDE trace      two.bmp -> two.plt
//   quorlin_chain FOLDER SIDE ascii      tile.asc -> ours.bin
//
// GDAL's side, each run from FOLDER (the shapefile's files removed before
// each run: the writers refuse or add to an existing layer):
//
//   threshold      gdal_contour -q -p -fl 150 -f "ESRI Shapefile" tile.bin gdal.shp
//   updown, trace  gdal_polygonize.py -q two.bmp -f "ESRI Shapefile" gdal.shp
//   ascii          gdal_translate -q -of EHdr -ot Int16 tile.asc gdal.bin
//
// Bitmaps are not kept. Exit status 0 on success.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/quorlin_terrain.h"
#include "platform/numbers.h"
#include "tools/quorlin/ascii_grid.h"
#include "tools/quorlin/outline_map.h"
#include "tools/quorlin/outline_tracer.h"
#include "tools/quorlin/tests/quiet_ui.h"
#include "tools/quorlin/threshold_bitmap.h"
#include "tools/quorlin/up_down_files.h"

namespace {

namespace fs = std::filesystem;

constexpr float kLevel = bench::kTerrainLevel;

bool Make(const fs::path& folder, int side, const std::string& header,
          const std::string& asciiHeader) {
    const bench::TerrainTile tile = bench::MakeTerrainTile(side);
    if (!tile.madePicture) return false;
    std::string asc = asciiHeader;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            asc += std::to_string(bench::Terrain(r, c));
            asc += c + 1 < side ? ' ' : '\n';
        }
    }
    std::ofstream(folder / "tile.bin", std::ios::binary) << tile.bin;
    std::ofstream(folder / "tile.hdr", std::ios::binary) << header;
    std::ofstream(folder / "tile.asc", std::ios::binary) << asc;
    return tile.picture.SaveToFile(folder / "two.bmp", 100, nullptr);
}

bool ToMap(const fs::path& plt, const core::GeoBox& grid, quorlin::testing::QuietUi& ui,
           int& busy) {
    quorlin::OutlineMapJob job;
    job.input = plt;
    job.output = fs::path(plt).replace_extension(".map");
    job.grid = grid;
    job.style = {2, 17, 10, 20, 30, 0.0f};
    return quorlin::ConvertOutlinesToMap(job, ui, busy);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: quorlin_chain FOLDER SIDE make|threshold|updown|trace|ascii\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const int side = std::atoi(argv[2]);
    const std::string step = argv[3];
    if (side < 2 || side > mapdata::kMaxSide) return 2;
    const double cell = 1.0 / (side - 1);
    const std::string header = bench::TerrainHeader(side);
    const std::string asciiHeader = platform::FormatC(
        "ncols %d\nnrows %d\nxllcorner 6.99986111111\nyllcorner 45.99986111111\ncellsize "
        "%.15f\nNODATA_value -9999\n",
        side, side, cell);
    if (step == "make") return Make(folder, side, header, asciiHeader) ? 0 : 1;
    quorlin::testing::QuietUi ui(true);  // boxes on stderr
    int busy = 0;
    const quorlin::ElevationGridHeader grid =
        quorlin::ReadGridHeader(header, quorlin::kElevationGrid).header;
    quorlin::ThresholdIndices indices;
    if (step == "threshold") {
        quorlin::ConvertGridToThresholdBitmap(
            {folder / "tile.bin", folder / "tile_0150.bmp", grid, kLevel, true, true}, indices, ui,
            busy);
        return ToMap(folder / "tile_0150up.plt", grid.edges, ui, busy) ? 0 : 1;
    }
    if (step == "updown") {
        quorlin::ConvertUpDownFiles({folder / "two.bmp", true, true}, indices, ui, busy);
        return ToMap(folder / "twoup.plt", grid.edges, ui, busy) ? 0 : 1;
    }
    if (step == "trace") {
        return quorlin::TraceMain({"Morvist.exe", "-of", (folder / "two.plt").string(),
                                   (folder / "two.bmp").string()})
                       .empty()
                   ? 0
                   : 1;
    }
    if (step == "ascii") {
        const auto ascii = quorlin::ReadGridHeader(asciiHeader, quorlin::kAsciiGrid).header;
        return quorlin::ConvertAsciiGrid(
                   {folder / "tile.asc", folder / "ours.bin", ascii, false, 0}, ui)
                   ? 0
                   : 1;
    }
    return 2;
}
