/*
 * Finds, for each turnpoint with a cylinder or sector zone, the boundary point that makes the path
 * from its previous point through the zone to its next point longest, and stores it as that
 * point's touch point. OptimiseTaskPath walks the linked points. For each one, PrepareTouchPoint
 * gathers the neighbours and the zone into a TouchGeometry, ComputeZoneTouchPoint solves it, and
 * StoreTouchPoint writes the result back. UpdateTaskPathMarkers then hands the stored points to
 * the map hook. Each geometry reads the neighbours' touch points, so a later pass sees what an
 * earlier pass stored.
 */
#include "nav/optimised_path.h"

#include <cmath>
#include <numbers>

#include "core/geodesy.h"
#include "core/units.h"

namespace nav {
namespace {

constexpr double kPi = std::numbers::pi;
// A sector whose inner radius is at most this (nm) has its centre as a
// candidate rather than two inner edge points.
constexpr double kNoInnerRadius = 0.001;

// Folds an angle into [-pi, pi] by the nearest multiple of 2 pi; for example, 3 pi / 2 becomes -pi
// / 2.
double WrapPi(double angle) {
    return std::remainder(angle, 2.0 * kPi);
}

// Records keep longitude with the sign opposite to the east longitude the geodesy takes, so it is
// negated going in and coming out. The unit vector is recomputed because only latitude and
// longitude are set.
core::WaypointRecord Direct(const core::WaypointRecord& from, double course, double distanceNm) {
    const core::GeodesicDirectResult end = core::ellipsoid.GeodesicDirect(
        from.latitude, -from.longitude, core::ModCourse(course), distanceNm, true);
    core::WaypointRecord record;
    record.latitude = end.latitude;
    record.longitude = -end.lonEast;
    record.ComputeUnitVector();
    return record;
}

core::GeodesicInverseResult Inverse(const core::WaypointRecord& a, const core::WaypointRecord& b) {
    return core::ellipsoid.GeodesicInverse(a.latitude, -a.longitude, b.latitude, -b.longitude,
                                           true);
}

// The length each candidate is ranked by: the geodesic from previous to p plus the geodesic from p
// to next.
double PathLength(const TouchGeometry& g, const core::WaypointRecord& p) {
    return Inverse(g.previous, p).distance + Inverse(p, g.next).distance;
}

// The course from the centre to the point of the circle where an ellipse
// with foci A and B touches it from outside: the stationary point of
// d(A, P) + d(P, B) that the bisection bracket leads to, the longest path.
double CircleTouchCourse(const TouchGeometry& g) {
    const core::GeodesicInverseResult ab = Inverse(g.previous, g.next);
    const core::GeodesicDirectResult mid = core::ellipsoid.GeodesicDirect(
        g.previous.latitude, -g.previous.longitude, ab.course12, ab.distance / 2.0, true);
    core::WaypointRecord m;
    m.latitude = mid.latitude;
    m.longitude = -mid.lonEast;
    // The A-B line's course at M, and where C lies from M.
    const double axis = mid.reverseCourse - kPi;
    const core::GeodesicInverseResult mc = Inverse(m, g.centre);

    // A flat frame about M, the A-B line as axis and the radius as unit.
    const double a = ab.distance / 2.0 / g.radius;
    // gamma is the bearing of the centre from M relative to the A-B axis, wrapped so its sign
    // tells which side of the axis the centre lies on. x0 and y0 place the centre in radius units.
    const double gamma = WrapPi(mc.course12 - axis);
    const double x0 = std::cos(gamma) * mc.distance / g.radius;
    const double y0 = std::sin(gamma) * mc.distance / g.radius;
    const double q = a * a - x0 * x0 + y0 * y0;
    const auto f = [&](double phi) {
        const double c = std::cos(phi);
        const double s = std::sin(phi);
        return q * c * s + x0 * y0 * (c * c - s * s) - x0 * s + y0 * c;
    };

    // Bisects the relative angle between gamma and a quarter turn on the centre's side; gamma 0.3
    // gives the bracket [0.3, pi/2]. low keeps the end where f has the sign first seen at low, so
    // the sign change stays inside the bracket.
    double low = gamma;
    double high = gamma >= 0.0 ? kPi / 2.0 : -kPi / 2.0;
    double fLow = f(low);
    // Stops when f is within a ten-thousandth of the frame's size, when the bracket is narrower
    // than 0.2 / radius radians (an arc of 0.2 on the boundary), or after 200 halvings.
    const double small = (std::fabs(x0) + std::fabs(y0) + std::fabs(q)) / 10000.0;
    const double narrow = 0.2 / g.radius;
    double phi = low;
    for (int step = 0; step < 200; ++step) {
        phi = (low + high) / 2.0;
        const double fPhi = f(phi);
        if (std::fabs(fPhi) < small) break;
        if ((fPhi > 0.0) == (fLow > 0.0)) {
            low = phi;
            fLow = fPhi;
        } else {
            high = phi;
        }
        if (std::fabs(high - low) < narrow) break;
    }
    // phi is measured from the axis, so the axis course is added back before bringing the result
    // into course range.
    return core::ModCourse(axis + phi);
}

core::WaypointRecord SectorTouchPoint(const TouchGeometry& g, double circleCourse) {
    // delta is the angle between the sector's direction and the circle's touch course, folded into
    // [0, pi].
    double delta = core::ModCourse(g.direction - circleCourse);
    if (delta > kPi) delta = 2.0 * kPi - delta;
    // Within half the opening, the circle's point lies on the outer arc and is used as it is. With
    // direction 0 and opening pi/2, a course of 0.5 gives delta 0.5, inside 0.785; a course of 1.0
    // falls outside, so the corners are compared.
    if (g.opening / 2.0 >= delta) return Direct(g.centre, circleCourse, g.radius);

    const double left = g.direction + g.opening / 2.0;
    const double right = g.direction - g.opening / 2.0;
    core::WaypointRecord best;
    double bestLength = -1.0;
    const auto consider = [&](const core::WaypointRecord& candidate) {
        const double length = PathLength(g, candidate);
        if (length > bestLength) {
            bestLength = length;
            best = candidate;
        }
    };
    // Outside the arc, the candidate with the longest path wins, and the -1 start means the first
    // candidate is always taken. A sector with no inner radius offers its centre instead of two
    // inner corners.
    if (g.innerRadius <= kNoInnerRadius) {
        consider(g.centre);
    } else {
        consider(Direct(g.centre, left, g.innerRadius));
        consider(Direct(g.centre, right, g.innerRadius));
    }
    consider(Direct(g.centre, left, g.radius));
    consider(Direct(g.centre, right, g.radius));
    return best;
}

// A point needs a sector mode, both neighbours, and exactly one of cylinder and sector.
bool TakesTouchPoint(const CTaskPoint& p) {
    return p.sectorMode != 0 && p.previous != nullptr && p.next != nullptr &&
           (p.hasCylinder != 0) != (p.hasSector != 0);
}

}  // namespace

std::optional<TouchGeometry> PrepareTouchPoint(const CTaskPoint& p) {
    if (!TakesTouchPoint(p)) return std::nullopt;
    const CTaskPoint& previous = *p.previous;
    const CTaskPoint& next = *p.next;
    TouchGeometry g;
    // A previous point that is already marked gives its working record, as reached. Otherwise it
    // gives its touch point if it has one, else its target.
    if ((previous.working.flags & kMarkedFlag) != 0) {
        g.previous = previous.working;
    } else {
        g.previous = previous.touchPoint ? previous.touchPoint->record : previous.target;
    }
    g.next = next.touchPoint ? next.touchPoint->record : next.target;
    g.centre = p.PositionRecord();
    // Zone radii are divided by kKmPerNm, so they arrive in km and leave in nautical miles. A
    // cylinder returns here with sector false and no opening.
    if (p.hasCylinder != 0) {
        g.radius = p.cylinderRadius / core::kKmPerNm;
        return g;
    }
    constexpr double kRadPerDeg = kPi / 180.0;
    g.sector = true;
    g.radius = p.sectorRadius / core::kKmPerNm;
    g.opening = p.sectorAngle * kRadPerDeg;
    g.direction = p.sectorDirection * kRadPerDeg;
    g.innerRadius = p.sectorInnerRadius / core::kKmPerNm;
    return g;
}

std::optional<core::WaypointRecord> ComputeZoneTouchPoint(const TouchGeometry& geometry) {
    // The negated comparison makes zero, negative and NaN radii all give nothing.
    if (!(geometry.radius > 0.0)) return std::nullopt;
    const double course = CircleTouchCourse(geometry);
    core::WaypointRecord touch = geometry.sector ? SectorTouchPoint(geometry, course)
                                           : Direct(geometry.centre, course, geometry.radius);
    // Refreshed for whichever candidate was chosen, including a copy of the centre record.
    touch.ComputeUnitVector();
    return touch;
}

bool StoreTouchPoint(CTaskPoint& p, const core::WaypointRecord& touch) {
    if (!TakesTouchPoint(p)) return false;
    // The touch point is created on the first store and overwritten after that.
    if (!p.touchPoint) p.touchPoint = std::make_unique<TouchPoint>();
    p.touchPoint->record = touch;
    return true;
}

void UpdateTaskPathMarkers(CTaskPoint* first, TaskMapHook* hook) {
    if (hook == nullptr) return;
    for (CTaskPoint* p = first; p != nullptr; p = p->next) {
        if (p->sectorMode == 0 || !p->touchPoint) continue;
        // The first marker the hook fails to place ends the walk.
        if (!hook->PlaceTouchMarker(p->touchPoint->marker, p->touchPoint->record)) return;
    }
}

void OptimiseTaskPath(CTaskPoint* first, int passes, TaskMapHook* hook) {
    if (first == nullptr) return;
    for (int pass = 0; pass < passes; ++pass) {
        // The first point and the last (the one with no next) never get touch points. With passes
        // of 0 or less, nothing is computed, but the markers are still updated.
        for (CTaskPoint* p = first->next; p != nullptr && p->next != nullptr; p = p->next) {
            const auto geometry = PrepareTouchPoint(*p);
            if (!geometry) continue;
            if (const auto touch = ComputeZoneTouchPoint(*geometry)) StoreTouchPoint(*p, *touch);
        }
    }
    UpdateTaskPathMarkers(first, hook);
}

}  // namespace nav
