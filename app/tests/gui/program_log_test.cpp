// The flight log as the program a pilot starts writes it, and its replay:
// header texts that try to forge records, flights added to an existing log
// file, the barometric altitude in every order a receiver sends it, every
// fix logged in a turnpoint's zone, and Flight > Replay flight on the log
// just written.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/gui/flown_program.h"
#include "app/tests/gui/recorded_flights.h"
#include "resources/ids/main_frame.h"
#include "testing/igc_digest_check.h"
#include "testing/igc_flight.h"
#include "testing/igc_parser.h"
#include "testing/pseudo_terminal.h"
#include "testing/wait_until.h"

namespace {

using namespace std::chrono_literals;

using app::program_test::FlightFiles;
using app::program_test::FlownProgram;
using app::program_test::GlideFixes;
namespace fs = app::program_test::fs;
using app::program_test::kSource;

const fs::path kFlarmCapture = kSource / "../shared/testdata/nmea/flarm-capture.nmea";
constexpr std::size_t kLoggedFirst = 2380;

// The log's lines without their CR LF; a line without one ends the list.
std::vector<std::string> LogLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Seconds of the day of a "hh:mm'ss..." text or a B record's "hhmmss";
// -1 when it holds none.
int ClockSeconds(const std::string& text) {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (std::sscanf(text.c_str(), "%d:%d'%d", &hours, &minutes, &seconds) != 3 &&
        std::sscanf(text.c_str(), "%2d%2d%2d", &hours, &minutes, &seconds) != 3) {
        return -1;
    }
    return hours * 3600 + minutes * 60 + seconds;
}

// The seconds of the log's B records once the program has written the
// fixes fed: a loaded machine may still be writing them a second later, so
// this waits (up to 20 s) until a second look finds the same records.
std::vector<int> SettledFixSeconds(const fs::path& log) {
    std::vector<int> logged;
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(1s);
        std::vector<int> now;
        for (const std::string& line : LogLines(app::program_test::ReadText(log))) {
            if (line.starts_with('B')) now.push_back(ClockSeconds(line.substr(1, 6)));
        }
        if (!now.empty() && now == logged) break;
        logged = std::move(now);
    }
    return logged;
}

// Every log of the file signed over its own lines, as a reader that knows
// the digest rule checks them (not with the recorder's digest code); the
// logs found.
std::vector<test_support::IgcLogCheck> ExpectEveryLogSigned(const std::string& text) {
    const std::vector<test_support::IgcLogCheck> logs = test_support::CheckIgcLogs(text);
    for (const test_support::IgcLogCheck& log : logs)
        EXPECT_TRUE(log.verified) << "the log from line " << log.firstLine << ": " << log.why;
    return logs;
}

// The files of a glide of the recorded flight logged into an IGC log, with
// further stored settings.
FlightFiles LoggedFlightFiles(std::vector<FlightFiles::Setting> settings) {
    FlightFiles files;
    files.fixes = &GlideFixes();
    files.first = kLoggedFirst;
    const test_support::IgcFix& home = GlideFixes()[kLoggedFirst];
    char waypoint[160];
    std::snprintf(waypoint, sizeof waypoint, "Home,%.7f,0,0,%.7f,0,0,500M, 1,0,0,0,0,0\r\n",
                  home.latitude, -home.longitude);
    files.waypoints = waypoint;
    files.logSave = app::program_test::LogSave::kIgcFile;
    files.settings = std::move(settings);
    return files;
}

FlownProgram LoggedFlight(const std::string& name, std::vector<FlightFiles::Setting> settings) {
    return FlownProgram(name, LoggedFlightFiles(std::move(settings)));
}

// A pilot name, glider and competition texts that carry line ends and
// records of their own: the log holds them as text of their own H line,
// the records they carry are not in it, and the digest and a strict reader
// accept the file.
TEST(ProgramLog, HeaderTextsCannotForgeRecords) {
    const std::wstring forged = L"Evil\r\nB1200000000000N00000000EA0000000000\r\nLXKV injected";
    FlownProgram flight = LoggedFlight("forged_header", {{"IGCHeaders", "PLT", forged},
                                                         {"IGCHeaders", "GTY", L"LS8\nLXKV x"},
                                                         {"IGCHeaders", "PRS", forged}});
    ASSERT_TRUE(flight.StartAndFlyTo(kLoggedFirst + 30));
    EXPECT_FALSE(SettledFixSeconds(flight.IgcLog()).empty()) << "no fix logged";
    flight.End();

    const std::string text = app::program_test::ReadText(flight.IgcLog());
    const std::vector<std::string> lines = LogLines(text);
    ASSERT_EQ(text.size(), [&lines] {
        std::size_t size = 0;
        for (const std::string& l : lines)
            size += l.size() + 2;
        return size;
    }());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        EXPECT_FALSE(line.starts_with("B12000000")) << "a forged B record";
        EXPECT_FALSE(line.starts_with("LXKV injected")) << "a forged L record";
        EXPECT_FALSE(line.starts_with("LXKV x")) << "a forged L record";
    }
    const std::string flattened = "Evil  B1200000000000N00000000EA0000000000  LXKV injected";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HFPLTPILOT: " + flattened), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HFPRSPRESSALTSENSOR: " + flattened),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HFGTYGLIDERTYPE: LS8 LXKV x"), lines.end());
    EXPECT_EQ(ExpectEveryLogSigned(text).size(), 1U);
    if (!test_support::IgcParserInstalled())
        GTEST_SKIP() << "node or igc-parser missing: the strict reader cannot run";
    const test_support::IgcParserRun strict = test_support::RunIgcParser(flight.IgcLog());
    EXPECT_TRUE(strict.accepted) << strict.output;
}

