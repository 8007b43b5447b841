#pragma once
// Adding, deleting and editing single waypoints: the waypoint file and the
// waypoint list change together, or neither does.
//
// Each works on a store's file and list (waypoint_store.h) and refuses while
// its background loader runs (its list would replace the change) and when
// the file is not open. Indexes are into the store's list.

#include <optional>

#include "nav/waypoint_file.h"
#include "core/waypoint_record.h"

namespace nav {

struct WaypointStore;

// Appends the record to the file and puts what reads back from the new line
// into the list (with its map element when it asks for one), so the list
// holds what a later load gives. shownInMetres: the pilot's altitude unit is
// metres. The new entry's index, or nothing.
std::optional<int> AddWaypoint(WaypointStore& store, const core::WaypointRecord& record,
                               bool shownInMetres, const core::MapExtension* extension = nullptr);

// Comments the entry's lines out and removes it from the list. False, with
// the list unchanged, when the file could not be written.
bool DeleteWaypointEntry(WaypointStore& store, int index);

// Replaces the entry at index by the record: the new line is appended first
// and the old lines are commented out only once it is written. On any failed
// write the file reads as before and the list is unchanged (nothing is
// returned); otherwise the new entry's index.
std::optional<int> EditWaypoint(WaypointStore& store, int index, const core::WaypointRecord& record,
                                bool shownInMetres, const core::MapExtension* extension = nullptr);

}  // namespace nav
