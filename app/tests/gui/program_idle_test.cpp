// The built program at rest (app/tests/gui/flown_program.h): once the
// receiver has sent a few fixes and then falls silent, or is unplugged,
// every thread of the program sleeps. Each thread's processor time and wake-ups (voluntary
// context switches) are read from /proc over two seconds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/gui/flown_program.h"
#include "app/tests/gui/recorded_flights.h"
#include "testing/flight_map.h"
#include "testing/igc_flight.h"

namespace {

using namespace std::chrono_literals;

using app::program_test::FlightFiles;
using app::program_test::FlownProgram;
using app::program_test::GlideFixes;
namespace fs = app::program_test::fs;
using app::program_test::kSource;

constexpr std::size_t kIdleFirst = 2380;
constexpr std::size_t kIdleLast = 2420;

// What a thread has used so far.
struct ThreadUse {
    long cpuTicks = 0;    // user and system time, clock ticks
    long wakeUps = 0;     // voluntary context switches
    std::string waitsIn;  // the kernel function it sleeps in, if any
};

// Every thread of process `pid` by its id.
std::map<std::string, ThreadUse> ThreadsOf(pid_t pid) {
    std::map<std::string, ThreadUse> threads;
    std::error_code error;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    for (fs::directory_iterator entry(tasks, error), end; !error && entry != end;
         entry.increment(error)) {
        ThreadUse use;
        std::ifstream statFile(entry->path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)),
                         std::istreambuf_iterator<char>());
        // The fields after the name, which may hold spaces, in brackets.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
        if (values.size() < 13) continue;
        use.cpuTicks = std::stol(values[11]) + std::stol(values[12]);  // utime, stime
        std::ifstream status(entry->path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:"))
                use.wakeUps = std::stol(line.substr(line.find(':') + 1));
        }
        std::ifstream(entry->path() / "wchan") >> use.waitsIn;
        threads[entry->path().filename().string()] = use;
    }
    return threads;
}

struct IdleCase {
    const char* name;
    bool outlineShown;
    bool unplugged = false;  // the receiver's device is gone, and its link dangles
};

class ProgramIdle : public ::testing::TestWithParam<IdleCase> {};

// A thread that keeps running with nothing to do uses a whole core, or wakes
// dozens of times a second; one that sleeps uses next to nothing. At rest
// the map timer wakes the UI thread, the airspace alarm makes its pass every
// 200 ms and the contest optimiser looks at its closing point every 250 ms:
// none of them more than a dozen times a second.
TEST_P(ProgramIdle, EveryThreadSleepsOnceTheDataStops) {
    const test_support::FlightMapPlan plan{.first = kIdleFirst,
                                           .last = kIdleLast,
                                           .underAt = kIdleFirst + 10,
                                           .crossAt = kIdleFirst + 20,
                                           .townAt = kIdleFirst + 30};
    FlightFiles files;
    files.fixes = &GlideFixes();
    files.first = kIdleFirst;
    files.map = test_support::MakeFlightMap(GlideFixes(), plan).text;
    files.numbers.push_back({"Options\\Maps", "ShowReachableOutline", GetParam().outlineShown});
    FlownProgram flight(std::string("idle_") + GetParam().name, std::move(files));
    ASSERT_TRUE(flight.StartAndFlyTo(kIdleLast));
    // The last fixes are handled and the map drawn.
    std::this_thread::sleep_for(3s);
    if (GetParam().unplugged) {
        flight.ReplaceReceiver(false);
        std::this_thread::sleep_for(1s);  // the reader finds its port lost
    }

    const pid_t pid = flight.Running().Pid();
    const auto before = ThreadsOf(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2s);
    const auto after = ThreadsOf(pid);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));

    ASSERT_GT(after.size(), 3U);
    for (const auto& [id, now] : after) {
        const auto was = before.find(id);
        if (was == before.end()) continue;  // started within the window
        const double cpuShare = (now.cpuTicks - was->second.cpuTicks) / ticksPerSecond / seconds;
        const double wakeUpsPerSecond = (now.wakeUps - was->second.wakeUps) / seconds;
        const std::string thread = "thread " + id + " (" +
                                   (id == std::to_string(pid) ? "UI" : "worker") + ", in " +
                                   now.waitsIn + ")";
        EXPECT_LT(cpuShare, 0.15) << thread << " keeps running: " << cpuShare * 100.0
                                  << " % of a core";
        EXPECT_LT(wakeUpsPerSecond, 30.0)
            << thread << " wakes " << wakeUpsPerSecond << " times a second";
    }
    flight.End();
}

INSTANTIATE_TEST_SUITE_P(Outline, ProgramIdle,
                         ::testing::Values(IdleCase{"default", false},
                                           IdleCase{"outline_shown", true},
                                           IdleCase{"receiver_unplugged", false, true}),
                         [](const ::testing::TestParamInfo<IdleCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
