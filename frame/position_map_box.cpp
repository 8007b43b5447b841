/*
 * Builds the map box around a waypoint given in radians. The half-size starts at 2 km of arc and
 * grows to 1.1 times the aircraft's larger offset. It is then converted to degrees, with the
 * longitude half widened by 1/cos(latitude).
 */
#include "frame/position_map_box.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"

namespace frame {
namespace {

constexpr double kMapBoxEarthRadiusKm = 6371.0;
constexpr double kMinimumHalfKm = 2.0;
constexpr double kAircraftMargin = 1.1;  // the aircraft a little inside the edge
constexpr double kMinimumCosine = 0.05;

}  // namespace

core::GeoBox WaypointBoxWithAircraft(const core::WaypointRecord& waypoint,
                                     const std::optional<core::WaypointRecord>& aircraft) {
    // The floor at 0.05 keeps the longitude half finite near the poles, at most 20 times the
    // latitude half.
    const double cosLat = std::max(std::cos(waypoint.latitude), kMinimumCosine);
    double half = kMinimumHalfKm / kMapBoxEarthRadiusKm;  // radians of latitude
    if (aircraft) {
        const double dLat = std::abs(aircraft->latitude - waypoint.latitude);
        // The longitude difference is scaled by cos(latitude) so both offsets compare as arc
        // lengths.
        const double dLon = std::abs(aircraft->longitude - waypoint.longitude) * cosLat;
        half = std::max(half, kAircraftMargin * std::max(dLat, dLon));
    }
    const core::GeoPoint centre = core::FromRadiansWest(waypoint.latitude, waypoint.longitude);
    const double halfDeg = half / core::kRadiansPerDegree;
    const double lonHalfDeg = halfDeg / cosLat;
    return {centre.longitude - lonHalfDeg, centre.latitude - halfDeg, centre.longitude + lonHalfDeg,
            centre.latitude + halfDeg};
}

}  // namespace frame
