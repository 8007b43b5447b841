#include "app/flight_computer_app.h"

#include <wx/event.h>

#include <cstdlib>
#include <string>

#include "app/program_links.h"
#include "app/shutdown.h"
#include "app/test_control.h"
#include "app/test_hooks.h"
#include "map/redraw_pacer.h"
#include "platform/gui/screenshot.h"

namespace {

// The menus' and tools' states are asked for at most this often.
constexpr long kUpdateUiIntervalMs = map::RedrawPacer::kDefaultIntervalMs;

}  // namespace

bool CFlightComputerApp::OnInit() {
    // The command line takes no file and only the standard options.
    if (!wxApp::OnInit()) return false;
    app::test_hooks::NoteThreadsAtStart();
    // Only windows that ask for them (the main window, for its menus and
    // tools) get update-UI events: otherwise every pass of the event loop
    // would send one to each of the program's windows.
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    // Their states change with commands and the flight's progress, not
    // with every fix: at most one update a drawing, not one each pass.
    wxUpdateUIEvent::SetUpdateInterval(kUpdateUiIntervalMs);
    // No window of the program handles idle events; the toolkit's own idle
    // work (OnInternalIdle) runs regardless.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    state_.uiBridge = std::make_unique<platform::gui::ScopedUiBridge>();
    if (auto sink = app::test_hooks::MessageBoxLog()) platform::SetMessageBoxSink(std::move(sink));
    // A signal sent since main began is delivered from here on.
    termination_ =
        std::make_unique<platform::gui::TerminationWatch>([this] { OnTerminationRequested(); });
    dialogLog_ = app::test_hooks::DialogLog();
    platform::ReleaseHeldMessageBoxes();

    const frame::ScreenSize screen =
        app::test_hooks::ScreenOverride().value_or(app::MainScreenSize());
    if (!app::InitInstance(state_, screen, &platform::gui::TerminationWatch::CheckNow)) {
        // A start-up cut short by a termination signal ends normally.
        FinishExit(platform::gui::TerminationWatch::Requested() ? EXIT_SUCCESS : EXIT_FAILURE);
        return false;
    }
    started_ = true;
    app::test_hooks::InstallSaveDialogAnswer(state_.recorder.logHooks);
    app::test_hooks::Record("shown");
    for (const app::LinkState& link :
         app::ProgramLinkStates(state_.mainFrameWnd.get(), state_.fixObjects.pass, state_.tasks,
                                state_.navObjects, state_.recorder, state_.glide)) {
        app::test_hooks::Record(std::string(link.installed ? "link ok " : "link missing ") +
                                std::string(link.name));
    }
    app::test_control::Start(state_.mainFrameWnd);
    if (const auto file = app::test_hooks::ScreenshotFile();
        file && state_.mainFrameWnd != nullptr) {
        CallAfter([this, file = *file] {
            if (state_.mainFrameWnd != nullptr) {
                platform::gui::SaveScreenshot(*state_.mainFrameWnd, file);
                app::test_hooks::Record("screenshot");
            }
        });
    }
    if (closeRequested_) CallAfter([this] { CloseMainWindow(); });
    return true;
}

int CFlightComputerApp::OnExit() {
    app::test_control::Stop();
    const int code = app::ExitInstance(state_);
    FinishExit(code);
    termination_.reset();
    return wxApp::OnExit();
}

void CFlightComputerApp::OnTerminationRequested() {
    // Start-up may still be running (its questions cancelled): the window is
    // closed once it stands.
    closeRequested_ = true;
    if (started_) CloseMainWindow();
}

void CFlightComputerApp::CloseMainWindow() {
    if (state_.mainFrameWnd != nullptr) state_.mainFrameWnd->Close();
}

void CFlightComputerApp::FinishExit(int code) {
    const auto threads = app::test_hooks::ProgramThreadsStarted();
    app::test_hooks::Record("threads " + std::to_string(threads.size()));
    for (const std::string& thread : threads)
        app::test_hooks::Record("thread " + thread);
    app::test_hooks::Record("exit " + std::to_string(code));
    if (state_.workersLeftRunning) {
        // A worker is still using what the rest of the exit would destroy.
        std::_Exit(code);
    }
    state_.uiBridge.reset();
}
