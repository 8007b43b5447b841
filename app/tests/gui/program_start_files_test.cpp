// The built program started on files a pilot could name by mistake, or
// find in place of its own: a device, a pipe without a writer, a symbolic
// link to an endless device. Each gives one box naming the file and a
// running program that a termination signal ends.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/tests/gui/program_runner.h"
#include "platform/settings_store.h"
#include "testing/igc_flight.h"
#include "testing/pseudo_terminal.h"
#include "testing/wait_until.h"

namespace {

using namespace std::chrono_literals;
using app::program_test::Program;
using app::program_test::SettingsFile;
using app::program_test::TempFolder;
namespace fs = app::program_test::fs;

// Where the file is named: section and name in the settings, or the
// settings file itself (empty section), or a file the program looks for in
// its configuration folder (configFile).
struct StartFileCase {
    std::string name;
    std::string section;
    std::string setting;
    std::function<void(const fs::path&)> make;  // makes the file
    std::string configFile = {};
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
        {"user_dirs_fifo", "", "", MakePipeFile, "user-dirs.dirs"},
        {"user_dirs_zero", "", "", LinkToDevZero, "user-dirs.dirs"},
    };
    for (const StartFileCase& start : cases) {
        SCOPED_TRACE(start.name);
        const TempFolder folder("start_" + start.name);
        const test_support::PseudoTerminal receiver;
        const fs::path settings = SettingsFile(folder.Path());
        fs::create_directories(settings.parent_path());
        fs::path file = folder.Path() / "named.file";
        if (!start.configFile.empty()) {
            file = settings.parent_path().parent_path() / start.configFile;
        } else if (start.section.empty()) {
            file = settings;
        } else {
            platform::SettingsStore store(settings);
            store.WriteString(start.section, start.setting, file.wstring());
            store.WriteSignedInt("Options\\Miscellaneous", "LoadMapAtStartup", 1);
        }
        start.make(file);

        // The port is stored in the settings, when they are a file.
        const bool settingsAreAFile = !start.section.empty() || !start.configFile.empty();
        const std::string port = settingsAreAFile ? receiver.Path() : "";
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

// The first fix lays a default map out round the aircraft in the documents
// folder's program folder; what lies there under its name and cannot be
// read is named once and left as it is, and the map is made in the next
// place, the documents folder itself.
TEST(ProgramStartFiles, ADefaultMapThatIsNotRegularIsNamedOnceAndTheNextPlaceTakesTheMap) {
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"default_map_fifo", MakePipeFile},
        {"default_map_zero", LinkToDevZero},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const TempFolder folder("start_" + name);
        const test_support::PseudoTerminal receiver;
        const fs::path file = folder.Path() / "KOR_VAN WinCE" / "!!!def##.map";
        fs::create_directories(file.parent_path());
        make(file);

        Program program(folder.Path(), "program",
                        {app::program_test::kProgram, receiver.Path(), {}});
        ASSERT_TRUE(program.WaitFor("shown")) << program.Errors();
        test_support::IgcFix fix{
            .utc = 1700000000, .latitude = 47.5, .longitude = 8.25, .gpsAltitudeM = 900.0};
        const auto namesTheFile = [&file](const std::string& box) {
            return box.find(file.string()) != std::string::npos;
        };
        // A fix a fifth of a second until the box comes.
        bool named = false;
        for (const auto end = app::program_test::Clock::now() + app::program_test::kStartLimit;
             !named && app::program_test::Clock::now() < end && program.Running();) {
            receiver.Send(test_support::FixSentences(fix, nullptr));
            ++fix.utc;
            std::this_thread::sleep_for(200ms);
            const auto boxes = program.Boxes();
            named = std::any_of(boxes.begin(), boxes.end(), namesTheFile);
        }
        ASSERT_TRUE(named) << ::testing::PrintToString(program.Boxes()) << program.Errors();
        ASSERT_TRUE(test_support::WaitUntil(
            [&] { return fs::exists(folder.Path() / "!!!def##.map"); }, 20s));
        ASSERT_TRUE(program.Running());
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(5s), 0) << program.Errors();

        const auto boxes = program.Boxes();
        EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), namesTheFile), 1)
            << ::testing::PrintToString(boxes);
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& box) {
            return box.find("Not a regular file") != std::string::npos;
        })) << ::testing::PrintToString(boxes);
        EXPECT_EQ(fs::symlink_status(file).type(),
                  name == "default_map_fifo" ? fs::file_type::fifo : fs::file_type::symlink);
    }
}

// A map and a waypoint file read only in part at start-up: each is named in
// one box, and what could be read is loaded.
TEST(ProgramStartFiles, ACutMapAndCutOrOutOfRangeWaypointsAreEachNamedOnce) {
    const TempFolder folder("start_cut_files");
    const test_support::PseudoTerminal receiver;
    const fs::path map = folder.Path() / "cut.map";
    const fs::path waypoints = folder.Path() / "fields.dta";
    std::ofstream(map, std::ios::binary) << "52,0,0,-5,0,0,51,0,0,-4,0,0,10N,0\r\n"
                                            "51,30,0,-4,30,0,-2,14\r\n"
                                            "51,31,0,-4,31,0,-1,3\r\n"
                                            "51,36,0,-4,37,0,-5,Hel";
    std::ofstream(waypoints, std::ios::binary) << "ALPHA,51,30,0,4,30,0,100\r\n"
                                                  "BRAVO,95,0,0,4,0,0,100\r\n"
                                                  "CHARLIE,51,31,0,4,31,0,12";
    const fs::path settings = SettingsFile(folder.Path());
    fs::create_directories(settings.parent_path());
    {
        platform::SettingsStore store(settings);
        store.WriteString("Settings", "MapFile", map.wstring());
        store.WriteString("Settings", "WaypointFile", waypoints.wstring());
        store.WriteSignedInt("Options\\Miscellaneous", "LoadMapAtStartup", 1);
    }
    Program program(folder.Path(), "program", {app::program_test::kProgram, receiver.Path(), {}});
    ASSERT_TRUE(program.WaitFor("shown")) << program.Errors();
    ASSERT_TRUE(app::program_test::WaitForReaders(program));
    const auto naming = [&program](const fs::path& file) {
        const auto boxes = program.Boxes();
        return std::count_if(boxes.begin(), boxes.end(), [&file](const std::string& box) {
            return box.find(file.string()) != std::string::npos;
        });
    };
    // The reports reach the main window after the readers end.
    EXPECT_TRUE(test_support::WaitUntil([&] { return naming(map) > 0 && naming(waypoints) > 0; }));
    std::this_thread::sleep_for(500ms);  // a second box would come as soon
    ASSERT_TRUE(program.Running());
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(5s), 0) << program.Errors();
    EXPECT_EQ(naming(map), 1) << ::testing::PrintToString(program.Boxes());
    EXPECT_EQ(naming(waypoints), 1) << ::testing::PrintToString(program.Boxes());
    for (const std::string& box : program.Boxes()) {
        if (box.find(waypoints.string()) != std::string::npos) {
            EXPECT_NE(box.find("1 line(s)"), std::string::npos) << box;
            EXPECT_NE(box.find("last record"), std::string::npos) << box;
        }
        if (box.find(map.string()) != std::string::npos) {
            EXPECT_NE(box.find("last record"), std::string::npos) << box;
        }
    }
    // The files are left as they were.
    EXPECT_EQ(fs::file_size(waypoints), 75U);
}

}  // namespace
