// The task's turnpoint prompt, the log inside turnpoint zones, a waypoint
// put into the flown task and a go-to on the way home, flown through the
// program on the recorded cross-country triangle (app/tests/gui/flown_program.h)
// as a pilot meets them: the glide settings and the menu through the real
// windows, the displayed values read back and the IGC file it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/gui/flown_program.h"
#include "app/tests/gui/recorded_flights.h"
#include "resources/ids/frame_dialogs.h"
#include "resources/ids/main_frame.h"
#include "testing/igc_flight.h"

namespace {

using namespace std::chrono_literals;

using app::program_test::AngleBetween;
using app::program_test::FlightFiles;
using app::program_test::FlownProgram;
using app::program_test::kTriangleVariationEast;
using app::program_test::ReadText;
using app::program_test::TriangleFixes;
namespace fs = app::program_test::fs;
using app::program_test::kSource;
using test_support::IgcFix;

// The task's points and a field (cross_country.dta).
IgcFix PointAt(double latitude, double longitude) {
    IgcFix at;
    at.latitude = latitude;
    at.longitude = longitude;
    return at;
}
const IgcFix kHomefield = PointAt(-(36.0 + 2.0 / 3600.0), 146.0 + 20.0 / 60.0 + 43.0 / 3600.0);
const IgcFix kNorthbend = PointAt(-(35.0 + 20.0 / 60.0), 146.0 + 15.0 / 60.0 + 5.0 / 3600.0);
const IgcFix kSouthgate =
    PointAt(-(36.0 + 48.0 / 60.0 + 23.0 / 3600.0), 145.0 + 55.0 / 60.0 + 30.0 / 3600.0);
const IgcFix kMidfield = PointAt(-(36.0 + 26.0 / 60.0), 146.0 + 18.0 / 60.0);
// A field the way home passes over, 10 km out, outside the start's cylinder.
const IgcFix kGatefield =
    PointAt(-(35.0 + 54.0 / 60.0 + 31.0 / 3600.0), 146.0 + 18.0 / 60.0 + 46.0 / 3600.0);
constexpr const char* kGatefieldLine = "Gatefield,-35,54,31,-146,18,46,200M, 1,0,0,0,0,0\r\n";

// The stages: take-off, the task activated, on the second leg toward
// Southgate, past it, the final glide home, the landing.
constexpr std::size_t kAirborne = 25;
constexpr std::size_t kOnTask = 120;
constexpr std::size_t kTowardSouthgate = 2400;
constexpr std::size_t kPastSouthgate = 2720;
constexpr std::size_t kHomeward = 3840;
constexpr std::size_t kRolledOut = 4010;

FlownProgram FlownTriangle(const std::string& name, int logInterval) {
    FlightFiles files = app::program_test::TriangleTaskFiles();
    files.waypoints += kGatefieldLine;
    files.numbers.push_back({"Options\\Logging", "LogInterval", logInterval});
    return FlownProgram(name, std::move(files));
}

// Flies on to fix `last`; the texts once the program shows its time.
std::map<std::string, std::string> FlyOnTo(FlownProgram& flight, std::size_t last) {
    flight.FeedTo(last, std::chrono::milliseconds(10));
    flight.TextsOfFix(last);
    // The texts of that fix's pass.
    std::this_thread::sleep_for(300ms);
    return flight.TextsNow();
}

double FirstNumber(const std::string& text) {
    const std::size_t at = text.find_first_of("0123456789");
    return at == std::string::npos ? -1.0 : std::stod(text.substr(at));
}

double KmOf(const std::string& distanceText) {
    const double unit = distanceText.find("km") != std::string::npos  ? 1.0
                        : distanceText.find('N') != std::string::npos ? 1.852
                                                                      : 1.609344;
    return FirstNumber(distanceText) * unit;
}

double Km(const IgcFix& a, const IgcFix& b) {
    return test_support::DistanceM(a, b) / 1000.0;
}

// The bearing shown (magnetic) against the true course from fix i to `to`.
void ExpectBearingTo(const std::map<std::string, std::string>& texts, std::size_t i,
                     const IgcFix& to) {
    const double course = test_support::CourseDeg(TriangleFixes()[i], to);
    const double magnetic = std::fmod(course - kTriangleVariationEast + 360.0, 360.0);
    EXPECT_LT(AngleBetween(FirstNumber(texts.at("BearingText")), magnetic), 1.0)
        << texts.at("BearingText") << ", true " << course;
}

std::string MenuState(FlownProgram& flight, int command) {
    const std::string prefix = "menustate " + std::to_string(command) + "\t";
    for (const std::string& line : flight.Ask("menustate " + std::to_string(command), prefix)) {
        if (line.starts_with(prefix)) return line.substr(prefix.size());
    }
    return {};
}

// The times ("HHMMSS") of the B records of a log.
std::set<std::string> LoggedTimes(const fs::path& log) {
    std::set<std::string> times;
    std::istringstream lines(ReadText(log));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("B") && line.size() >= 7) times.insert(line.substr(1, 6));
    }
    return times;
}

std::string TimeOf(const IgcFix& fix) {
    const std::time_t utc = static_cast<std::time_t>(fix.utc);
    std::tm tm{};
    gmtime_r(&utc, &tm);
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// Of the fixes fed from `first` to `last` that `pick` takes, how many the
// log has, and how many there were.
template <typename Pick>
std::pair<int, int> LoggedOf(const std::set<std::string>& times, std::size_t first,
                             std::size_t last, Pick pick) {
    int logged = 0;
    int all = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (!pick(TriangleFixes()[i])) continue;
        ++all;
        if (times.contains(TimeOf(TriangleFixes()[i]))) ++logged;
    }
    return {logged, all};
}

