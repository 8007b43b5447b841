#pragma once
// The fix-processing thread: woken through its mailbox (fix/fix_mailbox.h)
// after each commit and by redraw requests, it serves the requests, takes
// the committed fix from the mailbox under the mailbox's lock,
// publishes it (one NavSnapshot), writes the instrument texts and has the
// position texts rebuilt, handing the snapshot down the pass. It alone
// takes from the mailbox. Nothing it calls runs under that lock. Each pass
// takes one copy of the settings it reads (FixPassSettings) from the values
// it was started with.

#include <cstdint>
#include <stop_token>

#include "core/settings_values.h"
#include "fix/fix_mailbox.h"
#include "fix/fix_publication.h"
#include "fix/pass_state.h"
#include "fix/waypoint_queue_texts.h"
#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "gps/settings_values.h"
#include "nav/olc_worker.h"
#include "nav/settings_values.h"
#include "platform/worker_thread.h"
#include "texts/display_texts.h"

namespace fix {

// The settings the thread reads: the program's (app::ProgramSettings), or a
// test's own; they outlive the thread. Take is one pass's copy.
struct FixThreadSettings {
    const nav::SettingsValues& nav;
    const gps::SettingsValues& gps;
    const core::SettingsValues& core;
    const glide::SettingsValues& glide;

    FixPassSettings Take() const;
};

// What the thread keeps from one wake to the next; tests drive it without
// the thread.
class FixProcessor {
  public:
    // Takes from `mailbox`, publishes on `board` (the program's), writes
    // `texts`, follows the task of `tasks`, leaves the glide results in
    // `glide`, reads `settings`, shows the results of `olc`'s optimiser and
    // keeps its state from pass to pass in `pass`; all outlive the
    // processor.
    FixProcessor(FixMailbox& mailbox, gps::NavBoard& board, texts::DisplayTexts& texts,
                 nav::TaskState& tasks, glide::GlideState& glide, const FixThreadSettings& settings,
                 nav::OlcState& olc, PassState& pass)
        : mailbox_(mailbox),
          texts_(texts),
          publisher_(board, texts, glide, mailbox.Qnh()),
          tasks_(tasks),
          glide_(glide),
          settings_(settings),
          olc_(olc),
          pass_(pass) {}

    // One wake: the pending redraw requests first, then the fix committed
    // since the last wake, if any. Stops early, between publishing and the
    // texts, when stop is requested.
    void Pass(const std::stop_token& stop = {});

  private:
    FixMailbox& mailbox_;
    texts::DisplayTexts& texts_;
    FixPublisher publisher_;
    nav::TaskState& tasks_;
    glide::GlideState& glide_;
    FixThreadSettings settings_;
    nav::OlcState& olc_;
    PassState& pass_;
    DetectedRouteMemory route_;  // the waypoint-queue step's, from pass to pass
};

// The fix-processing thread itself. Its owner (fix::FixObjects) starts it
// once the settings are in force and stops it at shut-down; UI thread.
class FixThread {
  public:
    // Starts the thread (after InitGpsData) over `mailbox`, `board`, the
    // display texts `texts`, the task state `tasks`, the glide state
    // `glide`, the optimiser state `olc` and the pass state `pass` and with
    // `settings`, which all outlive it; false when it runs already.
    bool Start(FixMailbox& mailbox, gps::NavBoard& board, texts::DisplayTexts& texts,
               nav::TaskState& tasks, glide::GlideState& glide, const FixThreadSettings& settings,
               nav::OlcState& olc, PassState& pass);

    // Asks the thread to stop, wakes it and waits up to timeoutMs. True when it
    // ended; one that overruns is left to end by itself.
    bool Stop(std::uint32_t timeoutMs);

    bool Running() const;

  private:
    platform::WorkerThread worker_;
};

}  // namespace fix
