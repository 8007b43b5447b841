// A long chart conversion in the built program, driven through its window
// on a display of the test's own: a layer bounded by a quarter of the world
// makes thousands of quadrangle tiles. Ended by a termination signal once
// thousands are written, the program ends within 5 s and leaves no map; the
// Escape key cancels it and the window stays. And a pipe as input.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/bundle_entry_points.h"
#include "platform/gui/resource_bundle.h"
#include "platform/settings_store.h"
#include "testing/installed.h"
#include "testing/private_display.h"
#include "testing/scratch_folder.h"
#include "testing/wx_test_app.h"
#include "tools/quorlin/gui/quorlin_dialog.h"
#include "tools/quorlin/resources/ids/quorlin.h"
#include "tools/quorlin/tests/gui/program_on_display.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;
namespace main_ids = xrc::quorlin::main_dialog;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The rings layer of the chart tests with its bounds table widened to the
// north-east quarter of the world: 1.5-degree tiles make about 5,400.
fs::path WorldLayer(const fs::path& folder) {
    std::string text = testing::ReadBytes(testing::DataFolder() / "e00/ringhynet.e00");
    const std::string bounds = " 6.5000000E+00 4.5500000E+01 8.5000000E+00 4.7500000E+01";
    text.replace(text.find(bounds), bounds.size(),
                 " 0.0000000E+00 0.0000000E+00 1.7900000E+02 8.9000000E+01");
    fs::create_directories(folder);
    const fs::path layer = folder / "ringhynet.e00";  // its tables are named after it
    testing::WriteBytes(layer, text);
    return layer;
}

// Files anywhere under `folder` but the layer.
std::size_t FilesUnder(const fs::path& folder) {
    std::size_t count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && it->path().extension() != ".e00") ++count;
    }
    return count;
}

// What a user would take for a map: a ".map" file beside the layer.
std::string MapsBeside(const fs::path& folder) {
    std::string maps;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".map")
            maps += entry.path().filename().string() + " ";
    }
    return maps;
}

class LongConversionTest : public ::testing::Test {
  protected:
    LongConversionTest()
        : resources_(std::make_shared<const platform::gui::ResourceBundle>(
              &ResourceXrc, &ResourceString, &ResourceImage)),
          display_(scratch_.Path(), 1024, 768),
          layer_(WorldLayer(scratch_ / "data")) {}

    std::string X(const std::string& command) const {
        return testing::CommandOutput(display_.Name(), command);
    }

    // The program's shown windows, the main dialog first.
    std::vector<std::string> Windows(pid_t pid) const {
        std::istringstream ids(X("xdotool search --onlyvisible --pid " + std::to_string(pid)));
        std::vector<std::string> windows;
        for (std::string id; ids >> id;)
            windows.push_back(id);
        return windows;
    }

