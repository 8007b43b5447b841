/*
 * Captures sound into a block buffer on a thread of its own and hands each full block to the
 * subclass. Open builds and opens the source and starts the thread; the thread waits until Start
 * has started the source, then reads in 100 ms steps. A watchdog clock, reset by Open, Start and
 * Requeue, first calls OnCaptureStalled and later ends the thread with kCaptureGaveUp. Stop only
 * sets the flag; Close waits for the thread with a timeout before closing the source.
 */
#include "recorder/wave_recorder.h"

#include <span>

#include "platform/thread_priority.h"

namespace recorder {
namespace {

using std::chrono::steady_clock;

constexpr int kReadStepMs = 100;  // the stop flag is seen within one step

// The two open results that mean there is no usable device, as opposed to a failing one.
bool DeviceAbsent(int result) {
    return result == mm::kNoDriver || result == mm::kBadDeviceId;
}

}  // namespace

CWaveRecorder::~CWaveRecorder() {
    // A thread still running here is given the time it needs to see the
    // stop flag: it is never left running on a destroyed object.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    // The source is closed only after the join, so the thread never reads a closed source.
    if (source_ != nullptr) source_->Close();
}

bool CWaveRecorder::Open() {
    // A thread that Close gave up waiting for is still joinable, so the recorder cannot be
    // reopened until it ends.
    if (IsOpen() || thread_.joinable()) return false;
    stop_ = false;
    started_ = false;
    auto source = factory_ ? factory_() : MakeAlsaCapture("default");
    const int result = source->Open(Format());
    if (result != 0) {
        // No sound device means silence, not an error to show.
        const bool quiet = Quiet();
        if (DeviceAbsent(result)) SetQuiet(true);
        ReportError(result);
        // The previous quiet setting comes back, so a missing device silences only this one
        // report.
        SetQuiet(quiet);
        AppendStep(" InOpen");
        return false;
    }
    source_ = std::move(source);
    // The watchdog counts from here until Start resets it.
    lastStart_ = steady_clock::now().time_since_epoch().count();
    exitCode_ = 0;
    running_ = true;
    // running_ is set before the thread exists, so a Close right after Open waits for it.
    thread_ = std::thread(&CWaveRecorder::CaptureThread, this);
    return true;
}

bool CWaveRecorder::Start() {
    if (!IsOpen() || stop_.load()) return false;
    if (started_.load()) return true;  // the source is the capture thread's now
    if (const int result = source_->Start(); result != 0) {
        ReportError(result);
        AppendStep(" InStart");
        return false;
    }
    // The time between Open and Start does not count towards the watchdog.
    Requeue();
    {
        // started_ is set under the mutex, so a waiter cannot test it, miss the notify and then
        // sleep out its full wait.
        const std::lock_guard lock(gateMutex_);
        started_ = true;
    }
    gate_.notify_one();
    return true;
}

bool CWaveRecorder::WaitForStart(int waitMs) {
    if (started_.load()) return true;
    std::unique_lock lock(gateMutex_);
    gate_.wait_for(lock, std::chrono::milliseconds(waitMs),
                   [this] { return started_.load() || stop_.load(); });
    return started_.load();
}

void CWaveRecorder::Requeue() {
    lastStart_ = steady_clock::now().time_since_epoch().count();
}

void CWaveRecorder::Stop() {
    stop_ = true;
}

bool CWaveRecorder::Close(std::uint32_t timeoutMs) {
    stop_ = true;
    const auto deadline = steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // running_ is polled in 10 ms steps rather than joined, so that Close can give up at the
    // deadline.
    while (running_.load() && steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // On a timeout the thread and the source are left as they are.
    if (running_.load()) return false;
    if (thread_.joinable()) thread_.join();
    if (source_ != nullptr) {
        source_->Close();
        source_.reset();
    }
    return true;
}

bool CWaveRecorder::FillBlock() {
    std::size_t filled = 0;
    std::optional<steady_clock::time_point> told;
    while (!stop_.load()) {
        // Until started the device is the UI thread's; not starting is
        // watched like not delivering.
        if (WaitForStart(kReadStepMs)) {
            const int got = source_->Read(std::span(buffer_).subspan(filled), kReadStepMs);
            // A block that was being read when stop came is dropped.
            if (stop_.load()) return false;
            // A failing read sleeps one step, so a broken device does not make the loop spin.
            if (got < 0) std::this_thread::sleep_for(std::chrono::milliseconds(kReadStepMs));
            if (got > 0) filled += static_cast<std::size_t>(got);
            if (filled >= buffer_.size()) {
                bytesRecorded_ = filled;
                return true;
            }
        }
        const auto now = steady_clock::now();
        const steady_clock::time_point started{steady_clock::duration(lastStart_.load())};
        // With the default times, the stall is reported once 4000 ms pass without a Start or
        // Requeue, and the thread ends 2000 ms after that, checked once per step.
        if (!told && now - started > watchdog_.notify) {
            OnCaptureStalled();
            told = now;
        } else if (told && now - *told > watchdog_.giveUp) {
            exitCode_ = kCaptureGaveUp;
            return false;
        }
    }
    return false;
}

void CWaveRecorder::CaptureThread() {
    platform::LowerThisThreadPriority(1);
    // With an empty buffer the thread ends at once, with kCaptureStopped.
    while (!buffer_.empty() && FillBlock())
        OnWaveData();
    // A give-up code is kept; every other way out counts as a stop.
    if (exitCode_.load() == 0) exitCode_ = kCaptureStopped;
    running_ = false;
}

}  // namespace recorder
