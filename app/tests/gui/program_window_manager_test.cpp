// The built program started on an 800 x 480 screen of its own with a window
// manager running, as on a pilot's desktop: what the toolkit prints while
// it starts. Skipped where Xvfb or openbox is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/gui/program_runner.h"
#include "testing/installed.h"
#include "testing/private_display.h"
#include "testing/pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;
using app::program_test::Clock;
using app::program_test::kProgram;
using app::program_test::Program;
using app::program_test::TempFolder;
namespace fs = app::program_test::fs;

// openbox on a display, ended and waited for when the object goes. Ready()
// once it manages the screen (it runs its start-up command then).
class OpenboxOnDisplay {
  public:
    OpenboxOnDisplay(const std::string& display, const fs::path& folder)
        : marker_(folder / "openbox-ready") {
        const std::string startup = "touch " + marker_.string();
        const std::string home = folder.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("HOME", home.c_str(), 1);
            ::execlp("openbox", "openbox", "--sm-disable", "--startup", startup.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~OpenboxOnDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    OpenboxOnDisplay(const OpenboxOnDisplay&) = delete;
    OpenboxOnDisplay& operator=(const OpenboxOnDisplay&) = delete;

    bool Ready() const {
        const auto end = Clock::now() + 10s;
        while (Clock::now() < end) {
            if (fs::exists(marker_)) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

  private:
    fs::path marker_;
    pid_t pid_ = -1;
};

// The lines GLib's logging prints for a critical or a warning of a
// toolkit library: "(KOR_VAN:123): Gtk-CRITICAL **: ...".
std::vector<std::string> ToolkitComplaints(const std::string& errors) {
    std::vector<std::string> found;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("-CRITICAL **") != std::string::npos ||
            line.find("-WARNING **") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

TEST(ProgramWithWindowManager, StartsWithoutToolkitCriticalsOrWarnings) {
    if (!test_support::Installed({"Xvfb", "openbox"})) GTEST_SKIP() << "needs Xvfb and openbox";
    const TempFolder folder("window_manager");
    const test_support::PrivateDisplay display(folder.Path(), 800, 480);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const OpenboxOnDisplay openbox(display.Name(), folder.Path());
    ASSERT_TRUE(openbox.Ready()) << "openbox did not start";
    const test_support::PseudoTerminal receiver;
    ASSERT_TRUE(receiver.Valid());

    const fs::path screenshot =
        app::program_test::kBuild / "screenshots/program_window_manager.png";
    fs::remove(screenshot);
    Program program(folder.Path(), "program",
                    {kProgram,
                     receiver.Path(),
                     {{"DISPLAY", display.Name()},
                      {"KOR_VAN_SCREEN", "800x480"},
                      {"KOR_VAN_SCREENSHOT", screenshot.string()}}});
    // The screenshot is taken once the window has been laid out on the
    // screen, after the window manager has framed it.
    ASSERT_TRUE(program.WaitFor("screenshot")) << program.Errors();
    std::this_thread::sleep_for(1s);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0) << program.Errors();
    for (const std::string& complaint : ToolkitComplaints(program.Errors()))
        ADD_FAILURE() << complaint;
}

}  // namespace
