// The built program before the first fix: the map and the navigation stand
// at the start position the settings keep ("InitLatitude" and
// "InitLongitude", degrees, longitude positive west).

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "app/tests/gui/program_runner.h"
#include "platform/settings_store.h"
#include "testing/pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;
using app::program_test::Program;
using app::program_test::SettingsFile;
using app::program_test::TempFolder;

// The map's position as the test control reports it (degrees, east
// positive), or nothing when the program did not answer.
std::optional<std::pair<double, double>> MapPosition(const Program& program) {
    for (const std::string& line :
         app::program_test::AskProgram(program, program.Control(), "settled", "settled ")) {
        int drawn = 0;
        double latitude = 0.0;
        double longitude = 0.0;
        if (std::sscanf(line.c_str(), "settled %d\t%lf\t%lf", &drawn, &latitude, &longitude) == 3)
            return std::pair{latitude, longitude};
    }
    return std::nullopt;
}

TEST(ProgramStartPosition, TheMapStandsAtTheStoredStartPositionBeforeAnyFix) {
    const TempFolder folder("start_position");
    const test_support::PseudoTerminal receiver;  // silent: no fix comes
    const auto settings = SettingsFile(folder.Path());
    std::filesystem::create_directories(settings.parent_path());
    {
        platform::SettingsStore store(settings);
        store.WriteString("Options\\Miscellaneous", "InitLatitude", std::string_view("-36.250000"));
        store.WriteString("Options\\Miscellaneous", "InitLongitude",
                          std::string_view("-146.500000"));
    }
    Program program(folder.Path(), "program", {app::program_test::kProgram, receiver.Path(), {}});
    ASSERT_TRUE(program.WaitFor("shown")) << program.Errors();
    const auto at = MapPosition(program);
    ASSERT_TRUE(at.has_value()) << program.Errors();
    EXPECT_NEAR(at->first, -36.25, 1e-6);
    EXPECT_NEAR(at->second, 146.5, 1e-6);  // 146.5 degrees east
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(5s), 0) << program.Errors();
}

}  // namespace
