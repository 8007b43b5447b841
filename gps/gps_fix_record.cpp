/*
 * Tells whether a fix record holds NaN or infinity in any of the fields it lists. It copies those
 * doubles and floats into one local array and tests them in order.
 */
#include "gps/gps_fix_record.h"

#include <cmath>

namespace gps {

bool AllValuesFinite(const GpsFixRecord& f) {
    // The float fields widen to double here, and NaN and infinity stay NaN and infinity when
    // widened, so testing the copies gives the same answer as testing the fields. The kNoValue and
    // kNoTime markers are finite and pass.
    const double values[] = {f.lonDegrees,
                             f.latDegrees,
                             f.lonMinutes,
                             f.latMinutes,
                             f.latitude,
                             f.longitude,
                             f.magneticCourse,
                             f.trueCourse,
                             f.trueCourseRad,
                             f.variation,
                             f.groundSpeed,
                             f.gpsAltitude,
                             f.pressureAltitude,
                             f.densityBase,
                             f.geoidSeparation,
                             f.seconds,
                             f.fixTime,
                             f.pressureAltitudeTime,
                             f.gpsAltitudeTime,
                             f.vario,
                             f.instrumentTime,
                             f.macCready,
                             f.secondVario,
                             f.averageVario,
                             f.bugs,
                             f.ballast,
                             f.temperature,
                             f.indicatedAirspeed,
                             f.trueAirspeed,
                             f.magneticHeading,
                             f.trueHeading,
                             f.instrumentWind.x,
                             f.instrumentWind.y,
                             f.instrumentWind.speed,
                             f.instrumentWind.direction,
                             f.instrumentWind.speedSquared,
                             f.instrumentWind.altitude,
                             f.instrumentWind.time};
    for (const double value : values) {
        // The first NaN or infinity found ends the check, and the values after it are not looked
        // at.
        if (!std::isfinite(value)) return false;
    }
    // Reached only when every listed value passed.
    return true;
}

}  // namespace gps
