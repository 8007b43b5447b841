#pragma once
// MapViewModel: the moving map's display state and the arithmetic behind
// it, without wx. It drives the projection of the loaded map (CMapFile) and
// turns it into the screen transform
//   screen x = (x1 - px) x scale + 24 + offsetX,  screen y = (y1 - py) x scale + offsetY
// where (px, py) are projected coordinates and 24 pixels the button column
// at the left edge, which the map never covers.
//
// The map window owns one and calls it on the UI thread only. Whatever
// needs a window (redraws, repaints of the position page) is asked for
// through the flags the window takes (TakeRedrawRequest), so that the model
// is tested without a display. Positions the caller took from the published
// snapshot are passed in.

#include "core/settings_values.h"
#include "core/shared_value.h"
#include "core/waypoint_course.h"
#include "core/waypoint_record.h"
#include "map/map_view_state.h"
#include "mapdata/map_draw_state.h"
#include "mapdata/map_element.h"
#include "mapdata/map_file.h"

namespace map {

inline constexpr int kButtonColumn = 24;

enum DisplayMode : int {
    kMovingMap = 0,
    kZoomedMap = 1,
    kFocusPoint = 2,
    kFocusObject = 3,
};

struct ClientSize {
    int width = 0;
    int height = 0;
};

// Where a flip of the map ends: north up, or south up from any rotation
// below 90 or at 270 and more.
float FlippedRotation(float rotationDeg);

class MapViewModel {
  public:
    // Measures on `earth` (the settings' "EarthRadius"), which outlives the
    // model, read afresh by each step that measures. The map files are read
    // with the UTM parameters of `position` (the settings'; null: the
    // built-in ones), which outlives the model too.
    MapViewModel(mapdata::CMapFile& mapFile, const core::SharedValue<core::EarthModel>& earth,
                 const core::SharedValue<core::PositionSettings>* position = nullptr)
        : mapFile_(mapFile), earth_(earth), position_(position) {}

    // The map file the model projects.
    mapdata::CMapFile& MapFile() { return mapFile_; }
    const mapdata::CMapFile& MapFile() const { return mapFile_; }
    // The earth model in force.
    core::EarthModel Earth() const { return earth_.Get(); }
    // The UTM parameters in force.
    core::UtmParameters Utm() const {
        return position_ != nullptr ? position_->Get().utm : core::UtmParameters();
    }

    // --- After the header was read: take its corners and scale values.
    void AdoptMapHeader();

    // --- The transform.
    float ScreenX(float px) const { return (bounds.x1 - px) * scale + kButtonColumn + offsetX; }
    float ScreenY(float py) const { return (bounds.y1 - py) * scale + offsetY; }
    void FitMapScale();
    void SetMapMargin(float fraction);
    // Publishes the transform: the value the drawing copies.
    mapdata::MapDrawState PublishMapTransform();
    const mapdata::MapDrawState& Published() const { return published_; }

    // --- View operations (a map must be loaded).
    void ZoomMap(bool zoomIn);
    // angle >= 0: the track to turn to; < 0: the Flip Map button.
    // aircraft: the fix, used to recentre after a flip.
    void SetMapRotation(float angle, const core::WaypointRecord& aircraft);
    void CenterMapOn(const core::WaypointRecord& position, bool force);

    // --- View states.
    void SaveViewState(int slot);
    void RestoreViewState(int slot);
    // Prepares slot 2 or 3 to show position with radius (nautical miles).
    void FocusOnPoint(const core::WaypointRecord& position, int slot, float radiusNm);
    // Prepares slot 2 to show a point the aircraft approaches: centred on
    // the point, with the circle of radiusNm (nautical miles) round it and
    // the aircraft both inside the drawing area (drawRect), whatever the
    // view's rotation.
    void FocusOnApproach(const core::WaypointRecord& point, const core::WaypointRecord& aircraft,
                         float radiusNm);
    // Prepares slot to show an object's bounds, centred on the aircraft or,
    // with aroundObject, on the object's own centre.
    void FocusOnObject(const core::GeoBox& object, int slot, bool aroundObject,
                       const core::WaypointRecord& aircraft);
    // Prepares the zoomed mode's slot: the aircraft with zoomedMapRadius
    // (metres) round it, north up, following the aircraft.
    void PrepareZoomedSlot(const core::WaypointRecord& aircraft);
    // Enters the zoomed mode around the aircraft.
    void ZoomToFix(const core::WaypointRecord& aircraft);
    // Leaves the zoomed mode or changes mode; see the window's mode
    // switching.
    void SetMapDisplayMode(int mode, const core::WaypointRecord& aircraft);

    // True once since the last call when the model asked for a redraw.
    bool TakeRedrawRequest();
    // The view saved for a display mode (kMovingMap .. kFocusObject).
    const MapViewState& Slot(int mode) const {
        return mapViewStates[static_cast<std::size_t>(mode)];
    }

    // --- States (the window and other panes read them).
    ClientSize client;
    int displayMode = kMovingMap;
    int modeBeforeZoom = kMovingMap;
    int zoomed = 0;
    int trackUp = 0;
    int trackUpButton = 1;
    int centredOnAircraft = 0;
    int backBufferValid = 0;
    int mapLoaded = 0;
    int firstFixSeen = 0;  // the window sets it with the first committed fix
    MapBounds bounds;
    float scale = 1.0F;
    float offsetX = 0.0F;
    float offsetY = 0.0F;
    float rotationDeg = 0.0F;
    float pendingRotation = 0.0F;  // the track remembered while north up
    float pixelsPerMile = 1.0F;
    float mapRadius = 10.0F;     // the map file's radius value, statute miles
    float mapScale = 10.0F;      // its label scale
    bool mapScaleScales = true;  // zooming scales mapScale (else steps it by 1)
    platform::PixelRect drawRect;
    float marginFraction = 0.05F;    // "MapMargin"
    float zoomFactor = 1.6F;         // "ZoomFactor"
    float zoomedMapRadius = 800.0F;  // "ZoomedMapRadius"
    int trackPoints = 0;             // track points drawn now
    int normalTrackPoints = 0;       // in modes 0 and 2
    int zoomedTrackPoints = 50;      // "ZoomedTrackCacheLength"

  private:
    void Changed();  // back buffer invalid, publish, redraw
    void FillSlotFromMap(MapViewState& slot, const mapdata::CMapFile& map) const;
    // Fills a slot with the view centred on centre, half (radians) from it
    // to the nearer edges; the track, rotation and centring as the moving
    // map has them.
    void FillSlotAround(MapViewState& target, const core::WaypointRecord& centre, double half);

    mapdata::CMapFile& mapFile_;
    const core::SharedValue<core::EarthModel>& earth_;
    const core::SharedValue<core::PositionSettings>* position_;
    mapdata::MapDrawState published_;
    bool redrawRequested_ = false;
    // One saved view per display mode.
    std::array<MapViewState, kViewStateCount> mapViewStates;
};

}  // namespace map
