#pragma once
// The map window behind the frame's map commands and the options pages'
// view link: both interfaces are declared where their callers live, and the
// map window below them cannot name them, so start-up installs these
// forwarders once the main window (and with it the map window) exists.
// UI thread only.

#include "app/program_settings.h"
#include "fix/fix_path.h"
#include "frame/waypoint_objects.h"
#include "gps/nav_fix.h"
#include "services/string_table.h"

namespace frame {
class CMainFrame;
class FrameCommands;
}  // namespace frame
namespace map {
class CGPSmapView;
}

namespace app {

// Links to `mainFrame`'s map window and position page (null: links
// without them); the links hold them weakly, so they outlive them safely at
// exit. `settings` and the objects of `fixes` (the program's published
// fixes and display texts, which the links read and write, the task state
// the map's task warning reads and the optimiser the map feeds) live as
// long as the program.
void InstallMapViewLinks(frame::CMainFrame* mainFrame, const ProgramSettings& settings,
                         fix::FixPath fixes);
// Back to the built-in targets (exit); `pass` is the fix path's the links
// were installed in, `tasks` loses the map's task hook and `nav` the map's
// point file.
void RemoveMapViewLinks(fix::PassState& pass, nav::TaskState& tasks, nav::NavObjects& nav);

// The DEM file command: the header dialog (marked open in `commands`, when
// given), then the model replaced (installed in `terrain`, its file kept in
// `store`) and the map drawn anew (also on Cancel); the boxes take their
// texts from `strings`.
void ChooseElevationModel(map::CGPSmapView* view, frame::FrameCommands* commands,
                          platform::SettingsStore& store, core::ElevationModelSlot& terrain,
                          const services::StringTable& strings);

// "Convert records": each dropped point of the map offered in the
// new-waypoint dialog over `waypoints`; one converted to a map point leaves
// the map (its text line commented out; a binary map written again).
void ConvertMapRecords(map::CGPSmapView* view, const core::PositionSettings& position,
                       platform::SettingsStore& store, const frame::FrameSettings& settings,
                       frame::WaypointObjects waypoints);

// The map's glide-mode button: the replay's picture while a replay runs (a
// press then holds the replay), else the glide mode's, with the constant
// glide speed of `glideSettings` and the use of `polar` (a press switches
// the polar's use).
void ShowGlideModeButton(map::CGPSmapView* view, bool replaying,
                         const core::SharedValue<glide::GlideSettings>& glideSettings,
                         const glide::PolarRecord& polar);

}  // namespace app
