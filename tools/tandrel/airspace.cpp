#include "tools/tandrel/airspace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/angles.h"
#include "core/geodesy.h"
#include "platform/numbers.h"

namespace tandrel {
namespace {

std::optional<double> Number(std::string_view text) {
    const auto scanned = platform::ScanDouble(text);
    // Infinite or NaN values count as unreadable.
    if (!scanned || !std::isfinite(scanned->value)) return std::nullopt;
    return scanned->value;
}

// A position whose numbers read and make sense; nothing otherwise.
std::optional<core::GeoPoint> Position(std::string_view lat, std::string_view lon) {
    const auto latitude = Number(lat);
    const auto longitude = Number(lon);
    // Latitude is limited to ±90, but longitude is accepted up to ±360, so values beyond 180 pass
    // through unchanged.
    if (!latitude || !longitude || std::fabs(*latitude) > 90.0 || std::fabs(*longitude) > 360.0)
        return std::nullopt;
    return core::GeoPoint{*latitude, *longitude};
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Blank text shows as "(empty)" in dropped-part messages; only spaces and tabs are stripped.
    if (first == std::string_view::npos) return "(empty)";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

core::GeoPoint Direct(const core::GeoPoint& from, double bearingDeg, double distanceNm) {
    // Degrees go to radians and back; the distance is handed over in nautical miles unchanged.
    const auto end = core::ellipsoid.GeodesicDirect(
        from.latitude * core::kRadiansPerDegree, from.longitude * core::kRadiansPerDegree,
        bearingDeg * core::kRadiansPerDegree, distanceNm, true);
    return {end.latitude / core::kRadiansPerDegree, end.lonEast / core::kRadiansPerDegree};
}

}  // namespace

Altitude ParseAltitude(std::string_view text) {
    Altitude altitude;
    const auto known = [&altitude](double value, double agl, bool zero) {
        altitude = {value, agl, zero, true};
        return altitude;
    };
    // FL is checked first, so "FL150 AMSL" reads as a flight level. The number after "FL" gives
    // 15000 feet, not above ground.
    if (const auto at = text.find("FL"); at != std::string_view::npos) {
        const auto level = Number(text.substr(at + 2));
        if (!level) return altitude;
        return known(*level * 100.0, -1.0, *level * 100.0 == 0.0);
    }
    if (text.find("AMSL") != std::string_view::npos) {
        // AMSL and AGL read the number from the whole text; an unreadable number leaves the limit
        // unrecognised rather than trying the later keywords.
        const auto value = Number(text);
        if (!value) return altitude;
        return known(*value, -1.0, *value <= 0.0);
    }
    if (text.find("AGL") != std::string_view::npos) {
        const auto value = Number(text);
        if (!value) return altitude;
        return known(*value, *value, *value <= 0.0);
    }
    // The surface counts as both AGL 0 and zeroAgl.
    if (text.find("SURFACE") != std::string_view::npos || text.find("GND") != std::string_view::npos)
        return known(0.0, 0.0, true);
    // An unlimited ceiling is 100000 feet, the same value SetLimits uses for an unreadable
    // ceiling.
    if (text.find("UNLTD") != std::string_view::npos) return known(100000.0, -1.0, false);
    return altitude;
}

bool ReachesBeyond(const core::GeoBox& box, const core::GeoBox& inner) {
    // The comparisons are strict: a box that shares an edge with inner does not reach beyond it.
    if (box.IsEmpty() || inner.IsEmpty()) return false;
    return box.south < inner.south || box.north > inner.north || box.west < inner.west ||
           box.east > inner.east;
}

void CAirspace::SetLimits(const Altitude& lower, const Altitude& upper) {
    // A limit that cannot be read takes the safe side: the floor at the
    // surface, the ceiling unlimited, so the zone still alarms.
    if (lower.recognised) {
        bottom = lower.value;
        bottomAgl = lower.agl;
    } else {
        bottom = 0.0;
        bottomAgl = -1.0;
        unreadableLimit = true;
    }
    if (upper.recognised) {
        top = upper.value;
        topAgl = upper.agl;
    } else {
        top = 100000.0;
        topAgl = -1.0;
        unreadableLimit = true;
    }
    // zeroAgl only accumulates; a later call never clears it.
    zeroAgl = zeroAgl || lower.zeroAgl || upper.zeroAgl;
}

void CAirspace::AddBoundaryLine(const ShapeFields& line) {
    if (line.shape.empty()) return;
    const auto drop = [this](std::string_view what, std::string_view lat, std::string_view lon) {
        droppedParts.push_back(std::string(what) + " at " + std::string(Trimmed(lat)) + " / " +
                               std::string(Trimmed(lon)));
    };
    // Dispatches on the first letter; any letter not listed is ignored without a drop entry.
    switch (line.shape.front()) {
        case 'B':
        case 'G':
        case 'H': {
            // The first line of an outline must supply both of its points. Later lines add only
            // their second point, since their first repeats the previous end. AddCircle does not
            // set last_.
            if (!last_) {
                const auto first = Position(line.lat1, line.lon1);
                const auto second = Position(line.lat2, line.lon2);
                if (!first) drop("the point off the globe or unreadable", line.lat1, line.lon1);
                if (!second) drop("the point off the globe or unreadable", line.lat2, line.lon2);
                if (!first || !second) return;
                AddPoint(*first);
                AddPoint(*second);
            } else if (const auto second = Position(line.lat2, line.lon2)) {
                AddPoint(*second);
            } else {
                drop("the point off the globe or unreadable", line.lat2, line.lon2);
            }
            return;
        }
        case 'C': {
            const auto centre = Position(line.centreLat, line.centreLon);
            const auto radius = Number(line.radius);
            // The radius must lie in [0, 10000).
            if (centre && radius && *radius >= 0.0 && *radius < 10000.0) {
                AddCircle(*centre, *radius);
            } else {
                // When the centre fails, the centre message is used even if the radius also fails.
                drop(centre ? "the circle without a readable radius"
                            : "the circle whose centre is off the globe",
                     line.centreLat, line.centreLon);
            }
            return;
        }
        case 'L':
        case 'R': {
            const auto first = Position(line.lat1, line.lon1);
            const auto second = Position(line.lat2, line.lon2);
            const auto centre = Position(line.centreLat, line.centreLon);
            // The radius field must hold a number, though the arc's radius
            // is the distance to its second point.
            if (!first || !second || !centre) {
                drop("the arc with a point off the globe or unreadable, centred", line.centreLat,
                     line.centreLon);
            } else if (!Number(line.radius)) {
                drop("the arc without a radius, centred", line.centreLat, line.centreLon);
            } else {
                // 'R' is clockwise, 'L' counter-clockwise.
                AddArc(*first, *second, *centre, line.shape.front() == 'R');
            }
            return;
        }
        default:
            return;
    }
}

core::GeoPoint CAirspace::Track(core::GeoPoint p) {
    if (!meridianReference_) {
        // Stores the raw longitude, before any shift below, so jumps are measured between the
        // values as read.
        meridianReference_ = p.longitude;
    } else {
        // The state is set once, from the side the outline was on. For example, 179 then -179 is a
        // jump of 358, giving state +1, so -179 becomes 181. It never resets.
        if (meridianState_ == 0 && std::fabs(p.longitude - *meridianReference_) > 180.0)
            meridianState_ = *meridianReference_ >= 0.0 ? 1 : -1;
        meridianReference_ = p.longitude;
    }
    if (meridianState_ > 0 && p.longitude < 0.0) p.longitude += 360.0;
    if (meridianState_ < 0 && p.longitude > 0.0) p.longitude -= 360.0;
    box_.Extend(p);
    return p;
}

void CAirspace::AddPoint(core::GeoPoint p) {
    AirspaceSegment segment;
    segment.point = Track(p);
    segments_.push_back(segment);
    last_ = segment.point;
}

void CAirspace::AddArc(core::GeoPoint first, core::GeoPoint second, core::GeoPoint centre,
                       bool clockwise) {
    const auto toFirst = core::ellipsoid.GeodesicInverse(
        centre.latitude * core::kRadiansPerDegree, centre.longitude * core::kRadiansPerDegree,
        first.latitude * core::kRadiansPerDegree, first.longitude * core::kRadiansPerDegree, true);
    const auto toSecond = core::ellipsoid.GeodesicInverse(
        centre.latitude * core::kRadiansPerDegree, centre.longitude * core::kRadiansPerDegree,
        second.latitude * core::kRadiansPerDegree, second.longitude * core::kRadiansPerDegree,
        true);
    // An arc that opens the outline first adds its start as a point segment.
    if (segments_.empty()) AddPoint(first);
    // An invalid inverse becomes a straight line to the second point and is counted in brokenArcs.
    if (!toFirst.valid || !toSecond.valid) {
        // No bearing from a centre that lies on the arc: a straight line.
        AddPoint(second);
        ++brokenArcs;
        return;
    }
    AirspaceSegment arc;
    arc.kind = AirspaceSegment::Kind::kArc;
    arc.clockwise = clockwise;
    arc.centre = centre;
    arc.startBearing = toFirst.course12 / core::kRadiansPerDegree;
    arc.endBearing = toSecond.course12 / core::kRadiansPerDegree;
    arc.radiusNm = toSecond.distance;
    double start = arc.startBearing;
    double end = arc.endBearing;
    // Unwraps the bearings so the mean lies on the arc's side. Clockwise 350 to 10 makes end 370,
    // mean 360, which becomes 0; counter-clockwise 10 to 350 gives the same.
    if (clockwise && end < start) end += 360.0;
    if (!clockwise && start < end) start += 360.0;
    double mean = (start + end) / 2.0;
    if (mean >= 360.0) mean -= 360.0;
    // The first point extends the box without Track, so it plays no part in the meridian check.
    box_.Extend(first);
    arc.point = Track(second);
    arc.mid = Track(Direct(centre, mean, arc.radiusNm));
    segments_.push_back(arc);
    last_ = arc.point;
}

void CAirspace::AddCircle(core::GeoPoint centre, double radiusNm) {
    AirspaceSegment circle;
    circle.kind = AirspaceSegment::Kind::kCircle;
    circle.point = centre;
    circle.radiusNm = radiusNm;
    // Only the four compass points extend the box; the stored centre is not passed through Track.
    for (const double bearing : {0.0, 90.0, 180.0, 270.0}) Track(Direct(centre, bearing, radiusNm));
    segments_.push_back(circle);
}

std::optional<core::GeoPoint> CAirspace::LabelPoint() const {
    if (segments_.empty()) return std::nullopt;
    // The first circle's centre wins over any outline.
    for (const auto& segment : segments_)
        if (segment.kind == AirspaceSegment::Kind::kCircle) return segment.point;
    double latitude = 0.0;
    double longitude = 0.0;
    int count = 0;
    for (const auto& segment : segments_) {
        const bool point = segment.kind == AirspaceSegment::Kind::kPoint;
        const core::GeoPoint& p = point ? segment.point : segment.mid;
        latitude += p.latitude;
        longitude += p.longitude;
        ++count;
    }
    // A closed outline repeats its first point at the end: count it once.
    if (segments_.back().kind == AirspaceSegment::Kind::kPoint && count > 2) {
        latitude -= segments_.back().point.latitude;
        longitude -= segments_.back().point.longitude;
        --count;
    }
    return core::GeoPoint{latitude / count, longitude / count};
}

}  // namespace tandrel