    // Polls the program's shown windows until `done` holds of them.
    template <class Done>
    bool WaitForShown(pid_t pid, Done done) const {
        const auto end = Clock::now() + 60s;  // the sanitizers make start-up slow
        while (!done(Windows(pid))) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(200ms);
        }
        return true;
    }

    bool WaitForWindows(pid_t pid, std::size_t count) const {
        if (!WaitForShown(pid, [count](const auto& shown) { return shown.size() == count; }))
            return false;
        std::this_thread::sleep_for(300ms);  // drawn and taking keys
        return true;
    }

    // True once `window` has gone from the program's shown windows.
    bool WaitForWindowToGo(pid_t pid, const std::string& window) const {
        return WaitForShown(pid, [&window](const auto& shown) {
            return std::find(shown.begin(), shown.end(), window) == shown.end();
        });
    }

    // Gives the keyboard to `window` and presses `keys` there.
    void Keys(const std::string& window, const std::string& keys) const {
        X("xdotool windowfocus --sync " + window);
        X("xdotool key --delay 50 " + keys);
    }

    // The centre of a control of the main dialog, as the same dialog lays
    // it out at the program's size once the layer is chosen.
    wxPoint CentreOf(int id, const wxSize& client) {
        if (!dialog_) {
            dialog_ = std::make_unique<CQuorlinDlg>(nullptr, store_);
            dialog_->InitDialog();
            dialog_->ChooseInput(layer_);
        }
        dialog_->SetClientSize(client);
        dialog_->Layout();
        const wxWindow* control = dialog_->FindWindow(id);
        EXPECT_EQ(control->GetParent(), dialog_.get());
        const wxRect r = control->GetRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    // Clicks at `at` in `window` until the program shows `windows` windows
    // (a click made as the pointer comes in may not reach the button).
    bool Click(pid_t pid, const std::string& window, wxPoint at, std::size_t windows) const {
        for (int attempt = 0; attempt < 5; ++attempt) {
            X("xdotool mousemove --sync --window " + window + " " + std::to_string(at.x) + " " +
              std::to_string(at.y) + " sleep 0.3 click 1");
            for (int wait = 0; wait < 25; ++wait) {
                if (Windows(pid).size() == windows) return WaitForWindows(pid, windows);
                std::this_thread::sleep_for(200ms);
            }
        }
        return false;
    }

    // Starts Quorlin, chooses the layer through the file dialog and starts
    // its conversion, taking the corners the two forms offer (OK is the
    // ninth control of a form) and answering the full-map question with
    // Enter (Yes); false, saying which, when a window did not come.
    bool StartConversion(testing::ProgramOnDisplay& program) {
        if (!WaitForWindows(program.Pid(), 1)) return Fails("no main window");
        const std::string main = Windows(program.Pid()).front();
        int width = 0, height = 0;
        std::istringstream geometry(X("xdotool getwindowgeometry --shell " + main));
        for (std::string line; std::getline(geometry, line);) {
            if (line.starts_with("WIDTH=")) width = std::stoi(line.substr(6));
            if (line.starts_with("HEIGHT=")) height = std::stoi(line.substr(7));
        }
        const wxSize client(width, height);
        if (!Click(program.Pid(), main, CentreOf(main_ids::kGetDataFile, client), 2))
            return Fails("no file dialog");
        Keys(Windows(program.Pid()).back(), "ctrl+l");
        X("xdotool type --delay 20 '" + layer_.string() + "'");
        X("xdotool key Return");
        if (!WaitForWindows(program.Pid(), 1)) return Fails("the file dialog stays");
        if (!Click(program.Pid(), main, CentreOf(main_ids::kConvert, client), 2))
            return Fails("no corner form");
        for (const char* keys : {"Tab Tab Tab Tab Tab Tab Tab Tab space",
                                 "Tab Tab Tab Tab Tab Tab Tab Tab space", "Return"}) {
            if (!WaitForWindows(program.Pid(), 2))
                return Fails(std::string("nothing asks for ") + keys);
            const std::string asking = Windows(program.Pid()).back();
            Keys(asking, keys);
            if (!WaitForWindowToGo(program.Pid(), asking))
                return Fails(std::string("the window stays after ") + keys);
        }
        return WaitForWindows(program.Pid(), 1) || Fails("a question stays");
    }

    // Starts Quorlin on the test's screen with its chart conversion, and
    // waits until the conversion has written `files` files; null (a failure
    // added) when it did not get that far.
    std::unique_ptr<testing::ProgramOnDisplay> ConversionUnderWay(std::size_t files) {
        const fs::path home = scratch_ / "home";
        fs::create_directories(home);
        auto program = std::make_unique<testing::ProgramOnDisplay>(
            fs::path(KV_BINARY_DIR) / "Quorlin", display_.Name(), home, scratch_ / "quorlin.err");
        if (!StartConversion(*program)) {
            ADD_FAILURE() << testing::ReadBytes(scratch_ / "quorlin.err");
            return nullptr;
        }
        if (!WaitForFiles(files)) {
            ADD_FAILURE() << "fewer than " << files << " files written";
            return nullptr;
        }
        return program;
    }

    bool Fails(const std::string& why) {
        display_.SaveScreen(scratch_ / "failed.png");
        ADD_FAILURE() << why << "; the screen is in " << (scratch_ / "failed.png");
        return false;
    }

    // Waits until the conversion has written `count` files.
    bool WaitForFiles(std::size_t count) const {
        const auto end = Clock::now() + 180s;
        while (FilesUnder(layer_.parent_path()) < count) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }

    test_support::ScratchFolder scratch_{"kv-quorlin-long"};
    platform::gui::ResourceBundleInstallation resources_;
    platform::SettingsStore store_{scratch_ / "settings"};
    test_support::PrivateDisplay display_;
    fs::path layer_;
    std::unique_ptr<CQuorlinDlg> dialog_;
};

