#include "platform/text_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/canvas.h"

namespace platform {
namespace {

// Every way a line is drawn, once laid out by pango and once from the
// cache, first when the line is shaped and again when it is found.
void DrawAllWays(Canvas& canvas, const std::string& text) {
    canvas.FillRect(canvas.Bounds(), Brush::Solid(kWhite));
    canvas.SetBackgroundMode(BackgroundMode::kTransparent);
    for (int pass = 0; pass < 2; ++pass) {
        const int y = pass * 60;
        canvas.DrawText(text, {3, y, 200, y + 20}, kTextLeft);
        canvas.DrawTextCentred(text, 110, y + 18, 14);
        canvas.DrawTextAt({-4, y + 34}, text);
        canvas.SetBackgroundMode(BackgroundMode::kOpaque);
        canvas.DrawText(text, {150, y + 40, 300, y + 58}, kTextRight | kTextVCenter);
        canvas.SetBackgroundMode(BackgroundMode::kTransparent);
        // Found by the hash it was given.
        const HashedText hashed(text);
        canvas.DrawText(hashed, {210, y + 2, 320, y + 20}, kTextLeft);
        canvas.DrawTextCentred(hashed, 260, y + 22, 14);
    }
}

// Shapes text in the default font into cache, as a canvas drawing it does,
// and returns the cache's line.
std::shared_ptr<const ShapedLine> ShapeInto(TextRunCache& cache, std::string_view text) {
    Canvas canvas(10, 10);
    canvas.SetFont(Font{});
    canvas.UseTextRuns(&cache);
    canvas.TextExtent(text);
    return cache.Find(Font{}, text);
}

bool SamePixels(Canvas& a, Canvas& b) {
    const Image& x = a.Pixels();
    const Image& y = b.Pixels();
    for (int row = 0; row < x.Height(); ++row) {
        for (int col = 0; col < x.Width(); ++col)
            if (x.Pixel(col, row) != y.Pixel(col, row)) return false;
    }
    return true;
}

TEST(TextRunsTest, LinesDrawnFromTheCacheHaveThePixelsOfTheirLayout) {
    // Latin, accents made of combining marks, Greek, right-to-left Arabic,
    // a face the system lacks, glyphs no font has (drawn by pango as boxes)
    // and an empty line.
    const std::vector<std::string> texts = {"Town 10477", "Ze\xCC\x81rich \xC3\x9F", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1",
                                            "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 1", "\xF3\xB0\x80\x80 x", ""};
    const std::vector<Font> fonts = {Font{}, Font{"DejaVu Sans", 17, 700, 0}, Font{"No Such Face", 9, 400, 0}};
    TextRunCache cache;
    // Under no clip region, one rectangle and two.
    const auto clipTo = [](Canvas& canvas, int clip) {
        canvas.FillRect(canvas.Bounds(), Brush::Solid(kWhite));
        if (clip == 1) canvas.ClipTo({20, 5, 140, 100});
        if (clip == 2) canvas.ExcludeClip({30, 0, 61, 120});
    };
    for (const Font& font : fonts) {
        for (const std::string& text : texts) {
            for (int clip = 0; clip < 3; ++clip) {
                Canvas laidOut(320, 120);
                Canvas cached(320, 120);
                laidOut.SetFont(font);
                cached.SetFont(font);
                cached.UseTextRuns(&cache);
                clipTo(laidOut, clip);
                clipTo(cached, clip);
                DrawAllWays(laidOut, text);
                DrawAllWays(cached, text);
                EXPECT_TRUE(SamePixels(laidOut, cached))
                    << font.face << " " << font.height << " " << text << " clip " << clip;
                EXPECT_EQ(laidOut.TextExtent(text), cached.TextExtent(text)) << text;
            }
        }
    }
    // A line of a font drawn without antialiasing is written from its
    // glyphs' masks.
    const std::shared_ptr<const ShapedLine> held = cache.Find(Font{}, "Town 10477");
    ASSERT_TRUE(held != nullptr && held->masked);
    // Everything drawable was kept, each font apart; the boxes were not.
    EXPECT_EQ(cache.Count(), fonts.size() * (texts.size() - 1));
    // A line drawn while the cache is cleared (a new map) keeps its masks.
    const auto spans = [&held] {
        std::size_t count = 0;
        ForEachGlyphPixel(*held, 3, 4,
                          [&count](const GlyphMask& mask, Point) { count += mask.spans.size(); });
        return count;
    };
    const std::size_t before = spans();
    cache.Clear();
    EXPECT_GT(before, 0U);
    EXPECT_EQ(spans(), before);
}

// A canvas that changes its font finds its lines under the new font's
// number, and under the old one's again when a guard puts it back.
TEST(TextRunsTest, ACanvasFindsItsLinesInTheFontItHasNow) {
    const Font bold{"DejaVu Sans", 17, 700, 0};
    TextRunCache cache;
    const auto draw = [](Canvas& canvas, const Font& other) {
        canvas.FillRect(canvas.Bounds(), Brush::Solid(kWhite));
        canvas.SetBackgroundMode(BackgroundMode::kTransparent);
        const HashedText text("Town 12");
        canvas.DrawText(text, {0, 0, 100, 20}, kTextLeft);
        {
            Canvas::StateGuard guard(canvas);
            canvas.SetFont(other);
            canvas.DrawText(text, {0, 20, 100, 40}, kTextLeft);
        }
        canvas.DrawTextCentred(text, 50, 40, 20);
    };
    Canvas laidOut(100, 60);
    Canvas cached(100, 60);
    cached.UseTextRuns(&cache);
    for (const Font& other : {bold, Font{}, bold}) {
        draw(laidOut, other);
        draw(cached, other);
        EXPECT_TRUE(SamePixels(laidOut, cached)) << other.height;
    }
    EXPECT_EQ(cache.Count(), 2U);
    // Numbers stay with their fonts when the lines go.
    const std::uint32_t number = cache.FontNumber(bold);
    cache.Clear();
    EXPECT_EQ(cache.FontNumber(Font{"DejaVu Sans", 9, 400, 0}), 2U);
    EXPECT_EQ(cache.FontNumber(bold), number);
    draw(laidOut, bold);
    draw(cached, bold);
    EXPECT_TRUE(SamePixels(laidOut, cached));
}

// A masked line's glyphs from a corner on a whole pixel, and from corners
// off it: a quarter of a pixel rounds back to the same pixels (summed
// again), a half pixel is left to cairo before any glyph is visited.
TEST(TextRunsTest, GlyphPixelsFollowTheCornerAndHalfPixelsAreLeftToCairo) {
    TextRunCache cache;
    const auto line = ShapeInto(cache, "Town 10477");
    ASSERT_TRUE(line && line->masked && line->ink);
    const auto pixels = [&line](double x, double y) {
        std::vector<Point> out;
        const bool placed = ForEachGlyphPixel(
            *line, x, y, [&out](const GlyphMask&, Point origin) { out.push_back(origin); });
        if (!placed) out.push_back({-1, -1});
        return out;
    };
    const std::vector<Point> home = pixels(0, 0);
    ASSERT_EQ(home.size(), line->Placements().size());
    std::vector<Point> moved = home;
    for (Point& p : moved)
        p = {p.x + 7, p.y - 3};
    EXPECT_EQ(pixels(7, -3), moved);
    EXPECT_EQ(pixels(7.25, -3.25), moved);
    EXPECT_EQ(pixels(7.5, -3), (std::vector<Point>{{-1, -1}}));
    EXPECT_EQ(pixels(7, -2.5), (std::vector<Point>{{-1, -1}}));
}

TEST(TextRunsTest, TheLeastRecentLinesGoWhenTheCacheIsFull) {
    TextRunCache shaper;
    const auto line = ShapeInto(shaper, "Town 1");
    ASSERT_NE(line, nullptr);
    const std::size_t each = shaper.Bytes();

    TextRunCache cache(3 * each);
    for (const char* text : {"a", "b", "c"}) cache.Add(Font{}, text, line);
    EXPECT_NE(cache.Find(Font{}, "a"), nullptr);  // now the most recent
    cache.Add(Font{}, "d", line);
    EXPECT_EQ(cache.Count(), 3U);
    EXPECT_EQ(cache.Find(Font{}, "b"), nullptr);
    for (const char* text : {"a", "c", "d"}) EXPECT_NE(cache.Find(Font{}, text), nullptr) << text;
    // Another font, or a text that runs into the face, is another line.
    EXPECT_EQ(cache.Find(Font{"DejaVu Sans", 13, 400, 0}, "a"), nullptr);
    EXPECT_EQ(cache.Find(Font{"DejaVu Sansa", 12, 400, 0}, ""), nullptr);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0U);
    EXPECT_EQ(cache.Bytes(), 0U);
}

// Thousands of lines through a cache of a few hundred: after every add the
// most recent lines are found, and none older, whatever their keys' order
// in the table.
TEST(TextRunsTest, ManyLinesComeAndGoAndTheMostRecentStayFound) {
    TextRunCache shaper;
    const auto line = ShapeInto(shaper, "Town 1000");
    ASSERT_NE(line, nullptr);
    const std::size_t each = shaper.Bytes();

    constexpr int kKept = 300;
    TextRunCache cache(kKept * each);
    const auto text = [](int i) { return "Town " + std::to_string(1000 + i); };
    for (int i = 0; i < 3000; ++i) {
        cache.Add(Font{}, text(i), line);
        if (i % 250 != 249 || i < kKept) continue;
        ASSERT_EQ(cache.Count(), static_cast<std::size_t>(kKept));
        // Oldest first, so that no lookup changes which line goes next.
        EXPECT_EQ(cache.Find(Font{}, text(i - kKept)), nullptr) << i;
        for (int k = i - kKept + 1; k <= i; ++k)
            EXPECT_NE(cache.Find(Font{}, text(k)), nullptr) << k;
    }
}

// Frames that look their lines up in the order of the frame before, in
// another order, and after lines were dropped and their places taken by
// others: each lookup answers with its own text's line or with none.
TEST(TextRunsTest, EachLookupFindsItsOwnLineWhateverTheOrderOfTheFrames) {
    const auto lineOf = [](int i) {
        ShapedLine::Draft line;
        line.size = {i, 1};
        return ShapedLine::Make(line);
    };
    const auto text = [](int i) { return "Label " + std::to_string(i); };
    TextRunCache one;
    one.Add(Font{}, text(0), lineOf(0));
    const std::size_t each = one.Bytes();
    constexpr int kLines = 8;
    TextRunCache cache(kLines * each, kLines * each);
    const auto frame = [&](const std::vector<int>& order) {
        cache.BeginFrame();
        for (const int i : order) {
            const auto found = cache.Find(Font{}, text(i));
            if (!found) {
                cache.Add(Font{}, text(i), lineOf(i));
                continue;
            }
            EXPECT_EQ(found->size.width, i) << text(i);
        }
    };
    frame({0, 1, 2, 3, 4, 5});
    frame({0, 1, 2, 3, 4, 5});
    frame({5, 3, 1, 0, 2, 4});
    frame({0, 1, 2, 3, 4, 5});
    // Without frames the least recent go: 0 and 1 give their places to 8
    // and 9, which the next frame meets where 0 and 1 stood before.
    cache.BeginFrame();
    for (const int i : {6, 7, 2, 3, 4, 5, 8, 9})
        cache.Add(Font{}, text(i), lineOf(i));
    EXPECT_EQ(cache.Find(Font{}, text(0)), nullptr);
    EXPECT_EQ(cache.Find(Font{}, text(1)), nullptr);
    frame({8, 9, 2, 3, 4, 5, 6, 7});
    frame({0, 8, 1, 9, 2, 3, 4, 5});
    EXPECT_LE(cache.Count(), static_cast<std::size_t>(kLines));
}

// A frame after thousands of lines were added (the oldest dropped again, the
// last drop's place in the pool left empty) has their memory backed by
// large pages:
// every line kept is found again with its runs and glyphs as they were.
TEST(TextRunsTest, ThousandsOfLinesAreFoundIntactAfterTheFrameThatBacksThem) {
    const auto lineOf = [](int i) {
        ShapedLine::Draft line;
        line.size = {i, 1};
        line.runs.resize(2);
        for (int g = 0; g < 1 + i % 7; ++g)
            line.runs[1].glyphs.push_back({static_cast<std::uint32_t>(i), g, 0});
        return ShapedLine::Make(line);
    };
    const auto text = [](int i) { return "A label long enough for the heap " + std::to_string(i); };
    TextRunCache one;
    one.Add(Font{}, text(0), lineOf(0));
    constexpr int kLines = 6000;
    constexpr int kKept = 5000;
    TextRunCache cache(kKept * one.Bytes());
    for (int i = 0; i < kLines; ++i)
        cache.Add(Font{}, text(i), lineOf(i));
    cache.BeginFrame();
    int found = 0;
    for (int i = 0; i < kLines; ++i) {
        const auto line = cache.Find(Font{}, text(i));
        if (!line) continue;
        ++found;
        ASSERT_EQ(line->size.width, i);
        ASSERT_EQ(line->Runs().size(), 2U);
        const auto glyphs = line->Glyphs(line->Runs()[1]);
        ASSERT_EQ(glyphs.size(), static_cast<std::size_t>(1 + i % 7)) << i;
        EXPECT_EQ(glyphs.back().index, static_cast<std::uint32_t>(i));
        EXPECT_EQ(glyphs.back().x, 1 + i % 7 - 1);
    }
    EXPECT_EQ(found, static_cast<int>(cache.Count()));
    EXPECT_GT(found, kKept / 2);
    EXPECT_LT(found, kLines);
}

TEST(TextRunsTest, AFrameLargerThanTheCacheGrowsItOrKeepsFindingWhatFits) {
    TextRunCache shaper;
    const auto line = ShapeInto(shaper, "Label 0a");  // as long as each label below
    ASSERT_NE(line, nullptr);
    const std::size_t each = shaper.Bytes();

    // Frames of twelve labels, drawn in the same order every frame, through
    // a cache that holds four: plain least-recent eviction would miss all.
    const auto frame = [&](TextRunCache& cache) {
        cache.BeginFrame();
        int found = 0;
        for (int i = 0; i < 12; ++i) {
            const std::string text = "Label " + std::to_string(i % 10) + char('a' + i / 10);
            if (cache.Find(Font{}, text)) {
                ++found;
            } else {
                cache.Add(Font{}, text, line);
            }
        }
        return found;
    };
    // Four is also its ceiling: the same four are found every frame.
    TextRunCache capped(4 * each, 4 * each);
    EXPECT_EQ(frame(capped), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame(capped), 4);
    EXPECT_EQ(capped.Count(), 4U);
    // Room to grow: the whole frame is found from the second on.
    TextRunCache growing(4 * each, 16 * each);
    EXPECT_EQ(frame(growing), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame(growing), 12);

    // A new view's labels replace those of frames gone by.
    capped.BeginFrame();
    for (const char* text : {"x", "y", "z"})
        capped.Add(Font{}, text, line);
    capped.BeginFrame();
    for (const char* text : {"x", "y", "z"})
        EXPECT_NE(capped.Find(Font{}, text), nullptr) << text;
}

TEST(TextRunsTest, CanvasesOnSeveralThreadsShareOneCache) {
    TextRunCache cache(std::size_t{1} << 14);  // small: lines are evicted while drawn
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            Canvas canvas(200, 40);
            canvas.UseTextRuns(&cache);
            for (int i = 0; i < 300; ++i)
                canvas.DrawTextCentred("Town " + std::to_string((i * 7 + t) % 120), 100, 10, 20);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_LE(cache.Bytes(), std::size_t{1} << 14);
    EXPECT_GT(cache.Count(), 0U);
}

}  // namespace
}  // namespace platform
