#include "platform/gui/termination_close.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <memory>
#include <utility>

namespace platform::gui {
namespace {

constexpr int kTurnMilliseconds = 20;

// True while a dialog is still modal: whoever shows or ends it is not done.
bool AnyDialogModal() {
    for (wxWindow* window : wxTopLevelWindows) {
        const auto* dialog = dynamic_cast<const wxDialog*>(window);
        if (dialog != nullptr && dialog->IsModal()) return true;
    }
    return false;
}

// Each turn ends the innermost loop left running, until only the program's
// main loop (or none) is left; then the close runs once.
class Unwinder final : public wxTimer {
  public:
    explicit Unwinder(std::function<void()> close) : close_(std::move(close)) {}

    void Notify() override {
        wxEventLoopBase* const active = wxEventLoopBase::GetActive();
        const bool mainLoop =
            active == nullptr || (wxTheApp != nullptr && active == wxTheApp->GetMainLoop());
        if (!mainLoop) {
            if (!AnyDialogModal() && active->IsRunning()) active->Exit(wxID_CANCEL);
            return;
        }
        Stop();
        if (close_) std::exchange(close_, {})();
    }

  private:
    std::function<void()> close_;
};

}  // namespace

std::function<void()> CloseOnceModalLoopsEnd(std::function<void()> close) {
    auto unwinder = std::make_shared<Unwinder>(std::move(close));
    return [unwinder] {
        if (!unwinder->IsRunning()) unwinder->Start(kTurnMilliseconds);
    };
}

}  // namespace platform::gui