TEST_F(LongConversionTest, ATerminationSignalAfterThousandsOfTilesEndsWithin5sAndLeavesNoMap) {
    if (!test_support::Installed({"xdotool"})) GTEST_SKIP() << "xdotool is missing";
    ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
    const std::unique_ptr<testing::ProgramOnDisplay> program = ConversionUnderWay(2000);
    ASSERT_NE(program, nullptr);
    const auto signalled = Clock::now();
    ::kill(program->Pid(), SIGTERM);
    EXPECT_EQ(program->WaitForExit(5s), 0);
    EXPECT_LT(Clock::now() - signalled, 5s);
    EXPECT_EQ(MapsBeside(layer_.parent_path()), "");
    // Only an unfinished folder is left, and it goes.
    for (const auto& entry : fs::directory_iterator(layer_.parent_path())) {
        if (entry.path() != layer_) {
            EXPECT_NE(entry.path().filename().string().find(".unfinished-"), std::string::npos);
        }
    }
    const auto end = Clock::now() + 120s;
    while (FilesUnder(layer_.parent_path()) > 0 && Clock::now() < end)
        std::this_thread::sleep_for(500ms);
    EXPECT_EQ(FilesUnder(layer_.parent_path()), 0u);
}

TEST_F(LongConversionTest, EscapeCancelsTheConversionAndTheWindowStays) {
    if (!test_support::Installed({"xdotool"})) GTEST_SKIP() << "xdotool is missing";
    ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
    const std::unique_ptr<testing::ProgramOnDisplay> program = ConversionUnderWay(300);
    ASSERT_NE(program, nullptr);
    Keys(Windows(program->Pid()).front(), "Escape");
    std::this_thread::sleep_for(2s);
    const std::size_t afterKey = FilesUnder(layer_.parent_path());
    std::this_thread::sleep_for(2s);
    EXPECT_LE(FilesUnder(layer_.parent_path()), afterKey) << "the conversion goes on";
    EXPECT_EQ(MapsBeside(layer_.parent_path()), "");
    EXPECT_FALSE(program->WaitForExit(0ms).has_value()) << "Escape ended the program";
    EXPECT_EQ(Windows(program->Pid()).size(), 1u);
}

// A pipe chosen as a chart layer is refused by one box at once: no corner
// form follows (a pipe was once read as a layer without bounds, and the
// program asked for corners of the whole globe), and the program goes on.
TEST_F(LongConversionTest, APipeChosenAsInputIsRefusedByOneBoxAndNothingElse) {
    if (!test_support::Installed({"xdotool"})) GTEST_SKIP() << "xdotool is missing";
    ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
    const fs::path pipe = layer_.parent_path() / "pipehynet.e00";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path home = scratch_ / "home";
    fs::create_directories(home);
    testing::ProgramOnDisplay program(fs::path(KV_BINARY_DIR) / "Quorlin", display_.Name(), home,
                                      scratch_ / "quorlin.err");
    ASSERT_TRUE(WaitForWindows(program.Pid(), 1));
    const std::string main = Windows(program.Pid()).front();
    ASSERT_TRUE(Click(program.Pid(), main, {60, 20}, 2)) << "no file dialog";  // Get Data File
    const std::string fileDialog = Windows(program.Pid()).back();
    Keys(fileDialog, "ctrl+l");
    X("xdotool type --delay 20 '" + pipe.string() + "'");
    X("xdotool key Return");
    // The file dialog goes and the box comes.
    ASSERT_TRUE(WaitForWindowToGo(program.Pid(), fileDialog)) << "the file dialog stays";
    ASSERT_TRUE(WaitForWindows(program.Pid(), 2)) << "no box";
    EXPECT_EQ(X("xdotool getwindowname " + Windows(program.Pid()).back()), "Morvist\n");
    Keys(Windows(program.Pid()).back(), "Return");
    ASSERT_TRUE(WaitForWindows(program.Pid(), 1));
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(Windows(program.Pid()).size(), 1u) << "something more was asked";
    EXPECT_FALSE(program.WaitForExit(0ms).has_value());
}

}  // namespace
}  // namespace quorlin
