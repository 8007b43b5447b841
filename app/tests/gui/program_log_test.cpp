// The flight log as the program a pilot starts writes it, and its replay:
// header texts that try to forge records, the barometric altitude of a
// FLARM's own sentences, and Flight > Replay flight on the log just written.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/gui/flown_program.h"
#include "app/tests/gui/recorded_flights.h"
#include "resources/ids/main_frame.h"
#include "services/flight_log.h"
#include "services/igc_records.h"
#include "testing/igc_flight.h"
#include "testing/igc_parser.h"
#include "testing/pseudo_terminal.h"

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

// The digest an independent reader computes from the file's lines (L, HO
// and HP lines out unless they are the program's own LXKV, up to the first
// G) with the seed the second G record gives, against the file's G records.
void ExpectTheDigestCoversTheFile(const std::vector<std::string>& lines) {
    const auto g = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.starts_with('G'); });
    ASSERT_EQ(lines.end() - g, 2) << "no two G records end the log";
    const std::string& second = *(g + 1);
    ASSERT_GE(second.size(), 3U);
    services::IgcDigest digest;
    digest.Start(static_cast<std::uint8_t>(((second[1] - 64) << 4) | (second[2] - 65)));
    for (auto line = lines.begin(); line != g; ++line) {
        const bool logLine =
            line->starts_with('L') || line->starts_with("HO") || line->starts_with("HP");
        if (!logLine || line->starts_with("LXKV")) digest.Fold(*line);
    }
    const auto expected = services::IgcSecurityLines(digest);
    EXPECT_EQ(*g + "\r\n", expected[0]);
    EXPECT_EQ(second + "\r\n", expected[1]);
}

// The program flown from a glide of the recorded flight into an IGC log,
// with further stored settings.
FlownProgram LoggedFlight(const std::string& name, std::vector<FlightFiles::Setting> settings) {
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
    return FlownProgram(name, std::move(files));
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
    ExpectTheDigestCoversTheFile(lines);
    if (!test_support::IgcParserInstalled())
        GTEST_SKIP() << "node or igc-parser missing: the strict reader cannot run";
    const test_support::IgcParserRun strict = test_support::RunIgcParser(flight.IgcLog());
    EXPECT_TRUE(strict.accepted) << strict.output;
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
// has: the PGRMZ that follows the second's GGA.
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

// A FLARM's own sentences, as recorded (RMC, GGA, then its barometric PGRMZ
// each second): every B record carries the barometric altitude of its own
// second, not the GNSS altitude and not the second before's.
TEST(ProgramLog, BRecordsCarryTheFlarmsBarometricAltitudeOfTheirOwnSecond) {
    const app::program_test::TempFolder folder("flarm_pressure");
    test_support::PseudoTerminal receiver;
    ASSERT_TRUE(receiver.Valid());
    const fs::path log = folder.Path() / "flight.igc";
    app::program_test::Program program(
        folder.Path(), "program",
        {app::program_test::kProgram, receiver.Path(), {{"KOR_VAN_TEST_SAVE", log.string()}}});
    const std::vector<std::string> bursts = CaptureBursts();
    ASSERT_GT(bursts.size(), 400U);
    std::size_t next = 0;
    const auto feed = [&] {
        if (next < 10) receiver.Send(bursts[next++]);
    };
    ASSERT_TRUE(program.WaitFor("save " + log.string(), feed)) << program.Errors();
    for (; next < bursts.size(); ++next) {
        receiver.Send(bursts[next]);
        std::this_thread::sleep_for(10ms);
    }
    SettledFixSeconds(log);
    program.Signal(SIGTERM);
    ASSERT_EQ(program.Wait(), 0) << program.Errors();

    const std::map<std::string, double> pressures = CapturePressures();
    int records = 0;
    int belowGnss = 0;
    for (const std::string& line : LogLines(app::program_test::ReadText(log))) {
        if (!line.starts_with('B') || line.size() < 35) continue;
        // A second the receiver sent no GGA and PGRMZ for keeps the last.
        const auto feet = pressures.find(line.substr(1, 6));
        if (feet == pressures.end()) continue;
        SCOPED_TRACE(line);
        ++records;
        const int pressure = std::stoi(line.substr(25, 5));
        const int gnss = std::stoi(line.substr(30, 5));
        EXPECT_LT(std::abs(pressure - feet->second / 3.2808), 0.5);
        belowGnss += gnss - pressure > 50 ? 1 : 0;
    }
    EXPECT_GT(records, 150);
    EXPECT_EQ(belowGnss, records);  // the FLARM's pressure altitude lies well below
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
