#include "fix/fix_view.h"

#include "nav/current_position.h"

namespace gps {

nav::WaypointRecord PositionOf(const NavSnapshot& published) {
    nav::WaypointRecord position;
    position.latitude = published.latRad;
    position.longitude = published.lonRad;
    position.ComputeUnitVector();
    position.altitude = published.gpsAltitude;
    position.altitudeKnown = published.gpsAltitudeValid != 0;
    return position;
}

FixView TakeFixView() {
    FixView view{CurrentNav(), {}};
    view.position = nav::CopyMapFix();
    return view;
}

}  // namespace gps
