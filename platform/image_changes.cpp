/*
 * Compares a shown image with a new drawing one band of tile rows at a time, copies each run of
 * differing tiles into the shown image and returns that run as one rectangle. Afterwards the shown
 * image equals the new one, and only the returned rectangles need repainting. A change of size
 * copies everything and reports the whole area.
 */
#include "platform/image_changes.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace platform {

std::vector<PixelRect> TakeChangedTiles(Image& shown, const Image& now, int tileWidth,
                                        int tileHeight) {
    assert(tileWidth > 0 && tileHeight > 0);
    if (now.Empty()) return {};
    const int width = now.Width();
    const int height = now.Height();
    if (shown.Width() != width || shown.Height() != height) {
        shown = now.Clone();
        return {{0, 0, width, height}};
    }
    std::vector<PixelRect> changed;
    // Columns round up: a width of 100 with tiles of 32 gives 4 columns, the last one 4 pixels
    // wide.
    const int columns = (width + tileWidth - 1) / tileWidth;
    std::vector<char> differs(static_cast<std::size_t>(columns));
    for (int top = 0; top < height; top += tileHeight) {
        const int bottom = std::min(top + tileHeight, height);
        std::ranges::fill(differs, char{0});
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t* was = std::as_const(shown).Row(y);
            const std::uint32_t* is = now.Row(y);
            for (int c = 0; c < columns; ++c) {
                const auto column = static_cast<std::size_t>(c);
                // A tile already found different needs no more of its rows compared.
                if (differs[column]) continue;
                const int left = c * tileWidth;
                const auto bytes = static_cast<std::size_t>(std::min(tileWidth, width - left)) *
                                   sizeof(std::uint32_t);
                differs[column] = static_cast<char>(std::memcmp(was + left, is + left, bytes) != 0);
            }
        }
        for (int c = 0; c < columns;) {
            if (!differs[static_cast<std::size_t>(c)]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && differs[static_cast<std::size_t>(c)])
                ++c;
            const PixelRect tiles{first * tileWidth, top, std::min(c * tileWidth, width), bottom};
            // Copying only after every row of the band has been compared keeps the comparison on
            // the old pixels.
            for (int y = top; y < bottom; ++y) {
                std::memcpy(shown.Row(y) + tiles.left, now.Row(y) + tiles.left,
                            static_cast<std::size_t>(tiles.Width()) * sizeof(std::uint32_t));
            }
            changed.push_back(tiles);
        }
    }
    if (!changed.empty()) shown.MarkDirty();
    return changed;
}

}  // namespace platform
