#pragma once
// Great-circle course and distance between two records, from their unit
// vectors, on the sphere of the "EarthRadius" setting; and the magnetic
// course from a true one.

#include "core/waypoint_record.h"

namespace core {

struct CourseResult {
    double trueCourseDeg = 0.0;  // 0..360, clockwise from true north
    double trueCourseRad = 0.0;
    // False for points that coincide or are antipodal: no course, both 0.
    bool known = false;

    // The course less the magnetic variation in use (degrees east), folded
    // once into 0..360; a variation above 998 means none is known and leaves
    // the course true. 0 when no course is known.
    double MagneticDeg(double variation) const;
};

// "EarthRadius" as built in, kilometres.
inline constexpr double kBuiltInEarthRadius = 6371.0;

// The sphere every course and distance of the program is computed on
// ("EarthRadius", Options\Miscellaneous). A value: the settings hold the
// one in force (core::SettingsValues::earth) and each computation is handed
// a copy. Any thread.
struct EarthModel {
    // In the unit every distance comes out in: kilometres as built in, a
    // radius in nautical miles gives nautical miles.
    double radius = kBuiltInEarthRadius;

    // The distance from `from` to `to` in the unit of the radius. With
    // `course`, also the initial course: 0 for points that coincide or are
    // antipodal; from a pole, north from the south pole and south from the
    // north pole.
    float CourseAndDistance(const WaypointRecord& from, const WaypointRecord& to,
                            CourseResult* course = nullptr) const;

    bool operator==(const EarthModel&) const = default;
};

}  // namespace core
