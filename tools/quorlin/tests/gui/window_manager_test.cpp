// The three converters' main windows, as the built programs show them on
// an 800 x 600 screen of the test's own under a window manager (openbox,
// when it is installed; else none): the whole window, its frame included,
// lies on the screen (Brisvel's at its full size), its controls are drawn,
// and the toolkit prints no critical message, for Quorlin also once a chart
// layer is chosen. Each run is a fresh start; scripts/converter_starts.sh
// repeats it to show faults of some starts only.

#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/settings_store.h"
#include "testing/installed.h"
#include "testing/private_display.h"
#include "testing/sanitizer_options.h"
#include "testing/scratch_folder.h"
#include "tools/quorlin/tests/gui/program_on_display.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using quorlin::testing::CommandOutput;
using quorlin::testing::ProgramOnDisplay;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Within(int screenWidth, int screenHeight) const {
        return x >= 0 && y >= 0 && x + width <= screenWidth && y + height <= screenHeight;
    }
};

// The program's visible window: its client area, and the same with the
// frame the window manager drew around it.
struct ShownWindow {
    ScreenRect client, frame;
};

std::optional<ShownWindow> WindowOf(const std::string& display, pid_t pid) {
    std::istringstream ids(
        CommandOutput(display, "xdotool search --onlyvisible --pid " + std::to_string(pid)));
    std::string id;
    if (!(ids >> id)) return std::nullopt;
    ShownWindow window;
    std::istringstream geometry(CommandOutput(display, "xwininfo -id " + id));
    for (std::string line; std::getline(geometry, line);) {
        const auto read = [&line](std::string_view key, int& value) {
            const std::size_t at = line.find(key);
            if (at != std::string::npos) value = std::atoi(line.c_str() + at + key.size());
        };
        read("Absolute upper-left X:", window.client.x);
        read("Absolute upper-left Y:", window.client.y);
        read("Width:", window.client.width);
        read("Height:", window.client.height);
    }
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"; none
    // without a window manager.
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::string extents = CommandOutput(display, "xprop -id " + id + " _NET_FRAME_EXTENTS");
    const std::size_t equals = extents.find('=');
    if (equals != std::string::npos)
        std::sscanf(extents.c_str() + equals + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
    window.frame = {window.client.x - left, window.client.y - top,
                    window.client.width + left + right, window.client.height + top + bottom};
    return window;
}

// How many colours the screen shows inside `rect`: a window that draws
// nothing shows one.
std::size_t ColoursIn(const test_support::PrivateDisplay& display, const fs::path& png,
                      const ScreenRect& rect) {
    if (!display.SaveScreen(png)) return 0;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    std::set<std::uint32_t> colours;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, kScreenHeight); ++y)
            for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, kScreenWidth); ++x)
                colours.insert(*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) &
                               0xFFFFFF);
    }
    cairo_surface_destroy(surface);
    return colours.size();
}

// Chooses a chart layer through Quorlin's Get Data File and its file
// dialog: the dialog then hides and shows controls for the layer and takes
// itself out of use while it reads the layer's tables (each step once made
// the toolkit print critical messages on a scrolled window).
void ChooseChartLayer(const std::string& display, pid_t pid, const fs::path& scratch) {
    const fs::path layer = scratch / "ringhynet.e00";
    fs::copy_file(quorlin::testing::DataFolder() / "e00/ringhynet.e00", layer,
                  fs::copy_options::overwrite_existing);
    const auto windows = [&] {
        std::istringstream ids(
            CommandOutput(display, "xdotool search --onlyvisible --pid " + std::to_string(pid)));
        std::vector<std::string> found;
        for (std::string id; ids >> id;)
            found.push_back(id);
        return found;
    };
    const auto waitFor = [&](std::size_t count) {
        for (int i = 0; i < 150 && windows().size() != count; ++i)
            std::this_thread::sleep_for(200ms);
        std::this_thread::sleep_for(300ms);
        return windows().size() == count;
    };
    const std::string main = windows().front();
    CommandOutput(display, "xdotool mousemove --sync --window " + main +
                               " 60 20 sleep 0.3 click 1");  // Get Data File
    ASSERT_TRUE(waitFor(2)) << "no file dialog";
    CommandOutput(display,
                  "xdotool windowfocus --sync " + windows().back() + " key --delay 50 ctrl+l");
    CommandOutput(display, "xdotool type --delay 20 '" + layer.string() + "'");
    CommandOutput(display, "xdotool key Return");
    EXPECT_TRUE(waitFor(1)) << "the file dialog stays";
    std::this_thread::sleep_for(1s);
}

