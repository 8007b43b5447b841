/*
 * MapViewModel holds the map window's view: the map's bounds, pixel scale and offsets, rotation,
 * drawing margins and one saved view state per display mode. Changes to the bounds go through
 * FitMapScale, then SetMapMargin, then Changed. Changed republishes the transform the drawing
 * reads and raises a redraw flag that TakeRedrawRequest clears. Switching modes saves the current
 * view into its slot and restores the target slot. The Focus methods fill slots ahead of time by
 * laying a temporary map file, which copies the live projection, around a centre.
 */
#include "map/map_view_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/angles.h"
#include "core/units.h"
#include "core/waypoint_course.h"

namespace map {
namespace {

// Orders two corners so x1 and y1 hold the maxima and x2 and y2 the minima. For example, (3,1) and
// (1,5) give {3,1,5,1}.
MapBounds OrderedBounds(float ax, float ay, float bx, float by) {
    return {std::max(ax, bx), std::min(ax, bx), std::max(ay, by), std::min(ay, by)};
}

// A bound's distance from the centre divided (zoom in) or multiplied.
float ZoomedBound(float bound, float centre, float factor) { return centre + (bound - centre) * factor; }

}  // namespace

float FlippedRotation(float rotationDeg) {
    // Rotations in [90,270) flip to 0 and all others to 180. For example, 120 gives 0, while 45
    // and 270 give 180.
    return rotationDeg >= 90.0F && rotationDeg < 270.0F ? 0.0F : 180.0F;
}

bool IsInsideDrawArea(const platform::PixelRect& drawRect, const platform::PixelRect* trafficWindow, int x, int y) {
    // A point inside the traffic window is never in the draw area. The rectangle's edges count as
    // inside.
    if (trafficWindow != nullptr && trafficWindow->Contains(x, y)) return false;
    return x >= drawRect.left && x <= drawRect.right && y >= drawRect.top && y <= drawRect.bottom;
}

void MapViewModel::AdoptMapHeader() {
    bounds = OrderedBounds(mapFile_.Corner1X(), mapFile_.Corner1Y(), mapFile_.Corner2X(),
                           mapFile_.Corner2Y());
    mapRadius = mapFile_.CornerDistance();
    mapScale = mapFile_.Scale();
    mapScaleScales = mapFile_.HasScale();
}

void MapViewModel::FitMapScale() {
    // The usable width leaves out the button column. The scale is the smaller of the two ratios so
    // that the whole extent fits. For example, a 400x300 area and 4x2 spans give min(100,150) =
    // 100.
    const float width = static_cast<float>(client.width - kButtonColumn);
    const auto height = static_cast<float>(client.height);
    const float spanX = bounds.x1 - bounds.x2;
    const float spanY = bounds.y1 - bounds.y2;
    // Zero, negative or NaN spans (the negated tests catch NaN) and an empty client area leave the
    // scale and offsets as they were.
    if (!(spanX > 0.0F) || !(spanY > 0.0F) || width <= 0.0F || height <= 0.0F) return;
    scale = std::min(width / spanX, height / spanY);
    // The offsets put x1*scale+offsetX at half the width and y1*scale+offsetY at half the height.
    // These are the origin PublishMapTransform passes on.
    offsetX = width / 2.0F - bounds.x1 * scale;
    offsetY = height / 2.0F - bounds.y1 * scale;
    // Pixels per mile is the extent's diagonal in pixels over the map radius. It is skipped when
    // the radius is zero.
    if (mapRadius > 0.0F) pixelsPerMile = std::hypot(spanX, spanY) * scale / mapRadius;
}

void MapViewModel::SetMapMargin(float fraction) {
    // For example, a fraction of 0.1 on a 500x300 client gives dx=50 and dy=30. The draw rect is
    // then left 50+kButtonColumn, top 30, right 450 and bottom 270.
    const auto dx = static_cast<int>(fraction * static_cast<float>(client.width));
    const auto dy = static_cast<int>(fraction * static_cast<float>(client.height));
    drawRect = {dx + kButtonColumn, dy, client.width - dx, client.height - dy};
    marginFraction = fraction;
}

mapdata::MapDrawState MapViewModel::PublishMapTransform() {
    mapdata::MapDrawState s =
        mapFile_.DrawState(kButtonColumn + offsetX + bounds.x1 * scale, bounds.y1 * scale + offsetY, scale);
    s.scale = mapScale;
    s.pixelsPerKm = pixelsPerMile / core::f32::kKmPerMile;
    s.rotation = static_cast<float>(rotationDeg * core::kRadiansPerDegree);
    const core::WaypointRecord& c = mapFile_.Centre();
    const core::GeoPoint centre = core::FromRadiansWest(c.latitude, c.longitude);
    // The visible box's half height in degrees is the map radius as an angle on the earth, halved
    // and widened by 10%. The longitude half is divided by the cosine of the latitude, which is
    // floored at 1e-6 so that it never divides by zero near a pole.
    const double h =
        mapRadius / Earth().radius * core::f32::kKmPerMile / 2.0 * 1.1 / core::kRadiansPerDegree;
    const double cosLat = std::max(std::cos(c.latitude), 1e-6);
    s.visibleBox = {centre.longitude - h / cosLat, centre.latitude - h,
                    centre.longitude + h / cosLat, centre.latitude + h};
    published_ = s;
    return s;
}

void MapViewModel::Changed() {
    // The back buffer is marked stale before the transform is republished, so no paint reuses the
    // old canvas.
    backBufferValid = 0;
    PublishMapTransform();
    redrawRequested_ = true;
}

// Returns the flag and clears it, so each request is seen only once.
bool MapViewModel::TakeRedrawRequest() { return std::exchange(redrawRequested_, false); }

void MapViewModel::ZoomMap(bool zoomIn) {
    // This does nothing without a loaded map or with a zoom factor that is not positive.
    if (mapLoaded == 0 || !(zoomFactor > 0.0F)) return;
    // With a zoomFactor of 2, zooming in uses 0.5 and halves each bound's distance from the
    // centre, while zooming out doubles it.
    const float factor = zoomIn ? 1.0F / zoomFactor : zoomFactor;
    const float cx = (bounds.x1 + bounds.x2) / 2.0F;
    const float cy = (bounds.y1 + bounds.y2) / 2.0F;
    bounds = {ZoomedBound(bounds.x1, cx, factor), ZoomedBound(bounds.x2, cx, factor),
              ZoomedBound(bounds.y1, cy, factor), ZoomedBound(bounds.y2, cy, factor)};
    mapRadius *= factor;
    if (mapScaleScales) {
        mapScale *= factor;
    } else {
        // When the scale figure does not scale with the view, it steps by one per zoom instead.
        mapScale += zoomIn ? 1.0F : -1.0F;
    }
    if (zoomed != 0) zoomedMapRadius *= factor;
    FitMapScale();
    SetMapMargin(marginFraction);
    Changed();
}

void MapViewModel::SetMapRotation(float angle, const core::WaypointRecord& aircraft) {
    // Rotation requests are ignored in the zoomed and focus-object modes.
    if (mapLoaded == 0 || displayMode == kZoomedMap || displayMode == kFocusObject) return;
    // A non-negative angle is a track heading. It is only stored as pending while track-up is off,
    // and applied when track-up is on. A negative angle stands for the rotation button.
    if (angle >= 0.0F) {
        if (trackUp == 0) {
            pendingRotation = angle;
            return;
        }
        rotationDeg = angle;
        mapFile_.SetRotation(rotationDeg, true);
        return;
    }
    // Without the track-up button, the button flips between north and south up. With it, the
    // button toggles track-up, swapping the shown rotation with the pending one.
    if (trackUpButton == 0) {
        rotationDeg = FlippedRotation(rotationDeg);
        mapFile_.SetRotation(rotationDeg, true);
        PublishMapTransform();
    } else if (trackUp == 0) {
        trackUp = 1;
        rotationDeg = pendingRotation;
        mapFile_.SetRotation(rotationDeg, true);
    } else {
        trackUp = 0;
        pendingRotation = rotationDeg;
        rotationDeg = 0.0F;
        mapFile_.SetRotation(0.0, true);
    }
    // After the first fix, the map re-centres on the aircraft. CenterMapOn runs Changed itself,
    // because the mode checked at the top cannot be the focus-object mode.
    if (firstFixSeen == 0) {
        Changed();
    } else {
        CenterMapOn(aircraft, false);
    }
}

void MapViewModel::CenterMapOn(const core::WaypointRecord& position, bool force) {
    if (mapLoaded == 0) return;
    // A forced centring ignores both the first-fix check and the focus-object mode.
    if (!force && (firstFixSeen == 0 || displayMode == kFocusObject)) return;
    mapFile_.SetCenter(position);
    FitMapScale();
    Changed();
    // The flag is set even when the position is not the aircraft's, as in a forced centring on a
    // loaded map.
    centredOnAircraft = 1;
}

void MapViewModel::SaveViewState(int slot) {
    // Slots outside the range are ignored.
    if (slot < 0 || slot >= kViewStateCount) return;
    MapViewState& s = mapViewStates[static_cast<std::size_t>(slot)];
    s.centre = mapFile_.Centre();
    s.bounds = bounds;
    s.offsetX = offsetX;
    s.offsetY = offsetY;
    s.scale = scale;
    s.pixelsPerMile = pixelsPerMile;
    s.mapRadius = mapRadius;
    s.mapScale = mapScale;
    if (slot == kZoomedMap) {
        // The zoomed map always follows the aircraft, north up.
        s.centredOnAircraft = 1;
        s.trackUpButton = 0;
        s.rotationDeg = 0.0F;
        s.trackPoints = 1;
    } else {
        s.trackPoints = trackPoints;
        s.trackUpButton = trackUpButton;
        s.centredOnAircraft = centredOnAircraft;
        s.rotationDeg = rotationDeg;
    }
}

void MapViewModel::RestoreViewState(int slot) {
    if (slot < 0 || slot >= kViewStateCount) return;
    MapViewState& s = mapViewStates[static_cast<std::size_t>(slot)];
    bounds = s.bounds;
    offsetX = s.offsetX;
    offsetY = s.offsetY;
    scale = s.scale;
    pixelsPerMile = s.pixelsPerMile;
    mapRadius = s.mapRadius;
    mapScale = s.mapScale;
    trackUpButton = s.trackUpButton;
    centredOnAircraft = s.centredOnAircraft;
    rotationDeg = s.rotationDeg;
    // Only the focus-point slot moves the map's centre. The other modes keep the current centre.
    if (slot == kFocusPoint) mapFile_.SetCenter(s.centre);
    if (slot == kZoomedMap) {
        trackPoints = zoomedTrackPoints;
    } else if (slot == kMovingMap || slot == kFocusPoint) {
        trackPoints = normalTrackPoints;
    }
    // The focus-object mode is always north up and never follows the aircraft, whatever its slot
    // held.
    if (slot == kFocusObject) {
        trackUpButton = 0;
        rotationDeg = 0.0F;
        centredOnAircraft = 0;
    }
    // The mode being left is recorded in the slot being entered.
    s.previousMode = displayMode;
    displayMode = slot;
}

// Does the same fit as FitMapScale, but into a slot. The slot's mapRadius must be set before the
// call for pixelsPerMile to be filled, which is why the callers set it first.
void MapViewModel::FillSlotFromMap(MapViewState& slot, const mapdata::CMapFile& map) const {
    slot.centre = map.Centre();
    slot.bounds = OrderedBounds(map.Corner1X(), map.Corner1Y(), map.Corner2X(), map.Corner2Y());
    const float width = static_cast<float>(client.width - kButtonColumn);
    const auto height = static_cast<float>(client.height);
    const float spanX = slot.bounds.x1 - slot.bounds.x2;
    const float spanY = slot.bounds.y1 - slot.bounds.y2;
    if (spanX > 0.0F && spanY > 0.0F && width > 0.0F && height > 0.0F) {
        slot.scale = std::min(width / spanX, height / spanY);
        slot.offsetX = width / 2.0F - slot.bounds.x1 * slot.scale;
        slot.offsetY = height / 2.0F - slot.bounds.y1 * slot.scale;
        if (slot.mapRadius > 0.0F) {
            slot.pixelsPerMile = std::hypot(spanX, spanY) * slot.scale / slot.mapRadius;
        }
    }
}

void MapViewModel::FocusOnPoint(const core::WaypointRecord& position, int slot, float radiusNm) {
    // Only the zoomed, focus-point and focus-object slots can be focused.
    if (slot != kZoomedMap && slot != kFocusPoint && slot != kFocusObject) return;
    MapViewState& target = mapViewStates[static_cast<std::size_t>(slot)];
    const MapViewState& moving = mapViewStates[kMovingMap];
    // Before the first fix, the target first takes the moving view as it was saved.
    if (firstFixSeen == 0) CopyViewState(target, moving);

    const core::EarthModel earth = Earth();
    // r is the earth's radius in nautical miles, so dLat and dLon come out in radians.
    const double r = earth.radius / mapdata::kKmPerNm;
    const double dLat = radiusNm / r;
    const double cosLat = std::cos(position.latitude);
    // Near the poles, where cos is at most 0.05, the longitude half is fixed at 20 times dLat
    // instead of dividing by the tiny cosine.
    const double dLon = cosLat <= 0.05 ? radiusNm * 20.0 / r : radiusNm / r / cosLat;
    const core::WaypointRecord corner1(position.latitude - dLat, position.longitude - dLon, false);
    const core::WaypointRecord corner2(position.latitude + dLat, position.longitude + dLon, false);
    const float newRadius = earth.CourseAndDistance(corner1, corner2) / core::f32::kKmPerMile;

    // A view already as wide as most of the new one is kept.
    const float currentRadius = displayMode == kMovingMap ? mapRadius : moving.mapRadius;
    // For example, with a current radius of 10, a new radius of 9 exceeds 8, so the slot takes the
    // current view. A new radius of 7 does not, so the slot is laid out around the point.
    if (0.8F * currentRadius < newRadius) {
        if (displayMode == kMovingMap) {
            SaveViewState(slot);
        } else {
            CopyViewState(target, moving);
        }
        return;
    }

    FillSlotAround(target, position, (radiusNm / 2.8 * core::f32::kKmPerMile) / r);
}

void MapViewModel::FocusOnApproach(const core::WaypointRecord& point,
                                   const core::WaypointRecord& aircraft, float radiusNm) {
    MapViewState& target = mapViewStates[kFocusPoint];
    // Before the first fix, the approach slot is a copy of the moving view and nothing is laid
    // out.
    if (firstFixSeen == 0) {
        CopyViewState(target, mapViewStates[kMovingMap]);
        return;
    }
    const core::EarthModel earth = Earth();
    const double r = earth.radius / mapdata::kKmPerNm;
    // Radians from the point to the farthest of what is shown.
    const double reach =
        std::max(static_cast<double>(radiusNm) / r,
                 static_cast<double>(earth.CourseAndDistance(point, aircraft)) / earth.radius);
    // The slot's fit puts `half` at the nearer edge of the window beside the
    // button column; what is shown must lie inside the drawing area, clear
    // of its edges by a symbol's half.
    constexpr int kSymbolHalf = 16;
    // For example, a 600x400 client with a 40-pixel button column gives toEdge = 200. A draw rect
    // 360 pixels tall gives shown = 164, so the reach is widened by 200/164 to land inside the
    // margins.
    const double toEdge = std::min(client.width - kButtonColumn, client.height) / 2.0;
    const double shown =
        std::min(drawRect.Width(), drawRect.Height()) / 2.0 - static_cast<double>(kSymbolHalf);
    // When the margins leave no room past a symbol's half, the reach is used unscaled.
    if (!(shown > 0.0)) {
        FillSlotAround(target, point, reach);
        return;
    }
    FillSlotAround(target, point, reach * toEdge / shown);
}

void MapViewModel::FillSlotAround(MapViewState& target, const core::WaypointRecord& centre,
                                  double half) {
    const MapViewState& moving = mapViewStates[kMovingMap];
    const float currentRadius = displayMode == kMovingMap ? mapRadius : moving.mapRadius;
    // The extent is computed on a temporary file with the live projection and earth model, so the
    // live map does not move.
    mapdata::CMapFile temporary;
    temporary.CopyProjection(mapFile_);
    temporary.SetEarthModel(Earth());
    core::WaypointRecord c1;
    core::WaypointRecord c2;
    temporary.SetBoundsAround(centre, half, half, c1, c2, true);
    // The slot's radius is that of the extent it shows, so that its circles,
    // its scale text and its visible box agree with where points land.
    const float shownRadius = temporary.CornerDistance();
    target.mapRadius = shownRadius;
    target.mapScale =
        mapScaleScales && currentRadius > 0.0F ? mapScale * shownRadius / currentRadius : 0.0F;
    FillSlotFromMap(target, temporary);
    const bool fromView = displayMode == kMovingMap;
    // The slot's settings come from the live view when it is in the moving mode, and otherwise
    // from the saved moving slot.
    target.trackPoints = fromView ? trackPoints : moving.trackPoints;
    target.trackUpButton = fromView ? trackUpButton : moving.trackUpButton;
    target.centredOnAircraft = fromView ? centredOnAircraft : moving.centredOnAircraft;
    target.rotationDeg = fromView ? rotationDeg : moving.rotationDeg;
}

void MapViewModel::FocusOnObject(const core::GeoBox& object, int slot, bool aroundObject,
                                 const core::WaypointRecord& aircraft) {
    // Slots outside the range are ignored.
    if (slot < 0 || slot >= kViewStateCount) return;
    MapViewState& target = mapViewStates[static_cast<std::size_t>(slot)];
    const MapViewState& moving = mapViewStates[kMovingMap];
    // Before the first fix, a view round the aircraft keeps the moving view, while a view round
    // the object is still laid out.
    if (firstFixSeen == 0 && !aroundObject) {
        CopyViewState(target, moving);
        return;
    }
    const core::GeoPoint objectCentre{(object.south + object.north) / 2.0,
                                      (object.west + object.east) / 2.0};
    const core::WaypointRecord centre =
        aroundObject ? core::WaypointRecord(core::LatitudeRadians(objectCentre),
                                           core::LonWestRadians(objectCentre), false)
                     : aircraft;
    const core::GeoPoint at = core::FromRadiansWest(centre.latitude, centre.longitude);
    // Half extents that hold the whole box seen from the centre, radians.
    const double dLat =
        std::max(std::abs(object.north - at.latitude), std::abs(object.south - at.latitude)) *
        core::kRadiansPerDegree;
    const double cosLat = std::max(std::cos(centre.latitude), 0.05);
    const double dLon =
        std::max(std::abs(object.east - at.longitude), std::abs(object.west - at.longitude)) *
        core::kRadiansPerDegree * cosLat;
    // The 1e-6 floor gives even a point-sized object an extent above zero.
    const double half = std::max({dLat, dLon, 1e-6});
    mapdata::CMapFile temporary;
    temporary.CopyProjection(mapFile_);
    temporary.SetEarthModel(Earth());
    core::WaypointRecord c1;
    core::WaypointRecord c2;
    temporary.SetBoundsAround(centre, half, half, c1, c2, true);
    const float currentRadius = displayMode == kMovingMap ? mapRadius : moving.mapRadius;
    const float newRadius = temporary.CornerDistance();
    target.mapRadius = newRadius;
    target.mapScale = mapScaleScales && currentRadius > 0.0F ? mapScale * newRadius / currentRadius : 0.0F;
    FillSlotFromMap(target, temporary);
    const bool fromView = displayMode == kMovingMap;
    target.trackPoints = fromView ? trackPoints : moving.trackPoints;
    target.trackUpButton = fromView ? trackUpButton : moving.trackUpButton;
    target.centredOnAircraft = fromView ? centredOnAircraft : moving.centredOnAircraft;
    target.rotationDeg = fromView ? rotationDeg : moving.rotationDeg;
}

void MapViewModel::PrepareZoomedSlot(const core::WaypointRecord& aircraft) {
    // The slot is only prepared with a map loaded and while not already zoomed, so it never
    // overwrites the view in use.
    if (mapLoaded == 0 || zoomed != 0) return;
    // zoomedMapRadius is in metres and is converted to nautical miles for FocusOnPoint.
    FocusOnPoint(aircraft, kZoomedMap, zoomedMapRadius / core::f32::kMetresPerNm);
    MapViewState& s = mapViewStates[kZoomedMap];
    s.centredOnAircraft = 1;
    s.trackUpButton = 0;
    s.rotationDeg = 0.0F;
}

void MapViewModel::ZoomToFix(const core::WaypointRecord& aircraft) {
    if (firstFixSeen == 0 || mapLoaded == 0 || displayMode == kFocusObject || zoomed != 0) return;
    // The current mode's view is saved and remembered before the zoomed slot replaces it, so
    // SetMapDisplayMode can return to it.
    SaveViewState(displayMode);
    modeBeforeZoom = displayMode;
    RestoreViewState(kZoomedMap);
    mapFile_.SetRotation(rotationDeg, true);
    zoomed = 1;
    SetMapMargin(marginFraction);
    PublishMapTransform();
    // CenterMapOn runs Changed, so the zoomed view is drawn anew.
    CenterMapOn(aircraft, false);
}

void MapViewModel::SetMapDisplayMode(int mode, const core::WaypointRecord& aircraft) {
    if (mode < 0 || mode >= kViewStateCount) return;
    // The zoomed and focus-point modes need both the first fix and a loaded map.
    if ((mode == kZoomedMap || mode == kFocusPoint) && (firstFixSeen == 0 || mapLoaded == 0)) return;
    if (zoomed != 0) {
        SaveViewState(kZoomedMap);
        // While zoomed, a request for any mode other than focus-object returns to the mode that
        // was in use before the zoom.
        RestoreViewState(mode == kFocusObject ? kFocusObject : modeBeforeZoom);
    } else if (mode != kZoomedMap) {
        SaveViewState(displayMode);
        RestoreViewState(mode);
    } else {
        // Asking for the zoomed mode while unzoomed goes to ZoomToFix, which sets its own margins
        // and centre.
        ZoomToFix(aircraft);
        return;
    }
    mapFile_.SetRotation(rotationDeg, true);
    zoomed = 0;
    SetMapMargin(marginFraction);
    Changed();
}

}  // namespace map
