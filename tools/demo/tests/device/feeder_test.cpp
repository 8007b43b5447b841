// The feeder program on a real pseudo-terminal: what arrives, at what pace,
// after the end of the file, and how it ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"
#include "testing/scratch_folder.h"
#include "tools/demo/flight_path.h"
#include "tools/demo/tests/child_exit.h"
#include "tools/flight_text/sentence_epochs.h"

namespace demo {
namespace {

using flight_text::ChecksumValid;
using flight_text::Epoch;
using flight_text::SplitEpochs;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kEpochs = 40;

// Forty seconds of the tow, where every fix differs from the one before.
std::string TowSentences() {
    Flight part;
    const Flight& all = []() -> const Flight& {
        static const Flight flight = FlyDemoFlight();
        return flight;
    }();
    part.samples.assign(all.samples.begin() + 300, all.samples.begin() + 300 + kEpochs);
    return FlightSentences(part);
}

class FeederProcess {
  public:
    explicit FeederProcess(std::vector<std::string> args) {
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            static std::string program = std::string(KV_BINARY_DIR) + "/demo_feeder";
            argv.push_back(program.data());
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~FeederProcess() {
        if (!status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t Pid() const { return pid_; }
    // The exit status, waiting at most `limit`; nothing while it runs.
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        return WaitForChildExit(pid_, status_, limit, 10ms);
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// The reading end, as the flight computer opens its port.
class Receiver {
  public:
    explicit Receiver(const fs::path& link) {
        const auto end = Clock::now() + 5s;
        while (!fs::exists(link) && Clock::now() < end)
            std::this_thread::sleep_for(10ms);
        fd_.Reset(::open(link.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK));
        termios raw{};
        if (fd_.Valid() && ::tcgetattr(fd_.Get(), &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(fd_.Get(), TCSANOW, &raw);
        }
    }
    bool Valid() const { return fd_.Valid(); }

    struct Line {
        std::string text;
        double seconds;  // arrival, since the receiver opened
    };
    // Lines arriving within `wait`, or fewer once `enough` holds for them.
    std::vector<Line> Read(std::chrono::milliseconds wait,
                           const std::function<bool(const std::vector<Line>&)>& enough = {}) {
        std::vector<Line> lines;
        const auto end = Clock::now() + wait;
        while (Clock::now() < end && !(enough && enough(lines))) {
            pollfd entry{fd_.Get(), POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0) continue;
            char buffer[512];
            const ssize_t n = ::read(fd_.Get(), buffer, sizeof buffer);
            if (n <= 0) continue;
            const double at = std::chrono::duration<double>(Clock::now() - opened_).count();
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] == '\n') {
                    if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
                    lines.push_back({pending_, at});
                    pending_.clear();
                } else {
                    pending_ += buffer[i];
                }
            }
        }
        return lines;
    }

  private:
    platform::UniqueFd fd_;
    std::string pending_;
    Clock::time_point opened_ = Clock::now();
};

std::vector<Receiver::Line> OfType(const std::vector<Receiver::Line>& lines, const char* type) {
    std::vector<Receiver::Line> found;
    for (const auto& line : lines)
        if (line.text.starts_with(type)) found.push_back(line);
    return found;
}

// Whether a fix says the glider stands still.
bool IsStanding(const Receiver::Line& fix) {
    return fix.text.substr(43, 6) == ",0.00,";
}

// Enough once `count` fixes have arrived.
std::function<bool(const std::vector<Receiver::Line>&)> AtLeastFixes(std::size_t count) {
    return [count](const std::vector<Receiver::Line>& seen) {
        return OfType(seen, "$GPRMC").size() >= count;
    };
}

// The middle one of the intervals between arrivals.
double MedianInterval(const std::vector<Receiver::Line>& fixes, std::size_t from, std::size_t to) {
    std::vector<double> intervals;
    for (std::size_t i = from + 1; i <= to; ++i)
        intervals.push_back(fixes[i].seconds - fixes[i - 1].seconds);
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    return intervals[intervals.size() / 2];
}

TEST(DemoFeeder, PlaysAtTenTimesRealTimeThenStandsAndEndsOnTerminate) {
    const test_support::ScratchFolder folder("feeder");
    const std::string text = TowSentences();
    const fs::path file = folder.Write("tow.nmea", text);
    const fs::path link = folder / "gps";
    FeederProcess feeder({"--link", link.string(), "--speed", "10", "--keep-times", file.string()});
    Receiver receiver(link);
    ASSERT_TRUE(receiver.Valid());
    // The flight, then three seconds standing.
    const std::size_t wanted = kEpochs + 4;
    const std::vector<Receiver::Line> lines = receiver.Read(30s, AtLeastFixes(wanted));

    // Checksums, and the file's own sentences in its order.
    std::vector<std::string> expected;
    for (const Epoch& epoch : SplitEpochs(text))
        for (const std::string& line : epoch.lines)
            expected.push_back(line);
    ASSERT_GE(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].text, expected[i]) << i;
    for (const auto& line : lines)
        EXPECT_TRUE(ChecksumValid(line.text)) << line.text;

    // About ten fixes a second (the first few may wait in the queue). A
    // feeder that sends a second's worth at once has most intervals near
    // nothing, one that drifts a mean above a tenth. A loaded machine that
    // wakes the feeder or this reader late moves a few arrivals, which
    // changes neither.
    const auto fixes = OfType(lines, "$GPRMC");
    ASSERT_GE(fixes.size(), wanted);
    constexpr std::size_t kSettled = 5;
    const double mean = (fixes[kEpochs - 1].seconds - fixes[kSettled].seconds) /
                        static_cast<double>(kEpochs - 1 - kSettled);
    const double median = MedianInterval(fixes, kSettled, kEpochs - 1);
    std::printf("feeder at speed 10: mean interval %.4f s, median %.4f s\n", mean, median);
    EXPECT_NEAR(median, 0.1, 0.01);
    EXPECT_NEAR(mean, 0.1, 0.02);

    // Then the last fix again once a second, its time running on.
    const auto last = SplitEpochs(text).back();
    EXPECT_NEAR(MedianInterval(fixes, kEpochs, kEpochs + 3), 1.0, 0.1);
    const auto& standing = fixes[kEpochs];
    const std::vector<Epoch> after = SplitEpochs(standing.text + "\n" + fixes[kEpochs + 1].text);
    EXPECT_EQ(*after[0].utc, *last.utc + 1);
    EXPECT_EQ(*after[1].utc, *last.utc + 2);
    // Same place, standing still.
    EXPECT_EQ(standing.text.substr(16, 27), last.lines[1].substr(16, 27));
    EXPECT_EQ(standing.text.substr(43, 6), ",0.00,");

    ::kill(feeder.Pid(), SIGTERM);
    EXPECT_EQ(feeder.Wait(10s), 0);
    EXPECT_FALSE(fs::is_symlink(link));
}

TEST(DemoFeeder, HoldsOnTheFieldUntilALogDeclaresATask) {
    const test_support::ScratchFolder folder("feeder");
    const std::string text = TowSentences();
    const fs::path file = folder.Write("tow.nmea", text);
    const fs::path link = folder / "gps";
    folder.Write("documents/start.igc", "AXKV000 KOR_VAN_WinCE\r\nHFDTE010125\r\n");
    FeederProcess feeder({"--link", link.string(), "--speed", "10", "--keep-times", "--hold-for",
                          (folder / "documents").string(), file.string()});
    Receiver receiver(link);
    ASSERT_TRUE(receiver.Valid());
    const Epoch first = SplitEpochs(text).front();

    // Standing on the first fix's place, once a second, its time running on.
    const auto held = OfType(receiver.Read(2500ms, AtLeastFixes(2)), "$GPRMC");
    ASSERT_GE(held.size(), 2U);
    for (const auto& fix : held) {
        EXPECT_EQ(fix.text.substr(16, 27), first.lines[1].substr(16, 27));
        EXPECT_EQ(fix.text.substr(43, 6), ",0.00,");
    }
    const auto heldEpochs = SplitEpochs(held[0].text + "\n" + held[1].text);
    EXPECT_EQ(*heldEpochs[0].utc, *first.utc);
    EXPECT_EQ(*heldEpochs[1].utc, *first.utc + 1);

    // The declaration's C records release it: the flight plays on in time.
    folder.Write("documents/start.igc", "AXKV000 KOR_VAN_WinCE\r\nC010125120000000000000002\r\n");
    const auto played =
        OfType(receiver.Read(2500ms,
                             [](const std::vector<Receiver::Line>& seen) {
                                 const auto fixes = OfType(seen, "$GPRMC");
                                 return fixes.size() >= 10 && !IsStanding(fixes.back());
                             }),
               "$GPRMC");
    ASSERT_GE(played.size(), 10U);
    EXPECT_FALSE(IsStanding(played.back()));
    const auto last = SplitEpochs(played.back().text);
    EXPECT_GT(*last[0].utc, *first.utc + static_cast<long long>(held.size()));
    ::kill(feeder.Pid(), SIGTERM);
    EXPECT_EQ(feeder.Wait(10s), 0);
}

// The hold's limit counts from when a flight log is written (the save
// dialog answered), not from the start; a log declared on an earlier run
// releases nothing; with no log written the limit counts from the limit.
TEST(DemoFeeder, TheHoldCountsFromTheFlightLogsStart) {
    struct Case {
        const char* name;
        const char* hold;
        std::optional<std::chrono::milliseconds> logAt;  // a new log written then
        std::chrono::milliseconds standingUntil;
        std::chrono::milliseconds flyingBy;
    };
    const Case cases[] = {{"log written", "3", 1500ms, 4000ms, 6000ms},
                          {"no log", "1", std::nullopt, 1700ms, 3000ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::ScratchFolder folder("feeder");
        const fs::path file = folder.Write("tow.nmea", TowSentences());
        const fs::path link = folder / "gps";
        folder.Write("documents/earlier.igc",
                     "AXKV000 KOR_VAN_WinCE\r\nC010125120000000000000002\r\n");
        FeederProcess feeder({"--link", link.string(), "--speed", "10", "--keep-times",
                              "--hold-for", (folder / "documents").string(), "--hold", c.hold,
                              file.string()});
        Receiver receiver(link);
        ASSERT_TRUE(receiver.Valid());
        std::vector<Receiver::Line> lines;
        if (c.logAt) {
            lines = receiver.Read(*c.logAt);
            folder.Write("documents/today.igc", "AXKV000 KOR_VAN_WinCE\r\nHFDTE010125\r\n");
        }
        // Until the first fix in flight once the hold must have ended.
        const auto flying = [&c](const std::vector<Receiver::Line>& seen) {
            const auto fixes = OfType(seen, "$GPRMC");
            return !fixes.empty() && !IsStanding(fixes.back()) &&
                   fixes.back().seconds >= std::chrono::duration<double>(c.standingUntil).count();
        };
        for (const auto& line : receiver.Read(c.flyingBy - c.logAt.value_or(0ms), flying))
            lines.push_back(line);
        const auto fixes = OfType(lines, "$GPRMC");
        ASSERT_FALSE(fixes.empty());
        for (const auto& fix : fixes) {
            const bool standing = IsStanding(fix);
            if (fix.seconds < std::chrono::duration<double>(c.standingUntil).count()) {
                EXPECT_TRUE(standing) << fix.seconds << " s: " << fix.text;
            }
        }
        EXPECT_FALSE(IsStanding(fixes.back())) << "still held";
        ::kill(feeder.Pid(), SIGTERM);
        EXPECT_EQ(feeder.Wait(10s), 0);
    }
}

TEST(DemoFeeder, ShiftsTimesToThePresent) {
    const test_support::ScratchFolder folder("feeder");
    const fs::path file = folder.Write("tow.nmea", TowSentences());
    const fs::path link = folder / "gps";
    FeederProcess feeder({"--link", link.string(), "--speed", "5", file.string()});
    Receiver receiver(link);
    ASSERT_TRUE(receiver.Valid());
    const auto lines = receiver.Read(1s);
    const auto fixes = OfType(lines, "$GPRMC");
    ASSERT_GE(fixes.size(), 3U);
    for (const auto& line : lines)
        EXPECT_TRUE(ChecksumValid(line.text)) << line.text;
    const std::vector<Epoch> epochs = SplitEpochs(fixes[0].text + "\n" + fixes[1].text);
    ASSERT_TRUE(epochs[0].utc);
    EXPECT_NEAR(static_cast<double>(*epochs[0].utc), static_cast<double>(std::time(nullptr)), 3.0);
    EXPECT_EQ(*epochs[1].utc, *epochs[0].utc + 1);
    ::kill(feeder.Pid(), SIGTERM);
    EXPECT_EQ(feeder.Wait(10s), 0);
}

TEST(DemoFeeder, EndsWhenTheWatchedProgramHasGone) {
    const test_support::ScratchFolder folder("feeder");
    const fs::path file = folder.Write("tow.nmea", TowSentences());
    const pid_t program = ::fork();
    if (program == 0) {
        std::this_thread::sleep_for(500ms);
        ::_exit(0);
    }
    FeederProcess feeder(
        {"--link", (folder / "gps").string(), "--watch", std::to_string(program), file.string()});
    ::waitpid(program, nullptr, 0);  // gone, and reaped
    EXPECT_EQ(feeder.Wait(3s), 0);
}

TEST(DemoFeeder, RefusesAFileWithoutSentences) {
    const test_support::ScratchFolder folder("feeder");
    const fs::path file = folder.Write("empty.nmea", "");
    FeederProcess feeder({"--link", (folder / "gps").string(), file.string()});
    EXPECT_EQ(feeder.Wait(3s), 1);
}

}  // namespace
}  // namespace demo
