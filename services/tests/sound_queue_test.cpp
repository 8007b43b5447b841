/*
 * Drives SoundQueue against a FakePlayer that plays nothing but logs each sound's start and how it
 * ended, so each test can assert the exact order of events. Requests go either through
 * PlaySoundAsync, which starts a thread of its own, or through RunRequest, which runs the thread
 * procedure on the test thread and returns its value. The tests cover requests serialised by the
 * queue's lock, shut-down cutting the playing sound and closing the queue, the stop flags used
 * without the lock, the default-sound fallback, case-insensitive file lookup and a missing sound
 * device. Every fixture test must end with a successful Stop and no recorded message boxes.
 */
#include "services/sound_queue.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/sound_player.h"
#include "testing/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using services::SND_ASYNC;
using services::SND_FILENAME;
using services::SND_NODEFAULT;
using services::SND_NOSTOP;
using services::SND_NOWAIT;
using services::SND_PURGE;
using platform::PlayResult;
using Events = std::vector<std::string>;

// Only reached when something that should happen does not.
constexpr auto kGenerous = 10s;

// Plays nothing, but records when each sound starts and how it ends:
// "start x", then "end x" (played out) or "cut x" (stopped early). Files
// named "long*" play until they are stopped, files named "missing*" cannot
// be played, the others last 20 ms.
class FakePlayer final : public platform::SoundPlayer {
  public:
    // A "missing" name returns kBadFile before Play is reached, so it records no events; a "long"
    // one waits an hour, which in practice ends only when the stop token fires.
    PlayResult PlayFile(const fs::path& file, std::stop_token stop) override {
        const std::string name = file.filename().string();
        if (name.starts_with("missing")) return PlayResult::kBadFile;
        return Play(name, name.starts_with("long") ? 1h : 20ms, std::move(stop));
    }
    PlayResult PlayDefault(std::stop_token stop) override {
        return Play("(default)", 20ms, std::move(stop));
    }

    // Waits until count events have been recorded.
    bool WaitForEvents(std::size_t count) {
        std::unique_lock lock(mutex_);
        // Returns false after kGenerous, so callers ASSERT on it and fail instead of hanging.
        return changed_.wait_for(lock, kGenerous, [&] { return events_.size() >= count; });
    }
    Events Recorded() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }
    int MostAtOnce() const {
        const std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

  private:
    PlayResult Play(const std::string& name, std::chrono::milliseconds length,
                    std::stop_token stop) {
        std::unique_lock lock(mutex_);
        Record("start " + name);
        // playing_ counts the sounds inside Play at the same time and mostAtOnce_ keeps its peak,
        // so a peak of 1 shows that no two sounds overlapped.
        mostAtOnce_ = std::max(mostAtOnce_, ++playing_);
        // The predicate is always false, so this returns only when length elapses or stop is
        // requested; notifications from Record just re-check and keep waiting. The lock is
        // released while waiting, so other threads can record and read meanwhile.
        changed_.wait_for(lock, stop, length, [] { return false; });
        --playing_;
        const bool cut = stop.stop_requested();
        Record((cut ? "cut " : "end ") + name);
        return cut ? PlayResult::kStopped : PlayResult::kPlayed;
    }
    void Record(std::string event) {
        events_.push_back(std::move(event));
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    // A condition_variable_any, because the wait_for overload taking a stop_token exists only
    // there.
    std::condition_variable_any changed_;
    Events events_;
    int playing_ = 0;
    int mostAtOnce_ = 0;
};

class SoundQueueTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Stop must succeed for the fixture's queue, and the recording sink must hold no message
        // boxes from the test.
        EXPECT_TRUE(queue_.Stop());
        EXPECT_TRUE(boxes_->Boxes().empty());
    }

    // Runs a request on this thread, as its own thread would.
    static int RunRequest(services::SoundQueue& queue, std::wstring name, unsigned flags) {
        // Builds the request in place from name and flags, with an empty second argument; the
        // tests expect 1001 back.
        return queue.PlaySoundThreadProc({std::move(name), 3000, flags, nullptr, 0}, {});
    }
    int RunRequest(std::wstring name, unsigned flags) {
        return RunRequest(queue_, std::move(name), flags);
    }

    // fake_ is declared before queue_, so it already exists when queue_ is constructed from it.
    std::shared_ptr<FakePlayer> fake_ = std::make_shared<FakePlayer>();
    services::SoundQueue queue_{fake_};
    platform::ScopedRecordingSink boxes_;
};