// An earlier flight as another recorder left it in the file, signed.
std::string EarlierFlight() {
    const std::vector<std::string> lines = {
        "AXXXABC OTHER RECORDER", "HFDTE010725", "HFPLTPILOT: Someone Else",
        "B1000004700000N00800000EA0050000500010", "B1000014700010N00800000EA0050100501010"};
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    for (const std::string& g : test_support::igc_digest_check::Expected(lines, 42))
        text += g + "\r\n";
    return text;
}

// The lines of the program's test log that are `line`.
std::size_t Logged(const app::program_test::Program& program, const std::string& line) {
    const std::vector<std::string> lines = program.Log();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// A flight added to the end of an existing log file, as the pilot answers
// the log's question "No" at start-up, and again when the pilot starts a
// new log in the open file: each flight of the file is signed by its own G
// records over its own A, H, B and L lines, as a reader checks them one by
// one, and the earlier flight stays as it was.
TEST(ProgramLog, EachFlightAddedToAnExistingLogIsSignedOverItsOwnLines) {
    FlightFiles files = LoggedFlightFiles({});
    const std::string earlier = EarlierFlight();
    files.earlierLog = earlier;
    files.answers = "no,no";
    FlownProgram flight("appended_log", std::move(files));
    ASSERT_TRUE(flight.StartAndFlyTo(kLoggedFirst + 30));
    EXPECT_FALSE(SettledFixSeconds(flight.IgcLog()).empty()) << "no fix logged";

    const std::string save = "save " + flight.IgcLog().string();
    flight.Send("command " + std::to_string(xrc::main_frame::kStartLog));
    ASSERT_TRUE(test_support::WaitUntil([&] { return Logged(flight.Running(), save) == 2; }))
        << flight.LogText();
    flight.FeedTo(kLoggedFirst + 60);
    SettledFixSeconds(flight.IgcLog());
    flight.End();

    const std::string text = app::program_test::ReadText(flight.IgcLog());
    EXPECT_EQ(text.substr(0, earlier.size()), earlier);
    const std::vector<test_support::IgcLogCheck> logs = ExpectEveryLogSigned(text);
    ASSERT_EQ(logs.size(), 3U) << text;
    EXPECT_GT(logs[1].fixes, 10U);
    EXPECT_GT(logs[2].fixes, 10U);
    const std::vector<std::string> boxes = flight.Running().Boxes();
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                            [](const std::string& box) {
                                return box.starts_with("Flight log\tThe file already holds a log");
                            }),
              2);
}

// The capture's sentences as the FLARM sent them, cut before each RMC: one
// burst an epoch.
std::vector<std::string> CaptureBursts() {
    std::ifstream file(kFlarmCapture, std::ios::binary);
    std::vector<std::string> bursts(1);
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("$GPRMC")) bursts.emplace_back();
        bursts.back() += line + "\r\n";
    }
    return bursts;
}

// The barometric altitude (feet) each second ("hhmmss") of the capture
// has: the PGRMZ that follows the second's GGA as recorded.
std::map<std::string, double> CapturePressures() {
    std::ifstream file(kFlarmCapture, std::ios::binary);
    std::map<std::string, double> feet;
    std::string second;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("$GPGGA")) second = line.substr(7, 6);
        if (line.starts_with("$PGRMZ") && !second.empty()) {
            feet.emplace(second, std::stod(line.substr(7)));
            second.clear();
        }
    }
    return feet;
}

// Where a receiver sends the barometric PGRMZ in its epoch: as the FLARM
// of the capture does, after its RMC and GGA; before them; between them.
enum class PgrmzPlace { kAfter, kBefore, kBetween };

