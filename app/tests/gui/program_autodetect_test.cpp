// The task's turnpoint prompt, its MacCready line and arrival sound, the log
// inside turnpoint zones, a waypoint put into the flown task and a go-to on
// the way home, flown through the program on the recorded cross-country
// triangle (app/tests/gui/flown_program.h) as a pilot meets them: the glide
// settings, the position page and the menu through the real windows, the
// displayed values read back, the sounds it played and the IGC file it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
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
// Southgate (circling there, then in cruise), past it, the final glide
// home, the landing.
constexpr std::size_t kAirborne = 25;
constexpr std::size_t kOnTask = 120;
constexpr std::size_t kTowardSouthgate = 2400;
constexpr std::size_t kCruiseTowardSouthgate = 2500;  // straight since 2433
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

// Takes off, activates the task and, on its second leg, ticks the
// previous-turnpoint prompt in the Glide settings; `texts` are then those
// of the last fix flown to. False when the flight did not get that far.
bool FlyWithThePromptTicked(FlownProgram& flight, std::map<std::string, std::string>& texts) {
    if (!flight.StartAndFlyTo(kAirborne)) return false;
    flight.FeedTo(kOnTask);
    if (!flight.ActivateTask()) return false;
    texts = FlyOnTo(flight, kTowardSouthgate);
    if (!flight.Open(xrc::main_frame::kGlideSettings, "Glide settings")) return false;
    flight.Press(std::to_string(xrc::frame_dialogs::kPrevPrompt));
    flight.Press("wxID_OK");
    texts = FlyOnTo(flight, kTowardSouthgate + 5);
    return true;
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
    // On the second leg the pilot ticks the previous-turnpoint prompt.
    std::map<std::string, std::string> texts;
    ASSERT_TRUE(FlyWithThePromptTicked(flight, texts));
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
    // the log but the one or two where the glider entered the zone (a fix is
    // logged before the navigation tests its zone, and the log may be a fix
    // ahead of it); in cruise far from the points about every fifth.
    const std::set<std::string> times = LoggedTimes(flight.IgcLog());
    for (const IgcFix& point : {kNorthbend, kSouthgate}) {
        const auto [logged, all] = LoggedOf(
            times, kOnTask, kRolledOut, [&point](const IgcFix& f) { return Km(f, point) < 0.5; });
        EXPECT_GT(all, 5);
        EXPECT_GE(logged, all - 2) << logged << " of " << all;
    }
    const auto [logged, all] = LoggedOf(times, 1450, 1550, [](const IgcFix&) { return true; });
    EXPECT_LT(logged, all / 3) << logged << " of " << all;
    EXPECT_GT(logged, all / 8) << logged << " of " << all;
}

// A mono 16-bit WAV file of 8000 Hz holding `samples`.
std::string WaveFile(const std::vector<std::int16_t>& samples) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    put(36 + data, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(8000, 4);
    put(16000, 4);  // bytes a second
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(data, 4);
    for (const std::int16_t sample : samples)
        put(static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

// The arrival sound, a quarter of a second of a ramp no other sound has.
std::vector<std::int16_t> ArrivalSamples() {
    std::vector<std::int16_t> samples(2000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(1000 + (i * 37) % 20000);
    return samples;
}

// How many of the sounds played are the arrival sound.
int ArrivalsPlayed(const FlownProgram& flight) {
    const std::vector<std::int16_t> samples = ArrivalSamples();
    const std::string start(reinterpret_cast<const char*>(samples.data()), 512);
    const auto sounds = flight.PlayedSounds();
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&start](const auto& s) {
        return s.find(start) != std::string::npos;
    }));
}

// Feet from an altitude text of the display ("13.2kF", "4020m", "4.02km").
double FeetOf(const std::string& text) {
    const double value = FirstNumber(text);
    if (text.find("kF") != std::string::npos) return value * 1000.0;
    if (text.find("km") != std::string::npos) return value * 1000.0 / 0.3048;
    return value / 0.3048;
}

// With the fitted polar in use and the previous-turnpoint prompt on, the
// glide line in its MacCready form, far out of reach over Southgate home:
// MacCready 0 and the height that glide needs. Reaching Southgate's zone
// the route steps on home with the arrival sound.
TEST(ProgramAutodetect, OverSouthgateOutOfReachTheMacCreadyIsZeroAndPassingItSoundsTheArrival) {
    FlightFiles files = app::program_test::TriangleTaskFiles();
    files.polar = ReadText(kSource / "glide/tests/data/discus.plr");
    files.documents.push_back({"korvn!at.wav", WaveFile(ArrivalSamples())});
    files.recordSounds = true;
    FlownProgram flight("autodetect_mc", std::move(files));
    std::map<std::string, std::string> texts;
    ASSERT_TRUE(FlyWithThePromptTicked(flight, texts));
    // The glide line's middle: altitude, then MacCready.
    flight.Ask("pagetap glide 100", "pagetapped");
    // Circling there; cruising on toward Southgate.
    texts = FlyOnTo(flight, kCruiseTowardSouthgate);
    flight.Screenshot("autodetect_mc_out_of_reach");
    {
        SCOPED_TRACE("out of reach over Southgate home");
        const IgcFix& at = TriangleFixes()[kCruiseTowardSouthgate];
        EXPECT_EQ(texts["DestinationNameText"], "F,Homefield");
        EXPECT_EQ(texts["RequiredGlideText"], "0.0Mc");
        const std::string& line = texts["DestinationLineText"];
        ASSERT_EQ(line.find('?'), std::string::npos) << line;
        // Home's 449 ft and the safety altitude's 1000 ft, and the glide
        // over both legs at a ratio a glider flies at MacCready 0.
        const double km = Km(at, kSouthgate) + Km(kSouthgate, kHomefield);
        const double feet = FeetOf(line.substr(line.find_last_of(' ') + 1));
        EXPECT_GT(feet, at.gpsAltitudeM / 0.3048) << line;
        EXPECT_GT(feet, 1449.0 + km * 3280.8 / 60.0) << line;
        EXPECT_LT(feet, 1449.0 + km * 3280.8 / 25.0) << line;
    }

    // Outside Southgate's sector and cylinder yet; then through them.
    texts = FlyOnTo(flight, 2560);
    const int before = ArrivalsPlayed(flight);
    texts = FlyOnTo(flight, kPastSouthgate);
    EXPECT_EQ(texts["DestinationNameText"], "F,Homefield");
    EXPECT_NEAR(KmOf(texts["DestinationDistanceText"]),
                Km(TriangleFixes()[kPastSouthgate], kHomefield), 0.5)
        << texts["DestinationDistanceText"];
    // The sound plays on a thread of its own.
    for (int i = 0; i < 50 && ArrivalsPlayed(flight) == before; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ArrivalsPlayed(flight), before + 1);

    for (const std::string& box : flight.Running().Boxes())
        ADD_FAILURE() << box;
    flight.End();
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