TEST(ProgramAutodetect,
     ThePreviousTurnpointPromptLeadsOverSouthgateHomeAndTheLogIsDenseInItsZones) {
    FlownProgram flight = FlownTriangle("autodetect", 5);
    ASSERT_TRUE(flight.StartAndFlyTo(kAirborne));
    flight.FeedTo(kOnTask);
    ASSERT_TRUE(flight.ActivateTask());

    // On the second leg the pilot ticks the previous-turnpoint prompt.
    auto texts = FlyOnTo(flight, kTowardSouthgate);
    ASSERT_TRUE(flight.Open(xrc::main_frame::kGlideSettings, "Glide settings"));
    flight.Press(std::to_string(xrc::frame_dialogs::kPrevPrompt));
    flight.Press("wxID_OK");
    texts = FlyOnTo(flight, kTowardSouthgate + 5);
    flight.Screenshot("autodetect_two_legs");
    {
        SCOPED_TRACE("over Southgate home");
        const IgcFix& at = TriangleFixes()[kTowardSouthgate + 5];
        EXPECT_EQ(texts["DestinationNameText"], "F,Homefield");
        EXPECT_NEAR(KmOf(texts["DestinationDistanceText"]),
                    Km(at, kSouthgate) + Km(kSouthgate, kHomefield), 0.5)
            << texts["DestinationDistanceText"];
        ExpectBearingTo(texts, kTowardSouthgate + 5, kSouthgate);
        // The altitude needed over both legs: more than the straight glide
        // home at the best ratio a glider flies (60), no NOGO.
        const std::string& line = texts["DestinationLineText"];
        EXPECT_EQ(line.find("NOGO"), std::string::npos) << line;
    }

    // Past Southgate the glide is straight home.
    texts = FlyOnTo(flight, kPastSouthgate);
    {
        SCOPED_TRACE("past Southgate");
        EXPECT_EQ(texts["DestinationNameText"], "F,Homefield");
        EXPECT_NEAR(KmOf(texts["DestinationDistanceText"]),
                    Km(TriangleFixes()[kPastSouthgate], kHomefield), 0.5)
            << texts["DestinationDistanceText"];
        ExpectBearingTo(texts, kPastSouthgate, kHomefield);
    }

    // A field chosen with go-to on the way home is reached and left again;
    // it stays the destination into the start's cylinder and on the ground.
    texts = FlyOnTo(flight, kHomeward);
    ASSERT_TRUE(flight.GoTo("Gatefield"));
    texts = FlyOnTo(flight, kRolledOut);
    flight.Screenshot("autodetect_goto_kept");
    EXPECT_EQ(texts["DestinationNameText"], "Gatefield");
    EXPECT_NEAR(KmOf(texts["DestinationDistanceText"]), Km(TriangleFixes()[kRolledOut], kGatefield),
                0.5);

    for (const std::string& box : flight.Running().Boxes())
        ADD_FAILURE() << box;
    flight.End();

    // Every fix within half a kilometre of Northbend and of Southgate is in
    // the log; in cruise far from the points about every fifth.
    const std::set<std::string> times = LoggedTimes(flight.IgcLog());
    for (const IgcFix& point : {kNorthbend, kSouthgate}) {
        const auto [logged, all] = LoggedOf(
            times, kOnTask, kRolledOut, [&point](const IgcFix& f) { return Km(f, point) < 0.5; });
        EXPECT_GT(all, 5);
        EXPECT_EQ(logged, all);
    }
    const auto [logged, all] = LoggedOf(times, 1450, 1550, [](const IgcFix&) { return true; });
    EXPECT_LT(logged, all / 3) << logged << " of " << all;
    EXPECT_GT(logged, all / 8) << logged << " of " << all;
}

TEST(ProgramAutodetect, AWaypointChosenOnTheWayIsInsertedIntoTheTaskThroughTheMenu) {
    FlownProgram flight = FlownTriangle("insert", 1);
    ASSERT_TRUE(flight.StartAndFlyTo(kAirborne));
    flight.FeedTo(kOnTask);
    EXPECT_EQ(MenuState(flight, xrc::main_frame::kInsertIntoTask), "disabled");
    ASSERT_TRUE(flight.ActivateTask());
    auto texts = FlyOnTo(flight, 600);
    // The destination is a point of the task: nothing to insert.
    EXPECT_EQ(MenuState(flight, xrc::main_frame::kInsertIntoTask), "disabled");

    ASSERT_TRUE(flight.GoTo("Midfield"));
    texts = FlyOnTo(flight, 605);
    EXPECT_EQ(texts["DestinationNameText"], "Midfield");
    EXPECT_EQ(MenuState(flight, xrc::main_frame::kInsertIntoTask), "enabled");
    flight.Send("command " + std::to_string(xrc::main_frame::kInsertIntoTask));
    texts = FlyOnTo(flight, 610);
    flight.Screenshot("insert_into_task");
    // It is the task's third turnpoint now, before the finish, and flown to.
    EXPECT_EQ(texts["DestinationNameText"], "3,Midfield");
    EXPECT_NEAR(KmOf(texts["DestinationDistanceText"]), Km(TriangleFixes()[610], kMidfield), 0.5);
    EXPECT_EQ(MenuState(flight, xrc::main_frame::kInsertIntoTask), "disabled");

    for (const std::string& box : flight.Running().Boxes())
        ADD_FAILURE() << box;
    flight.End();
}

}  // namespace
