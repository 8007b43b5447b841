#pragma once
// The built program flown on a recorded flight as a pilot would meet it:
// started through main with nothing installed by the test, a settings
// folder naming a waypoint file, a map and a task file, on an 800 x 480
// screen (the test's display, or an Xvfb of its own); the flight's fixes
// reach it as receiver sentences through a pseudo-terminal, and what it
// shows is read back through its test control (app/test_control.h).
// Screenshots go to <build>/screenshots/program_flight_<name>.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/tests/gui/program_runner.h"
#include "resources/ids/main_frame.h"
#include "resources/ids/task_dialog.h"
#include "testing/igc_flight.h"
#include "testing/private_display.h"
#include "testing/pseudo_terminal.h"

namespace app::program_test {

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 480;

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The difference of two directions in degrees, 0 to 180.
inline double AngleBetween(double a, double b) {
    return std::abs(std::remainder(a - b, 360.0));
}

// How the flight log's save dialog, which the first fixes open, is answered.
enum class LogSave {
    kCancel,   // cancelled at once: no log
    kIgcFile,  // with <folder>/flight.igc
    kDialog,   // not at all: the dialog is shown for the test to handle
};

// The files a flight is flown with. The texts are written as given.
struct FlightFiles {
    const std::vector<test_support::IgcFix>* fixes = nullptr;
    std::size_t first = 0;  // the first fix the receiver sends
    std::string waypoints;  // a waypoint file (".dta")
    std::string task;       // a task file, also the task editor's last task
    std::string map;        // a text map
    // The receiver's magnetic variation, degrees east; none: not sent.
    std::optional<double> variationEast;
    LogSave logSave = LogSave::kCancel;
    // What flight.igc holds before the program starts (kIgcFile): earlier
    // flights the log is added to; empty: no file.
    std::string earlierLog;
    // The pilot's answers to the question boxes, in turn
    // (KOR_VAN_TEST_ANSWERS: "yes", "no", ...); empty: the default answers.
    std::string answers;
    // An Xvfb screen of the program's own (see DisplayStarted).
    bool ownDisplay = false;
    // The stored port is a link in the test's folder to the receiver, as a
    // device name stays while the device behind it is replaced.
    bool portLink = false;
    // Further stored texts: section, name, value.
    struct Setting {
        std::string section;
        std::string name;
        std::wstring value;
    };
    std::vector<Setting> settings;
    // Stored numbers: section, name, value.
    struct Number {
        std::string section;
        std::string name;
        int value = 0;
    };
    std::vector<Number> numbers;
    // Files in the pilot's documents folder (the program's home, where it
    // looks for its sound files): name, bytes.
    std::vector<std::pair<std::string, std::string>> documents;
    // The sounds the program plays go to files instead of a sound card
    // (FlownProgram::PlayedSounds).
    bool recordSounds = false;
    // A polar file (its bytes) the program fits and uses ("UsePolar"); it
    // writes its fit into the file.
    std::string polar;
};

class FlownProgram {
  public:
    FlownProgram(const std::string& name, FlightFiles files)
        : files_(std::move(files)), folder_(name), control_(folder_.Path() / "control"),
          next_(files_.first) {
        const fs::path waypoints = folder_.Path() / "fields.dta";
        const fs::path task = folder_.Path() / "task.tsk";
        const fs::path map = folder_.Path() / "flight.map";
        Write(waypoints, files_.waypoints);
        Write(task, files_.task);
        Write(map, files_.map);
        Write(control_, "");
        for (const auto& [file, bytes] : files_.documents)
            Write(folder_.Path() / file, bytes);
        if (!files_.earlierLog.empty()) Write(IgcLog(), files_.earlierLog);

        fs::create_directories(SettingsFile(folder_.Path()).parent_path());
        {
            platform::SettingsStore settings(SettingsFile(folder_.Path()));
            settings.WriteString("Settings", "WaypointFile", waypoints.wstring());
            settings.WriteString("Settings", "MapFile", map.wstring());
            settings.WriteString("Options\\TaskFiles", "file", task.wstring());
            // The task editor's own last task.
            settings.WriteString("Settings", "TaskFileName", task.wstring());
            for (const FlightFiles::Setting& more : files_.settings)
                settings.WriteString(more.section, more.name, std::wstring_view(more.value));
            for (const FlightFiles::Number& number : files_.numbers)
                settings.WriteSignedInt(number.section, number.name, number.value);
            if (!files_.polar.empty()) {
                const fs::path polar = folder_.Path() / "glider.plr";
                Write(polar, files_.polar);
                settings.WriteString("Settings\\Polars", "Filename", polar.wstring());
                settings.WriteSignedInt("Settings\\Polars", "UsePolar", 1);
            }
        }
        std::map<std::string, std::string> environment{
            {"KOR_VAN_SCREEN", std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight)},
            {"KOR_VAN_TEST_CONTROL", control_.string()}};
        if (files_.logSave == LogSave::kIgcFile) environment["KOR_VAN_TEST_SAVE"] = IgcLog().string();
        if (files_.logSave == LogSave::kDialog) environment["KOR_VAN_TEST_SAVE"] = "dialog";
        if (files_.recordSounds) {
            // Only this sound configuration: what is played goes to a file
            // of its own for each sound, nothing is captured.
            const fs::path conf = folder_.Path() / "asound.conf";
            Write(conf,
                  "pcm.!default {\n  type asym\n  playback.pcm {\n    type file\n"
                  "    slave { pcm { type null } }\n    file \"" +
                      SoundFile().string() +
                      "\"\n    format \"raw\"\n    truncate false\n  }\n"
                      "  capture.pcm { type null }\n}\n");
            environment["ALSA_CONFIG_PATH"] = conf.string();
        }
        if (!files_.answers.empty()) environment["KOR_VAN_TEST_ANSWERS"] = files_.answers;
        if (files_.ownDisplay) {
            display_.emplace(folder_.Path(), kScreenWidth, kScreenHeight);
            environment["DISPLAY"] = display_->Name();
        }
        // The receiver talks before the program has opened its port: the
        // first sentences wait in the terminal for the program's first read.
        Feed(files_.first, files_.first + 5, std::chrono::milliseconds(0));
        std::string port = pty_.Path();
        if (files_.portLink) {
            port = PortLink().string();
            fs::create_symlink(pty_.Path(), PortLink());
        }
        program_ = std::make_unique<Program>(folder_.Path(), "program",
                                             Options{kProgram, port, environment});
    }

