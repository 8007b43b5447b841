// The built program, started as a child process with a settings folder of
// its own and watched through its test log (app/test_hooks.h).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/gui/program_runner.h"
#include "platform/settings_store.h"
#include "testing/igc_parser.h"

namespace {

using namespace std::chrono_literals;

using app::program_test::Clock;
using app::program_test::Program;
using app::program_test::SettingsFile;
using app::program_test::TempFolder;
namespace fs = app::program_test::fs;
using app::program_test::kBuild;
using app::program_test::kProgram;
using app::program_test::kSource;
using app::program_test::kStartLimit;

// A pseudo-terminal standing in for the GPS receiver.
class FakeReceiver {
  public:
    // Opens the master side without making it the controlling terminal and without blocking. If
    // posix_openpt, grantpt or unlockpt fails, port_ stays empty, which the tests check through
    // Port() before they start the program.
    FakeReceiver() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        // grantpt and then unlockpt must both succeed before ptsname gives a slave path that the
        // program can open. The && chain stops at the first failure.
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            port_ = ::ptsname(master_);
        }
    }
    // master_ is negative only when posix_openpt failed, and then there is nothing to close.
    ~FakeReceiver() {
        if (master_ >= 0) ::close(master_);
    }
    const std::string& Port() const { return port_; }

    // One fix: an RMC and a GGA sentence, a second after the last one.
    void SendFix() {
        // Each call moves the clock one second on, inside hour 12. For example, second_ = 75 gives
        // 75 / 60 % 60 = 1 and 75 % 60 = 15, so the time is "120115.00". After 3600 calls the
        // minutes and seconds wrap back to "120000.00".
        ++second_;
        char time[16];
        std::snprintf(time, sizeof time, "12%02d%02d.00", second_ / 60 % 60, second_ % 60);
        // The position is fixed and the date is 230394. The IGC test expects this date as
        // HFDTE230394 and B records starting with hour 12.
        Send(std::string("GPRMC,") + time + ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
        Send(std::string("GPGGA,") + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    }

  private:
    // Frames a body as an NMEA line: "$", the body, "*", the XOR of all body bytes in two hex
    // digits, then CR LF. XOR of bytes stays below 256, so "*%02X\r\n" is 5 characters and fits in
    // tail[8] with its terminator.
    void Send(const std::string& body) {
        unsigned sum = 0;
        for (const char c : body)
            sum ^= static_cast<unsigned char>(c);
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
        const std::string line = "$" + body + tail;
        [[maybe_unused]] const ssize_t written = ::write(master_, line.data(), line.size());
    }

    int master_;
    std::string port_;
    int second_ = 0;
};


// A folder holding a copy of the program and, optionally, a library as the
// resource bundle's first name.
fs::path ProgramWithout(const fs::path& folder, const std::optional<fs::path>& firstBundle) {
    // The copy sits in its own bin folder, so the bundle is looked up next to it and not next to
    // the build.
    const fs::path program = folder / "bin/KOR_VAN";
    fs::create_directories(program.parent_path());
    std::error_code error;
    // A hard link is tried first. If it fails, for instance when the folder is on another file
    // system, the binary is copied instead.
    fs::create_hard_link(kBuild / "KOR_VAN", program, error);
    if (error) fs::copy_file(kBuild / "KOR_VAN", program);
    // The optional library is placed under the first bundle name, "KOR^VANresDLL.dll". The second
    // name, KOR_VANresDLL.dll, is never placed, so those tests always end on "Cannot find".
    if (firstBundle) fs::copy_file(*firstBundle, program.parent_path() / "KOR^VANresDLL.dll");
    return program;
}

// Starts the program on the fake receiver, shows its window and saves it,
// lets it take fixes a while, then ends it with `signal`.
void RunAndEnd(const std::string& name, const std::string& screen, int signal) {
    const TempFolder folder(name);
    FakeReceiver receiver;
    ASSERT_FALSE(receiver.Port().empty());
    // The old screenshot is removed first, so the exists check after the run proves that this run
    // wrote it.
    const fs::path screenshot = kBuild / "screenshots" / ("program_" + name + ".png");
    fs::remove(screenshot);
    Program program(folder.Path(), "program",
                    {kProgram,
                     receiver.Port(),
                     {{"KOR_VAN_SCREEN", screen}, {"KOR_VAN_SCREENSHOT", screenshot.string()}}});
    // Passed to WaitFor as well, so the receiver keeps sending fixes while start-up runs.
    const auto feed = [&receiver] { receiver.SendFix(); };
    ASSERT_TRUE(program.WaitFor("screenshot", feed)) << program.Errors();
    // About 1.5 s of fixes, one every 100 ms, before the signal.
    for (int i = 0; i < 15; ++i) {
        feed();
        std::this_thread::sleep_for(100ms);
    }
    program.Signal(signal);
    EXPECT_EQ(program.Wait(), 0) << program.Errors();
    EXPECT_TRUE(fs::exists(screenshot));
    // The message after << is evaluated only when the expectation fails, that is when there are
    // boxes, so front() always has an element.
    EXPECT_TRUE(program.Boxes().empty()) << program.Boxes().front();
    // "closed" shows that the signal ended the program through its window, not by a plain exit.
    EXPECT_TRUE(program.Logged("closed"));  // through the window's close
    EXPECT_TRUE(program.Logged("threads 0"));
    EXPECT_TRUE(program.Logged("exit 0"));
}

TEST(Program, ShowsItsWindowAndEndsCleanlyOnTerminate) {
    RunAndEnd("landscape", "800x480", SIGTERM);
}

TEST(Program, ShowsItsWindowInPortraitAndEndsCleanlyOnInterrupt) {
    RunAndEnd("portrait", "480x800", SIGINT);
}

TEST(Program, TerminateAtAnyMomentOfStartUpEndsItNormally) {
    // Once main has begun, a signal sent before start-up has installed its
    // handlers waits, then closes the program as its close command does.
    for (const auto delay : {0ms, 100ms, 200ms, 300ms, 400ms, 500ms}) {
        SCOPED_TRACE(std::to_string(delay.count()) + " ms after main began");
        const TempFolder folder("early_term_" + std::to_string(delay.count()));
        FakeReceiver receiver;
        Program program(folder.Path(), "program", {kProgram, receiver.Port(), {}});
        const auto end = Clock::now() + kStartLimit;
        // The wait is bounded by kStartLimit and stops early if the program has already ended.
        while (!program.Logged("main") && program.Running() && Clock::now() < end)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(delay);
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(), 0) << program.Errors();
        // Either the window was never shown, or it was shown and then closed. It must never be
        // left shown without "closed".
        EXPECT_FALSE(program.Logged("shown") && !program.Logged("closed"));
    }
}

