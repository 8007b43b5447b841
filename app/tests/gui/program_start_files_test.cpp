// The built program started on files a pilot could name by mistake: a
// device, a pipe without a writer, a symbolic link to an endless device.
// Each gives one box naming the file and a running program that a
// termination signal ends.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/gui/program_runner.h"
#include "platform/settings_store.h"
#include "testing/pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;
using app::program_test::Program;
using app::program_test::SettingsFile;
using app::program_test::TempFolder;
namespace fs = app::program_test::fs;

// Where the file is named: section and name in the settings, or the
// settings file itself (empty section).
struct StartFileCase {
    std::string name;
    std::string section;
    std::string setting;
    std::function<void(const fs::path&)> make;  // makes the file
};

void MakePipeFile(const fs::path& file) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
}
void LinkToDevZero(const fs::path& file) {
    fs::create_symlink("/dev/zero", file);
}

TEST(ProgramStartFiles, AFileThatIsNotRegularIsNamedOnceAndTheProgramRunsOn) {
    const std::vector<StartFileCase> cases = {
        {"waypoints_zero", "Settings", "WaypointFile", LinkToDevZero},
        {"waypoints_fifo", "Settings", "WaypointFile", MakePipeFile},
        {"task_fifo", "Options\\TaskFiles", "file", MakePipeFile},
        {"task_zero", "Options\\TaskFiles", "file", LinkToDevZero},
        {"map_fifo", "Settings", "MapFile", MakePipeFile},
        {"map_zero", "Settings", "MapFile", LinkToDevZero},
        {"settings_fifo", "", "", MakePipeFile},
    };
    for (const StartFileCase& start : cases) {
        SCOPED_TRACE(start.name);
        const TempFolder folder("start_" + start.name);
        const test_support::PseudoTerminal receiver;
        const fs::path settings = SettingsFile(folder.Path());
        fs::create_directories(settings.parent_path());
        fs::path file = folder.Path() / "named.file";
        if (start.section.empty()) {
            file = settings;
        } else {
            platform::SettingsStore store(settings);
            store.WriteString(start.section, start.setting, file.wstring());
            store.WriteSignedInt("Options\\Miscellaneous", "LoadMapAtStartup", 1);
        }
        start.make(file);

        // The port is stored in the settings, when they are a file.
        const std::string port = start.section.empty() ? "" : receiver.Path();
        Program program(folder.Path(), "program", {app::program_test::kProgram, port, {}});
        ASSERT_TRUE(program.WaitFor("shown")) << program.Errors();
        ASSERT_TRUE(app::program_test::WaitForReaders(program));
        ASSERT_TRUE(program.Running());
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(5s), 0) << program.Errors();
        EXPECT_TRUE(program.Logged("exit 0"));

        const auto boxes = program.Boxes();
        const auto naming =
            std::count_if(boxes.begin(), boxes.end(), [&file](const std::string& box) {
                return box.find(file.string()) != std::string::npos;
            });
        EXPECT_EQ(naming, 1) << ::testing::PrintToString(boxes);
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& box) {
            return box.find("Not a regular file") != std::string::npos;
        })) << ::testing::PrintToString(boxes);
    }
}

}  // namespace
