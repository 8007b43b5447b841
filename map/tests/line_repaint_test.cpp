#include "map/line_repaint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace map {
namespace {

using platform::PixelRect;
using platform::Point;

const PixelRect kLineMap{24, 0, 800, 480};

bool CoveredByAny(const std::vector<PixelRect>& rects, int x, int y) {
    return std::ranges::any_of(rects, [&](const PixelRect& r) { return r.Contains(x, y); });
}

long long AreaOfRects(const std::vector<PixelRect>& rects) {
    long long area = 0;
    for (const PixelRect& r : rects)
        area += static_cast<long long>(r.Width()) * r.Height();
    return area;
}

TEST(LineRepaintRects, HoldEveryPixelAPenNearTheLinePaintsInsideTheMap) {
    struct Case {
        Point from, to;
    };
    const Case cases[] = {
        {{100, 100}, {700, 400}},     // diagonal
        {{400, 10}, {400, 470}},      // vertical
        {{30, 240}, {790, 241}},      // nearly flat
        {{400, 240}, {400, 240}},     // a point
        {{400, 240}, {-5000, 9000}},  // leaves the map far away
        {{-300, 600}, {900, -200}},   // crosses it with both ends outside
        {{10, 100}, {500, 300}},      // starts under the button column
    };
    constexpr int kMargin = 4;
    for (const Case& c : cases) {
        const std::vector<PixelRect> rects = LineRepaintRects(c.from, c.to, kLineMap, kMargin);
        const double length = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
        const int steps = std::max(1, static_cast<int>(length * 4));
        for (int i = 0; i <= steps; ++i) {
            const double x = c.from.x + (c.to.x - c.from.x) * double(i) / steps;
            const double y = c.from.y + (c.to.y - c.from.y) * double(i) / steps;
            // A pen two pixels wide, antialiased: the pixels within two.
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const int px = static_cast<int>(std::floor(x)) + dx;
                    const int py = static_cast<int>(std::floor(y)) + dy;
                    if (!kLineMap.Contains(px, py)) continue;
                    ASSERT_TRUE(CoveredByAny(rects, px, py))
                        << "line " << c.from.x << "," << c.from.y << " - " << c.to.x << ","
                        << c.to.y << " leaves " << px << "," << py;
                }
            }
        }
        for (const PixelRect& r : rects) {
            EXPECT_GE(r.left, kLineMap.left);
            EXPECT_LE(r.right, kLineMap.right);
            EXPECT_GE(r.top, kLineMap.top);
            EXPECT_LE(r.bottom, kLineMap.bottom);
        }
    }
}

TEST(LineRepaintRects, ALongSlantedLineRepaintsABandNotItsBox) {
    const std::vector<PixelRect> rects = LineRepaintRects({30, 5}, {790, 475}, kLineMap, 4);
    const long long box = 760LL * 470;
    EXPECT_LT(AreaOfRects(rects), box / 10);
}

TEST(LineRepaintRects, ABandHoldsLittleMoreThanThePensPixels) {
    // The pen's pixels: about its width (9 pixels with the margin) times
    // the line's length; the band may take a few times that, never the
    // squares of long pieces.
    struct Case {
        Point from, to;
        double mostPerPixel;  // the band's area over the pen's
    };
    const Case cases[] = {
        {{100, 100}, {500, 500}, 3.2},  // 45 degrees
        {{100, 100}, {700, 400}, 3.0},  // half a pixel a pixel
        {{100, 100}, {700, 160}, 2.0},  // a tenth
        {{100, 240}, {700, 240}, 1.1},  // flat
    };
    for (const Case& c : cases) {
        const double length = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
        const double pen = 9.0 * length;
        EXPECT_LT(AreaOfRects(LineRepaintRects(c.from, c.to, kLineMap, 4)), c.mostPerPixel * pen)
            << c.to.x << "," << c.to.y;
    }
}

TEST(LineRepaintRects, NoneForALineThatMissesTheMap) {
    EXPECT_TRUE(LineRepaintRects({-100, -100}, {900, -50}, kLineMap, 4).empty());
    EXPECT_TRUE(LineRepaintRects({5, 10}, {15, 400}, kLineMap, 4).empty());  // in the button column
}

}  // namespace
}  // namespace map
