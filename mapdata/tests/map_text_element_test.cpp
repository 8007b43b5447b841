// Point elements made from waypoints, and their inclusive box test.
#include "mapdata/map_text_element.h"

#include <gtest/gtest.h>

namespace mapdata {
namespace {

// The two flags decide whether the altitude of 1840 counts as known and whether the marker flag is
// set; the name, altitude and attachments stay fixed so each test can check them on the element.
core::WaypointRecord Waypoint(bool altitudeKnown, bool marker) {
    core::WaypointRecord w(46.5, -7.25, true);
    w.name.Assign(L"Thun");
    w.altitude = 1840.0F;
    w.altitudeKnown = altitudeKnown;
    w.flags = marker ? core::kMarkerFlag : 0;
    w.attachments.sound = L"thun.wav";
    w.attachments.comment = L"own comment";
    return w;
}

TEST(MapTextElementTest, WaypointElementsTakeTheirValues) {
    const CMapTextElement e = CMapTextElement::CreateFromWaypoint(
        Waypoint(true, false), {7.9F, 1.0F, 2.0F, 0.0F, 3.0F, 4.0F});
    EXPECT_EQ(e.Kind(), ElementKind::kText);
    EXPECT_EQ(e.kindCode, 7);
    EXPECT_EQ(e.scale1, 1.0F);
    EXPECT_EQ(e.scale2, 2.0F);
    EXPECT_EQ(e.scale3, 3.0F);
    EXPECT_EQ(e.scale4, 4.0F);
    EXPECT_EQ(e.text, L"Thun");
    EXPECT_FLOAT_EQ(static_cast<float>(e.latitude), static_cast<float>(46.5 * 0.017453292519943295));
    EXPECT_EQ(e.attachments.sound, L"thun.wav");
    EXPECT_TRUE(e.noteGiven);
}

// Elevation is given only when the altitude is known and either the marker flag is set or the
// fourth value, the threshold, is nonzero. An unknown altitude gives none even with the marker,
// and then elevation stays 0.
TEST(MapTextElementTest, ElevationShownByMarkerOrThreshold) {
    const struct {
        bool known, marker;
        float threshold;
        bool given;
    } cases[] = {
        {true, false, 0.0F, false}, {true, true, 0.0F, true}, {true, false, 1.0F, true},
        {false, true, 1.0F, false},
    };
    for (const auto& c : cases) {
        const CMapTextElement e = CMapTextElement::CreateFromWaypoint(
            Waypoint(c.known, c.marker), {1.0F, 0, 0, c.threshold, 0, 0});
        EXPECT_EQ(e.elevationGiven, c.given);
        EXPECT_EQ(e.elevation, c.given ? 1840.0F : 0.0F);
    }
}

// With the waypoint's comment cleared and none passed, noteGiven is false. A passed comment
// replaces the waypoint's own and sets noteGiven.
TEST(MapTextElementTest, AGivenCommentReplacesTheWaypointsOwn) {
    core::WaypointRecord plain = Waypoint(false, false);
    plain.attachments.comment.clear();
    EXPECT_FALSE(CMapTextElement::CreateFromWaypoint(plain, {}).noteGiven);
    const CMapTextElement e =
        CMapTextElement::CreateFromWaypoint(plain, {}, std::wstring_view(L"from the file"));
    EXPECT_EQ(e.attachments.comment, L"from the file");
    EXPECT_TRUE(e.noteGiven);
    // A code no integer holds is no code.
    EXPECT_EQ(CMapTextElement::CreateFromWaypoint(plain, {1e20F, 0, 0, 0, 0, 0}).kindCode, 0);
}

// The element holds its longitude in radians west. The boxes are built from the GeoPoint that
// FromRadiansWest returns, and the first has the point on two of its edges.
TEST(MapTextElementTest, APointOnTheBoxEdgeIsInside) {
    CMapTextElement e;
    e.longitude = 0.1F;  // radians west
    e.latitude = 0.2F;
    const core::GeoPoint p = core::FromRadiansWest(e.latitude, e.longitude);
    EXPECT_TRUE(e.IntersectsBox({p.longitude - 1.0, p.latitude, p.longitude, p.latitude + 1.0}));
    EXPECT_FALSE(
        e.IntersectsBox({p.longitude - 1.0, p.latitude + 0.01, p.longitude, p.latitude + 1.0}));
    EXPECT_FALSE(e.IntersectsBox(
        {-p.longitude - 1.0, p.latitude - 1.0, -p.longitude + 1.0, p.latitude + 1.0}))
        << "east is not west";
}

}  // namespace
}  // namespace mapdata
