#pragma once
// One fix as a consumer reads it in one pass: the published snapshot and
// the current-position record made of it (gps::PositionOf). A pass takes the view once
// and hands it down, so that everything it writes belongs to the same fix.

#include <memory>

#include "core/waypoint_record.h"
#include "gps/nav_fix.h"

namespace fix {

struct FixView {
    std::shared_ptr<const gps::NavSnapshot> published;
    core::WaypointRecord position;

    const gps::NavSnapshot& Nav() const { return *published; }
};

// The view as it stands now (a pass without a new fix): the current
// snapshot on `board` and its position.
FixView TakeFixView(const gps::NavBoard& board);

}  // namespace fix