// Starts the program, waits for its window and ends it; its boxes.
std::vector<std::string> BoxesOfARun(const fs::path& folder, const std::string& name,
                                     const std::string& port) {
    // The folder is shared between calls, so settings written by earlier runs or by the test carry
    // over. name keeps each run's files apart.
    Program program(folder, name, {kProgram, port, {}});
    EXPECT_TRUE(program.WaitFor("shown")) << program.Errors();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0) << program.Errors();
    return program.Boxes();
}

std::vector<std::string> BoxesCaptioned(const std::vector<std::string>& boxes,
                                        const std::string& caption) {
    std::vector<std::string> found;
    for (const std::string& box : boxes) {
        // Boxes are logged as caption, tab, text, as in "KOR_VAN WinCE\tCannot find ...". The tab
        // keeps a caption from matching a longer caption that begins the same way.
        if (box.starts_with(caption + "\t")) found.push_back(box);
    }
    return found;
}

TEST(Program, EachCorruptSettingsFileIsKeptAndNamedInOneBox) {
    const TempFolder folder("corrupt_settings");
    FakeReceiver receiver;
    // Each run writes a new corrupt settings file over the one the previous run left.
    for (const std::string run : {"first", "second"}) {
        SCOPED_TRACE(run);
        fs::create_directories(SettingsFile(folder.Path()).parent_path());
        std::ofstream(SettingsFile(folder.Path())) << "not settings: " << run << "\n";
        // An empty port is enough, because only the settings box is checked.
        const auto boxes = BoxesCaptioned(BoxesOfARun(folder.Path(), run, ""), "Settings");
        ASSERT_EQ(boxes.size(), 1u);
        // "\\n" is a backslash and an n. The box text carries the message's line break in that
        // escaped form, right after the settings path.
        EXPECT_NE(boxes[0].find(SettingsFile(folder.Path()).string() + "\\n"), std::string::npos)
            << boxes[0];
        EXPECT_NE(boxes[0].find(".broken-"), std::string::npos) << boxes[0];
    }
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(SettingsFile(folder.Path()).parent_path()))
        kept += entry.path().filename().string().starts_with("KOR_VAN WinCE.broken-");
    EXPECT_EQ(kept, 2);
}

