/*
 * Decides whether a fix is within a task point's observation zone and builds the shapes that draw
 * that zone. IsFixInTaskPointZone checks the FAI area first, then ZoneState tests the cylinder,
 * the sector and the line in that order. The resulting state is stored in the point's slot, with
 * kZoneChanged added on a crossing. ZoneShapesOf turns a drawable point into line, circle, arc and
 * sector-edge shapes with bounding boxes. BuildZoneElements hands these to the hook and sets the
 * point's inside-count box, which InsideCountBox enlarges around them.
 */
#include "nav/task_zone.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/angles.h"
#include "core/geodesy.h"
#include "core/units.h"
#include "nav/current_position.h"
#include "nav/settings_values.h"

namespace nav {
namespace {

using core::kRadiansPerDegree;
constexpr double kZoneSphereRadiusKm = 6371.0;
// The edges of a sector without a radius are drawn this long.
constexpr double kUnlimitedEdgeKm = 5.0;

// An angle in degrees brought into [0, 360).
double Wrap360(double degrees) {
    // fmod keeps the sign, so -30 becomes 330 after adding 360.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    return wrapped;
}

bool Had(int state, int bit) {
    return (state & bit) != 0;
}

// In the zone, with the change mark when the stored state was outside.
int Inside(int oldState, int flags) {
    // kZoneChanged is added when the stored state had kZoneOutside.
    return (flags | kZoneInside) + (Had(oldState, kZoneOutside) ? kZoneChanged : 0);
}

// The part of the test after the FAI area: cylinder, sector, line.
int ZoneState(const CTaskPoint& p, const core::WaypointRecord& fix, int oldState, int flags) {
    const float d = p.CourseAndDistanceTo(fix, true, nullptr);
    core::CourseResult toPoint;
    kZoneSphere.CourseAndDistance(fix, p.PositionRecord(), &toPoint);
    // This reverses the fix-to-point course: a course of 90 gives 270 from the point to the fix.
    const double b = Wrap360(toPoint.trueCourseDeg + 180.0);  // from p to the fix

    if (p.hasCylinder != 0) {
        const bool reversed = (p.role & kRoleEnterCylinderBit) != 0;
        // With the enter-cylinder bit set, being in the zone means being beyond the radius.
        const bool in = reversed ? d > p.cylinderRadius : d < p.cylinderRadius;
        if (in) return Inside(oldState, flags);
    }
    if (p.hasSector != 0) {
        // The offset from the sector's direction is folded into [0, 180]; start sectors point the
        // opposite way. Direction 90 and bearing 100 give -10, then 350, then 10, which is inside
        // a 90-degree sector.
        double a = p.sectorDirection - b - (p.IsStartRole() ? 180.0 : 0.0);
        a = Wrap360(a);
        if (a > 180.0) a = 360.0 - a;
        // A sector radius of zero or less has no outer limit; the inner radius is always excluded.
        const bool withinRadius = p.sectorRadius <= 0.0F || d < p.sectorRadius;
        if (2.0 * a < p.sectorAngle && withinRadius && d > p.sectorInnerRadius) {
            return Inside(oldState, flags);
        }
    }
    if (p.role != kRoleOrdinary && p.lineHalfWidth > 0.0F) {
        // A fix farther away than the half-width is outside the line, and nothing is marked as
        // changed.
        if (!(d < p.lineHalfWidth)) return kZoneOutside | flags;
        double a = Wrap360(p.sectorDirection - (p.IsFinishRole() ? 180.0 : 0.0));
        a = Wrap360(a - b);
        // A bearing within 90 degrees of the line's direction (reversed for a finish) is on the
        // near side: outside, and changed if the fix had been beyond the line.
        if (a <= 90.0 || a >= 270.0) {
            return (kZoneOutside + (Had(oldState, kZoneBeyondLine) ? kZoneChanged : 0)) | flags;
        }
        return ((kZoneBeyondLine | kZoneInside) +
                (Had(oldState, kZoneOutside) ? kZoneChanged : 0)) |
               flags;
    }
    // No zone matched: outside, and changed if the stored state was inside.
    return (kZoneOutside + (Had(oldState, kZoneInside) ? kZoneChanged : 0)) | flags;
}

// --- Shapes.

// Where the point's position is, in the form shapes hold.
core::GeoPoint TaskPointPosition(const CTaskPoint& p) {
    return core::FromRadiansWest(p.latitude, p.longitude);
}

core::GeoPoint DirectZonePoint(const CTaskPoint& p, double bearingDeg, double km) {
    // Longitude is negated for the direct problem and the distance is passed in nautical miles;
    // the end point is converted back to west-positive.
    const core::GeodesicDirectResult end = core::ellipsoid.GeodesicDirect(
        p.latitude, -p.longitude, Wrap360(bearingDeg) * kRadiansPerDegree, km / core::kKmPerNm,
        true);
    return core::FromRadiansWest(end.latitude, -end.lonEast);
}

ZoneShape Polyline(std::vector<core::GeoPoint> points) {
    ZoneShape shape;
    shape.kind = ZoneShapeKind::kPolyline;
    for (const core::GeoPoint& point : points)
        shape.bounds.Extend(point);
    shape.points = std::move(points);
    return shape;
}

ZoneShape Circle(const CTaskPoint& p, float radiusKm) {
    ZoneShape shape;
    shape.kind = ZoneShapeKind::kCircle;
    shape.centre = TaskPointPosition(p);
    shape.radiusKm = radiusKm;
    // The box is computed on a sphere: a 10 km radius gives about 0.09 degrees of latitude. The
    // longitude span widens by 1/cos(latitude), with the cosine floored at 1e-6 near the poles.
    const double dLat = radiusKm / kZoneSphereRadiusKm / kRadiansPerDegree;
    const double dLon = dLat / std::max(std::cos(p.latitude), 1e-6);
    const core::GeoPoint& c = shape.centre;
    shape.bounds = {c.longitude - dLon, c.latitude - dLat, c.longitude + dLon, c.latitude + dLat};
    return shape;
}

ZoneShape Arc(const CTaskPoint& p, float radiusKm, double fromDeg, double toDeg) {
    ZoneShape shape;
    shape.kind = ZoneShapeKind::kArc;
    shape.centre = TaskPointPosition(p);
    shape.radiusKm = radiusKm;
    shape.fromBearingDeg = Wrap360(fromDeg);
    shape.toBearingDeg = Wrap360(toDeg);
    double sweep = Wrap360(toDeg - fromDeg);
    // Ends that are equal modulo 360 but different draw a full circle; equal ends give a sweep of
    // zero.
    if (sweep == 0.0 && toDeg != fromDeg) sweep = 360.0;
    // The arc is sampled every 5 degrees or less: a 90-degree sweep takes 18 steps and 19 points.
    // Its bounds hold only these arc points.
    const int steps = std::max(1, static_cast<int>(std::ceil(sweep / 5.0)));
    for (int i = 0; i <= steps; ++i)
        shape.bounds.Extend(DirectZonePoint(p, fromDeg + sweep * i / steps, radiusKm));
    return shape;
}

bool Drawable(const CTaskPoint& p) {
    // Extra points and negative sector modes are never drawn.
    if (p.IsExtraPoint() || p.sectorMode < 0) return false;
    const bool cylinder = p.hasCylinder != 0;
    const bool sector = p.hasSector != 0;
    if (p.role == kRoleOrdinary) {
        return (cylinder && p.cylinderRadius > 0.0F) ||
               (sector && p.sectorDirection >= 0.0F && p.sectorAngle > 0.0F);
    }
    // A point that is not ordinary needs at least one zone element. A line needs a direction, and
    // each cylinder or sector it has needs a positive radius.
    const bool line = p.lineHalfWidth > 0.0F;
    if (line && p.sectorDirection < 0.0F) return false;
    if (!line && !cylinder && !sector) return false;
    if (cylinder && !(p.cylinderRadius > 0.0F)) return false;
    if (sector && !(p.sectorRadius > 0.0F)) return false;
    return true;
}

void AddSector(const CTaskPoint& p, std::vector<ZoneShape>& shapes) {
    // Start sectors are drawn turned by 180 degrees, matching the test in ZoneState.
    const double direction = p.sectorDirection + (p.IsStartRole() ? 180.0 : 0.0);
    const double half = p.sectorAngle / 2.0;
    const bool unlimited = p.sectorRadius <= 0.0F;
    // A sector without a radius draws its edges 5 km long and gets no arc.
    const double edgeKm = unlimited ? kUnlimitedEdgeKm : p.sectorRadius;
    const core::GeoPoint left = DirectZonePoint(p, direction - half, edgeKm);
    const core::GeoPoint right = DirectZonePoint(p, direction + half, edgeKm);
    if (!unlimited) shapes.push_back(Arc(p, p.sectorRadius, direction - half, direction + half));
    shapes.push_back(Polyline({left, TaskPointPosition(p), right}));
}

}  // namespace

int IsFixInTaskPointZone(CTaskPoint* p, float* outDistance, int slot,
                         const core::WaypointRecord* fix, const CTaskPoint* finish) {
    assert(fix != nullptr);
    const core::WaypointRecord& position = *fix;
    // The distance written out is measured to the point's target.
    if (outDistance != nullptr) *outDistance = kZoneSphere.CourseAndDistance(position, p->target);
    // at() throws std::out_of_range for a slot outside zoneState.
    int& stored = p->zoneState.at(static_cast<std::size_t>(slot));
    const int oldState = stored;
    int flags = 0;
    if (p->faiArea != nullptr && p->faiArea->ClassifyTriangleWith(position) != 0) {
        if (p != finish) {
            // Inside the FAI area, a point other than the finish counts as inside without the
            // other tests.
            stored = kZoneInside + (Had(oldState, kZoneOutside) ? kZoneChanged : 0);
            return stored;
        }
        // For the finish, the FAI area only adds kZoneFaiFinish; the cylinder, sector and line
        // tests still decide.
        flags = kZoneFaiFinish;
    }
    stored = ZoneState(*p, position, oldState, flags);
    return stored;
}

ZoneDrawing ZoneShapesOf(const CTaskPoint& p) {
    ZoneDrawing drawing;
    if (!Drawable(p)) return drawing;
    // Shapes are added in this order: line, circle, then sector.
    if (p.role != kRoleOrdinary && p.lineHalfWidth > 0.0F) {
        drawing.shapes.push_back(
            Polyline({DirectZonePoint(p, p.sectorDirection - 90.0, p.lineHalfWidth),
                      DirectZonePoint(p, p.sectorDirection + 90.0, p.lineHalfWidth)}));
    }
    if (p.hasCylinder != 0 && p.cylinderRadius > 0.0F) {
        drawing.shapes.push_back(Circle(p, p.cylinderRadius));
    }
    if (p.hasSector != 0 && p.sectorDirection >= 0.0F && p.sectorAngle > 0.0F) {
        AddSector(p, drawing.shapes);
    }
    for (const ZoneShape& shape : drawing.shapes)
        drawing.bounds.Extend(shape.bounds);
    return drawing;
}

core::GeoBox InsideCountBox(const core::GeoBox& bounds, double marginRad) {
    const double centreLat = (bounds.north + bounds.south) / 2.0;
    const double centreLon = (bounds.west + bounds.east) / 2.0;
    const double cosLat = std::max(std::cos(centreLat * kRadiansPerDegree), 1e-6);
    const double halfHeight = bounds.Height() / 2.0;
    const double halfWidth = bounds.Width() / 2.0 * cosLat;
    // Half of a square side, taken as the larger of half-height and ground-scaled half-width.
    const double half = std::max(halfHeight, halfWidth);  // on the ground, degrees of arc
    const double margin = marginRad / kRadiansPerDegree;
    constexpr double kEnlarge = 1.5;
    const double border = (kEnlarge - 1.0) * 2.0 * half;
    // When half the side is below three margins, the square grows by one margin on each side;
    // otherwise by half its size. Half 0.1 degree with margin 0.1 gives 0.2.
    const double extent = border < 2.0 * kEnlarge * margin ? half + margin : half * kEnlarge;
    return {centreLon - extent / cosLat, centreLat - extent, centreLon + extent / cosLat,
            centreLat + extent};
}

int CTaskPoint::BuildZoneElements(TaskMapElements& elements, float zoneMargin, TaskMapHook* hook) {
    const ZoneDrawing drawing = ZoneShapesOf(*this);
    // A point with nothing to draw returns 0 and keeps its inside count and box.
    if (drawing.shapes.empty()) return 0;
    if (hook != nullptr) {
        for (const ZoneShape& shape : drawing.shapes) {
            if (auto element = hook->MakeZoneElement(shape)) elements.push_back(std::move(element));
        }
    }
    // For example, a limit of 3 sets the count to -7.
    insideCount = -2 * insideCountLimit - 1;
    box = InsideCountBox(drawing.bounds, zoneMargin);
    return 1;
}

}  // namespace nav
