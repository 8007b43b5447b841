#include "fix/fix_view.h"

#include "nav/current_position.h"

namespace fix {

core::WaypointRecord PositionOf(const gps::NavSnapshot& published) {
    core::WaypointRecord position;
    position.latitude = published.latRad;
    position.longitude = published.lonRad;
    position.ComputeUnitVector();
    position.altitude = published.gpsAltitude;
    position.altitudeKnown = published.gpsAltitudeValid != 0;
    return position;
}

FixView TakeFixView(const gps::NavBoard& board) {
    FixView view{board.Current(), {}};
    view.position = nav::CopyMapFix();
    return view;
}

}  // namespace fix
