/*
 * Tests MapViewModel: fitting a loaded map into the pane, the margin, the published transform,
 * zooming, rotation, the per-mode view slots, focusing on points and objects, and
 * IsInsideDrawArea. The fixture loads a small map, fits it and sets a margin, so each test starts
 * from a fitted moving-map view. Tests then set public fields directly, call one or more model
 * methods and check the fields derived from them. Several tests cross-check that points, circles
 * and the scale use the same pixels per distance.
 */
#include "map/map_view_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/waypoint_course.h"
#include "testing/units.h"

namespace map {
namespace {

using test_support::kRadiansPerDegree;


// A loaded map of about 20 miles around 47 N, 8 W (positive west), in a
// 424 x 300 pane.
class MapViewModelTest : public ::testing::Test {
  protected:
    // The client size and the adopted header are set before FitMapScale, which fits the map's
    // bounds into that pane; the margin is applied last.
    MapViewModelTest() : model(map, earth) {
        core::WaypointRecord c1;
        core::WaypointRecord c2;
        map.SetBoundsAround(centre, 0.002, 0.002, c1, c2, true);
        model.client = {424, 300};
        model.AdoptMapHeader();
        model.mapLoaded = 1;
        model.FitMapScale();
        model.SetMapMargin(0.05F);
    }

