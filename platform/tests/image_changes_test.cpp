/*
 * Tests TakeChangedTiles, which compares a shown image with the current one in fixed-size tiles.
 * It returns the rectangles of the tiles that differ, merging neighbouring tiles of one tile row.
 * It also copies the changed pixels into the shown image, so a second call with the same images
 * returns nothing. A shown image that is empty or of another size yields the whole image and takes
 * on the current image's size. An empty current image yields no tiles.
 */
#include "platform/image_changes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace platform {
namespace {

// A 10 x 6 image of one colour with the listed pixels set to another.
Image MarkedImage(const std::vector<std::pair<int, int>>& marked) {
    // White everywhere, then each listed pixel set to opaque black, so a fresh unmarked image
    // differs from a marked one only at the marked pixels.
    Image image(10, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x)
            image.SetPixel(x, y, 0xFFFFFFFFu);
    }
    for (const auto& [x, y] : marked)
        image.SetPixel(x, y, 0xFF000000u);
    return image;
}

TEST(ImageChangesTest, OnlyTheTilesThatDifferAreTakenAndShownFollows) {
    // Tiles of 4 x 4: columns 0-3, 4-7, 8-9 (cut at the edge); rows 0-3, 4-5.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> marked;
        std::vector<PixelRect> tiles;
    };
    // Rectangles are left, top, right, bottom. For example, pixel {5, 1} lies in column tile 4-7
    // and row tile 0-3, giving {4, 0, 8, 4}. Pixels {3, 0} and {4, 3} hit neighbouring tiles of
    // one row, so they merge into {0, 0, 8, 4}.
    const Case cases[] = {
        {"nothing changed", {}, {}},
        {"one pixel", {{5, 1}}, {{4, 0, 8, 4}}},
        {"a tile cut at the edges", {{9, 5}}, {{8, 4, 10, 6}}},
        {"neighbours in a row merge", {{3, 0}, {4, 3}}, {{0, 0, 8, 4}}},
        {"apart in a row stay apart", {{0, 0}, {9, 0}}, {{0, 0, 4, 4}, {8, 0, 10, 4}}},
        {"rows apart", {{1, 1}, {1, 4}}, {{0, 0, 4, 4}, {0, 4, 4, 6}}},
    };
    for (const Case& c : cases) {
        // A fresh unmarked image for each case, so no case sees what an earlier case copied in.
        Image shown = MarkedImage({});
        const Image now = MarkedImage(c.marked);
        EXPECT_EQ(TakeChangedTiles(shown, now, 4, 4), c.tiles) << c.what;
        for (const auto& [x, y] : c.marked)
            EXPECT_EQ(shown.Pixel(x, y), now.Pixel(x, y)) << c.what;
        // An empty second result shows that the first call brought shown up to date.
        EXPECT_TRUE(TakeChangedTiles(shown, now, 4, 4).empty()) << c.what << ", taken again";
    }
}

TEST(ImageChangesTest, AnotherSizeOrNothingShownTakesTheWholeImage) {
    const Image now = MarkedImage({{2, 2}});
    std::vector<Image> shownBefore;
    // An empty image and a 4 x 4 image both differ in size from the 10 x 6 one.
    shownBefore.emplace_back();
    shownBefore.emplace_back(4, 4);
    for (Image& shown : shownBefore) {
        EXPECT_EQ(TakeChangedTiles(shown, now, 4, 4), (std::vector<PixelRect>{{0, 0, 10, 6}}));
        EXPECT_EQ(shown.Width(), 10);
        EXPECT_EQ(shown.Pixel(2, 2), now.Pixel(2, 2));
    }
    Image shown = MarkedImage({});
    // An empty current image yields no tiles, even though its size differs from shown.
    EXPECT_TRUE(TakeChangedTiles(shown, Image{}, 4, 4).empty());
}

}  // namespace
}  // namespace platform
