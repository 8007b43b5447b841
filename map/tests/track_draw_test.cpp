/*
 * Tests the track drawing: single dots with their spacing, size and colour, stored tracks drawn
 * from a TrackCache into a CanvasHandover in turns, the TrackDrawThread that runs that drawing in
 * the background, and live points added while it runs. The stored-track fixture fills the cache
 * with points 4 px apart along the equator, each with colour index 2*(i%21), and Where projects a
 * point's index to the pixel where it should appear. White publishes a fresh 200 x 60 white canvas
 * before each drawing, so every check starts from a blank image.
 */
#include "map/track_draw.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/settings_values.h"
#include "core/waypoint_record.h"
#include "map/map_draw_math.h"
#include "services/track_cache.h"

namespace map {
namespace {

// Opaque premultiplied ARGB of a colour, the form pixels are compared in.
std::uint32_t TrackArgb(platform::Colour c) {
    return platform::PremultipliedArgb(255, c.red, c.green, c.blue);
}

TEST(TrackDot, DiamondSpacingAndLiftColour) {
    platform::Canvas canvas(100, 60);
    TrackStyle style;
    platform::Point last{-100, -100};
    // The odd index matters: in zoomed mode with lift shown, DrawTrackDot grows the dot by one
    // more pixel for odd indices.
    const int strongLift = TrackColourIndex(5.0F, 6.0F);  // 31: rising
    // last starts far off, so this first dot is drawn; the next lies within the spacing, and x 20
    // is in the button column, which refuses even a forced dot.
    EXPECT_TRUE(DrawTrackDot(canvas, last, {50, 30}, false, strongLift, style));
    EXPECT_FALSE(DrawTrackDot(canvas, last, {52, 31}, false, strongLift, style));  // within 3 px
    EXPECT_FALSE(DrawTrackDot(canvas, last, {20, 30}, true, strongLift, style));   // button column
    canvas.Finish();
    const std::uint32_t colour = TrackArgb(TrackColour(style, strongLift));
    EXPECT_EQ(colour, platform::PremultipliedArgb(255, 255, 130, 0));
    // dotSize 2: a diamond of half-size 1.
    EXPECT_EQ(canvas.Pixels().Pixel(50, 30), colour);
    // With a half-size of 1 the diamond is the centre and its four neighbours, so the diagonal
    // 51,29 and the point 52,30 fall outside.
    EXPECT_EQ(canvas.Pixels().Pixel(51, 30), colour);
    EXPECT_EQ(canvas.Pixels().Pixel(50, 29), colour);
    EXPECT_NE(canvas.Pixels().Pixel(51, 29), colour);
    EXPECT_NE(canvas.Pixels().Pixel(52, 30), colour);

    // Zoomed, rising lift shown bigger: half-size 3.
    style.zoomed = true;
    // Zooming adds 1 to the half-size and the odd index with lift adds another: 1 + 1 + 1 = 3, so
    // 83,30 is the diamond's right tip.
    EXPECT_TRUE(DrawTrackDot(canvas, last, {80, 30}, true, strongLift, style));
    canvas.Finish();
    EXPECT_EQ(canvas.Pixels().Pixel(83, 30), colour);
    // Indices are halved and clamped: 99 and 41 both land on the last entry, and -5 clamps to the
    // same entry as 0.
    EXPECT_EQ(TrackColour(style, 99), TrackColour(style, 41));
    EXPECT_EQ(TrackColour(style, -5), TrackColour(style, 0));
}

// A ring of `points` points going east from 0 N 0 E, one colour index each.
class StoredTrackTest : public ::testing::Test {
  protected:
    // Allocation must succeed, returning 1, before any point can be appended.
    void SetUp() override {
        cache_.Set({.saveInterval = 1, .length = 100});
        ASSERT_EQ(track_.TrackCacheAlloc(cache_), 1);
        state.cx = 40.0F;
        state.cy = 30.0F;
        state.k = 20000.0F;  // 0.001 rad = 20 px
    }
    static core::WaypointRecord Point(int i) {
        return {0.0, 0.0002 * i, false};  // 4 px apart on the screen
    }
    platform::Point Where(int i) const {
        const core::WaypointRecord p = Point(i);
        const mapdata::ScreenPoint at = mapdata::ProjectToScreen(
            state, {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
        return {static_cast<int>(at.x), static_cast<int>(at.y)};
    }
    void Append(int points) {
        for (int i = 0; i < points; ++i) {
            const core::WaypointRecord p = Point(i);
            // Indices run 0, 2, ..., 40 and start again every 21 points.
            const auto colourIndex = static_cast<std::uint32_t>(2 * (i % 21));
            track_.TrackCacheAppend({p.x, p.y, p.z, colourIndex, 0}, cache_.Get().saveInterval);
        }
    }
    std::uint32_t PixelAt(platform::CanvasHandover& handover, platform::Point at) {
        std::uint32_t pixel = 0;
        handover.Read([&](const platform::Image& image) { pixel = image.Pixel(at.x, at.y); });
        return pixel;
    }
    // Publishing replaces whatever canvas the handover held, so each drawing starts on white.
    static platform::CanvasHandover& White(platform::CanvasHandover& handover) {
        auto canvas = std::make_unique<platform::Canvas>(200, 60);
        canvas->FillRect(canvas->Bounds(), platform::Brush::Solid(platform::kWhite));
        handover.Publish(std::move(canvas));
        return handover;
    }
    core::SharedValue<core::TrackCacheSettings> cache_;
    services::TrackCache track_;
    mapdata::MapDrawState state;  // centre (1, 0, 0): 0 N 0 E
    TrackStyle style;
};

// Stopped, or with nothing published, the drawing returns -97; with go set, 30 points are drawn in
// three turns of ten, the hook runs after each turn and 97 comes back.
TEST_F(StoredTrackTest, DrawsNewestFirstInTurnsUnderTheHandOver) {
    const std::atomic<int> stop{0};
    const std::atomic<int> go{1};
    platform::CanvasHandover none;
    Append(30);
    EXPECT_EQ(DrawStoredTrack(none, track_, state, style, 50, go, {}), -97);  // nothing handed over
    platform::CanvasHandover handover;
    White(handover);
    EXPECT_EQ(DrawStoredTrack(handover, track_, state, style, 50, stop, {}), -97);
    int turns = 0;
    EXPECT_EQ(DrawStoredTrack(handover, track_, state, style, 50, go, {}, [&] { ++turns; }), 97);
    EXPECT_EQ(turns, 3);
    // Every point in its own colour; the oldest (index 0) at the centre is
    // the last dot, kept as the canvas's mark.
    for (int i : {0, 7, 20, 29}) {
        EXPECT_EQ(PixelAt(handover, Where(i)), TrackArgb(TrackColour(style, 2 * (i % 21)))) << i;
    }
    platform::Point mark;
    handover.Draw([&](platform::Canvas&, platform::Point& m) { mark = m; });
    EXPECT_EQ(mark, Where(0));
}

TEST_F(StoredTrackTest, CountLimitsThePointsAndLinesJoinThem) {
    const std::atomic<int> go{1};
    Append(30);
    platform::CanvasHandover handover;
    White(handover);
    // The newest 5: 25..29.
    EXPECT_EQ(DrawStoredTrack(handover, track_, state, style, 5, go, {}), 97);
    EXPECT_NE(PixelAt(handover, Where(25)), TrackArgb(platform::kWhite));
    EXPECT_EQ(PixelAt(handover, Where(24)), TrackArgb(platform::kWhite));

    // Zoomed with lines on, consecutive points are joined by segments, so pixels between them are
    // no longer white.
    style.zoomed = true;
    White(handover);
    EXPECT_EQ(DrawStoredTrack(handover, track_, state, style, 30, go, {}), 97);
    // Lines: the pixels between the points are drawn too.
    EXPECT_NE(PixelAt(handover, {(Where(10).x + Where(11).x) / 2, 30}),
              TrackArgb(platform::kWhite));
}

// The first run is stopped soon after it starts; the second, with no pause, runs to its end; a
// count of 0 makes the drawing return -97 at once.
TEST_F(StoredTrackTest, ThreadDrawsAndStops) {
    Append(30);
    platform::CanvasHandover handover;
    White(handover);
    TrackDrawThread thread(handover, track_);
    std::atomic<int> progress{0};
    thread.onProgress = [&] { ++progress; };
    thread.Start({state, style, 30});
    thread.Stop();  // joined, wherever it was
    EXPECT_TRUE(thread.Finished());
    // pause is read when Start runs the drawing, so it must be set before Start.
    thread.pause = std::chrono::milliseconds(0);
    thread.Start({state, style, 30});
    while (!thread.Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(thread.ExitCode(), 97);
    EXPECT_GE(progress.load(), 1);
    EXPECT_EQ(PixelAt(handover, Where(0)), TrackArgb(TrackColour(style, 0)));
    thread.Start({state, style, 0});
    thread.Stop();
    EXPECT_EQ(thread.ExitCode(), -97);
}

// Five rounds start the thread on 100 points while 20 live dots are drawn, stopping it every other
// round; Start stops any running drawing itself, so each round replaces the last. The final run
// ends with 97 and point 20 in its colour.
TEST_F(StoredTrackTest, LiveDotsAndPaintsGoOnWhileTheTrackThreadDraws) {
    Append(100);
    platform::CanvasHandover handover;
    White(handover);
    TrackDrawThread thread(handover, track_);
    thread.pause = std::chrono::milliseconds(1);
    for (int round = 0; round < 5; ++round) {
        thread.Start({state, style, 100});
        for (int i = 0; i < 20; ++i) {
            DrawLiveTrackPoint(handover, {30 + i, 10}, 2 * i, style);
            handover.Read([](const platform::Image& image) { EXPECT_EQ(image.Width(), 200); });
        }
        if (round % 2 == 0) thread.Stop();
    }
    thread.Start({state, style, 100});
    while (!thread.Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(thread.ExitCode(), 97);
    EXPECT_EQ(PixelAt(handover, Where(20)), TrackArgb(TrackColour(style, 2 * (20 % 21))));
}

TEST(LiveTrack, DotsKeepTheirSpacingAndLinesStartAtTheLastPoint) {
    platform::CanvasHandover handover;
    TrackStyle style;
    // With no canvas published, Draw never runs its callback and no box is returned.
    EXPECT_FALSE(DrawLiveTrackPoint(handover, {50, 30}, 20, style));  // no canvas yet
    auto canvas = std::make_unique<platform::Canvas>(100, 60);
    canvas->FillRect(canvas->Bounds(), platform::Brush::Solid(platform::kWhite));
    handover.Publish(std::move(canvas));
    EXPECT_TRUE(DrawLiveTrackPoint(handover, {50, 30}, 41, style));  // far from the start mark
    EXPECT_FALSE(DrawLiveTrackPoint(handover, {51, 31}, 41, style));
    style.zoomed = true;
    // reach is max(2, 1) + 3 = 5, so the box runs from x 45 to 75: 48 and 72 fall inside, 40 and
    // 80 outside.
    const auto segment = DrawLiveTrackPoint(handover, {70, 30}, 1, style);  // a line from (50, 30)
    ASSERT_TRUE(segment);
    // What was drawn lies in the box it gives for the repaint, from end to end.
    EXPECT_TRUE(segment->Contains(48, 30) && segment->Contains(72, 30));
    EXPECT_FALSE(segment->Contains(40, 30) || segment->Contains(80, 30));
    std::uint32_t between = 0;
    handover.Read([&](const platform::Image& image) { between = image.Pixel(60, 30); });
    EXPECT_EQ(between, TrackArgb(TrackColour(style, 1)));
}

}  // namespace
}  // namespace map