TEST_F(SoundQueueTest, RequestsThroughTheQueueLockPlayOneAfterTheOther) {
    // As the frame and the map ask for their sounds: the map's flags say
    // "don't stop a sound that plays", which must not drop a waiting sound.
    for (const unsigned flags :
         {SND_FILENAME | SND_ASYNC, SND_FILENAME | SND_NOWAIT | SND_NOSTOP | SND_ASYNC}) {
        SCOPED_TRACE(flags);
        auto fake = std::make_shared<FakePlayer>();
        services::SoundQueue queue(fake);
        // Priorities: highest (which this process may not be allowed to
        // give), normal, lowest.
        queue.PlaySoundAsync(L"a.wav", flags, &queue.SoundLock(), 3000, 2);
        queue.PlaySoundAsync(L"b.wav", flags, &queue.SoundLock(), 3000, 0);
        queue.PlaySoundAsync(L"c.wav", flags, &queue.SoundLock(), 3000, -2);
        // Six events: a start and an end for each of the three sounds, in whatever order they ran.
        ASSERT_TRUE(fake->WaitForEvents(6));
        const Events events = fake->Recorded();
        for (std::size_t i = 0; i < events.size(); i += 2)
            EXPECT_EQ(events[i + 1], "end " + events[i].substr(6)) << events[i];
        EXPECT_EQ(fake->MostAtOnce(), 1);
        EXPECT_TRUE(queue.Stop());
    }
}

TEST_F(SoundQueueTest, TheCallerNeverWaitsAndShutDownEndsAndJoinsEverySoundThread) {
    // long.wav takes the lock and holds it until Stop cuts it.
    queue_.PlaySoundAsync(L"long.wav", SND_FILENAME | SND_ASYNC, &queue_.SoundLock());
    ASSERT_TRUE(fake_->WaitForEvents(1));
    // These return although the lock is taken and stays so until shut-down.
    queue_.PlaySoundAsync(L"b.wav", SND_FILENAME | SND_ASYNC, &queue_.SoundLock());
    // Even without SND_ASYNC this returns at once.
    queue_.PlaySoundAsync(L"c.wav", SND_FILENAME, &queue_.SoundLock());

    // Stop cuts long.wav, while b.wav and c.wav, still waiting for the lock, never start.
    EXPECT_TRUE(queue_.Stop(5000));
    EXPECT_EQ(fake_->Recorded(), (Events{"start long.wav", "cut long.wav"}));

    queue_.PlaySoundAsync(L"d.wav", SND_FILENAME | SND_ASYNC, &queue_.SoundLock());
    EXPECT_TRUE(queue_.Stop());
    EXPECT_EQ(fake_->Recorded().size(), 2U);  // the queue is closed

    // InitSoundQueue reopens the queue, so e.wav plays out and gives the third and fourth events.
    queue_.InitSoundQueue();
    queue_.PlaySoundAsync(L"e.wav", SND_FILENAME | SND_ASYNC, &queue_.SoundLock());
    ASSERT_TRUE(fake_->WaitForEvents(4));
    EXPECT_EQ(fake_->Recorded().back(), "end e.wav");
}

TEST_F(SoundQueueTest, DestroyingTheQueueEndsItsSounds) {
    {
        services::SoundQueue queue(fake_);
        queue.PlaySoundAsync(L"long.wav", SND_FILENAME | SND_ASYNC, &queue.SoundLock());
        ASSERT_TRUE(fake_->WaitForEvents(1));
    }
    // The destructor stopped long.wav before the scope ended.
    EXPECT_EQ(fake_->Recorded(), (Events{"start long.wav", "cut long.wav"}));
}

