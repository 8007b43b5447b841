// The program's end: the settings its close saves reach the disk in one
// write, however large the file, and a termination at any moment of
// start-up ends it within 5 s.

#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include "app/tests/gui/program_runner.h"
#include "platform/settings_store.h"
#include "platform/unique_fd.h"
#include "testing/generated_map.h"

namespace {

using namespace std::chrono_literals;

using app::program_test::Clock;
using app::program_test::kProgram;
using app::program_test::kStartLimit;
using app::program_test::Program;
using app::program_test::SettingsFile;
using app::program_test::TempFolder;
namespace fs = app::program_test::fs;

constexpr char kMissingPort[] = "/dev/kv-no-such-port";

// Counts the files renamed into a folder (as a file is replaced by
// write-temp-then-rename) with a given name, from its making on.
class ReplacementCounter {
  public:
    ReplacementCounter(const fs::path& folder, std::string name)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
        EXPECT_GE(::inotify_add_watch(fd_.Get(), folder.c_str(), IN_MOVED_TO), 0);
    }

    int Count() {
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (ssize_t length; (length = ::read(fd_.Get(), buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name_ == event->name) ++count_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count_;
    }

  private:
    platform::UniqueFd fd_;
    std::string name_;
    int count_ = 0;
};

// A settings file of several MiB: the values of a pilot's long use and the
// port, which does not exist (the program is told to go on without it).
void WriteLargeSettings(const fs::path& folder) {
    platform::SettingsStore store(SettingsFile(folder));
    platform::SettingsStore::Batch batch(store);
    const std::string text(100, 'x');
    for (int i = 0; i < 40000; ++i)
        store.WriteString("Filler\\Values", "value" + std::to_string(i), text);
    store.WriteString("NMEA", "Port", std::string_view(kMissingPort));
    ASSERT_TRUE(batch.Finish());
    ASSERT_GT(fs::file_size(SettingsFile(folder)), std::uintmax_t{4} << 20);
}

// The close saves the wind estimator's settings and statistics (some forty
// values on a first run); each of them used to write the whole file again.
TEST(ProgramShutdown, TheCloseWritesALargeSettingsFileOnce) {
    const TempFolder folder("shutdown_large_settings");
    WriteLargeSettings(folder.Path());
    Program program(folder.Path(), "program", {kProgram, "", {{"KOR_VAN_TEST_ANSWERS", "yes"}}});
    ASSERT_TRUE(program.WaitFor("shown")) << program.Errors();
    ASSERT_TRUE(app::program_test::WaitForReaders(program));

    ReplacementCounter replaced(SettingsFile(folder.Path()).parent_path(),
                                SettingsFile(folder.Path()).filename().string());
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0) << program.Errors();
    EXPECT_TRUE(program.Logged("closed"));
    EXPECT_TRUE(program.Logged("threads 0"));
    EXPECT_EQ(replaced.Count(), 1);

    const platform::SettingsStore saved(SettingsFile(folder.Path()));
    EXPECT_FALSE(saved.LoadProblem());
    EXPECT_EQ(saved.GetString("Filler\\Values", "value39999", ""), std::string(100, 'x'));
    EXPECT_TRUE(saved.Get("Settings\\defWindFromTASandTrack", "confStat_0"));
    EXPECT_TRUE(saved.Get("Settings\\defWindFromTASandTrack", "resetOnCompute"));
}

// True when the log holds no flight or ends with its G records.
bool LogClosedOrNeverOpened(const fs::path& log) {
    std::ifstream stream(log, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(stream), {}};
    if (text.empty()) return true;
    const std::size_t last = text.rfind("\r\nG", text.size() - 3);
    return text.ends_with("\r\n") && last != std::string::npos;
}

// Without a port, start-up asks whether to go on (a real window here, or
// answered for the test where the moment comes after it); a termination
// before, during or after that question, or while a large map loads, ends
// the program within 5 s, its threads joined, and a flight log that was
// opened is closed with its G records.
TEST(ProgramShutdown, TerminateDuringStartUpWithoutAPortEndsWithinFiveSeconds) {
    struct Moment {
        const char* name;
        const char* after;  // the log line the delay counts from
        std::chrono::milliseconds delay;
        bool answered = false;  // the port question is answered "go on"
        int mapRecords = 0;     // a map of this many records loads at start
    };
    const Moment moments[] = {
        {"as main begins", "main", 0ms},
        {"early", "main", 300ms},
        {"in the middle", "main", 800ms},
        {"late", "main", 1500ms},
        {"with the port question open", "dialog\twxGenericMessageDialog", 500ms},
        {"while a large map loads", "shown", 0ms, true, 400000},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        const TempFolder folder("shutdown_early_term");
        const fs::path log = folder.Path() / "flight.igc";
        if (moment.mapRecords > 0) {
            const fs::path map = folder.Path() / "large.map";
            std::ofstream(map, std::ios::binary)
                << test_support::GeneratedMapText(moment.mapRecords);
            platform::SettingsStore store(SettingsFile(folder.Path()));
            store.WriteString("Settings", "MapFile", map.wstring());
            store.WriteSignedInt("Options\\Miscellaneous", "LoadMapAtStartup", 1);
        }
        Program program(folder.Path(), "program",
                        {kProgram,
                         kMissingPort,
                         {{moment.answered ? "KOR_VAN_TEST_ANSWERS" : "KOR_VAN_TEST_WINDOWS",
                           moment.answered ? "yes" : "1"},
                          {"KOR_VAN_TEST_SAVE", log.string()}}});
        ASSERT_TRUE(program.WaitFor(moment.after)) << program.Errors();
        std::this_thread::sleep_for(moment.delay);
        const auto signalled = Clock::now();
        program.Signal(SIGTERM);
        const auto status = program.Wait(5s);
        EXPECT_EQ(status, 0) << "ended after "
                             << std::chrono::duration<double>(Clock::now() - signalled).count()
                             << " s\n"
                             << program.Errors();
        if (!status) continue;
        EXPECT_TRUE(program.Logged("threads 0"));
        EXPECT_TRUE(program.Logged("exit 0"));
        EXPECT_FALSE(program.Logged("shown") && !program.Logged("closed"));
        EXPECT_TRUE(LogClosedOrNeverOpened(log));
    }
}

}  // namespace
