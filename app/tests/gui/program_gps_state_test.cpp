// The GPS state as the pilot is told it, in the built program flown on a
// stretch of a recorded flight (app/tests/gui/flown_program.h): fixes that
// stop while the port stays open, a receiver that goes away, and its
// return or another port chosen in the GPS port dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/gui/flown_program.h"
#include "app/tests/gui/recorded_flights.h"
#include "resources/ids/gps_port_dialog.h"
#include "resources/ids/main_frame.h"
#include "testing/flight_map.h"
#include "testing/igc_flight.h"

// Named, not anonymous: the test files are built as one unit.
namespace app::program_gps_state {

using namespace std::chrono_literals;

using app::program_test::Clock;
using app::program_test::FlightFiles;
using app::program_test::FlownProgram;
using app::program_test::GlideFixes;
using app::program_test::ReadText;
namespace fs = app::program_test::fs;
using app::program_test::kSource;
using test_support::IgcFix;

const fs::path kTask = kSource / "tools/maprender/tests/triangle.tsk";
constexpr std::size_t kFirst = 2380;
// The map's zones lie well beyond the fixes flown, so no zone alarm takes
// the pop-up note.
constexpr std::size_t kLast = 2700;
constexpr int kBackButton = 159;

FlownProgram Flown(const std::string& name, bool portLink) {
    const IgcFix& start = GlideFixes().at(kFirst);
    char waypoint[200];
    std::snprintf(waypoint, sizeof waypoint, "Home Field,%.7f,0,0,%.7f,0,0,%.0fM, 1,0,0,0,0,0\r\n",
                  start.latitude, -start.longitude, start.gpsAltitudeM - 500.0);
    const test_support::FlightMapPlan plan{
        .first = kFirst, .last = kLast, .underAt = 2650, .crossAt = 2670, .townAt = 2690};
    FlightFiles files;
    files.fixes = &GlideFixes();
    files.first = kFirst;
    files.waypoints = waypoint;
    files.task = ReadText(kTask);
    files.map = test_support::MakeFlightMap(GlideFixes(), plan).text;
    files.portLink = portLink;
    files.numbers.push_back({"NMEA", "AutoReset", 1});
    return FlownProgram("gps_state_" + name, std::move(files));
}

// The main window's pop-up note ("popup hidden", or its kind and text).
std::string Popup(FlownProgram& flight) {
    for (const std::string& line : flight.Ask("popup", "popup")) {
        if (line.starts_with("popup")) return line;
    }
    return {};
}

// Asks until `holds` is true of the answer, at most `limit`; the last one.
std::string AskUntil(const std::function<std::string()>& ask,
                     const std::function<bool(const std::string&)>& holds,
                     std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    std::string answer = ask();
    while (!holds(answer) && Clock::now() < end) {
        std::this_thread::sleep_for(500ms);
        answer = ask();
    }
    return answer;
}

// Plays a fix every 50 ms, as a receiver keeps sending, until `holds` is
// true of the pop-up note, at most `limit`, and never past fix `last`; the
// last answer. A port the program opens only after a short burst (its
// reopening is slow under load) would otherwise hear nothing.
std::string FeedUntil(FlownProgram& flight, const std::function<bool(const std::string&)>& holds,
                      std::size_t last, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    std::string answer = Popup(flight);
    while (!holds(answer) && Clock::now() < end) {
        if (flight.LastFed() < last) {
            flight.FeedTo(std::min(flight.LastFed() + 10, last), 50ms);
        } else {
            std::this_thread::sleep_for(500ms);
        }
        answer = Popup(flight);
    }
    return answer;
}

const std::string kLost = "popup\t5\tGPS lost";
const std::string kBack = "popup\t5\tGPS back";

// The no-fix mark: the "*" beside the position, and the map's Back button.
std::string NoFixMark(FlownProgram& flight) {
    // The text first: one tick sets the mark and then shows the button.
    const std::string blank = flight.TextsNow()["BlankText"];
    const std::string button = "button " + std::to_string(kBackButton);
    bool shown = false;
    for (const std::string& line : flight.Ask(button, button))
        shown = shown || line == button + " - shown";
    return blank + (shown ? " back shown" : " back hidden");
}

TEST(ProgramGpsState, FixesStoppingWithThePortOpenShowTheNoFixMarkUntilFixesComeAgain) {
    FlownProgram flight = Flown("quiet", false);
    ASSERT_TRUE(flight.StartAndFlyTo(kFirst + 30));
    EXPECT_EQ(NoFixMark(flight), " back hidden");
    // The receiver stays plugged in and sends nothing more.
    const auto stopped = Clock::now();
    const auto mark = [&flight] { return NoFixMark(flight); };
    const std::string set = AskUntil(
        mark, [](const std::string& m) { return m.starts_with("*"); }, 120s);
    const auto after = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - stopped);
    EXPECT_EQ(set, "* back shown");
    // 0.011 h of timer ticks: about 40 s, longer only when ticks come late.
    EXPECT_GE(after, 38s);
    EXPECT_LE(after, 100s);
    EXPECT_NE(Popup(flight), kLost);  // the port is there: only the fixes stopped
    flight.Screenshot("gps_state_no_fix");

