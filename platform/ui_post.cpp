/*
 * Routes window messages to whichever backend is installed, and lets a thread wait for a reply
 * until it comes or the program stops. Each call copies the shared backend out under its own lock
 * and then uses that copy, so a backend swapped meanwhile finishes the call it was given. With no
 * backend, a post gives false and a send gives nullopt. Every PendingReply shares one mutex and
 * condition with the stopping flag, so SetProgramStopping wakes all waiters at once. The recording
 * backend keeps messages and payloads for tests, answers sends from a reply table, and
 * ScopedRecordingUiPost installs it and later restores the previous one.
 */
#include "platform/ui_post.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <utility>

namespace platform {
namespace {

std::mutex g_backendMutex;
std::shared_ptr<UiPostBackend> g_backend;

// One lock and one condition for every pending reply, so that stopping the
// program can wake all waiters at once.
std::mutex g_replyMutex;
std::condition_variable g_replyChanged;
std::atomic<bool> g_stopping{false};

// The lock is held only for the copy, never while the backend runs.
std::shared_ptr<UiPostBackend> CurrentBackend() {
    std::lock_guard lock(g_backendMutex);
    return g_backend;
}

}  // namespace

std::shared_ptr<UiPostBackend> SetUiPostBackend(std::shared_ptr<UiPostBackend> backend) {
    std::lock_guard lock(g_backendMutex);
    // Hands back the previous backend so that the caller can put it back later.
    return std::exchange(g_backend, std::move(backend));
}

bool PostWindowMessage(WindowMessage message) {
    const auto backend = CurrentBackend();
    return backend != nullptr && backend->Post(std::move(message));
}

bool PostWindowMessage(WindowId window, unsigned message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
    return PostWindowMessage(WindowMessage{window, message, wParam, lParam, {}});
}

std::optional<std::intptr_t> SendWindowMessage(WindowMessage message) {
    const auto backend = CurrentBackend();
    if (backend == nullptr) return std::nullopt;
    return backend->Send(std::move(message));
}

std::optional<std::intptr_t> SendWindowMessage(WindowId window, unsigned message,
                                               std::uintptr_t wParam, std::intptr_t lParam) {
    return SendWindowMessage(WindowMessage{window, message, wParam, lParam, {}});
}

// The destructor releases posts on this same backend, even if another was installed in between.
ScopedPostBatch::ScopedPostBatch() : backend_(CurrentBackend()) {
    if (backend_ != nullptr) backend_->HoldPosts();
}

ScopedPostBatch::~ScopedPostBatch() {
    if (backend_ != nullptr) backend_->ReleasePosts();
}

void SetProgramStopping(bool stopping) {
    {
        std::lock_guard lock(g_replyMutex);
        // Storing under the reply lock keeps a waiter from missing the change between testing its
        // condition and sleeping.
        g_stopping.store(stopping);
    }
    g_replyChanged.notify_all();
}

bool ProgramStopping() {
    return g_stopping.load();
}

void PendingReply::Complete(std::intptr_t value) {
    {
        std::lock_guard lock(g_replyMutex);
        // A second Complete is ignored, so the first value stands.
        if (done_) return;
        done_ = true;
        value_ = value;
    }
    g_replyChanged.notify_all();
}

void PendingReply::Abandon() {
    {
        std::lock_guard lock(g_replyMutex);
        // Ends the wait without setting a value; a value already completed stays.
        done_ = true;
    }
    g_replyChanged.notify_all();
}

std::optional<std::intptr_t> PendingReply::Wait() {
    std::unique_lock lock(g_replyMutex);
    g_replyChanged.wait(lock, [this] { return done_ || g_stopping.load(); });
    // A reply that arrived before the stop still wins; stopping without one gives nullopt.
    return done_ ? value_ : std::nullopt;
}

bool RecordingUiPostBackend::Keep(WindowMessage& message, bool sent) {
    std::lock_guard lock(mutex_);
    records_.push_back({message.window, message.message, message.wParam, message.lParam, sent});
    payloads_.push_back(std::move(message.payload));
    // A message to a gone window is still recorded; only the result says it was refused.
    return std::find(gone_.begin(), gone_.end(), message.window) == gone_.end();
}

bool RecordingUiPostBackend::Post(WindowMessage message) {
    return Keep(message, false);
}

std::optional<std::intptr_t> RecordingUiPostBackend::Send(WindowMessage message) {
    if (!Keep(message, true)) return std::nullopt;
    std::lock_guard lock(mutex_);
    for (const auto& [number, reply] : replies_) {
        // SetReply keeps one reply per message; a message with none set gets 0.
        if (number == message.message) return reply;
    }
    return 0;
}

void RecordingUiPostBackend::SetReply(unsigned message, std::intptr_t reply) {
    std::lock_guard lock(mutex_);
    std::erase_if(replies_, [message](const auto& entry) { return entry.first == message; });
    replies_.emplace_back(message, reply);
}

void RecordingUiPostBackend::SetWindowGone(WindowId window, bool gone) {
    std::lock_guard lock(mutex_);
    // Erasing first keeps each window in gone_ at most once.
    std::erase(gone_, window);
    if (gone) gone_.push_back(window);
}

std::vector<RecordingUiPostBackend::Record> RecordingUiPostBackend::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<std::any> RecordingUiPostBackend::Payloads() const {
    std::lock_guard lock(mutex_);
    return payloads_;
}

void RecordingUiPostBackend::Clear() {
    // Replies and gone windows stay set.
    std::lock_guard lock(mutex_);
    records_.clear();
    payloads_.clear();
}

ScopedRecordingUiPost::ScopedRecordingUiPost()
    : backend_(std::make_shared<RecordingUiPostBackend>()), previous_(SetUiPostBackend(backend_)) {}

ScopedRecordingUiPost::~ScopedRecordingUiPost() {
    SetUiPostBackend(std::move(previous_));
}

}  // namespace platform
