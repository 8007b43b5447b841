/*
 * Builds waypoint records: a bounded in-place copy of the name, a position turned from degrees
 * into radians with the unit vector derived from it, and a position comparison with a fixed
 * tolerance.
 */
#include "core/waypoint_record.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/angles.h"

namespace core {

void WaypointName::Assign(std::wstring_view text, std::size_t limit) {
    // The smallest of the three bounds wins. A limit of 19 on a 30-character text keeps 19
    // characters and puts the terminator at index 19, which always lies inside the kCapacity + 1
    // array.
    const std::size_t length = std::min({text.size(), limit, kCapacity});
    std::copy_n(text.begin(), length, chars_.begin());
    chars_[length] = L'\0';
    length_ = static_cast<std::uint8_t>(length);
}

WaypointRecord::WaypointRecord(double latitudeIn, double longitudeIn, bool inDegrees)
    : longitude(longitudeIn), latitude(latitudeIn) {
    if (inDegrees) {
        longitude *= core::kRadiansPerDegree;
        latitude *= core::kRadiansPerDegree;
    }
    ComputeUnitVector();
}

void WaypointRecord::ComputeUnitVector() {
    const double cosLatitude = std::cos(latitude);
    x = cosLatitude * std::cos(longitude);
    y = -cosLatitude * std::sin(longitude);
    z = std::sin(latitude);
}

void WaypointRecord::CopyPosition(const WaypointRecord& other) {
    longitude = other.longitude;
    latitude = other.latitude;
    x = other.x;
    y = other.y;
    z = other.z;
}

bool WaypointRecord::IsSamePosition(const WaypointRecord& other) const {
    constexpr double kSame = 1e-7;
    return std::fabs(longitude - other.longitude) < kSame &&
           std::fabs(latitude - other.latitude) < kSame;
}

}  // namespace core