TEST(Program, AnUnreadableTaskFileIsNamedInOneBoxAndAMissingOneInNone) {
    const TempFolder folder("task_file");
    FakeReceiver receiver;
    const fs::path unreadable = folder.Path() / "tasks.tsk";
    // The folder exists under a task-file name but cannot be read as one.
    fs::create_directories(unreadable);  // a folder cannot be read as a task file
    for (const fs::path& task : {unreadable, folder.Path() / "missing.tsk"}) {
        SCOPED_TRACE(task.string());
        // The temporary store writes the path at once. The second pass overwrites the same key
        // with the missing file.
        platform::SettingsStore(SettingsFile(folder.Path()))
            .WriteString("Options\\TaskFiles", "file", std::string_view(task.string()));
        const auto boxes =
            BoxesCaptioned(BoxesOfARun(folder.Path(), task.stem().string(), receiver.Port()),
                           "Task file");
        if (task == unreadable) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(task.string()), std::string::npos) << boxes[0];
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// A pilot who starts the program and flies gets an IGC log: the start-up
// opens it (the test answers the save dialog), the fixes go in, and the
// termination closes it with its G records.
TEST(Program, FlyingWritesAnIgcLogThatIsClosedOnTerminate) {
    const TempFolder folder("igc_log");
    FakeReceiver receiver;
    ASSERT_FALSE(receiver.Port().empty());
    const fs::path log = folder.Path() / "flight.igc";
    Program program(folder.Path(), "program",
                    {kProgram, receiver.Port(), {{"KOR_VAN_TEST_SAVE", log.string()}}});
    const auto feed = [&receiver] { receiver.SendFix(); };
    // "save <path>" is logged once start-up has opened the log at the path given in
    // KOR_VAN_TEST_SAVE.
    ASSERT_TRUE(program.WaitFor("save " + log.string(), feed)) << program.Errors();
    for (int i = 0; i < 20; ++i) {
        feed();
        std::this_thread::sleep_for(100ms);
    }
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0) << program.Errors();
    EXPECT_TRUE(program.Boxes().empty()) << program.Boxes().front();

    std::ifstream file(log, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    // An A record comes first, then the date from the RMC sentences' 230394.
    EXPECT_TRUE(text.starts_with("AXKV000 KOR_VAN_WinCE\r\nHFDTE230394\r\n")) << text;
    EXPECT_NE(text.find("\r\nB12"), std::string::npos) << text;
    const std::size_t g = text.find("\r\nG17");
    ASSERT_NE(g, std::string::npos) << text;
    // Worked from g: 2 bytes of CR LF before the first G, then two lines of 68 characters plus CR
    // LF each, so 2 + 140 = 142 bytes to the end.
    EXPECT_EQ(text.size() - g, 2 + 2 * 70U);  // two G lines end the file

    // The skip comes after the byte checks, so a machine without node still runs them.
    if (!test_support::Installed({"node"})) {
        GTEST_SKIP() << "node is not installed: the independent IGC reader cannot run";
    }
    const test_support::IgcParserRun strict = test_support::RunIgcParser(log);
    EXPECT_TRUE(strict.accepted) << strict.output;
}

// The log's bytes.
std::string FileText(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // If the file cannot be opened, the iterator meets end of stream at once and the text is
    // empty.
    return {std::istreambuf_iterator<char>(stream), {}};
}

// Every line of the text ends with CR LF, and the last two are G records.
void ExpectWholeLinesEndedByGRecords(const std::string& text) {
    // This ASSERT ends only this helper, not the calling test.
    ASSERT_TRUE(text.ends_with("\r\n")) << text;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << text.substr(start);
        // The first LF after start must be the one right after this line's CR, so no bare LF hides
        // inside a line.
        EXPECT_EQ(text.find('\n', start), end + 1) << text.substr(start, end - start);
        start = end + 2;
    }
    // Searching from size - 3 skips the final CR LF. If the last line is "G" plus 67 more
    // characters, then g + 72 == size, which the last check requires.
    const std::size_t g = text.rfind("\r\nG", text.size() - 3);
    // Searching from g - 1 finds the CR LF before the G line that comes before the last one.
    const std::size_t first = text.rfind("\r\nG", g - 1);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(first + 2 + 68, g) << text;  // G records are 68 characters
    EXPECT_EQ(text.size(), g + 2 + 68 + 2) << text;
}

