#pragma once
// The sets the main window and its windows are handed, taken from the
// program's fix path; the objects outlive the windows.

#include "fix/fix_path.h"
#include "frame/frame_objects.h"
#include "map/map_view_objects.h"

namespace app {

frame::FrameObjects FrameObjectsOf(const fix::FixPath& fixes);
map::MapViewObjects MapViewObjectsOf(const fix::FixPath& fixes);

}  // namespace app
