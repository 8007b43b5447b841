/*
 * Wraps the parser's default handlers so that each line, frame and end of read runs under lock_,
 * which is also held by the replay's step and the resets. A sentence that the parser accepts runs
 * LogAndCommitWith with a deferred wake and records that a wake is owed. readHandled then wakes
 * the mailbox once per read. The replay fills the pending record itself and commits with an
 * immediate wake.
 */
#include "fix/fix_pipeline.h"

#include <utility>

namespace fix {

FixPipeline::FixPipeline(core::SettingsValues& coreSettings,
                         const glide::SettingsValues& glideSettings, texts::DisplayTexts& texts,
                         glide::GlideState& glide, FixMailbox& mailbox, const gps::NavBoard& board,
                         services::FlightLog& log, const PassState& pass)
    : coreSettings_(coreSettings),
      glideSettings_(glideSettings),
      texts_(texts),
      glide_(glide),
      mailbox_(mailbox),
      board_(board),
      log_(log),
      pass_(pass) {
    // The parser reads published values through environment_, a member that is built before input_
    // and so is destroyed after it.
    input_.environment = &environment_;
}

gps::GpsInputHandlers FixPipeline::Handlers() {
    // The commit callback runs inside the line or frame handler, so lock_ is already held there
    // and is not taken again.
    gps::GpsInputHandlers step =
        gps::DefaultGpsInputHandlers(input_, [this](const gps::GpsInputSettings& settings) {
            LogAndCommitWith(settings, FixMailbox::WakeThread::kLater);
            wakeOwed_ = true;
        });
    return {.line =
                [this, line = std::move(step.line)](std::span<char> text,
                                                    const gps::GpsInputSettings& settings) {
                    const std::lock_guard hold(lock_);
                    const gps::NmeaLineResult result = line(text, settings);
                    // After every line, accepted or not, the separation the parser received is
                    // stored into the logging settings.
                    gps::StoreReceivedGeoid(input_, coreSettings_.log);
                    return result;
                },
            .frame =
                [this, frame = std::move(step.frame)](const gps::BinaryFrame& binary,
                                                      const gps::GpsInputSettings& settings) {
                    const std::lock_guard hold(lock_);
                    return frame(binary, settings);
                },
            .readHandled =
                [this] {
                    const std::lock_guard hold(lock_);
                    // The exchange clears the flag as it reads it, so the thread is woken at most
                    // once per read, and only when a commit in that read deferred its wake.
                    if (std::exchange(wakeOwed_, false)) mailbox_.Wake();
                }};
}

void FixPipeline::CommitReplayed(const std::function<void(gps::GpsFixRecord&)>& fill,
                                 const gps::GpsInputSettings& settings) {
    // Holding lock_ keeps the reader from writing PendingFix while fill writes it. CommitGpsFix
    // does not lock itself, so its callers must hold lock_.
    const std::lock_guard hold(lock_);
    fill(input_.PendingFix);
    CommitGpsFix(settings);
}

void FixPipeline::CommitGpsFix(const gps::GpsInputSettings& settings) {
    // CommitGpsFix commits without writing a log line and wakes the thread at once.
    CommitWith(*board_.Current(), settings, FixMailbox::WakeThread::kNow);
}

void FixPipeline::LogAndCommit(const gps::GpsInputSettings& settings) {
    LogAndCommitWith(settings, FixMailbox::WakeThread::kNow);
}

void FixPipeline::LogAndCommitWith(const gps::GpsInputSettings& settings,
                                   FixMailbox::WakeThread wake) {
    // The line's own separation is in force for its log line already.
    gps::StoreReceivedGeoid(input_, coreSettings_.log);
    // The shared pointer keeps this one snapshot alive, so the log line and the commit read the
    // same fix even if the board publishes meanwhile.
    const std::shared_ptr<const gps::NavSnapshot> published = board_.Current();
    lines_.WriteFixRecords(input_, *published, coreSettings_.log.Get(),
                           coreSettings_.position.Get(), pass_.inTurnpointZone.load());
    CommitWith(*published, settings, wake);
}

void FixPipeline::ResetCommit() {
    // lock_ is taken before the mailbox's lock inside ResetFlight, in the same order the commits
    // use.
    const std::lock_guard hold(lock_);
    commit_ = commit::CommitState{};
    mailbox_.ResetFlight();
}

void FixPipeline::ResetLogLines() {
    const std::lock_guard hold(lock_);
    lines_.Reset();
}

}  // namespace fix
