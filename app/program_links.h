#pragma once
// Every link between the program's layers that start-up makes, in one
// place: the links the map window serves (app/map_view_links.h), the own
// team code, the destination's listener, the speed-to-fly courses, the waypoint file
// dialog, the waypoints' map symbols, the replay's hooks and steps and the
// log's map paint mode.
//
// A lower layer cannot name what serves it, so each of these (but the
// replay's and the log's, which go to the program's recorder objects) is a
// global installer
// with a built-in default that does nothing; the list below says
// for each whether the program's own link is in place, and start-up checks
// it. UI thread.

#include <string_view>
#include <vector>

#include "app/program_settings.h"
#include "fix/fix_path.h"
#include "recorder/recorder_objects.h"

namespace frame {
class CMainFrame;
}

namespace app {

// Installs every link; the main window (and with it the map window) exists
// and the GPS port is not open yet; the links hold it weakly. The
// settings, the fix path (whose board the links
// read and whose mailbox destination changes ask for new texts) and the
// recorder objects (the replay given the map's hooks and the start and end
// steps, the log's hooks the map's paint mode) live as long as the program.
void InstallProgramLinks(frame::CMainFrame* mainFrame, const ProgramSettings& settings,
                         fix::FixPath fixes, recorder::RecorderObjects& recorder);
// Back to the built-in defaults (exit); `pass` is the fix path's pass
// state the links were installed in, the destination of `tasks` loses its
// listener, `nav` loses the map's point file, the
// replay and the log keep no map hooks and the wind of `glide` no indicator
// redraw.
void RemoveProgramLinks(fix::PassState& pass, nav::TaskState& tasks, nav::NavObjects& nav,
                        recorder::RecorderObjects& recorder, glide::GlideState& glide);

struct LinkState {
    std::string_view name;
    bool installed = false;
};
// Each link and whether the program's own is installed now; `pass`, `tasks`, `nav`,
// `recorder` and `glide` as above, `mainFrame` the main window (or null).
std::vector<LinkState> ProgramLinkStates(const frame::CMainFrame* mainFrame,
                                         const fix::PassState& pass, const nav::TaskState& tasks,
                                         const nav::NavObjects& nav,
                                         const recorder::RecorderObjects& recorder,
                                         const glide::GlideState& glide);

}  // namespace app
