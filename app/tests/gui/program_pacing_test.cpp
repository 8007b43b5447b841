// The map's drawings paced in the program a pilot starts
// (app/tests/gui/flown_program.h): fixes ten times a second, with a GOTO
// line that moves with each of them, are drawn at most twice a second,
// and the screen then shows the last fix's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/gui/flown_program.h"
#include "platform/image.h"
#include "testing/flight_map.h"
#include "testing/igc_flight.h"

namespace {

using namespace std::chrono_literals;

using app::program_test::FlightFiles;
using app::program_test::FlownProgram;
using app::program_test::ReadText;
namespace fs = app::program_test::fs;
using app::program_test::kSource;

const fs::path kPacedFlight = kSource / "../shared/testdata/igc/0asljd01.igc";

const std::vector<test_support::IgcFix>& PacedFixes() {
    static const std::vector<test_support::IgcFix> fixes = test_support::ReadIgcFile(kPacedFlight);
    return fixes;
}

struct MapPaints {
    int count = -1;
    int x = 0;  // the map window's place on the screen
    int y = 0;
};

MapPaints Paints(FlownProgram& flight) {
    MapPaints paints;
    for (const std::string& line : flight.Ask("paints", "paints")) {
        if (!line.starts_with("paints\t")) continue;
        std::istringstream fields(line.substr(7));
        fields >> paints.count >> paints.x >> paints.y;
    }
    return paints;
}

platform::Image ReadPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    return platform::Image::FromPng(bytes);
}

TEST(ProgramPacing, FixesTenTimesASecondAreDrawnTwiceASecondEndingWithTheLast) {
    FlightFiles files;
    files.fixes = &PacedFixes();
    files.waypoints = ReadText(kSource / "app/tests/data/cross_country.dta");
    files.map =
        test_support::MakeFlightMap(PacedFixes(), {.first = 0, .last = PacedFixes().size() - 1})
            .text;
    files.ownDisplay = true;
    FlownProgram flight("pacing", std::move(files));
    ASSERT_TRUE(flight.DisplayStarted());
    ASSERT_TRUE(flight.StartAndFlyTo(120));
    // The line to Eastpoint moves across the map with every fix.
    ASSERT_TRUE(flight.GoTo("Eastpoint"));
    flight.FeedTo(300, 10ms);
    std::this_thread::sleep_for(1500ms);

    const MapPaints before = Paints(flight);
    ASSERT_GE(before.count, 0);
    const auto start = std::chrono::steady_clock::now();
    flight.FeedTo(340, 100ms);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(1s);
    const MapPaints after = Paints(flight);
    const int paints = after.count - before.count;
    // Drawn as it flies, not only at the end; a paint for each fix drew 40.
    EXPECT_GE(paints, static_cast<int>(seconds)) << "over " << seconds << " s";
    EXPECT_LE(paints, static_cast<int>(2.0 * seconds) + 4) << "over " << seconds << " s";

    // What the screen shows is the map drawn anew from the last fix.
    const fs::path screenFile = FlownProgram::ScreenshotFile("pacing_screen");
    const fs::path mapFile = FlownProgram::ScreenshotFile("pacing_map");
    fs::create_directories(screenFile.parent_path());
    ASSERT_TRUE(flight.SaveScreen(screenFile));
    flight.Ask("mapshot " + mapFile.string(), "mapshot");
    const platform::Image screen = ReadPng(screenFile);
    const platform::Image map = ReadPng(mapFile);
    ASSERT_FALSE(screen.Empty());
    ASSERT_FALSE(map.Empty());
    ASSERT_LE(after.x + map.Width(), screen.Width());
    ASSERT_LE(after.y + map.Height(), screen.Height());
    // The aircraft where the last fix puts it; the rest alike but for the
    // GOTO line, which the fix moves by less than a pixel when the aircraft
    // stays on its pixel.
    constexpr std::uint32_t kAircraft = 0x0D47A1;
    constexpr std::uint32_t kGotoPen = 0x0000C8;
    const auto shown = [&](int x, int y) {
        return screen.Pixel(after.x + x, after.y + y) & 0xFFFFFF;
    };
    const auto drawn = [&](int x, int y) { return map.Pixel(x, y) & 0xFFFFFF; };
    const auto nearLine = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = std::clamp(x + dx, 0, map.Width() - 1);
                const int py = std::clamp(y + dy, 0, map.Height() - 1);
                if (shown(px, py) == kGotoPen || drawn(px, py) == kGotoPen) return true;
            }
        }
        return false;
    };
    int aircraft = 0;
    int aircraftMoved = 0;
    int otherwise = 0;
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) {
            aircraft += drawn(x, y) == kAircraft ? 1 : 0;
            if ((shown(x, y) == kAircraft) != (drawn(x, y) == kAircraft))
                ++aircraftMoved;
            else if (shown(x, y) != drawn(x, y) && !nearLine(x, y))
                ++otherwise;
        }
    }
    EXPECT_GT(aircraft, 10) << mapFile;
    EXPECT_EQ(aircraftMoved, 0) << screenFile << " against " << mapFile;
    EXPECT_EQ(otherwise, 0) << screenFile << " against " << mapFile;

    for (const std::string& box : flight.Running().Boxes())
        ADD_FAILURE() << box;
    flight.End();
}

}  // namespace