// A burst of the capture with its (first) PGRMZ where `place` says.
std::string WithPgrmz(const std::string& burst, PgrmzPlace place) {
    const std::size_t at = burst.find("$PGRMZ");
    if (place == PgrmzPlace::kAfter || at == std::string::npos || !burst.starts_with("$GPRMC"))
        return burst;
    const std::size_t length = burst.find("\r\n", at) + 2 - at;
    const std::string pgrmz = burst.substr(at, length);
    std::string rest = burst;
    rest.erase(at, length);
    if (place == PgrmzPlace::kBefore) return pgrmz + rest;
    return rest.insert(rest.find("\r\n") + 2, pgrmz);  // behind the RMC
}

// A FLARM's own sentences, as recorded (RMC, GGA, then its barometric PGRMZ
// each second), and as receivers that send the PGRMZ before the RMC or
// between the RMC and the GGA: every B record carries the barometric
// altitude of its own second, not the GNSS altitude, not the second
// before's and not the second after's.
TEST(ProgramLog, BRecordsCarryTheBarometricAltitudeOfTheirOwnSecondInEverySentenceOrder) {
    const std::map<std::string, double> pressures = CapturePressures();
    const std::vector<std::string> bursts = CaptureBursts();
    ASSERT_GT(bursts.size(), 400U);
    for (const PgrmzPlace place : {PgrmzPlace::kAfter, PgrmzPlace::kBefore, PgrmzPlace::kBetween}) {
        SCOPED_TRACE("PGRMZ " + std::string(place == PgrmzPlace::kAfter    ? "after the GGA"
                                            : place == PgrmzPlace::kBefore ? "before the RMC"
                                                                          : "behind the RMC"));
        const app::program_test::TempFolder folder("flarm_pressure");
        test_support::PseudoTerminal receiver;
        ASSERT_TRUE(receiver.Valid());
        const fs::path log = folder.Path() / "flight.igc";
        app::program_test::Program program(
            folder.Path(), "program",
            {app::program_test::kProgram, receiver.Path(), {{"KOR_VAN_TEST_SAVE", log.string()}}});
        std::size_t next = 0;
        const auto feed = [&] {
            if (next < 10) receiver.Send(WithPgrmz(bursts[next++], place));
        };
        ASSERT_TRUE(program.WaitFor("save " + log.string(), feed)) << program.Errors();
        for (; next < bursts.size(); ++next) {
            receiver.Send(WithPgrmz(bursts[next], place));
            std::this_thread::sleep_for(10ms);
        }
        SettledFixSeconds(log);
        program.Signal(SIGTERM);
        ASSERT_EQ(program.Wait(), 0) << program.Errors();

        int records = 0;
        int belowGnss = 0;
        int ownSecond = 0;
        std::string firstOther;  // the first B record without its own second's
        for (const std::string& line : LogLines(app::program_test::ReadText(log))) {
            if (!line.starts_with('B') || line.size() < 35) continue;
            // A second the receiver sent no GGA and PGRMZ for keeps the last.
            const auto feet = pressures.find(line.substr(1, 6));
            if (feet == pressures.end()) continue;
            ++records;
            const int pressure = std::stoi(line.substr(25, 5));
            const int gnss = std::stoi(line.substr(30, 5));
            const bool own = std::abs(pressure - feet->second / 3.2808) < 0.5;
            ownSecond += own ? 1 : 0;
            if (!own && firstOther.empty()) firstOther = line;
            belowGnss += gnss - pressure > 50 ? 1 : 0;
        }
        EXPECT_GT(records, 150);
        EXPECT_EQ(ownSecond, records) << firstOther;
        EXPECT_EQ(belowGnss, records);  // the FLARM's pressure altitude lies well below
    }
}

// The triangle's first turnpoint, Northbend, as its task file gives it: a
// 0.5 km cylinder and a 10 km sector of 90 degrees that faces away from
// the point's two legs (in from Homefield, on to Southgate).
bool InNorthbendsZone(const test_support::IgcFix& fix) {
    const auto at = [](double latitude, double longitude) {
        test_support::IgcFix point;
        point.latitude = latitude;
        point.longitude = longitude;
        return point;
    };
    const test_support::IgcFix homefield = at(-36.0005556, 146.3452778);
    const test_support::IgcFix northbend = at(-35.3333333, 146.2513889);
    const test_support::IgcFix southgate = at(-36.8063889, 145.9250000);
    constexpr double kRadians = std::numbers::pi / 180.0;
    const double in = test_support::CourseDeg(northbend, homefield) * kRadians;
    const double on = test_support::CourseDeg(northbend, southgate) * kRadians;
    const double away =
        std::atan2(std::sin(in) + std::sin(on), std::cos(in) + std::cos(on)) / kRadians + 180.0;
    const double km = test_support::DistanceM(northbend, fix) / 1000.0;
    return km < 0.5 || (km < 10.0 && app::program_test::AngleBetween(
                                         test_support::CourseDeg(northbend, fix), away) < 45.0);
}

