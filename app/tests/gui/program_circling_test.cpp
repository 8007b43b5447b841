// The glider in a thermal is always in sight. The program a pilot starts,
// on an 800 x 480 screen with the triangle's task flown, is fed the climb
// of a recorded flight many times faster than real time (as a fast replay
// or a burst from the receiver feeds it), and every frame the map window
// paints is read back as it is painted: from the zoom into the thermal,
// through the recentres as the glider drifts out of the view, each frame of
// the thermal view shows the aircraft inside the window at the pixel the
// frame's own transform gives its fix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/gui/flown_program.h"
#include "app/tests/gui/recorded_flights.h"
#include "testing/flight_map.h"

namespace app::circling {

using app::program_test::FlightFiles;
using app::program_test::FlownProgram;
using app::program_test::kTriangleData;
using app::program_test::kTriangleVariationEast;
using app::program_test::ReadText;
using app::program_test::TriangleFiles;
using app::program_test::TriangleFixes;
using namespace std::chrono_literals;

// One paint as the program's frame watch logs it.
struct Frame {
    bool zoomed = false;
    int pixels = 0;  // of the aircraft's colour
    double x = 0.0;  // their mean
    double y = 0.0;
    bool aircraftShown = false;
    int fixX = 0;  // where the frame's transform puts the aircraft's fix
    int fixY = 0;
    int width = 0;
    int height = 0;
    std::optional<std::pair<int, int>> reference;  // where the first fix watched lands
};

std::vector<Frame> Frames(const std::vector<std::string>& log) {
    std::vector<Frame> frames;
    for (const std::string& line : log) {
        if (!line.starts_with("frame\t")) continue;
        Frame frame;
        int zoomed = 0;
        char x[16] = {};
        char y[16] = {};
        char fx[16] = {};
        char fy[16] = {};
        char rx[16] = {};
        char ry[16] = {};
        if (std::sscanf(line.c_str(),
                        "frame\t%d\t%d\t%15[^\t]\t%15[^\t]\t%15[^\t]\t%15[^\t]\t%d\t%d\t%15[^\t]\t%15s",
                        &zoomed, &frame.pixels, x, y, fx, fy, &frame.width, &frame.height, rx,
                        ry) != 10)
            continue;
        if (std::string(rx) != "-") frame.reference = {std::stoi(rx), std::stoi(ry)};
        frame.zoomed = zoomed == 1;
        if (frame.pixels > 0) {
            frame.x = std::stod(x);
            frame.y = std::stod(y);
        }
        frame.aircraftShown = std::string(fx) != "-";
        if (frame.aircraftShown) {
            frame.fixX = std::stoi(fx);
            frame.fixY = std::stoi(fy);
        }
        frames.push_back(frame);
    }
    return frames;
}

constexpr std::uint32_t kAircraft = 0x0D47A1;
constexpr std::size_t kClimbStart = 2330;  // circling from about 2390 to 2435
constexpr std::size_t kClimbEnd = 2440;

TEST(ProgramCircling, EveryFrameOfTheThermalViewShowsTheGliderWhereItsFixLies) {
    FlightFiles files = TriangleFiles({.first = 0, .last = TriangleFixes().size() - 1});
    // A thermal view a third as wide as it starts: the glider's circles and
    // the thermal's drift take it out of the view again and again.
    files.settings = {{"Options\\Maps", "ZoomedMapRadius", L"250"}};
    FlownProgram flight("circling", std::move(files));
    ASSERT_TRUE(flight.StartAndFlyTo(25));
    flight.FeedTo(120);
    ASSERT_TRUE(flight.ActivateTask());
    flight.FeedTo(kClimbStart, 10ms);
    std::this_thread::sleep_for(1s);

    const std::size_t logBefore = flight.Running().Log().size();
    char colour[8] = {};
    std::snprintf(colour, sizeof colour, "%06X", kAircraft);
    flight.Ask("framewatch " + std::string(colour), "framewatch on");
    // Fixes four seconds apart, twenty times faster than they were flown.
    flight.FeedTo(kClimbEnd, 200ms);
    std::this_thread::sleep_for(1s);
    flight.Ask("framewatch off", "framewatch off");
    const std::vector<std::string> log = flight.Running().Log();
    const std::vector<Frame> frames =
        Frames({log.begin() + static_cast<std::ptrdiff_t>(logBefore), log.end()});

    int zoomed = 0;
    int recentres = 0;
    const Frame* last = nullptr;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (!f.zoomed) continue;
        SCOPED_TRACE("frame " + std::to_string(i) + " of " + std::to_string(frames.size()));
        ++zoomed;
        ASSERT_TRUE(f.aircraftShown) << "a frame of the thermal view without the glider";
        ASSERT_GT(f.pixels, 10) << "the glider is not in the frame";
        EXPECT_TRUE(f.x >= 24 && f.x < f.width && f.y >= 0 && f.y < f.height)
            << "the glider drawn at " << f.x << ", " << f.y << " outside the window";
        EXPECT_LT(std::hypot(f.x - f.fixX, f.y - f.fixY), 6.0)
            << "the glider drawn at " << f.x << ", " << f.y << ", its fix lands at " << f.fixX
            << ", " << f.fixY;
        // The view moved under the glider: the first fix watched lands
        // elsewhere than in the thermal view's frame before.
        if (last != nullptr && last->reference && f.reference && *last->reference != *f.reference)
            ++recentres;
        last = &f;
    }
    // About nine seconds of circling, drawn twice a second.
    EXPECT_GT(zoomed, 10) << "frames of the thermal view, of " << frames.size();
    EXPECT_GE(recentres, 1) << "the view never moved with the glider";

    for (const std::string& box : flight.Running().Boxes())
        ADD_FAILURE() << box;
    flight.End();
}

}  // namespace app::circling
