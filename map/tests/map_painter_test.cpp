#include "map/map_painter.h"

#include <gtest/gtest.h>

#include "map/map_sprite.h"

namespace map {
namespace {

TEST(MapPainter, AircraftRepaintsWhenItMovesOrTurnsIntoAnotherSector) {
    MapDrawingTables tables;
    tables.singleIcon = platform::Image(9, 9);
    tables.singleIcon.SetPixel(4, 0, 0xFFFF0000U);
    tables.singleIcon.MarkDirty();
    MapPainter painter(&tables);
    mapdata::MapDrawState state;
    state.cx = 60.0F;
    state.cy = 40.0F;
    state.k = 10000.0F;
    const core::WaypointRecord fix(0.0, 0.0, false);
    EXPECT_EQ(painter.PlaceSprites(state, fix, 0.0, 0.0, std::nullopt).size(), 1U);
    EXPECT_TRUE(painter.PlaceSprites(state, fix, 10.0, 0.0, std::nullopt).empty());  // same sector
    EXPECT_EQ(painter.PlaceSprites(state, fix, 180.0, 0.0, std::nullopt).size(), 2U);  // erased, drawn
    EXPECT_EQ(painter.PlaceSprites(state, fix, 0.0, 180.0, std::nullopt).size(), 0U);  // still sector 4
    const auto withMark =
        painter.PlaceSprites(state, fix, 0.0, 180.0, core::WaypointRecord(0.001, 0.0, false));
    EXPECT_EQ(withMark.size(), 1U);
    EXPECT_EQ(painter.HideSprites().size(), 2U);

    // The frame shows the turned aircraft (nose down) over the map.
    painter.PlaceSprites(state, fix, 180.0, 0.0, std::nullopt);
    MapFrameHandover back;
    auto canvas = std::make_unique<platform::Canvas>(120, 80);
    canvas->FillRect(canvas->Bounds(), platform::Brush::Solid(platform::kWhite));
    back.Publish(std::move(canvas), {});
    const platform::Image* frame = painter.Compose(120, 80, back, nullptr, {});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Pixel(60, 44), 0xFFFF0000U);
    EXPECT_EQ(painter.Compose(0, 80, back, nullptr, {}), nullptr);
}

// The frame keeps what lies outside a paint's area while the transform
// stays; once the map moves, every pixel moves, and a paint of any part
// composes all of it.
TEST(MapPainter, AreaAloneIsComposedOnlyWhileTheTransformStays) {
    MapDrawingTables tables;
    tables.singleIcon = platform::Image(9, 9);
    tables.singleIcon.SetPixel(4, 0, 0xFFFF0000U);
    tables.singleIcon.MarkDirty();
    mapdata::MapDrawState before;
    before.cx = 60.0F;
    before.cy = 40.0F;
    before.k = 10000.0F;
    mapdata::MapDrawState moved = before;
    moved.cx = 80.0F;
    mapdata::MapDrawState same = before;
    same.scale = 2.0F;  // not part of where a position lands
    const core::WaypointRecord fix(0.0, 0.0, false);
    struct Case {
        const char* name;
        mapdata::MapDrawState next;
        core::WaypointRecord nextFix;
        bool whole;
    };
    const Case cases[] = {
        {"the map moves under the aircraft", moved, fix, true},
        {"the aircraft moves on the map", same, core::WaypointRecord(0.0, 0.0, false), false},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.whole) {
            // 20 pixels right of the first fix: 0.002 radians, east or
            // west as the longitude's sign goes.
            const bool westIsRight = ProjectToScreenPoint(same, {0.0, 0.001, false}).x > 60;
            c.nextFix = core::WaypointRecord(0.0, westIsRight ? 0.002 : -0.002, false);
        }
        ASSERT_EQ(ProjectToScreenPoint(c.next, c.nextFix), (platform::Point{80, 40}));
        MapPainter painter(&tables);
        MapFrameHandover back;
        auto canvas = std::make_unique<platform::Canvas>(120, 80);
        canvas->FillRect(canvas->Bounds(), platform::Brush::Solid(platform::kWhite));
        back.Publish(std::move(canvas), before);
        painter.PlaceSprites(before, fix, 180.0, 0.0, std::nullopt);
        ComposeLayers first;
        first.state = before;
        ASSERT_NE(painter.Compose(120, 80, back, nullptr, first), nullptr);
        EXPECT_TRUE(painter.FrameShows(before));
        EXPECT_FALSE(painter.FrameShows(moved));

        painter.PlaceSprites(c.next, c.nextFix, 180.0, 0.0, std::nullopt);
        ComposeLayers next;
        next.state = c.next;
        next.area = {{0, 0, 10, 10}};  // away from both places
        const platform::Image* frame = painter.Compose(120, 80, back, nullptr, next);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(painter.FrameShows(c.next));
        EXPECT_EQ(frame->Pixel(60, 44) == 0xFFFF0000U, !c.whole);
        EXPECT_EQ(frame->Pixel(80, 44) == 0xFFFF0000U, c.whole);
    }
}

}  // namespace
}  // namespace map
