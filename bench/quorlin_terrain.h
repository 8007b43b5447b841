#pragma once
// The generated terrain Quorlin's benchmarks convert: hills and valleys with
// a slightly rough surface, so that a cut at kTerrainLevel gives many lakes
// and islands and a few single-pixel specks along the shores. Built by the
// outlines benchmark and by the quorlin_chain program alike, so that both
// time the same work.

#include <cmath>
#include <cstdint>
#include <string>

#include "mapdata/dib.h"
#include "platform/numbers.h"

namespace bench {

inline constexpr float kTerrainLevel = 150.0f;

// The height in metres of row r, column c.
inline std::int16_t Terrain(int r, int c) {
    const double smooth =
        150 + 400 * std::sin(r * 0.011) * std::cos(c * 0.013) + 150 * std::sin((r + c) * 0.031);
    const int noise =
        static_cast<int>(
            (static_cast<unsigned>(r) * 2654435761u ^ static_cast<unsigned>(c) * 40503u) % 7) -
        3;
    return static_cast<std::int16_t>(smooth + noise);
}

// The ".hdr" of a side x side tile of the terrain, one degree square from
// 7 E 47 N down to 46 N.
inline std::string TerrainHeader(int side) {
    const double cell = 1.0 / (side - 1);
    return platform::FormatC(
        "BYTEORDER I\nLAYOUT BIL\nNROWS %d\nNCOLS %d\nNBANDS 1\nNBITS 16\nNODATA -9999\n"
        "ULXMAP 7\nULYMAP 47\nXDIM %.15f\nYDIM %.15f\n",
        side, side, cell, cell);
}

// A side x side tile of the terrain: its cells as a little-endian 16-bit
// grid (the ".bin" beside TerrainHeader), and the two-value picture of the
// cut at kTerrainLevel (0 above it, 255 elsewhere); `madePicture` false when
// the picture could not be made.
struct TerrainTile {
    std::string bin;
    mapdata::CDib picture;
    bool madePicture = false;
};

inline TerrainTile MakeTerrainTile(int side) {
    TerrainTile tile;
    tile.bin.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 2);
    tile.madePicture = tile.picture.CreateEmpty(false, side, side, 8, nullptr);
    if (!tile.madePicture) return tile;
    for (int r = 0; r < side; ++r) {
        std::uint8_t* row = tile.picture.GetPixelAddress(0, r, false);
        for (int c = 0; c < side; ++c) {
            const std::int16_t v = Terrain(r, c);
            tile.bin += static_cast<char>(static_cast<std::uint16_t>(v) & 0xFF);
            tile.bin += static_cast<char>(static_cast<std::uint16_t>(v) >> 8);
            row[c] = v > kTerrainLevel ? 0 : 255;
        }
    }
    return tile;
}

}  // namespace bench
