#pragma once
// The replay of a recorded flight: a thread reads the flight's records
// (CFlightType), turns each into the pending fix as a receiver would, and
// commits it through the fix commit, pacing the playback. While it runs
// (Replay::Running) the port reader keeps reading but neither parses
// into the pending fix nor commits, and the replay runs no flight-log
// writer, so an open log gets no replayed fixes.
//
// Threads: Replay::Start, Stop and Join belong to the UI thread;
// the replay thread posts WM_USER_REPLAYDONE to the main window when it
// ends, unless the window's close asked for no notice (MarkClosing, which
// the thread then clears). The program owns one Replay (app::ProgramState)
// and hands it to the main window's replay commands and the map's links.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/shared_value.h"
#include "fix/fix_pipeline.h"
#include "gps/port_services.h"
#include "platform/thread_role.h"
#include "platform/worker_thread.h"
#include "recorder/flight_file.h"
#include "recorder/settings_values.h"

namespace recorder {

// Turns one record of file into the pending fix record `fix`, with speed
// and course from the previous record when the file has none.
class ReplayFixBuilder {
  public:
    // The file's altitudes are above the ellipsoid: geoidFeet (the
    // separation in force) is taken off them. With useGpsVariation the
    // file's tracks give the variation; without, `variationInUse` (degrees
    // east) gives the magnetic course.
    void Fill(const FlightRecord& record, const CFlightType& file, gps::GpsFixRecord& fix,
              float geoidFeet, bool useGpsVariation, double variationInUse);

  private:
    bool havePrevious_ = false;
    double previousX_ = 0.0;     // longitude east x cos(latitude), radians
    double previousY_ = 0.0;     // latitude, radians
    double previousTime_ = 0.0;  // hours, day count included
};

// What the replay asks of the map window: whether playback is paused (the
// play flag is 0) and a redraw after each fix. The map window installs it.
struct ReplayMapHooks {
    std::function<bool()> paused;
    std::function<void()> redraw;
    // The map window is in its mode 3, in which no replay starts.
    std::function<bool()> refusesReplay;
};

// The replay's thread and what it shares with the UI thread: the map's
// hooks, the start and end steps, the count of replays started and ended,
// the close's no-notice flag and the pace. The destructor stops and joins
// a replay that still runs; the objects a running replay was given must
// outlive it.
class Replay {
  public:
    Replay() = default;
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    ReplayMapHooks MapHooks() const;
    void SetMapHooks(ReplayMapHooks hooks);

    // Steps other parts add to the replay's start (navigation state, display
    // texts, wind history emptied) and end (circling wind, contest restart):
    // RunStartSteps and RunEndSteps call them in the order added, on the UI
    // thread.
    void AddStartStep(std::function<void()> step);
    void AddEndStep(std::function<void()> step);
    void RunStartSteps() const;
    void RunEndSteps() const;

    // Starts the replay thread (below normal priority) over the opened file,
    // unpaced, and sets the running flag; the thread fills and commits
    // into `pipeline` (the program's) in the port reader's place, after
    // setting the fix commit's and the log records' state back. False when
    // a replay still runs. The placeholders go to `texts`. `pipeline`,
    // `texts`, `settings` and `services` (the port's, whose input settings
    // each fix is committed with) outlive the thread; it reads the replay
    // interval before each record, so a change applied while it plays takes
    // effect at once.
    bool Start(std::unique_ptr<CFlightType> file, fix::FixPipeline& pipeline,
               texts::DisplayTexts& texts, const core::SharedValue<RecorderSettings>& settings,
               const gps::PortReaderServices& services);
    // True while the replay thread has not ended.
    bool ThreadRunning() const;
    // True once the replay started last has played its last record (or was
    // stopped), though its thread may not have returned yet; false while it
    // plays. The end notice of an earlier replay finds this false when a new
    // one has started since.
    bool LastEnded() const;
    // Asks the replay to stop after the current record: clears the running
    // flag. Whether it was set.
    bool Stop();

    // Set from Start until Stop: a replay feeds the fixes instead of the
    // port reader. Any thread.
    bool Running() const { return running_.load(); }
    // The flag itself, for the parts below the recorder that read it (the
    // port reader's input, the fix thread, the task statistics); it lives
    // as long as the replay.
    const std::atomic<bool>& RunningFlag() const { return running_; }
    // Sets the flag as Start does, for a test that runs Play itself.
    void MarkRunning() { running_ = true; }
    // Waits for an ended or stopping replay thread and joins it; false when
    // it still runs after the wait.
    bool Join();

    // The close stops a running replay and asks it (closing true) to end
    // without telling the main window; the replay then clears the flag.
    void MarkClosing(bool closing) { closing_ = closing; }
    bool Closing() const { return closing_.load(); }

    // The pace between fixes: 0 or below while the replay runs unpaced
    // (until the pilot first pauses it).
    int Pacing() const { return pacing_.load(); }

    // The body of the replay thread (the tests run it directly): shows the
    // placeholders, plays file into `pipeline` until it ends or the running
    // flag is cleared, then posts the end. Returns the
    // thread's exit code, 11.
    int ReplayThreadProc(CFlightType& file, fix::FixPipeline& pipeline, texts::DisplayTexts& texts,
                         const core::SharedValue<RecorderSettings>& settings,
                         const gps::PortReaderServices& services);

  private:
    void Pace(int& delayMs);
    static void RunSteps(std::mutex& mutex, const std::vector<std::function<void()>>& steps);

    // Guards the hooks and the steps.
    mutable std::mutex mutex_;
    ReplayMapHooks mapHooks_;
    std::vector<std::function<void()>> startSteps_;
    std::vector<std::function<void()>> endSteps_;
    // How many replays were started, and how many had ended when the last
    // end was told: the end notice reaches the main window after its thread
    // has finished with the replay but may be handled before the thread has
    // returned, so the window tells the last replay's end from an earlier
    // one's by these, not by whether the thread still runs.
    std::atomic<unsigned> started_{0};
    std::atomic<unsigned> ended_{0};
    std::atomic<bool> running_{false};
    std::atomic<bool> closing_{false};
    std::atomic<int> pacing_{-1};
    // Held by the replay thread (ReplayThreadProc) while it plays.
    platform::ThreadRole role_;
    // Last, so that it is stopped before the members its body uses go.
    platform::WorkerThread thread_;
};

// The texts of values a replayed flight may not give (speeds, track,
// altitude, wind, temperature, the contest distance) show placeholders
// until its fixes fill them, rather than what the live flight showed; the
// other texts keep theirs. The contest distance shows the distance unit of
// `units`.
void ShowReplayPlaceholders(texts::DisplayTexts& texts, const core::UnitSettings& units);

}  // namespace recorder
