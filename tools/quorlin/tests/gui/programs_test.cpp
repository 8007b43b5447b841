// The three built converters, each started as a child process and ended
// by a termination signal while its first window is up.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/installed.h"
#include "testing/sanitizer_options.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const fs::path kBuild = KV_BINARY_DIR;
constexpr auto kStartLimit = 60s;  // the sanitizers make start-up slow

class Converter {
  public:
    Converter(const fs::path& program, const fs::path& home) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
            for (const auto& [name, value] : test_support::SanitizerOptions())
                ::setenv(name.c_str(), value.c_str(), 1);
            ::chdir(home.c_str());
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::execl(program.c_str(), program.c_str(), nullptr);
            ::_exit(127);
        }
    }
    ~Converter() {
        if (!status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // True once the program shows a window.
    bool WaitForWindow() { return WaitForWindows(1); }

    // True once the program shows `count` windows or more.
    bool WaitForWindows(int count) {
        const std::string search = "test $(xdotool search --onlyvisible --pid " + std::to_string(pid_) +
                                   " 2>/dev/null | wc -l) -ge " + std::to_string(count);
        const auto end = Clock::now() + kStartLimit;
        while (Clock::now() < end && !Exited()) {
            if (std::system(search.c_str()) == 0) return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    // Clicks at (x, y) of the program's first window.
    void Click(int x, int y) const {
        const std::string click = "xdotool mousemove --window $(xdotool search --onlyvisible --pid " +
                                  std::to_string(pid_) + " | head -1) " + std::to_string(x) + " " +
                                  std::to_string(y) + " click 1";
        EXPECT_EQ(std::system(click.c_str()), 0);
        std::this_thread::sleep_for(300ms);
    }

    void Signal(int signal) const { ::kill(pid_, signal); }

    std::optional<int> Wait(std::chrono::seconds limit) {
        const auto end = Clock::now() + limit;
        while (!Exited() && Clock::now() < end)
            std::this_thread::sleep_for(50ms);
        return status_;
    }

  private:
    bool Exited() {
        if (status_) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
};

TEST(ConverterPrograms, EachEndsNormallyOnATerminationSignalWithItsWindowOpen) {
    if (!test_support::Installed({"xdotool"})) GTEST_SKIP() << "xdotool is missing";
    const std::vector<std::pair<std::string, int>> runs = {
        {"Quorlin", SIGTERM}, {"Brisvel", SIGINT}, {"Tandrel", SIGHUP}};
    for (const auto& [program, signal] : runs) {
        SCOPED_TRACE(program);
        const fs::path home = kBuild / "tools/converter_runs" / (program + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        {
            Converter converter(kBuild / program, home);
            ASSERT_TRUE(converter.WaitForWindow());
            converter.Signal(signal);
            EXPECT_EQ(converter.Wait(5s), 0);
        }
        fs::remove_all(home);
    }
}

// A dialog over the first window: Quorlin's file dialog over its main
// dialog (two modal loops), Brisvel's over its frame, Tandrel's box at
// start and then its folder chooser.
TEST(ConverterPrograms, EachEndsNormallyOnATerminationSignalWithADialogOpen) {
    if (!test_support::Installed({"xdotool"})) GTEST_SKIP() << "xdotool is missing";
    struct Run {
        std::string program;
        int signal;
        std::vector<std::pair<int, int>> clicks;  // in the first window
        int windows;                              // shown once the clicks are made
    };
    const std::vector<Run> runs = {
        {"Quorlin", SIGTERM, {{20, 15}}, 2},       // Get Data File
        {"Brisvel", SIGINT, {{12, 12}, {50, 37}}, 2},  // File, Open...
        {"Tandrel", SIGHUP, {}, 1},                  // the box saying the files are missing
        {"Tandrel", SIGTERM, {{-1, -1}}, 1},         // its OK: the folder chooser
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.program + " " + std::to_string(run.signal));
        const fs::path home = kBuild / "tools/converter_runs" / (run.program + "d" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        {
            Converter converter(kBuild / run.program, home);
            ASSERT_TRUE(converter.WaitForWindow());
            std::this_thread::sleep_for(500ms);  // taking clicks
            for (const auto& [x, y] : run.clicks) {
                if (x < 0) {
                    std::system("xdotool key Return");
                } else {
                    converter.Click(x, y);
                }
            }
            ASSERT_TRUE(converter.WaitForWindows(run.windows));
            converter.Signal(run.signal);
            EXPECT_EQ(converter.Wait(5s), 0);
        }
        fs::remove_all(home);
    }
}

}  // namespace
