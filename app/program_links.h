#pragma once
// Every link between the program's layers that start-up makes, in one
// place: the links the map window serves (app/map_view_links.h), the port
// reader's services and the FLARM transfer, the own team code, the
// destination's listener, the speed-to-fly courses, the waypoint file
// dialog, the waypoints' map symbols and the replay's hooks and steps.
//
// A lower layer cannot name what serves it, so each of these (but the
// replay's, which go to the program's replay object) is a global installer
// with a built-in default that does nothing; the list below says
// for each whether the program's own link is in place, and start-up checks
// it. UI thread.

#include <string_view>
#include <vector>

#include "app/program_settings.h"
#include "fix/fix_path.h"
#include "gps/port_services.h"
#include "recorder/replay.h"

namespace frame {
class CMainFrame;
}

namespace app {

// Installs every link; the main window (and with it the map window) exists
// and the GPS port is not open yet; the links hold it weakly. The
// settings, the fix path (whose board the links
// read and whose mailbox destination changes ask for new texts) and the
// replay (given the map's hooks and the start and end steps) live as long
// as the program.
void InstallProgramLinks(frame::CMainFrame* mainFrame, const ProgramSettings& settings,
                         fix::FixPath fixes, recorder::Replay& replay);
// Back to the built-in defaults (exit); `pass` is the fix path's pass
// state the links were installed in, `nav` loses the map's point file and
// the replay keeps no map hooks.
void RemoveProgramLinks(fix::PassState& pass, nav::NavObjects& nav, recorder::Replay& replay);

struct LinkState {
    std::string_view name;
    bool installed = false;
};
// Each link and whether the program's own is installed now; `pass`, `nav`
// and `replay` as above.
std::vector<LinkState> ProgramLinkStates(const fix::PassState& pass, const nav::NavObjects& nav,
                                         const recorder::Replay& replay);

}  // namespace app
