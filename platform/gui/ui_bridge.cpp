#include "platform/gui/ui_bridge.h"

#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/thread.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/gui/message_box_sink.h"

namespace platform::gui {
namespace {

struct Registered {
    std::uint64_t serial;
    wxWeakRef<wxWindow> window;  // touched on the UI thread only
    std::shared_ptr<const MessageHandler> handler;
};

// Registrations are made and removed on the UI thread; other threads only
// ask which serial an id has.
std::mutex g_registryMutex;
std::map<WindowId, Registered> g_registry;
std::uint64_t g_lastSerial = 0;

std::uint64_t SerialOf(WindowId id) {
    std::lock_guard lock(g_registryMutex);
    const auto found = g_registry.find(id);
    return found == g_registry.end() ? 0 : found->second.serial;
}

// UI thread: the handler of the registration with that serial while its
// window exists; null otherwise.
std::shared_ptr<const MessageHandler> HandlerFor(WindowId id, std::uint64_t serial) {
    std::lock_guard lock(g_registryMutex);
    const auto found = g_registry.find(id);
    if (found == g_registry.end() || found->second.serial != serial) return nullptr;
    wxWindow* window = found->second.window.get();
    // A top-level window that was told to go lives on until idle time, but
    // takes no more messages.
    if (window == nullptr || window->IsBeingDeleted() ||
        (wxTheApp != nullptr && wxTheApp->IsScheduledForDestruction(window)))
        return nullptr;
    return found->second.handler;
}

std::optional<std::intptr_t> Deliver(const WindowMessage& message, std::uint64_t serial) {
    const auto handler = HandlerFor(message.window, serial);
    if (handler == nullptr) return std::nullopt;
    return (*handler)(message);
}

}  // namespace

namespace bridge_queue {

// A message on its way to the UI thread; a Send's caller waits for the reply.
struct Queued {
    WindowMessage message;
    std::uint64_t serial = 0;
    std::shared_ptr<PendingReply> reply;
};

void Hand(Queued& queued) {
    const auto result = Deliver(queued.message, queued.serial);
    if (queued.reply == nullptr) return;
    if (result) {
        queued.reply->Complete(*result);
    } else {
        queued.reply->Abandon();
    }
}

}  // namespace bridge_queue

using bridge_queue::Queued;

namespace {

// The posts a thread holds (ScopedPostBatch), and how deep its holds nest.
thread_local int t_holds = 0;
thread_local std::vector<Queued> t_held;

}  // namespace

// The messages from every thread wait in one queue, in order, and one pass
// of the UI thread's event loop delivers all that are there: a burst of
// messages wakes it once, and takes one pass. A handler that opens a modal
// dialog runs a nested event loop; the messages queued behind its own are
// delivered in that loop (NestedLoopStarts), and so are the ones posted
// meanwhile.
class UiBridge::Queue : public std::enable_shared_from_this<Queue> {
  public:
    // Any thread; false without an application to deliver them.
    bool Push(std::vector<Queued> items) {
        if (items.empty()) return true;
        if (wxTheApp == nullptr) return false;
        bool schedule = false;
        {
            std::lock_guard lock(mutex_);
            for (Queued& item : items)
                queue_.push_back(std::move(item));
            schedule = !std::exchange(scheduled_, true);
        }
        if (schedule) ScheduleDrain();
        return true;
    }

    // UI thread: a nested event loop is about to run. When a handler of the
    // drain runs it, the messages behind that handler's are delivered there.
    void NestedLoopStarts() {
        if (draining_ == 0) return;
        bool schedule = false;
        {
            std::lock_guard lock(mutex_);
            if (!queue_.empty() && !scheduled_) schedule = scheduled_ = true;
        }
        if (schedule) ScheduleDrain();
    }

  private:
    void ScheduleDrain() {
        wxTheApp->CallAfter([weak = weak_from_this()] {
            if (const auto queue = weak.lock()) queue->Drain();
        });
    }

    // UI thread. Nothing is scheduled for the messages behind the one being
    // handled unless its handler runs a nested loop: a drain scheduled from
    // within a pass of the event loop would take a second pass.
    void Drain() {
        {
            std::lock_guard lock(mutex_);
            scheduled_ = false;
        }
        ++draining_;
        for (;;) {
            Queued next;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) break;
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            bridge_queue::Hand(next);
        }
        --draining_;
    }