// The real windows are shown; once the first modal dialog has been up a
// while, the signal ends the program as File > Exit does, within 5 s.
void EndWhileADialogIsOpen(Program& program, int signal, const std::function<void()>& feed) {
    const auto dialog = [&program] {
        const auto lines = program.Log();
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.starts_with("dialog\t"); });
    };
    // Fixes keep coming every 100 ms until a "dialog\t" line is logged or kStartLimit passes.
    const auto end = Clock::now() + kStartLimit;
    while (!dialog() && program.Running() && Clock::now() < end) {
        feed();
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(dialog()) << program.Errors();
    // The 1.5 s let the dialog's window be mapped, so the signal arrives while the dialog is
    // waiting for an answer.
    std::this_thread::sleep_for(1500ms);  // the window is mapped and waits
    ASSERT_TRUE(program.Running());
    program.Signal(signal);
    // The signal must end the program within 5 s even though a modal dialog is open.
    EXPECT_EQ(program.Wait(5s), 0) << program.Errors();
    EXPECT_TRUE(program.Logged("closed"));
    EXPECT_TRUE(program.Logged("exit 0"));
}

// The save dialog is the programs' own file dialog, a plain wxDialog.
TEST(Program, TerminateWithTheSaveDialogOpenEndsTheProgram) {
    const TempFolder folder("term_save_dialog");
    FakeReceiver receiver;
    Program program(folder.Path(), "program",
                    {kProgram, receiver.Port(), {{"KOR_VAN_TEST_WINDOWS", "1"}}});
    EndWhileADialogIsOpen(program, SIGTERM, [&receiver] { receiver.SendFix(); });
    EXPECT_TRUE(program.Logged("dialog\twxDialog")) << ::testing::PrintToString(program.Log());
}

// The question about the chosen file's old content is open when the
// session ends: it is answered as cancelled (the log appends) and the log
// still gets its closing records.
TEST(Program, HangUpWithAQuestionOpenClosesTheLogWithItsGRecords) {
    const TempFolder folder("hup_question");
    FakeReceiver receiver;
    const fs::path log = folder.Path() / "flight.igc";
    // The old content stands ahead of the new log. After the run, the file must start with it and
    // then the new A record.
    std::ofstream(log, std::ios::binary) << "LXKV EARLIER FLIGHT\r\n";
    Program program(folder.Path(), "program",
                    {kProgram,
                     receiver.Port(),
                     {{"KOR_VAN_TEST_WINDOWS", "1"}, {"KOR_VAN_TEST_SAVE", log.string()}}});
    EndWhileADialogIsOpen(program, SIGHUP, [&receiver] { receiver.SendFix(); });

    const std::string text = FileText(log);
    EXPECT_TRUE(text.starts_with("LXKV EARLIER FLIGHT\r\nAXKV000")) << text;
    ExpectWholeLinesEndedByGRecords(text);
}

