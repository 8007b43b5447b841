#pragma once
// The navigation's run-time objects, owned together: the waypoint store
// (the open file, its list and the loader), the contest optimiser's state
// and the slot where the map installs its map point file. The program owns one set (app/) for as
// long as it runs and hands it to the windows, the fix thread and shut-down; a test owns a set of
// its own.

#include <utility>

#include "gps/nav_fix.h"
#include "nav/destination_queue.h"
#include "nav/map_point_file.h"
#include "nav/olc_worker.h"
#include "nav/waypoint_store.h"
#include "services/string_table.h"

namespace nav {

struct NavObjects {
    // The optimiser closes the flight at the position on `board` or at
    // `destination` (the task state's) and measures on `earth` (the
    // settings'); the waypoints' attachments are in `soundFolder`, a UTM
    // waypoint is read with the UTM parameters of `position` (both the
    // settings') and missing altitudes come from the elevation model of
    // `terrain`. All outlive the set, as does `settings`, the settings store
    // the waypoint file's name and the optimiser's figures are written to.
    // The waypoint loader's reports take their texts from `strings`.
    NavObjects(platform::SettingsStore& settings, const gps::NavBoard& board,
               const DestinationState& destination,
               const core::SharedValue<core::EarthModel>& earth,
               const core::SharedText& soundFolder,
               const core::SharedValue<core::PositionSettings>& position,
               const core::ElevationModelSlot& terrain, services::StringTable strings = {})
        : waypoints(settings, soundFolder, terrain, &position, std::move(strings)),
          olc(board, destination, earth, settings) {}

    WaypointStore waypoints;
    OlcState olc;
    MapPointFileSlot mapPointFile;
};

}  // namespace nav