    // With "AutoReset" the pilot's Back reopens the silent port and gives
    // the receiver a while longer before the mark comes again.
    EXPECT_EQ(flight.Ask("click " + std::to_string(kBackButton), "clicked").back(),
              "clicked " + std::to_string(kBackButton));
    EXPECT_EQ(AskUntil(
                  mark, [](const std::string& m) { return m == " back hidden"; }, 20s),
              " back hidden");
    EXPECT_TRUE(flight.Running().Boxes().empty()) << flight.Running().Boxes().front();

    flight.FeedTo(kFirst + 40);
    EXPECT_EQ(AskUntil(
                  mark, [](const std::string& m) { return m == " back hidden"; }, 20s),
              " back hidden");
    flight.End();
}

TEST(ProgramGpsState, ALostReceiverIsToldAndItsReturnOrANewPortInTheDialogEndsIt) {
    FlownProgram flight = Flown("lost", true);
    ASSERT_TRUE(flight.StartAndFlyTo(kFirst + 20));
    const auto popup = [&flight] { return Popup(flight); };
    const auto lost = [](const std::string& p) { return p == kLost; };
    const auto notLost = [](const std::string& p) { return p != kLost; };
    EXPECT_NE(popup(), kLost);

    // Unplugged: told within 5 s (a little more for a slow machine).
    flight.ReplaceReceiver(false);
    EXPECT_EQ(AskUntil(popup, lost, 8s), kLost);

    // Plugged in again under its old name: fixes flow, the loss ends.
    flight.ReplaceReceiver(true);
    EXPECT_EQ(FeedUntil(flight, notLost, kFirst + 80, 20s), kBack);
    // The note gives the destination and the glide line back by itself.
    const auto hidden = [](const std::string& p) { return p == "popup hidden"; };
    EXPECT_EQ(AskUntil(popup, hidden, 20s), "popup hidden");

    // Lost again, and the pilot chooses the new receiver's port in
    // Settings > GPS port: its fixes end the loss.
    flight.ReplaceReceiver(false);
    EXPECT_EQ(AskUntil(popup, lost, 8s), kLost);
    ASSERT_TRUE(flight.Open(xrc::main_frame::kPortSettings, "GPS port"));
    flight.DialogScreenshot("gps_state_port_dialog");
    const auto typed = flight.Ask(
        "field " + std::to_string(xrc::gps_port_dialog::kPortCombo) + " " + flight.ReceiverPath(),
        "field");
    EXPECT_NE(std::find(typed.begin(), typed.end(),
                        "field " + std::to_string(xrc::gps_port_dialog::kPortCombo) + " set"),
              typed.end());
    flight.Press("wxID_OK");
    EXPECT_EQ(FeedUntil(flight, notLost, kFirst + 140, 20s), kBack);
    flight.Screenshot("gps_state_back");
    flight.End();
}

}  // namespace app::program_gps_state