    // The third argument true gives the coordinates in degrees. The focus test builds its corner
    // points in radians and passes false.
    core::WaypointRecord centre{47.0, 8.0, true};
    mapdata::CMapFile map;
    core::SharedValue<core::EarthModel> earth;
    MapViewModel model;
};

TEST_F(MapViewModelTest, FitCentresTheBoundsRightOfTheButtonColumn) {
    const MapBounds& b = model.bounds;
    // The pane is 424 wide, and a 24-pixel button column on the left leaves 400, so the centre of
    // the bounds lands at 24 + 200. Vertically, it lands at half of the 300-pixel height.
    EXPECT_NEAR(model.ScreenX((b.x1 + b.x2) / 2), 24.0F + 200.0F, 0.01F);
    EXPECT_NEAR(model.ScreenY((b.y1 + b.y2) / 2), 150.0F, 0.01F);
    // The smaller of the two scales: the whole extent fits.
    EXPECT_LE((b.x1 - b.x2) * model.scale, 400.01F);
    EXPECT_LE((b.y1 - b.y2) * model.scale, 300.01F);
    const float diagonal = std::hypot(b.x1 - b.x2, b.y1 - b.y2);
    // mapRadius is the bounds' diagonal expressed in miles, so pixels per mile is the diagonal in
    // pixels divided by that radius.
    EXPECT_NEAR(model.pixelsPerMile, diagonal * model.scale / model.mapRadius, 1e-3F);
}

TEST_F(MapViewModelTest, MarginTruncatesAndLeavesTheButtonColumn) {
    struct Case {
        int width, height;
        float fraction;
        platform::PixelRect expected;
    };
    // The margin is the fraction of each side, truncated. For 424 x 300 at 0.05, 21.2 becomes 21
    // (plus the 24-pixel column gives 45), 15 stays 15, and the right and bottom edges are 424 -
    // 21 and 300 - 15.
    const Case cases[] = {
        {424, 300, 0.05F, {21 + 24, 15, 403, 285}},
        {239, 199, 0.05F, {11 + 24, 9, 228, 190}},  // 11.95 and 9.95 truncate
        {240, 320, 0.0F, {24, 0, 240, 320}},
    };
    for (const Case& c : cases) {
        model.client = {c.width, c.height};
        model.SetMapMargin(c.fraction);
        EXPECT_EQ(model.drawRect, c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(model.marginFraction, c.fraction);
    }
}

TEST_F(MapViewModelTest, PublishedTransformMatchesTheScreenFormula) {
    // Drawing code projects points through the published state. A point put through
    // ProjectToScreen must land, to within 0.05 pixels, where the model's own ScreenX and ScreenY
    // put it. Circle sizes use pixels per km, which is pixels per mile divided by 1.609.
    const mapdata::MapDrawState s = model.PublishMapTransform();
    const core::WaypointRecord p(47.01, 8.02, true);
    float px = 0.0F;
    float py = 0.0F;
    map.Project(p, px, py);
    const mapdata::ScreenPoint sp = mapdata::ProjectToScreen(s, {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    EXPECT_NEAR(sp.x, model.ScreenX(px), 0.05F);
    EXPECT_NEAR(sp.y, model.ScreenY(py), 0.05F);
    EXPECT_NEAR(s.pixelsPerKm, model.pixelsPerMile / 1.609F, 1e-4F);
    // The visible box: h = radius / R x 1.609 / 2 x 1.1 radians about the
    // centre, in degrees.
    const double h = model.mapRadius / 6371.0 * 1.609 / 2.0 * 1.1 / kRadiansPerDegree;
    EXPECT_NEAR(s.visibleBox.south, 47.0 - h, 1e-6);
    EXPECT_NEAR(s.visibleBox.north, 47.0 + h, 1e-6);
    // The east-west width is widened by 1/cos(latitude) because meridians converge, so a degree of
    // longitude at 47 degrees is shorter than a degree of latitude.
    EXPECT_NEAR(s.visibleBox.Width(), 2.0 * h / std::cos(47.0 * kRadiansPerDegree), 1e-6);
    // The model's longitudes are positive west, while the published box's midpoint is -8 for 8 W.
    EXPECT_NEAR((s.visibleBox.west + s.visibleBox.east) / 2.0, -8.0, 1e-6);  // 8 W
}

TEST_F(MapViewModelTest, ZoomInThenOutReturnsTheBounds) {
    const MapBounds before = model.bounds;
    const float radius = model.mapRadius;
    // Zooming in divides the radius by 1.6, asks for a redraw and marks the back buffer stale.
    // Zooming out multiplies the radius back, returning the bounds to within 1e-6.
    model.ZoomMap(true);
    EXPECT_NEAR(model.mapRadius, radius / 1.6F, 1e-4F);
    EXPECT_LT(model.bounds.x1 - model.bounds.x2, before.x1 - before.x2);
    EXPECT_TRUE(model.TakeRedrawRequest());
    EXPECT_EQ(model.backBufferValid, 0);
    model.ZoomMap(false);
    EXPECT_NEAR(model.bounds.x1, before.x1, 1e-6F);
    EXPECT_NEAR(model.bounds.x2, before.x2, 1e-6F);
    EXPECT_NEAR(model.bounds.y1, before.y1, 1e-6F);
    EXPECT_NEAR(model.bounds.y2, before.y2, 1e-6F);
    EXPECT_NEAR(model.mapRadius, radius, 1e-4F);
}

TEST_F(MapViewModelTest, UnscaledLabelScaleStepsByOne) {
    // When the label scale does not follow the radius, each zoom step moves mapScale by exactly 1:
    // 5 goes to 6 on zooming in, then down to 4 after two steps out.
    model.mapScaleScales = false;
    model.mapScale = 5.0F;
    model.ZoomMap(true);
    EXPECT_EQ(model.mapScale, 6.0F);
    model.ZoomMap(false);
    model.ZoomMap(false);
    EXPECT_EQ(model.mapScale, 4.0F);
}

TEST(FlippedRotation, NorthUpAndSouthUp) {
    // Headings from 90 up to but not including 270 flip to 0 (north up), and all others flip to
    // 180. The edges are 89.9 giving 180, 90 giving 0, 269.9 giving 0 and 270 giving 180.
    const std::pair<float, float> cases[] = {
        {0.0F, 180.0F}, {180.0F, 0.0F}, {89.9F, 180.0F}, {90.0F, 0.0F},
        {269.9F, 0.0F}, {270.0F, 180.0F}, {359.0F, 180.0F},
    };
    for (const auto& [from, to] : cases) EXPECT_EQ(FlippedRotation(from), to) << from;
}

TEST_F(MapViewModelTest, FlipButtonFlipsOrTogglesTrackUp) {
    const core::WaypointRecord aircraft(47.0, 8.0, true);
    model.trackUpButton = 0;
    // A rotation of -1 stands for a press of the button. Without the track-up button, each press
    // swaps between 180 and 0.
    model.SetMapRotation(-1.0F, aircraft);
    EXPECT_EQ(model.rotationDeg, 180.0F);
    model.SetMapRotation(-1.0F, aircraft);
    EXPECT_EQ(model.rotationDeg, 0.0F);

    model.trackUpButton = 1;
    // With the track-up button and the map north up, a real heading is only stored. The next press
    // turns track up on with that heading; the press after turns it off, returns to 0 and keeps
    // 123 as pendingRotation.
    model.SetMapRotation(123.0F, aircraft);  // north up: only remembered
    EXPECT_EQ(model.rotationDeg, 0.0F);
    model.SetMapRotation(-1.0F, aircraft);
    EXPECT_EQ(model.trackUp, 1);
    EXPECT_EQ(model.rotationDeg, 123.0F);
    model.SetMapRotation(-1.0F, aircraft);
    EXPECT_EQ(model.trackUp, 0);
    EXPECT_EQ(model.rotationDeg, 0.0F);
    EXPECT_EQ(model.pendingRotation, 123.0F);
    // No turning in the zoomed mode.
    model.displayMode = kZoomedMap;
    model.SetMapRotation(-1.0F, aircraft);
    EXPECT_EQ(model.trackUp, 0);
}

TEST_F(MapViewModelTest, SlotOneAndThreeForceTheirValues) {
    model.trackUpButton = 1;
    model.rotationDeg = 45.0F;
    model.centredOnAircraft = 0;
    model.trackPoints = 900;
    // Saving the zoomed slot forces centring on the aircraft, north up with the button off, and a
    // single track point, whatever the live view holds.
    model.SaveViewState(kZoomedMap);
    const MapViewState& zoomedSlot = model.Slot(kZoomedMap);
    EXPECT_EQ(zoomedSlot.centredOnAircraft, 1);
    EXPECT_EQ(zoomedSlot.trackUpButton, 0);
    EXPECT_EQ(zoomedSlot.rotationDeg, 0.0F);
    EXPECT_EQ(zoomedSlot.trackPoints, 1);

    model.SaveViewState(kFocusObject);
    EXPECT_EQ(model.Slot(kFocusObject).rotationDeg, 45.0F);
    // The focus-object slot keeps the 45-degree rotation, yet restoring it brings back north up,
    // not centred, with the button off. The slot also records that the moving map came before it.
    model.RestoreViewState(kFocusObject);
    EXPECT_EQ(model.trackUpButton, 0);
    EXPECT_EQ(model.rotationDeg, 0.0F);
    EXPECT_EQ(model.centredOnAircraft, 0);
    EXPECT_EQ(model.displayMode, kFocusObject);
    EXPECT_EQ(model.Slot(kFocusObject).previousMode, kMovingMap);

    // Restoring the zoomed slot replaces trackPoints with zoomedTrackPoints rather than the saved
    // 1, and records the focus mode as the one it came from.
    model.RestoreViewState(kZoomedMap);
    EXPECT_EQ(model.trackPoints, model.zoomedTrackPoints);
    EXPECT_EQ(model.Slot(kZoomedMap).previousMode, kFocusObject);
}

TEST_F(MapViewModelTest, ZoomToFixAndBackRestoresTheMovingMap) {
    const core::WaypointRecord aircraft(47.0, 8.0, true);
    model.firstFixSeen = 1;
    model.SaveViewState(kMovingMap);
    // Saving both slots from the fitted view, then saving the zoomed slot again after two zoom
    // steps, gives the zoomed slot a narrower view than the moving one.
    model.SaveViewState(kZoomedMap);
    const MapBounds moving = model.bounds;
    model.ZoomMap(true);
    model.ZoomMap(true);
    model.SaveViewState(kZoomedMap);
    model.bounds = moving;
    model.ZoomToFix(aircraft);
    EXPECT_EQ(model.zoomed, 1);
    EXPECT_EQ(model.displayMode, kZoomedMap);
    EXPECT_EQ(model.centredOnAircraft, 1);
    EXPECT_LT(model.bounds.x1 - model.bounds.x2, moving.x1 - moving.x2);
    model.SetMapDisplayMode(kMovingMap, aircraft);
    EXPECT_EQ(model.zoomed, 0);
    EXPECT_EQ(model.displayMode, kMovingMap);
    // Going back to the moving map restores the bounds saved in its slot exactly, not the zoomed
    // ones.
    EXPECT_EQ(model.bounds, moving);
}

TEST_F(MapViewModelTest, ModesOneAndTwoWaitForTheFirstFix) {
    const core::WaypointRecord aircraft(47.0, 8.0, true);
    // firstFixSeen is still 0, so requests for the zoomed and focus-point modes leave the moving
    // map in place. The focus-object mode is not held back this way.
    model.SetMapDisplayMode(kZoomedMap, aircraft);
    model.SetMapDisplayMode(kFocusPoint, aircraft);
    EXPECT_EQ(model.displayMode, kMovingMap);
    model.SetMapDisplayMode(kFocusObject, aircraft);
    EXPECT_EQ(model.displayMode, kFocusObject);
}

TEST_F(MapViewModelTest, FocusOnPointBoxAndCosLatitudeBranch) {
    model.firstFixSeen = 1;
    model.mapRadius = 1000.0F;  // a wide view: the point gets a view of its own
    const float radiusNm = 5.0F;
    // r is the Earth radius in nautical miles (6371 km / 1.852). The half-span is the radius in
    // nautical miles divided by 2.8, scaled by 1.609 and divided by r, in radians.
    const double r = 6371.0 / 1.852;
    const core::WaypointRecord point(46.0, 7.0, true);
    model.FocusOnPoint(point, kFocusPoint, radiusNm);
    // The view spans radius / 2.8 x 1.609 on each side of the point, and its
    // radius is the distance across the corners of that span.
    const MapViewState& focused = model.Slot(kFocusPoint);
    const double half = radiusNm / 2.8 * 1.609 / r;
    EXPECT_NEAR(focused.bounds.y1 - focused.bounds.y2, 2.0 * half, 2.0 * half * 1e-3);
    // The corner-to-corner span is 2 times sqrt 2 times the half-span. Multiplying by 6371 and
    // dividing by 1.609 gives it in the unit of mapRadius.
    EXPECT_NEAR(focused.mapRadius, 2.0 * std::sqrt(2.0) * half * 6371.0 / 1.609,
                focused.mapRadius * 2e-3);
    EXPECT_NEAR(focused.centre.latitude, 46.0 * kRadiansPerDegree, 1e-9);
    EXPECT_GT(focused.scale, 0.0F);

    // A view already much wider than the point's box (the box's corners
    // radius wide, near the pole its longitude half-width radius x 20 / R)
    // is kept.
    const core::WaypointRecord polar(88.0, 7.0, true);
    const core::WaypointRecord p1(88.0 * kRadiansPerDegree - radiusNm / r,
                                  7.0 * kRadiansPerDegree - radiusNm * 20.0 / r, false);
    const core::WaypointRecord p2(88.0 * kRadiansPerDegree + radiusNm / r,
                                  7.0 * kRadiansPerDegree + radiusNm * 20.0 / r, false);
    // The box is measured corner to corner and divided by 1.609 into the unit of mapRadius. Near
    // 88 N, the longitude half-width is 20 times the latitude one.
    const float polarBox = core::EarthModel{}.CourseAndDistance(p1, p2) / 1.609F;
    // A view up to polarBox / 0.8 is kept unchanged. Just above that (1.01 times), the point gets
    // its own, narrower view.
    model.mapRadius = polarBox / 0.8F * 0.99F;
    model.FocusOnPoint(polar, kFocusPoint, radiusNm);
    EXPECT_EQ(model.Slot(kFocusPoint).mapRadius, model.mapRadius);
    model.mapRadius = polarBox / 0.8F * 1.01F;
    model.FocusOnPoint(polar, kFocusPoint, radiusNm);
    EXPECT_LT(model.Slot(kFocusPoint).mapRadius, polarBox);

    // A view not much wider than the new radius is kept as it is.
    model.mapRadius = 8.0F;
    model.FocusOnPoint(point, kFocusPoint, radiusNm);
    EXPECT_EQ(model.Slot(kFocusPoint).mapRadius, 8.0F);
    EXPECT_EQ(model.Slot(kFocusPoint).bounds, model.bounds);
}

TEST_F(MapViewModelTest, TheZoomedSlotShowsTheZoomedRadiusNorthUpOnTheAircraft) {
    model.firstFixSeen = 1;
    model.mapLoaded = 1;
    model.mapRadius = 1000.0F;
    model.rotationDeg = 90.0F;
    model.trackUpButton = 1;
    model.zoomedMapRadius = 800.0F;  // metres
    const core::WaypointRecord aircraft(46.0, 7.0, true);
    model.PrepareZoomedSlot(aircraft);
    const MapViewState& zoomed = model.Slot(kZoomedMap);
    // 800 m / 2.8 x 1.609 on each side, north up.
    const double half = 0.8 / 2.8 * 1.609 / 6371.0;
    EXPECT_NEAR(zoomed.bounds.y1 - zoomed.bounds.y2, 2.0 * half, 2.0 * half * 1e-3);
    EXPECT_NEAR(zoomed.bounds.x1 - zoomed.bounds.x2, 2.0 * half, 2.0 * half * 1e-3);
    EXPECT_GT(zoomed.scale, 0.0F);
    EXPECT_EQ(zoomed.rotationDeg, 0.0F);
    EXPECT_EQ(zoomed.trackUpButton, 0);
    EXPECT_EQ(zoomed.centredOnAircraft, 1);

    // Entering the zoomed mode takes that view round the aircraft.
    model.ZoomToFix(aircraft);
    EXPECT_EQ(model.zoomed, 1);
    EXPECT_EQ(model.mapRadius, zoomed.mapRadius);
}

// Points land at k pixels per radian of the projection; circles are drawn
// with the published pixels per km and the scale text with pixels per mile.
// In every view the three agree, or zones and the scale lie about where the
// aircraft and the waypoints are.
TEST_F(MapViewModelTest, CirclesAndTheScaleAgreeWithThePointsInEveryView) {
    const core::WaypointRecord aircraft(47.01, 8.01, true);
    const core::WaypointRecord turnPoint(47.03, 8.0, true);
    model.firstFixSeen = 1;
    model.SaveViewState(kMovingMap);
    model.PrepareZoomedSlot(aircraft);
    const auto expectAgreement = [&](const char* view) {
        const mapdata::MapDrawState s = model.PublishMapTransform();
        // k is pixels per radian of the projection. Dividing by the 6371 km Earth radius gives
        // pixels per km on the sphere, and each published value must agree with it within 1%.
        const double truePixelsPerKm = s.k / 6371.0;
        EXPECT_NEAR(s.pixelsPerKm, truePixelsPerKm, truePixelsPerKm * 0.01) << view;
        EXPECT_NEAR(model.pixelsPerMile, truePixelsPerKm * 1.609, truePixelsPerKm * 1.609 * 0.01)
            << view;
    };
    expectAgreement("moving map");
    model.ZoomMap(true);
    expectAgreement("zoomed in");
    model.ZoomToFix(aircraft);
    expectAgreement("thermal zoom");
    model.SetMapDisplayMode(kMovingMap, aircraft);
    model.mapRadius = 1000.0F;  // wide enough for the point to get a view of its own
    // A radius of 1000 is far wider than a box of 1 nautical mile, so the turn point gets a view
    // of its own before the mode switches to it.
    model.FocusOnPoint(turnPoint, kFocusPoint, 1.0F);
    model.SetMapDisplayMode(kFocusPoint, aircraft);
    expectAgreement("near the turn point");
    model.CenterMapOn(aircraft, false);
    expectAgreement("near the turn point, centred on the aircraft");
    model.SetMapDisplayMode(kMovingMap, aircraft);
    model.FocusOnObject({-8.02, 46.99, -8.0, 47.0}, kFocusObject, true, aircraft);
    model.SetMapDisplayMode(kFocusObject, aircraft);
    expectAgreement("an object shown");
}

TEST(IsInsideDrawArea, EdgesCountAndTheTrafficWindowExcludes) {
    const platform::PixelRect area{30, 10, 200, 150};
    const platform::PixelRect traffic{150, 0, 200, 50};
    // The area's edges count as inside: both (30, 10) and (200, 150) are accepted.
    EXPECT_TRUE(IsInsideDrawArea(area, nullptr, 30, 10));
    EXPECT_TRUE(IsInsideDrawArea(area, nullptr, 200, 150));
    EXPECT_FALSE(IsInsideDrawArea(area, nullptr, 29, 10));
    EXPECT_FALSE(IsInsideDrawArea(area, nullptr, 100, 151));
    EXPECT_FALSE(IsInsideDrawArea(area, &traffic, 160, 20));
    EXPECT_TRUE(IsInsideDrawArea(area, &traffic, 140, 20));
    // The traffic window's last row and column hide the aircraft; below it,
    // it shows.
    EXPECT_FALSE(IsInsideDrawArea(area, &traffic, 199, 49));
    // Within the traffic window, points are excluded up to row 49, but row 50 below it is drawn.
    EXPECT_TRUE(IsInsideDrawArea(area, &traffic, 160, 50));
}

}  // namespace
}  // namespace map