TEST(Program, ASecondStartRaisesTheFirstAndEnds) {
    const TempFolder folder("second");
    FakeReceiver receiver;
    Program first(folder.Path(), "first", {kProgram, receiver.Port(), {}});
    ASSERT_TRUE(first.WaitFor("shown")) << first.Errors();

    // The second start gets no port. It must fail without any box and without a window, while the
    // first logs "raised".
    Program second(folder.Path(), "second", {kProgram, "", {}});
    EXPECT_NE(second.Wait(), 0) << second.Errors();
    EXPECT_TRUE(second.Boxes().empty()) << second.Boxes().front();
    EXPECT_FALSE(second.Logged("shown"));
    EXPECT_TRUE(first.WaitFor("raised"));
    EXPECT_TRUE(first.Running());

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0) << first.Errors();
}

TEST(Program, WithoutTheResourceBundleItSaysSoAndFails) {
    const TempFolder folder("no_bundle");
    Program program(folder.Path(), "program", {ProgramWithout(folder.Path(), {}), "", {}});
    const auto status = program.Wait();
    // A status must be present: the program ends by itself on the missing bundle.
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    // Exactly one box, so no other start-up step runs before the failure.
    EXPECT_EQ(program.Boxes(),
              std::vector<std::string>{"KOR_VAN WinCE\tCannot find KOR_VANresDLL.dll"});
    EXPECT_FALSE(program.Logged("shown"));
}

TEST(Program, ATooNewBundleUnderTheFirstNameIsRefusedBeforeTheSecondIsMissed) {
    const TempFolder folder("new_bundle");
    // A stub library placed under the first bundle name.
    const fs::path stub = kBuild / "app/bundle_stubs/bundle_1400.so";
    Program program(folder.Path(), "program", {ProgramWithout(folder.Path(), stub), "", {}});
    const auto status = program.Wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    // The order matters: the stub under the first name is refused before the second name is looked
    // for and not found.
    EXPECT_EQ(program.Boxes(),
              (std::vector<std::string>{"KOR_VAN WinCE\tKOR^VANresDLL.dll is corrupt or too old",
                                        "KOR_VAN WinCE\tCannot find KOR_VANresDLL.dll"}));
}

TEST(Program, WithoutAPortTheUserChoosesToStopOrGoOn) {
    // KOR_VAN_TEST_ANSWERS gives the reply to the port question: "no" stops the program, "yes"
    // goes on without a port.
    for (const char* answer : {"no", "yes"}) {
        SCOPED_TRACE(answer);
        const TempFolder folder(std::string("no_port_") + answer);
        Program program(folder.Path(), "program",
                        {kProgram, "/dev/kv-no-such-port", {{"KOR_VAN_TEST_ANSWERS", answer}}});
        if (std::string(answer) == "yes") {
            ASSERT_TRUE(program.WaitFor("shown")) << program.Errors();
            program.Signal(SIGTERM);
            EXPECT_EQ(program.Wait(), 0) << program.Errors();
        } else {
            const auto status = program.Wait();
            ASSERT_TRUE(status.has_value());
            EXPECT_NE(*status, 0);
            EXPECT_FALSE(program.Logged("shown"));
        }
        const auto boxes = program.Boxes();
        // The second-to-last box carries the system's reason, and the last box is the question
        // itself.
        ASSERT_GE(boxes.size(), 2U);
        // Why the port failed, then the question.
        const std::string& why = boxes[boxes.size() - 2];
        EXPECT_TRUE(why.starts_with("GPS port\tThe GPS port cannot be opened")) << why;
        EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
        EXPECT_TRUE(boxes.back().starts_with("GPS port\tThe GPS port cannot be opened"))
            << boxes.back();
        // In both cases every thread has ended by the time the program exits.
        EXPECT_TRUE(program.Logged("threads 0"));
    }
}

}  // namespace