TEST(ConverterWindowsUnderAWindowManager, EachLiesOnAnSvgaScreenAtFullSizeAndDraws) {
    if (!test_support::Installed({"xdotool", "xwininfo", "xprop"}))
        GTEST_SKIP() << "xdotool, xwininfo or xprop is missing";
    const test_support::ScratchFolder scratch("kv-converters-wm");
    test_support::PrivateDisplay display(scratch.Path(), kScreenWidth, kScreenHeight);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    std::unique_ptr<ProgramOnDisplay> manager;
    if (test_support::Installed({"openbox"})) {
        manager = std::make_unique<ProgramOnDisplay>("openbox", display.Name(), scratch.Path(),
                                                     scratch / "openbox.log");
        for (int i = 0;
             i < 100 && CommandOutput(display.Name(), "xprop -root _NET_SUPPORTING_WM_CHECK")
                                .find("window id") == std::string::npos;
             ++i)
            std::this_thread::sleep_for(100ms);
    }
    // Tandrel opens its main window once it finds the airspace files.
    const fs::path home = scratch / "home";
    platform::SettingsStore(home / "config" / "Tarnwell Software" / "Tandrel")
        .WriteString("Options", "DafifFolder",
                     (fs::path(KV_SOURCE_DIR) / "tools/tandrel/tests/data/dafif").string());

    // Brisvel asks for more than the screen: it fills the whole screen.
    const std::pair<std::string, bool> runs[] = {
        {"Quorlin", false}, {"Tandrel", false}, {"Brisvel", true}};
    for (const auto& [program, fillsScreen] : runs) {
        SCOPED_TRACE(program);
        const fs::path errors = scratch / (program + ".err");
        std::optional<ShownWindow> shown;
        {
            ProgramOnDisplay run(fs::path(KV_BINARY_DIR) / program, display.Name(), home, errors);
            const auto shownBy =
                std::chrono::steady_clock::now() + 60s;  // the sanitizers make start-up slow
            while (!(shown = WindowOf(display.Name(), run.Pid())) &&
                   std::chrono::steady_clock::now() < shownBy)
                std::this_thread::sleep_for(200ms);
            ASSERT_TRUE(shown.has_value()) << "no window shown";
            // Fitted again once the window manager has framed it: on a loaded
            // machine the sanitized program can take many seconds to get there.
            const auto fittedBy = std::chrono::steady_clock::now() + 30s;
            while (!shown->frame.Within(kScreenWidth, kScreenHeight) &&
                   std::chrono::steady_clock::now() < fittedBy) {
                std::this_thread::sleep_for(200ms);
                shown = WindowOf(display.Name(), run.Pid()).value_or(*shown);
            }
            std::this_thread::sleep_for(1s);  // drawn, and settled
            shown = WindowOf(display.Name(), run.Pid());
            ASSERT_TRUE(shown.has_value());
            const ScreenRect& f = shown->frame;
            EXPECT_TRUE(f.Within(kScreenWidth, kScreenHeight))
                << "frame " << f.x << "," << f.y << " " << f.width << "x" << f.height;
            if (fillsScreen) {
                EXPECT_EQ(f.width, kScreenWidth);
                EXPECT_EQ(f.height, kScreenHeight);
            }
            EXPECT_GT(ColoursIn(display, scratch / (program + ".png"), shown->client), 8u)
                << "the window is blank";
            if (program == "Quorlin") ChooseChartLayer(display.Name(), run.Pid(), scratch.Path());
        }
        const std::string printed = quorlin::testing::ReadBytes(errors);
        EXPECT_EQ(printed.find("CRITICAL"), std::string::npos) << printed;
    }
}

}  // namespace
