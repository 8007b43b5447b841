// The waypoint list dialog over 100 000 waypoints: opening it until the list
// has painted, and the jump to the first name of a typed letter. Needs a
// display (xvfb-run) and the resource bundle of the build.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frame/task_dialog.h"
#include "frame/tests/test_objects.h"
#include "glide/settings_values.h"
#include "frame/tests/test_settings.h"
#include "nav/waypoint_list.h"
#include "nav/waypoint_loader.h"
#include "platform/dynamic_library.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/resource_bundle.h"

namespace {

namespace gui = platform::gui;
constexpr int kWaypoints = 100000;

// wx, the bundle and the list, once for the program.
struct Setup {
    // argc and argv are static so they outlive this constructor and wx can go on using them.
    Setup() {
        static int argc = 1;
        static char name[] = "kv-bench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        // ready holds only if wx started and the app's OnInit succeeded. A missing resource bundle
        // below clears it too, and then no waypoints are built.
        ready = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
        platform::DynamicLibrary library = platform::DynamicLibrary::Open(
            std::string(KV_BINARY_DIR) + "/" + gui::kResourceBundleFile);
        if (!library) ready = false;
        if (!ready) return;
        installation = std::make_unique<gui::ResourceBundleInstallation>(
            std::make_shared<const gui::ResourceBundle>(std::move(library)));
        // The waypoints lie on a grid 300 rows tall with 0.01 degree between points, so i = 301
        // lands at 45.01, -6.01.
        std::vector<std::unique_ptr<nav::CWaypointEntry>> entries;
        for (int i = 0; i < kWaypoints; ++i) {
            core::WaypointRecord record(45.0 + (i % 300) * 0.01, -6.0 - (i / 300) * 0.01, true);
            // Since 7 and 26 share no factor, any 26 consecutive waypoints cover all 26 first
            // letters: i = 4 gives 28 % 26 = 2, so "CPoint4".
            const wchar_t letter = static_cast<wchar_t>(L'A' + (i * 7) % 26);
            record.name.Assign(std::wstring(1, letter) + L"Point" + std::to_wstring(i));
            entries.push_back(
                std::make_unique<nav::CWaypointEntry>(record, 0, core::MapExtension{}));
        }
        nav::LoadedWaypoints loaded{*nav::WaypointList::FromEntries(std::move(entries)), {}, {}};
        // Published into the test objects' waypoints, which each dialog reads through Waypoints().
        nav::PublishWaypoints(objects.nav.waypoints, loaded);
    }
    core::SettingsValues coreSettings;
    const glide::SettingsValues glideSettings;
    nav::TaskState tasks;
    // Declared after the settings and tasks it is built from, so those are initialised first. The
    // constructor body runs after it and can fill it.
    frame::TestObjects objects{coreSettings, glideSettings, tasks};  // the dialogs' list and fixes
    bool ready = false;
    std::unique_ptr<gui::ResourceBundleInstallation> installation;
};

// A function-local static: the first benchmark to call it pays for wx and the 100 000 waypoints
// before its timed loop, and both benchmarks then share it.
Setup& TheSetup() {
    static Setup setup;
    return setup;
}

// Opening: the dialog made, initialised, shown and painted.
void BM_OpenWaypointList(benchmark::State& state) {
    frame::TestSettings settings;
    if (!TheSetup().ready) {
        state.SkipWithError("no display or no bundle");
        return;
    }
    for (auto _ : state) {
        auto dialog = std::make_unique<frame::CTaskDialog>(
            nullptr, TheSetup().objects.settingsStore, settings.Frame(),
            TheSetup().objects.Waypoints(), frame::TaskDialogOptions{});
        dialog->InitDialog();
        dialog->Show();
        dialog->Update();
        gui::ProcessEventsFor(std::chrono::milliseconds(0));
        benchmark::DoNotOptimize(dialog->WaypointList()->GetItemCount());
        // Teardown is left untimed. release hands ownership to wx, whose Destroy deletes the
        // window itself, and the pump lets that deletion run before the next dialog is made.
        state.PauseTiming();
        dialog.release()->Destroy();
        gui::ProcessEventsFor(std::chrono::milliseconds(0));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWaypointList)->Unit(benchmark::kMillisecond)->UseRealTime();

// The jump: a typed letter selects the first name beginning with it.
void BM_FirstLetterJump(benchmark::State& state) {
    frame::TestSettings settings;
    if (!TheSetup().ready) {
        state.SkipWithError("no display or no bundle");
        return;
    }
    auto dialog = std::make_unique<frame::CTaskDialog>(
        nullptr, TheSetup().objects.settingsStore, settings.Frame(), TheSetup().objects.Waypoints(),
        frame::TaskDialogOptions{});
    dialog->InitDialog();
    dialog->Show();
    // Stepping by 5 modulo 26 visits all 26 letters before repeating (A, F, K, P, U, Z, E, ...),
    // so each key jumps somewhere other than the last one.
    int letter = 0;
    for (auto _ : state) {
        dialog->HandleKey('A' + letter);
        letter = (letter + 5) % 26;
        dialog->Update();
    }
    dialog.release()->Destroy();
}
BENCHMARK(BM_FirstLetterJump)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