// With "LogInterval" 5, the triangle's task flown round its first
// turnpoint: every fix is logged while the glider is in the turnpoint's
// zone (from a fix or a few after it entered, as the navigation tests the
// zone once the fix is logged), and not on the way in through the box
// around the zone, which reaches 5 km beyond the zone's edge.
TEST(ProgramLog, EveryFixIsLoggedInTheTurnpointsZoneAndOnlyThere) {
    constexpr std::size_t kActivatedAt = 120;
    constexpr std::size_t kToNorthbend = 700;  // the start far behind
    constexpr std::size_t kPastNorthbend = 1300;
    constexpr std::size_t kLag = 10;  // fixes the navigation may be behind the log
    FlightFiles files = app::program_test::TriangleTaskFiles();
    files.numbers.push_back({"Options\\Logging", "LogInterval", 5});
    FlownProgram flight("zone_logging", std::move(files));
    ASSERT_TRUE(flight.StartAndFlyTo(kActivatedAt));
    ASSERT_TRUE(flight.ActivateTask());
    flight.FeedTo(kPastNorthbend, 10ms);
    SettledFixSeconds(flight.IgcLog());
    flight.End();

    const std::vector<test_support::IgcFix>& fixes = flight.Fixes();
    std::map<int, std::size_t> fixAt;  // by second of the day
    for (std::size_t i = 0; i < fixes.size(); ++i)
        fixAt.emplace(static_cast<int>(fixes[i].utc % 86400), i);
    std::vector<std::size_t> logged;
    for (const std::string& line : LogLines(app::program_test::ReadText(flight.IgcLog()))) {
        if (!line.starts_with('B')) continue;
        const auto fix = fixAt.find(ClockSeconds(line.substr(1, 6)));
        ASSERT_NE(fix, fixAt.end()) << line;
        logged.push_back(fix->second);
    }
    int dense = 0;
    for (std::size_t k = 1; k < logged.size(); ++k) {
        const std::size_t i = logged[k];
        if (i < kToNorthbend || i != logged[k - 1] + 1) continue;
        ++dense;
        bool inZone = false;
        for (std::size_t j = i - kLag; j < i; ++j)
            inZone = inZone || InNorthbendsZone(fixes[j]);
        EXPECT_TRUE(inZone) << "fix " << i << " logged densely outside Northbend's zone";
    }
    EXPECT_GE(dense, 4) << "the zone was not logged densely";
}

// Flight > Replay flight, right after a flight logged into the log folder:
// the dialog opens there with a filter that lists the log, and the glider
// moves through the logged flight to its end. The replay shows its own
// placeholders for what a log without instruments does not give, and the
// texts it does not touch keep theirs (the port's name).
TEST(ProgramLog, ReplayFlightOpensWhereTheLogIsAndPlaysIt) {
    FlownProgram flight = LoggedFlight("replay_own_log", {});
    ASSERT_TRUE(flight.StartAndFlyTo(kLoggedFirst + 300));
    const std::vector<int> logged = SettledFixSeconds(flight.IgcLog());
    ASSERT_GT(logged.size(), 50U);
    // The records a replay plays: at least 4 s ("FileReplayInterval") apart.
    int last = -1000;
    for (const int second : logged) {
        if (second >= last + 4) last = second;
    }
    const std::string port = flight.TextsNow().at("GpsPortNameText");

    ASSERT_TRUE(flight.Open(xrc::main_frame::kReplayFlight, "Flight File"));
    flight.DialogScreenshot("replay_own_log_dialog");
    flight.Choose("flight.igc");  // listed: the log's folder, a filter that shows it
    flight.Press("OK");
    std::vector<int> shown;
    for (const auto until = std::chrono::steady_clock::now() + 60s;
         (shown.empty() || shown.back() != last) && std::chrono::steady_clock::now() < until;) {
        shown.push_back(ClockSeconds(flight.TextsNow().at("TimeText")));
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), last) << "the replay did not reach the log's end";
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&logged, last](int s) {
        return s >= logged.front() && s < last;
    })) << "no replayed fix before the last was shown";

    // The replay's end gives the port's name back.
    auto [texts, ended] = flight.TextsOnce([&port](std::map<std::string, std::string>& t) {
        return t["GpsPortNameText"] == port && t["TemperatureText"] == "  20C";
    });
    EXPECT_TRUE(ended) << "the replay's end did not show the port and the last temperature";
    EXPECT_EQ(texts["TemperatureText"], "  20C");
    EXPECT_EQ(texts["GpsPortNameText"], port);
    flight.Screenshot("replay_own_log_end");
    flight.End();
}

}  // namespace
