// The built program on input it cannot take whole, or settings it cannot
// save: each is named once in a box, and what the pilot had stays as it was.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/gui/program_runner.h"
#include "platform/settings_store.h"
#include "testing/pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;
using program_test::Program;
using program_test::SettingsFile;
using program_test::TempFolder;
namespace fs = program_test::fs;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The boxes of a run that shows its window and is then ended.
std::vector<std::string> BoxesOfARun(Program& program) {
    EXPECT_TRUE(program.WaitFor("shown")) << program.Errors();
    std::this_thread::sleep_for(1500ms);  // background readers are done
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(5s), 0) << program.Errors();
    return program.Boxes();
}

std::vector<std::string> BoxesNaming(const std::vector<std::string>& boxes, const fs::path& file) {
    std::vector<std::string> found;
    std::copy_if(
        boxes.begin(), boxes.end(), std::back_inserter(found),
        [&file](const std::string& box) { return box.find(file.string()) != std::string::npos; });
    return found;
}

TEST(ProgramPartialInput, SettingsInAFolderThatCannotBeWrittenAreNamedOnceAndKept) {
    if (!Program::CanObeyPermissions()) GTEST_SKIP() << "root that cannot give up its override";
    const TempFolder folder("readonly_settings");
    const test_support::PseudoTerminal receiver;
    const fs::path settings = SettingsFile(folder.Path());
    fs::create_directories(settings.parent_path());
    platform::SettingsStore(settings).WriteString("NMEA", "Port",
                                                  std::string_view(receiver.Path()));
    const std::string before = ReadBytes(settings);
    fs::permissions(settings.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);

    program_test::Options options{program_test::kProgram, "", {}};
    options.obeyPermissions = true;
    Program program(folder.Path(), "program", options);
    const auto boxes = BoxesNaming(BoxesOfARun(program), settings);
    fs::permissions(settings.parent_path(), fs::perms::owner_all);

    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(program.Boxes());
    EXPECT_TRUE(boxes[0].starts_with("Settings\t")) << boxes[0];
    EXPECT_NE(boxes[0].find("Permission denied"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("will not be saved"), std::string::npos) << boxes[0];
    EXPECT_EQ(ReadBytes(settings), before);
}

}  // namespace
