#pragma once
// What the map window keeps for its paint besides the back canvas (UI
// thread): the task layer, the aircraft and glide-path conflict sprites
// with their pictures, and the frame the paint blits.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "map/drawing_tables.h"
#include "map/map_compose.h"
#include "map/map_sprite.h"
#include "map/settings_values.h"
#include "platform/text_runs.h"

namespace map {

// The label font from family ("Family"), "baseMapSize" and "mapBold".
platform::Font MapLabelFont(const MapFontSettings& settings, std::wstring_view family);

inline constexpr std::size_t kFrameTextBytes = std::size_t{64} << 10;

class MapPainter {
  public:
    // The aircraft pictures from the tables' cursor bitmaps and aircraft
    // icon (none without tables).
    explicit MapPainter(const MapDrawingTables* tables);

    // The task layer anew for the transform the window starts a render with.
    void RenderTaskLayer(const nav::TaskState& tasks, int width, int height,
                         const mapdata::MapDrawContext& context) {
        taskLayer_.Render(tasks, width, height, context, context.lineWidth);
    }

    // Puts the aircraft where the fix lands, in the picture of its track's
    // sector on the map turned by rotationDeg, and the conflict mark where
    // the glide path meets the terrain (hidden without one). The
    // rectangles to repaint.
    std::vector<platform::PixelRect> PlaceSprites(const mapdata::MapDrawState& state,
                                             const core::WaypointRecord& fix, double trackDeg,
                                             double rotationDeg,
                                             const std::optional<core::WaypointRecord>& conflict);
    // Hides both; the rectangles to repaint.
    std::vector<platform::PixelRect> HideSprites();
    const MapSprite& Aircraft() const { return aircraft_; }
    // The fix the aircraft was last placed at; none while it is hidden.
    const std::optional<core::WaypointRecord>& AircraftFix() const { return aircraftFix_; }

    // The frame at the size from the finished back canvas, the task layer,
    // the outline (when shown), the sprites and the rest of layers; null
    // for a size that cannot be drawn. Only layers.area is composed anew
    // while the frame keeps the transform it was last composed with; with
    // another transform every pixel moves, and all of it is composed.
    const platform::Image* Compose(int width, int height, const MapFrameHandover& back,
                                   const glide::CReachableOutline* outline, ComposeLayers layers);
    // Whether the frame was last composed with this transform.
    bool FrameShows(const mapdata::MapDrawState& state) const;

  private:
    std::vector<CursorBitmap> cursors_;
    std::unique_ptr<AircraftImages> aircraftImages_;
    platform::Image conflictImage_;
    MapSprite aircraft_;
    std::optional<core::WaypointRecord> aircraftFix_;
    int aircraftSector_ = -1;
    MapSprite conflict_;
    TaskLayerCanvas taskLayer_;
    // The scale's line, laid out once rather than with every paint;
    // declared before the frame, which uses it.
    platform::TextRunCache frameTexts_{kFrameTextBytes};
    std::unique_ptr<platform::Canvas> frame_;
    mapdata::MapDrawState frameState_;  // the transform frame_ was composed with
};

}  // namespace map
