#pragma once
// The input side of the fix path as one object: the pending record and the
// parser state (gps::FixInput) and the commit's history. The program makes
// one at start-up (app/) and gives it to the port reader, as the reader's
// step for each sentence and frame, and to the replay, which stands in for
// the reader while it runs. It must outlive both.
//
// Port reader's thread (or the replay's) only, apart from construction.

#include <functional>
#include <mutex>

#include "core/settings_values.h"
#include "fix/commit_steps.h"
#include "fix/fix_environment.h"
#include "fix/fix_mailbox.h"
#include "fix/pass_state.h"
#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "gps/fix_input.h"
#include "gps/flight_log_records.h"
#include "gps/nav_fix.h"
#include "gps/port_reader.h"
#include "gps/settings_values.h"
#include "services/flight_log.h"
#include "texts/display_texts.h"

namespace fix {

class FixPipeline {
  public:
    // The load values; commits go to `mailbox`, the parser and the commit
    // read the snapshots published on `board`, and the log lines and the
    // circling read `coreSettings`, the thermal's circles `glideSettings`,
    // the averages the vario average time of `glide`'s polar, the drift
    // text goes to `texts`, the drift and the wind to `glide` and the log
    // lines to `log`, logged
    // more often while the fix thread's `pass` finds the glider in a
    // turnpoint's zone; all must outlive the pipeline (the program's: the
    // fix thread's mailbox, board and pass state, the program's settings,
    // display texts, glide state and flight log).
    FixPipeline(core::SettingsValues& coreSettings, const glide::SettingsValues& glideSettings,
                texts::DisplayTexts& texts, glide::GlideState& glide, FixMailbox& mailbox,
                const gps::NavBoard& board, services::FlightLog& log, const PassState& pass);
    FixPipeline(const FixPipeline&) = delete;
    FixPipeline& operator=(const FixPipeline&) = delete;

    gps::FixInput& Input() { return input_; }

    // The logging settings the pipeline reads (a replay takes the geoid
    // separation off its altitudes).
    core::LogSettings LogSettings() const { return coreSettings_.log.Get(); }
    // The magnetic variation in use, degrees east (the board's).
    double VariationInUse() const { return board_.Variation(); }
    // The display units in force.
    core::UnitSettings Units() const { return coreSettings_.units.Get(); }

    // The port reader's step: parse into the input, then, for each
    // sentence or frame the parser accepted, LogAndCommit, except that the
    // thread is woken once the read is handled: the sentences of one fix,
    // which a receiver sends together, cost it one pass.
    gps::GpsInputHandlers Handlers();

    // Commits the pending record as the parser or the replay filled it:
    // derives, puts it into the mailbox (which wakes the thread) and clears
    // the pending masks. The derivations read `settings`, the copy the
    // reader (or the replay) took for its pass, and the fix published last.
    void CommitGpsFix(const gps::GpsInputSettings& settings);

    // What the port reader does with every accepted sentence: the
    // flight-log line, then the commit, both over one published snapshot.
    void LogAndCommit(const gps::GpsInputSettings& settings);

    // The replay's step: `fill` writes the pending record as the parser
    // would, then the commit. The port reader's step and this one hold the
    // pipeline's lock, so a line the reader was handling when a replay
    // started is finished before the replay writes the record, and the two
    // never write it at once.
    void CommitReplayed(const std::function<void(gps::GpsFixRecord&)>& fill,
                        const gps::GpsInputSettings& settings);

    // The commit's history and the committed flight state back to the load
    // values (a replay starts).
    void ResetCommit();
    // The log lines' state back to the load values, a line still held for
    // its altitude written first (a replay starts).
    void ResetLogLines();

  private:
    void CommitWith(const gps::NavSnapshot& published, const gps::GpsInputSettings& settings,
                    FixMailbox::WakeThread wake);
    void LogAndCommitWith(const gps::GpsInputSettings& settings, FixMailbox::WakeThread wake);

    core::SettingsValues& coreSettings_;
    const glide::SettingsValues& glideSettings_;
    texts::DisplayTexts& texts_;
    glide::GlideState& glide_;
    FixMailbox& mailbox_;
    const gps::NavBoard& board_;
    services::FlightLog& log_;
    const PassState& pass_;
    PublishedEnvironment environment_{board_, coreSettings_.log, glide_.wind};
    // The pending record, the parser state and the commit state: the port
    // reader's step or the replay's; taken before the mailbox's lock.
    std::mutex lock_;
    gps::FixInput input_;
    commit::CommitState commit_;
    // The reader's read committed something the thread was not woken for.
    bool wakeOwed_ = false;
    gps::FixLineWriter lines_{log_, [&wind = glide_.wind] { return CurrentLoggedWind(wind); }};
};

}  // namespace fix
