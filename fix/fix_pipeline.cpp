#include "fix/fix_pipeline.h"

#include "gps/flight_log_records.h"

namespace fix {

FixPipeline::FixPipeline(core::SettingsValues& coreSettings,
                         const glide::SettingsValues& glideSettings, texts::DisplayTexts& texts,
                         FixMailbox& mailbox, const gps::NavBoard& board, services::FlightLog& log)
    : coreSettings_(coreSettings),
      glideSettings_(glideSettings),
      texts_(texts),
      mailbox_(mailbox),
      board_(board),
      log_(log) {
    input_.environment = &environment_;
}

gps::GpsInputHandlers FixPipeline::Handlers() {
    gps::GpsInputHandlers step = gps::DefaultGpsInputHandlers(
        input_, [this](const gps::GpsInputSettings& settings) { LogAndCommit(settings); });
    return {[this, line = std::move(step.line)](std::span<char> text,
                                                const gps::GpsInputSettings& settings) {
                const std::lock_guard hold(lock_);
                const gps::NmeaLineResult result = line(text, settings);
                gps::StoreReceivedGeoid(input_, coreSettings_.log);
                return result;
            },
            [this, frame = std::move(step.frame)](const gps::BinaryFrame& binary,
                                                  const gps::GpsInputSettings& settings) {
                const std::lock_guard hold(lock_);
                return frame(binary, settings);
            }};
}

void FixPipeline::CommitReplayed(const std::function<void(gps::GpsFixRecord&)>& fill,
                                 const gps::GpsInputSettings& settings) {
    const std::lock_guard hold(lock_);
    fill(input_.pending);
    Commit(settings);
}

void FixPipeline::Commit(const gps::GpsInputSettings& settings) {
    CommitWith(*board_.Current(), settings);
}

void FixPipeline::LogAndCommit(const gps::GpsInputSettings& settings) {
    // The line's own separation is in force for its log line already.
    gps::StoreReceivedGeoid(input_, coreSettings_.log);
    const std::shared_ptr<const gps::NavSnapshot> published = board_.Current();
    gps::WriteFixRecords(log_, input_, *published, coreSettings_.log.Get(),
                         coreSettings_.position.Get());
    CommitWith(*published, settings);
}

void FixPipeline::ResetCommit() {
    const std::lock_guard hold(lock_);
    commit_ = commit::CommitState{};
    mailbox_.ResetFlight();
}

void FixPipeline::ResetLogLines() {
    const std::lock_guard hold(lock_);
    gps::ResetFixRecords(log_);
}

}  // namespace fix
