// The built program ended by a termination signal while a modal window is
// open inside another: the task editor with the box its Declare raises,
// the options sheet with the polar file dialog. Each loop ends in turn, the
// innermost first, and the program exits as its close command does.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/gui/flown_program.h"
#include "resources/ids/main_frame.h"
#include "resources/ids/options_more.h"
#include "resources/ids/task_dialog.h"
#include "testing/pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;
using app::program_test::AskProgram;
using app::program_test::Program;
using app::program_test::SendCommand;
using app::program_test::TempFolder;
namespace fs = app::program_test::fs;

// The modal windows open now, outermost first.
std::vector<std::string> ModalTitles(const Program& program, const fs::path& control) {
    std::vector<std::string> titles;
    for (const std::string& line : AskProgram(program, control, "windows", "windows listed")) {
        if (line.starts_with("window\t")) titles.push_back(line.substr(7));
    }
    return titles;
}

// Waits until `count` windows are open; their titles.
std::vector<std::string> WaitForModalCount(const Program& program, const fs::path& control,
                                           std::size_t count) {
    std::vector<std::string> titles;
    for (int i = 0; i < 100 && titles.size() < count; ++i) {
        std::this_thread::sleep_for(100ms);
        titles = ModalTitles(program, control);
    }
    return titles;
}

// One fix from the receiver, `second` seconds after 12:00.
void SendOneFix(const test_support::PseudoTerminal& receiver, int second) {
    char time[16];
    std::snprintf(time, sizeof time, "12%02d%02d.00", second / 60 % 60, second % 60);
    for (const std::string& body :
         {std::string("GPRMC,") + time + ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
          std::string("GPGGA,") + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"}) {
        unsigned sum = 0;
        for (const char c : body)
            sum ^= static_cast<unsigned char>(c);
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
        receiver.Send("$" + body + tail);
    }
}

// The flight log ends with its two G records.
bool EndsWithGRecords(const fs::path& log) {
    const std::string text = app::program_test::ReadText(log);
    const std::size_t last = text.rfind("\r\nG", text.size() - 3);
    const std::size_t first = last == std::string::npos ? last : text.rfind("\r\nG", last - 1);
    return text.ends_with("\r\n") && first != std::string::npos && text.find("\r\nB") < first;
}

struct NestedCase {
    std::string name;
    int command;         // opens the outer window
    std::string button;  // pressed in it, opens the inner one
    std::string inner;   // the inner window's title
};

TEST(ProgramNestedWindows, EachSignalEndsTheProgramWithTwoModalWindowsOpen) {
    const std::vector<NestedCase> cases = {
        {"declare", xrc::main_frame::kSelectTask, std::to_string(xrc::task_dialog::kDeclare),
         "Task"},
        {"polar", xrc::main_frame::kOptions, std::to_string(xrc::options_more::kBrowse),
         "Glider Polar"},
    };
    for (const NestedCase& nested : cases) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            const std::string name = nested.name + "_" + std::to_string(signal);
            SCOPED_TRACE(name);
            const TempFolder folder("nested_" + name);
            const test_support::PseudoTerminal receiver;
            const fs::path control = folder.Path() / "control";
            SendCommand(control, "");
            const fs::path log = folder.Path() / "flight.igc";
            Program program(folder.Path(), "program",
                            {app::program_test::kProgram,
                             receiver.Path(),
                             {{"KOR_VAN_SCREEN", "800x480"},
                              {"KOR_VAN_TEST_SAVE", log.string()},
                              {"KOR_VAN_TEST_WINDOWS", "1"},
                              {"KOR_VAN_TEST_CONTROL", control.string()}}});
            int second = 0;
            ASSERT_TRUE(program.WaitFor("save " + log.string(), [&] {
                SendOneFix(receiver, ++second);
            })) << program.Errors();
            for (int i = 0; i < 10; ++i) {
                SendOneFix(receiver, ++second);
                std::this_thread::sleep_for(100ms);
            }
            SendCommand(control, "command " + std::to_string(nested.command));
            const auto outer = WaitForModalCount(program, control, 1);
            ASSERT_EQ(outer.size(), 1u) << ::testing::PrintToString(outer);
            AskProgram(program, control, "press " + nested.button, "press");
            const auto open = WaitForModalCount(program, control, 2);
            ASSERT_EQ(open.size(), 2u) << program.Errors();
            EXPECT_EQ(open[1], nested.inner);
            std::this_thread::sleep_for(500ms);  // the inner window is mapped and waits

            program.Signal(signal);
            EXPECT_EQ(program.Wait(5s), 0) << program.Errors();
            EXPECT_TRUE(program.Logged("closed"));
            EXPECT_TRUE(program.Logged("threads 0"));
            EXPECT_TRUE(program.Logged("exit 0"));
            EXPECT_TRUE(EndsWithGRecords(log)) << app::program_test::ReadText(log);
        }
    }
}

}  // namespace