TEST_F(SoundQueueTest, WithoutTheLockTheFlagsDecideAboutTheSoundPlaying) {
    struct Case {
        const wchar_t* name;
        unsigned flags;
        Events after;  // what follows "start long.wav"
    };
    const Case cases[] = {
        {L"b.wav", SND_FILENAME | SND_ASYNC, {"cut long.wav", "start b.wav", "end b.wav"}},
        {L"b.wav", SND_FILENAME | SND_ASYNC | SND_NOSTOP, {}},
        {L"b.wav", SND_FILENAME | SND_PURGE, {"cut long.wav"}},
        {L"", SND_FILENAME | SND_ASYNC, {"cut long.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        auto fake = std::make_shared<FakePlayer>();
        services::SoundQueue queue(fake);
        queue.PlaySoundAsync(L"long.wav", SND_FILENAME | SND_ASYNC, &queue.SoundLock());
        ASSERT_TRUE(fake->WaitForEvents(1));
        // The request runs on the test thread without the lock while long.wav plays: a plain
        // request cuts it and plays b.wav, SND_NOSTOP leaves it playing and plays nothing, and
        // SND_PURGE or an empty name only cut it.
        EXPECT_EQ(RunRequest(queue, c.name, c.flags), 1001);
        Events expected{"start long.wav"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        // In the SND_NOSTOP case only the start is expected; long.wav is cut later by Stop, after
        // the check.
        ASSERT_TRUE(fake->WaitForEvents(expected.size()));
        EXPECT_EQ(fake->Recorded(), expected);
        ASSERT_TRUE(queue.Stop());
    }
}

TEST_F(SoundQueueTest, AFileThatCannotBePlayedGivesTheDefaultSoundUnlessTold) {
    EXPECT_EQ(RunRequest(L"missing.wav", SND_FILENAME | SND_ASYNC), 1001);
    // missing.wav records nothing itself, so these events belong to the default sound.
    EXPECT_EQ(fake_->Recorded(), (Events{"start (default)", "end (default)"}));
    EXPECT_EQ(RunRequest(L"missing.wav", SND_FILENAME | SND_ASYNC | SND_NODEFAULT), 1001);
    // With SND_NODEFAULT no new events appear.
    EXPECT_EQ(fake_->Recorded().size(), 2U);
}

TEST_F(SoundQueueTest, ANameFromADataFileFindsTheFileWhateverItsCase) {
    const test_support::ScratchFolder scratch("kv-sounds");
    const fs::path& folder = scratch.Path();
    std::ofstream(folder / "KORVN!LT.WAV") << "RIFF";
    // The name differs from the file on disk only in case and uses a backslash; the fake records
    // the upper-case name, so the queue found the existing file.
    const std::wstring name = folder.wstring() + L"\\korvn!lt.wav";
    EXPECT_EQ(RunRequest(name, SND_FILENAME), 1001);
    EXPECT_EQ(fake_->Recorded(), (Events{"start KORVN!LT.WAV", "end KORVN!LT.WAV"}));
}

TEST_F(SoundQueueTest, WithoutASoundDeviceRequestsEndQuietly) {
    // The real ALSA player on a device that does not exist: requests must still return, Stop must
    // succeed, and TearDown still checks that no boxes were shown.
    services::SoundQueue queue(std::make_shared<platform::AlsaSoundPlayer>("kv_no_such_device"));
    EXPECT_EQ(RunRequest(queue, L"missing.wav", SND_FILENAME | SND_ASYNC), 1001);
    for (int i = 0; i < 3; ++i)
        queue.PlaySoundAsync(L"missing.wav", SND_FILENAME | SND_ASYNC, &queue.SoundLock());
    EXPECT_TRUE(queue.Stop());
}

}  // namespace