    Program& Running() { return *program_; }
    // False when a display of the program's own was asked for and did not
    // come up.
    bool DisplayStarted() const { return !display_ || !display_->Name().empty(); }
    // The whole screen of the program's own display as it shows now, with
    // what its windows last painted (ownDisplay only).
    bool SaveScreen(const fs::path& png) const { return display_ && display_->SaveScreen(png); }
    const fs::path& Folder() const { return folder_.Path(); }
    fs::path IgcLog() const { return folder_.Path() / "flight.igc"; }
    // With FlightFiles::recordSounds: the samples of each sound played so
    // far (16-bit, as the file gave them), in the order they began.
    std::vector<std::string> PlayedSounds() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder_.Path())) {
            if (entry.path().filename().string().starts_with(SoundFile().filename().string()))
                files.push_back(entry.path());
        }
        // played.raw, then played.raw.0001, .0002, ...
        std::sort(files.begin(), files.end());
        std::vector<std::string> sounds;
        for (const fs::path& file : files)
            sounds.push_back(ReadText(file));
        return sounds;
    }
    const std::vector<test_support::IgcFix>& Fixes() const { return *files_.fixes; }

    // Waits for the main window, then flies up to fix `last`. A flight
    // logged as flight.igc flies on only once the log's save dialog was
    // answered (a fix a tenth of a second meanwhile), so that the fixes
    // after it are in the log however slowly a loaded machine starts it.
    [[nodiscard]] bool StartAndFlyTo(std::size_t last) {
        if (!program_->WaitFor("shown")) {
            ADD_FAILURE() << "the program did not show its window: " << program_->Errors();
            return false;
        }
        if (files_.logSave == LogSave::kIgcFile &&
            !program_->WaitFor("save " + IgcLog().string(), [this, last] {
                if (next_ <= last) Feed(next_, next_, std::chrono::milliseconds(0));
            })) {
            ADD_FAILURE() << "the log's save dialog was not answered; its log:\n"
                          << LogText() << program_->Errors();
            return false;
        }
        FeedTo(last);
        return true;
    }

    // Plays fixes first..last (inclusive) at `pause` a fix.
    void Feed(std::size_t first, std::size_t last, std::chrono::milliseconds pause) {
        const auto& fixes = Fixes();
        for (std::size_t i = first; i <= last && i < fixes.size(); ++i) {
            pty_.Send(test_support::FixSentences(fixes[i], i > 0 ? &fixes[i - 1] : nullptr,
                                                 files_.variationEast));
            next_ = i + 1;
            if (pause.count() > 0) std::this_thread::sleep_for(pause);
        }
    }
    void FeedTo(std::size_t last, std::chrono::milliseconds pause = std::chrono::milliseconds(20)) {
        Feed(next_, last, pause);
    }
    std::size_t LastFed() const { return next_ - 1; }

    // The receiver is unplugged and another takes its place, on a new
    // device; with `relink` the port link (FlightFiles::portLink) is turned
    // to it, as a receiver plugged in again under its old name.
    void ReplaceReceiver(bool relink) {
        test_support::PseudoTerminal next;  // made first: it gets a number of its own
        pty_.Unplug();
        // Kept, its number held, while the program may still try its name.
        unplugged_.push_back(std::move(pty_));
        pty_ = std::move(next);
        if (!relink) return;
        fs::remove(PortLink());
        fs::create_symlink(pty_.Path(), PortLink());
    }
    const std::string& ReceiverPath() const { return pty_.Path(); }
    fs::path PortLink() const { return folder_.Path() / "gps"; }

    // Sends a command; the log lines that follow it once `done` is among them.
    std::vector<std::string> Ask(const std::string& command, const std::string& done) {
        return AskProgram(*program_, control_, command, done);
    }
    void Send(const std::string& command) { SendCommand(control_, command); }

    // A row of the front dialog's list, and one of its buttons.
    void Choose(const std::string& row) { ExpectAnswer("choose " + row, "cho", "chosen"); }
    void Press(const std::string& button) { ExpectAnswer("press " + button, "press", "pressed"); }

    // The display texts by name once `shown` holds for them, asked every
    // 100 ms; after 20 s the last texts asked, and false.
    template <class Shown>
    std::pair<std::map<std::string, std::string>, bool> TextsOnce(Shown shown) {
        std::map<std::string, std::string> texts;
        for (int i = 0; i < 200; ++i) {
            texts = TextsNow();
            if (shown(texts)) return {texts, true};
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {texts, false};
    }
    // The display texts once the program shows fix `fix`'s time (a failure
    // after 20 s, naming the time it shows).
    std::map<std::string, std::string> TextsOfFix(std::size_t fix) {
        const std::time_t utc = static_cast<std::time_t>(Fixes()[fix].utc);
        std::tm tm{};
        gmtime_r(&utc, &tm);
        char wanted[16];
        std::snprintf(wanted, sizeof wanted, "%02d'%02d", tm.tm_min, tm.tm_sec);
        auto [texts, reached] = TextsOnce([&wanted](std::map<std::string, std::string>& t) {
            return t["TimeText"].find(wanted) != std::string::npos;
        });
        if (!reached) {
            ADD_FAILURE() << "the program did not reach fix " << fix << " (" << wanted
                          << "): it shows " << texts["TimeText"] << "; its log:\n"
                          << LogText() << program_->Errors();
        }
        return texts;
    }
    // The program's test log, one line each, without the answers to "texts".
    std::string LogText() const {
        std::string text;
        for (const std::string& line : program_->Log()) {
            if (!line.starts_with("text")) text += line + "\n";
        }
        return text;
    }
    std::map<std::string, std::string> TextsNow() {
        std::map<std::string, std::string> texts;
        for (const std::string& line : Ask("texts", "texts listed")) {
            if (!line.starts_with("text\t")) continue;
            const std::size_t tab = line.find('\t', 5);
            texts[line.substr(5, tab - 5)] = line.substr(tab + 1);
        }
        return texts;
    }

    // A key (xdotool's name for it) typed on the keyboard of the program's
    // own display (FlightFiles::ownDisplay) into the window of that title,
    // given the keyboard focus first. False when it could not be typed.
    bool TypeKey(const std::string& title, const std::string& key) {
        if (!display_ || display_->Name().empty()) return false;
        // The key goes through the keyboard to the window with the focus, as
        // a pilot's does; sent to the window found by name, it can meet a
        // window of that name that GTK has just replaced.
        const std::string xdotool = "DISPLAY=" + display_->Name() + " timeout 20 xdotool ";
        const std::string command = xdotool + "search --sync --onlyvisible --name '^" + title +
                                    "$' windowfocus --sync && " + xdotool + "key " + key;
        return std::system(command.c_str()) == 0;
    }

    // Opens a dialog by its command, waits for it to show.
    bool Open(int command, const std::string& title) {
        Send("command " + std::to_string(command));
        return WaitForWindow(title);
    }
    bool WaitForWindow(const std::string& title) {
        std::string seen;
        for (int i = 0; i < 100; ++i) {
            seen.clear();
            for (const std::string& line : Ask("windows", "windows listed")) {
                if (line == "window\t" + title) return true;
                seen += " [" + line + "]";
            }
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "no " << title << " window:" << seen;
        return false;
    }

    // The pilot's steps. Go to: the waypoint list's row becomes the
    // destination. Task: the task editor's last task confirmed and flown.
    [[nodiscard]] bool GoTo(const std::string& waypoint) {
        if (!Open(xrc::main_frame::kTaskDialogMode0, "Waypoints")) return false;
        Choose(waypoint);
        Press(std::to_string(xrc::task_dialog::kOkOrRevert));
        return true;
    }
    [[nodiscard]] bool ActivateTask(const std::string& screenshots = {}) {
        if (!Open(xrc::main_frame::kSelectTask, "Task editor")) return false;
        if (!screenshots.empty()) DialogScreenshot(screenshots + "_task_editor");
        Press(std::to_string(xrc::task_dialog::kNewOrOk));
        // OK has the task points, then the task limits, confirmed.
        if (!WaitForWindow("Task points")) return false;
        if (!screenshots.empty()) DialogScreenshot(screenshots + "_task_points");
        Press("wxID_OK");
        if (!WaitForWindow("Task limits")) return false;
        Press("wxID_OK");
        return true;
    }

    fs::path Screenshot(const std::string& name) {
        const fs::path file = ScreenshotFile(name);
        fs::create_directories(file.parent_path());
        Ask("shot " + file.string(), "shot");
        return file;
    }
    void DialogScreenshot(const std::string& name) {
        const fs::path file = ScreenshotFile(name);
        fs::create_directories(file.parent_path());
        Ask("dialogshot " + file.string(), "dialogshot");
    }
    static fs::path ScreenshotFile(const std::string& name) {
        return kBuild / "screenshots" / ("program_flight_" + name + ".png");
    }

    // Closes what a failed step left open, then the program.
    void End() {
        for (int i = 0; i < 4; ++i) {
            const auto open = Ask("windows", "windows listed");
            if (std::none_of(open.begin(), open.end(),
                             [](const std::string& l) { return l.starts_with("window\t"); }))
                break;
            Ask("cancel", "cancelled");
        }
        program_->Signal(SIGTERM);
        EXPECT_EQ(program_->Wait(), 0) << program_->Errors();
    }

  private:
    fs::path SoundFile() const { return folder_.Path() / "played.raw"; }
    static void Write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    void ExpectAnswer(const std::string& command, const std::string& done, const std::string& good) {
        const auto answer = Ask(command, done);
        EXPECT_TRUE(std::any_of(answer.begin(), answer.end(),
                                [&good](const std::string& l) { return l.starts_with(good); }))
            << command;
    }

    FlightFiles files_;
    TempFolder folder_;
    std::optional<test_support::PrivateDisplay> display_;
    fs::path control_;
    test_support::PseudoTerminal pty_;
    std::vector<test_support::PseudoTerminal> unplugged_;
    std::unique_ptr<Program> program_;
    std::size_t next_;
};

}  // namespace app::program_test
