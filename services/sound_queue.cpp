#include "services/sound_queue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <list>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>

#include "platform/paths.h"
#include "platform/thread_priority.h"
#include "platform/utf.h"
#include "platform/worker_thread.h"

namespace services {
namespace {

constexpr int kSoundThreadExitCode = 1001;
// How long a new sound waits for the ones it cuts off to end.
constexpr auto kCutOffWait = std::chrono::seconds(2);

// A THREAD_PRIORITY_* value as a nice value for this thread. Raising needs
// a privilege the program usually lacks; then the thread stays as it is.
void ApplyPriority(int priority) {
    if (priority == 0) return;
    const int nice = priority <= -15  ? 19
                     : priority >= 15 ? -20
                                      : std::clamp(-5 * priority, -10, 10);
    platform::SetThisThreadNice(nice);
}

}  // namespace

// The player, the queue's lock and the sounds playing now, each with the
// means to cut it off. Shared by the queue and its sound threads, so that a
// thread detached at shut-down never reaches freed memory.
class SoundQueue::Playback {
  public:
    explicit Playback(std::shared_ptr<platform::SoundPlayer> player)
        : player_(player ? std::move(player) : std::make_shared<platform::AlsaSoundPlayer>()) {}

    platform::CriticalSection& Lock() { return lock_; }

    void StopPlaying() {
        const std::lock_guard lock(playingLock_);
        for (std::stop_source& sound : playing_)
            sound.request_stop();
    }

    void Play(const SoundRequest& request, const std::stop_token& stop) {
        if (request.fileName.empty() || (request.flags & SND_PURGE) != 0) {
            StopPlaying();
            return;
        }
        const auto file = platform::ResolveDataFilePath(platform::ToUtf8(request.fileName));
        std::stop_source cut;
        const std::stop_callback shutDown(stop, [&cut] { cut.request_stop(); });
        const Admission playing(*this, cut, (request.flags & SND_NOSTOP) != 0);
        if (!playing.Admitted()) return;
        const auto result = player_->PlayFile(file, cut.get_token());
        if (result == platform::PlayResult::kBadFile && (request.flags & SND_NODEFAULT) == 0)
            player_->PlayDefault(cut.get_token());
    }

  private:
    // A sound from the moment it is admitted until it has ended. Admitting
    // it cuts off the sounds playing and waits until they have let go of the
    // device (for a short while at most), or, for a request that must not
    // stop them, is refused while one plays.
    class Admission {
      public:
        Admission(Playback& playback, const std::stop_source& stop, bool noStop)
            : playback_(playback) {
            std::unique_lock lock(playback_.playingLock_);
            std::list<std::stop_source>& playing = playback_.playing_;
            if (noStop && !playing.empty()) return;
            const auto deadline = std::chrono::steady_clock::now() + kCutOffWait;
            while (!playing.empty()) {
                for (std::stop_source& sound : playing)
                    sound.request_stop();
                if (playback_.playingEnded_.wait_until(lock, deadline) == std::cv_status::timeout)
                    break;
            }
            entry_ = playing.insert(playing.end(), stop);
            admitted_ = true;
        }
        ~Admission() {
            if (!admitted_) return;
            const std::lock_guard lock(playback_.playingLock_);
            playback_.playing_.erase(entry_);
            playback_.playingEnded_.notify_all();
        }
        Admission(const Admission&) = delete;
        Admission& operator=(const Admission&) = delete;

        bool Admitted() const { return admitted_; }

      private:
        Playback& playback_;
        std::list<std::stop_source>::iterator entry_;
        bool admitted_ = false;
    };

    const std::shared_ptr<platform::SoundPlayer> player_;
    platform::CriticalSection lock_;
    std::mutex playingLock_;
    std::list<std::stop_source> playing_;  // guarded by playingLock_
    std::condition_variable playingEnded_;
};

// The request threads, kept so that shut-down can stop and join them.
class SoundQueue::Threads {
  public:
    // False when shut-down has closed the queue or no thread could start.
    bool Start(platform::WorkerThread::Body body) {
        const std::lock_guard lock(mutex_);
        if (!accepting_) return false;
        threads_.remove_if([](const platform::WorkerThread& t) { return !t.Running(); });
        std::list<platform::WorkerThread> started(1);
        try {
            if (!started.front().Start(std::move(body))) return false;
        } catch (const std::system_error&) {
            return false;
        }
        threads_.splice(threads_.end(), started);
        return true;
    }

    void Open() {
        const std::lock_guard lock(mutex_);
        accepting_ = true;
    }

    bool StopAll(std::uint32_t timeoutMs) {
        std::list<platform::WorkerThread> threads;
        {
            const std::lock_guard lock(mutex_);
            accepting_ = false;
            threads.swap(threads_);
        }
        for (platform::WorkerThread& thread : threads)
            thread.RequestStop();
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        bool joined = true;
        for (platform::WorkerThread& thread : threads)
            joined = thread.Stop(MillisecondsUntil(deadline)) && joined;
        return joined;
    }

  private:
    using Clock = std::chrono::steady_clock;

    static std::uint32_t MillisecondsUntil(Clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return static_cast<std::uint32_t>(std::max<std::int64_t>(left.count(), 0));
    }

    std::mutex mutex_;
    std::list<platform::WorkerThread> threads_;
    bool accepting_ = true;
};

SoundQueue::SoundQueue(std::shared_ptr<platform::SoundPlayer> player)
    : playback_(std::make_shared<Playback>(std::move(player))),
      threads_(std::make_unique<Threads>()) {}

SoundQueue::~SoundQueue() {
    Stop();
}

platform::CriticalSection& SoundQueue::SoundLock() {
    return playback_->Lock();
}

void SoundQueue::InitSoundQueue() {
    threads_->Open();
    playback_->StopPlaying();
}

void SoundQueue::PlaySoundAsync(std::wstring_view fileName, unsigned flags,
                                platform::CriticalSection* lock, std::uint32_t waitMs,
                                int priority) {
    try {
        SoundRequest request{std::wstring(fileName), waitMs, flags, lock, priority};
        threads_->Start(
            [playback = playback_, request = std::move(request)](const std::stop_token& stop) {
                ApplyPriority(request.priority);
                RunRequest(*playback, request, stop);
            });
    } catch (const std::bad_alloc&) {
        // No room for the request or its thread: it is not played.
    }
}

int SoundQueue::PlaySoundThreadProc(const SoundRequest& request, std::stop_token stop) {
    return RunRequest(*playback_, request, stop);
}

int SoundQueue::RunRequest(Playback& playback, const SoundRequest& request,
                           const std::stop_token& stop) {
    std::unique_lock<platform::CriticalSection> held;
    if (request.lock != nullptr) held = std::unique_lock(*request.lock);
    try {
        if (!stop.stop_requested()) playback.Play(request, stop);
    } catch (const std::exception&) {
        // Out of memory on the way: this sound is silence, the program runs on.
    }
    return kSoundThreadExitCode;
}

bool SoundQueue::Stop(std::uint32_t timeoutMs) {
    return threads_->StopAll(timeoutMs);
}

}  // namespace services
