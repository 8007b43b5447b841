#include "platform/gui/termination_watch.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <utility>
#include <vector>

namespace platform::gui {
namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

void ChangeSignalMask(int how) {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kTerminationSignals)
        sigaddset(&signals, signal);
    pthread_sigmask(how, &signals, nullptr);
}

// A native message box runs the toolkit's own dialog loop, which EndModal
// does not reach: it is given the toolkit's "cancel" response instead. The
// toolkit is already loaded by wx; asking for the entry point by name keeps
// its headers out of the build.
void CancelNativeDialog(wxDialog& dialog) {
    using Respond = void (*)(void* dialog, int response);
    static const auto respond =
        std::bit_cast<Respond>(::dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    constexpr int kResponseCancel = -6;
    void* const handle = dialog.GetHandle();
    if (respond != nullptr && handle != nullptr) respond(handle, kResponseCancel);
}

std::atomic<bool> g_requested{false};

}  // namespace

// Knows the modal dialogs shown now, innermost last; after a termination
// signal it cancels them one by one and every later one. UI thread only.
//
// Only the innermost modal loop can end: a dialog's EndModal quits the loop
// running now, so an outer dialog asked to end while an inner one runs
// would stay up, and the program's close would then run inside its loop and
// destroy the frame beneath a dialog that lives on a caller's stack. So the
// innermost dialog is cancelled; once its ShowModal has returned and the
// caller's handler has unwound, the event loop of the next one out cancels
// that one, and so on; the close runs from the event loop once none is open.
class TerminationWatch::ModalTracker final : public wxModalDialogHook {
  public:
    explicit ModalTracker(std::function<void()> close) : close_(std::move(close)) { Register(); }

    void Terminate() {
        if (!g_requested.exchange(true)) closePending_ = true;
        CancelInnermost();
    }

  protected:
    int Enter(wxDialog* dialog) override {
        if (g_requested.load()) return wxID_CANCEL;
        open_.push_back(dialog);
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override {
        const auto it = std::find(open_.rbegin(), open_.rend(), dialog);
        if (it != open_.rend()) open_.erase(std::next(it).base());
        // A file dialog enters twice (its own show and the dialog's): it has
        // unwound once its last entry has left.
        if (dialog == cancelling_ && std::find(open_.begin(), open_.end(), dialog) == open_.end())
            cancelling_ = nullptr;
        if (g_requested.load()) ContinueLater();
    }

  private:
    // The next step runs from the event loop, after the code that showed the
    // dialog just left has returned to it.
    static void ContinueLater() {
        if (wxTheApp == nullptr) return;
        wxTheApp->CallAfter([] {
            if (TerminationWatch::active_ != nullptr) TerminationWatch::active_->CancelInnermost();
        });
    }

    void CancelInnermost() {
        if (open_.empty()) {
            if (closePending_) {
                closePending_ = false;
                if (close_ && wxTheApp != nullptr) wxTheApp->CallAfter(close_);
            }
            return;
        }
        wxDialog* const dialog = open_.back();
        if (dialog == cancelling_) return;  // its loop is ending; its Exit goes on
        cancelling_ = dialog;
        if (dialog->IsModal()) {
            dialog->EndModal(wxID_CANCEL);
        } else {
            CancelNativeDialog(*dialog);
        }
    }

    std::function<void()> close_;
    std::vector<wxDialog*> open_;
    wxDialog* cancelling_ = nullptr;  // cancelled, its ShowModal not yet returned
    bool closePending_ = false;
};

TerminationWatch::ModalTracker* TerminationWatch::active_ = nullptr;

void TerminationWatch::OnSignal(int /*signal*/) {
    if (active_ != nullptr) active_->Terminate();
}

void BlockTerminationSignals() {
    ChangeSignalMask(SIG_BLOCK);
}

TerminationWatch::TerminationWatch(std::function<void()> close)
    : modals_(std::make_unique<ModalTracker>(std::move(close))) {
    active_ = modals_.get();
    for (const int signal : kTerminationSignals)
        wxTheApp->SetSignalHandler(signal, &TerminationWatch::OnSignal);
    ChangeSignalMask(SIG_UNBLOCK);
}

TerminationWatch::~TerminationWatch() {
    BlockTerminationSignals();
    active_ = nullptr;
}

bool TerminationWatch::Requested() {
    return g_requested.load();
}

bool TerminationWatch::CheckNow() {
    if (wxTheApp != nullptr && active_ != nullptr) wxTheApp->CheckSignal();
    return Requested();
}

}  // namespace platform::gui
