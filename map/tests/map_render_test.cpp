/*
 * Exercises the background map render. A finished frame is handed over together with the draw
 * state it was drawn for, while a stopped frame is not. Edits made under the list lock reach the
 * next render, and the track thread paints its points onto the handed-over frame. MapRenderThread
 * draws from MapLists into a handover that callers read through Read or Canvases().Read. Start
 * takes a MapRenderInput, and Stop ends the thread.
 */
#include "map/map_render.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/settings_values.h"
#include "mapdata/map_circle_element.h"
#include "services/track_cache.h"
#include "testing/wait_until.h"

namespace map {
namespace {

using namespace std::chrono_literals;

// Sets up a 120 by 80 client whose map centre sits at (70, 40), right of the middle, with a scale
// of 2000 in the draw state.
MapRenderInput SmallInput() {
    MapRenderInput input;
    input.width = 120;
    input.height = 80;
    input.mapLoaded = true;
    input.labelBottom = 77;
    input.draw.state.cx = 70.0F;
    input.draw.state.cy = 40.0F;
    input.draw.state.k = 2000.0F;
    input.draw.clientHeight = 80;
    return input;
}

// One filled 50 km zone circle, with its bounds computed, is the whole map.
TEST(MapRender, HandsOverOnlyFinishedFrames) {
    MapLists lists;
    auto circle = std::make_unique<mapdata::CMapCircleElement>();
    circle->radiusKm = 50.0F;
    circle->fillStyle = 1;
    circle->ComputeBounds();
    lists.zones.push_back(std::move(circle));
    const services::TrackCache noTrack;  // off: no track is drawn
    MapRenderThread render(lists, noTrack);
    int frames = 0;
    render.onFinished = [&frames] { ++frames; };
    render.Start(SmallInput());
    // Waits until the single frame is finished before stopping, so the onFinished count checked
    // below is complete.
    test_support::WaitUntil([&render] { return render.Finished(); });
    render.Stop();
    EXPECT_EQ(render.ExitCode(), 9);
    EXPECT_EQ(frames, 1);
    bool read = false;
    // Read returns true here and passes the frame along with the MapDrawState it was drawn for.
    EXPECT_TRUE(render.handover.Read(
        [&read](const platform::Image& image, const mapdata::MapDrawState& drawnFor) {
            read = true;
            EXPECT_EQ(image.Width(), 120);
            // With the transform it was drawn with.
            EXPECT_EQ(drawnFor.k, 2000.0F);
            EXPECT_EQ(drawnFor.cy, 40.0F);
            // The button column, then the white map area.
            EXPECT_EQ(image.Pixel(5, 5), platform::PremultipliedArgb(255, 212, 208, 200));
            EXPECT_EQ(image.Pixel(30, 2), platform::PremultipliedArgb(255, 255, 255, 255));
        }));
    EXPECT_TRUE(read);
}

TEST(MapRender, StoppedFrameIsNotHandedOver) {
    MapLists lists;
    // Two thousand filled circles in the general list give the element pass plenty of work.
    for (int i = 0; i < 2000; ++i) {
        auto circle = std::make_unique<mapdata::CMapCircleElement>();
        circle->radiusKm = 5.0F;
        circle->fillStyle = 1;
        lists.general.push_back(std::move(circle));
    }
    std::unique_lock hold(lists.MapLock);  // the render waits at the element pass
    const services::TrackCache noTrack;  // off: no track is drawn
    MapRenderThread render(lists, noTrack);
    render.Start(SmallInput());
    // Gives the thread time to start and wait on the held lock before the lock is released and the
    // render stopped.
    std::this_thread::sleep_for(5ms);
    hold.unlock();
    render.Stop();
    // No frame was published, so Read returns false.
    EXPECT_FALSE(render.handover.Canvases().Read([](const platform::Image&) {}));
}

// The render keeps a compact copy of the lists to cull with; a change made
// under the list lock, even in place, must reach the next frame.
TEST(MapRender, AChangeUnderTheListLockReachesTheNextFrame) {
    MapLists lists;
    auto circle = std::make_unique<mapdata::CMapCircleElement>();
    circle->centre = {1.0, 0.0, 0.0};  // on the screen's centre
    circle->radiusKm = 5.0F;
    circle->fillStyle = 1;
    circle->colourNumber = 2;  // black
    // The visible box below spans -10..10, so bounds at 50..51 leave the circle out and the first
    // frame stays white, even though the circle covers the centre.
    circle->bounds = {50.0, 50.0, 51.0, 51.0};  // out of view at first
    mapdata::CMapElement* element = circle.get();
    lists.zones.push_back(std::move(circle));
    MapRenderInput input = SmallInput();
    input.draw.state.visibleBox = {-10.0, -10.0, 10.0, 10.0};
    // At 2 pixels per km, the 5 km radius reaches about 10 pixels around (70, 40).
    input.draw.state.pixelsPerKm = 2.0F;
    platform::Canvas canvas(120, 80);
    const std::atomic<bool> never{false};
    // Renders synchronously with a stop flag that is never raised, then reads the pixel at the
    // state's centre, (70, 40).
    const auto centre = [&] {
        RenderMapLayers(canvas, lists, input, never);
        canvas.Finish();
        return canvas.Pixels().Pixel(70, 40);
    };
    const std::uint32_t white = platform::PremultipliedArgb(255, 255, 255, 255);
    EXPECT_EQ(centre(), white);
    {
        const std::lock_guard lock(lists.MapLock);
        element->bounds = {-1.0, -1.0, 1.0, 1.0};
    }
    EXPECT_NE(centre(), white);
    {
        const std::lock_guard lock(lists.MapLock);
        // Limiting scale1 and scale2 to 5 and 6 is expected to hide the circle in this view, even
        // though its bounds are now in view.
        element->scale1 = 5.0F;
        element->scale2 = 6.0F;
    }
    EXPECT_EQ(centre(), white) << "visible at other scales only";
}

TEST(MapRender, TrackThreadDrawsOnTheHandedOverFrame) {
    core::SharedValue<core::TrackCacheSettings> cache;
    // Uses saveInterval 1 and length 100. TrackCacheAlloc must return 1 before the point can be
    // appended.
    cache.Set({.saveInterval = 1, .length = 100});
    services::TrackCache track;
    ASSERT_EQ(track.TrackCacheAlloc(cache), 1);
    track.TrackCacheAppend({1.0, 0.0, 0.0, 40, 0}, 1);  // the centre, in strong lift
    MapLists lists;
    MapRenderThread render(lists, track);
    std::atomic<int> progress{0};
    render.SetTrackProgress([&] { ++progress; });
    MapRenderInput input = SmallInput();
    input.track = TrackDrawInput{input.draw.state, TrackStyle{}, 10};
    render.Start(input);
    // Polls for up to 5000 rounds of 1 ms, about 5 s, until both the map frame and the track pass
    // have finished.
    for (int i = 0; i < 5000 && !(render.Finished() && render.TrackFinished()); ++i)
        std::this_thread::sleep_for(1ms);
    render.Stop();
    EXPECT_EQ(render.TrackExitCode(), 97);
    EXPECT_GE(progress.load(), 1);
    std::uint32_t dot = 0;
    render.handover.Canvases().Read(
        [&](const platform::Image& image) { dot = image.Pixel(70, 40); });
    // The dot at the centre is expected in the colour for lift 40, fully opaque.
    const platform::Colour lift = TrackColour(TrackStyle{}, 40);
    EXPECT_EQ(dot, platform::PremultipliedArgb(255, lift.red, lift.green, lift.blue));
}

}  // namespace
}  // namespace map