    std::mutex mutex_;
    std::deque<Queued> queue_;
    bool scheduled_ = false;  // a drain is on the application's queue
    int draining_ = 0;        // UI thread: drains running, nested ones counted
};

UiBridge::UiBridge() : queue_(std::make_shared<Queue>()) {}

UiBridge::~UiBridge() = default;

WindowRegistration::WindowRegistration(WindowId id, wxWindow& window, MessageHandler handler)
    : id_(id) {
    std::lock_guard lock(g_registryMutex);
    serial_ = ++g_lastSerial;
    g_registry[id] = Registered{serial_, wxWeakRef<wxWindow>(&window),
                                std::make_shared<const MessageHandler>(std::move(handler))};
}

WindowRegistration::~WindowRegistration() {
    Reset();
}

WindowRegistration::WindowRegistration(WindowRegistration&& other) noexcept
    : id_(other.id_), serial_(std::exchange(other.serial_, 0)) {}

WindowRegistration& WindowRegistration::operator=(WindowRegistration&& other) noexcept {
    if (this != &other) {
        Reset();
        id_ = other.id_;
        serial_ = std::exchange(other.serial_, 0);
    }
    return *this;
}

void WindowRegistration::Reset() {
    if (serial_ == 0) return;
    std::lock_guard lock(g_registryMutex);
    const auto found = g_registry.find(id_);
    // A later registration of the same id stays.
    if (found != g_registry.end() && found->second.serial == serial_) g_registry.erase(found);
    serial_ = 0;
}

bool UiBridge::Post(WindowMessage message) {
    const std::uint64_t serial = SerialOf(message.window);
    if (serial == 0 || wxTheApp == nullptr) return false;
    if (t_holds > 0) {
        t_held.push_back({std::move(message), serial, nullptr});
        return true;
    }
    std::vector<Queued> one;
    one.push_back({std::move(message), serial, nullptr});
    return queue_->Push(std::move(one));
}

std::optional<std::intptr_t> UiBridge::Send(WindowMessage message) {
    const std::uint64_t serial = SerialOf(message.window);
    if (serial == 0) return std::nullopt;
    if (wxIsMainThread()) return Deliver(message, serial);
    if (ProgramStopping() || wxTheApp == nullptr) return std::nullopt;

    auto reply = std::make_shared<PendingReply>();
    // What this thread posted before comes first.
    std::vector<Queued> items = std::exchange(t_held, {});
    items.push_back({std::move(message), serial, reply});
    if (!queue_->Push(std::move(items))) return std::nullopt;
    return reply->Wait();
}

void UiBridge::NestedLoopStarts() {
    queue_->NestedLoopStarts();
}

void UiBridge::HoldPosts() {
    ++t_holds;
}

void UiBridge::ReleasePosts() {
    if (t_holds == 0 || --t_holds > 0) return;
    queue_->Push(std::exchange(t_held, {}));
}

namespace {

// Tells the bridge when a modal dialog is about to run its loop.
class ModalLoopWatch final : public wxModalDialogHook {
  public:
    explicit ModalLoopWatch(std::weak_ptr<UiBridge> bridge) : bridge_(std::move(bridge)) {
        Register();
    }

  private:
    int Enter(wxDialog* /*dialog*/) override {
        if (const auto bridge = bridge_.lock()) bridge->NestedLoopStarts();
        return wxID_NONE;
    }

    std::weak_ptr<UiBridge> bridge_;
};

}  // namespace

ScopedUiBridge::ScopedUiBridge() {
    auto bridge = std::make_shared<UiBridge>();
    modalLoops_ = std::make_unique<ModalLoopWatch>(bridge);
    previousBackend_ = SetUiPostBackend(std::move(bridge));
    previousSink_ = SetMessageBoxSink(std::make_shared<WxMessageBoxSink>());
}

ScopedUiBridge::~ScopedUiBridge() {
    SetMessageBoxSink(std::move(previousSink_));
    SetUiPostBackend(std::move(previousBackend_));
}

}  // namespace platform::gui
