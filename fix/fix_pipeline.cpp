#include "fix/fix_pipeline.h"

#include "gps/flight_log_records.h"

namespace fix {

FixPipeline::FixPipeline(const core::SettingsValues& coreSettings,
                         const glide::SettingsValues& glideSettings, texts::DisplayTexts& texts,
                         FixMailbox& mailbox, const gps::NavBoard& board)
    : coreSettings_(coreSettings),
      glideSettings_(glideSettings),
      texts_(texts),
      mailbox_(mailbox),
      board_(board) {
    input_.environment = &environment_;
}

gps::GpsInputHandlers FixPipeline::Handlers() {
    gps::GpsInputHandlers step = gps::DefaultGpsInputHandlers(
        input_, [this](const gps::GpsInputSettings& settings) { LogAndCommit(settings); });
    return {[this, line = std::move(step.line)](std::span<char> text,
                                                const gps::GpsInputSettings& settings) {
                const std::lock_guard hold(lock_);
                return line(text, settings);
            },
            [this, frame = std::move(step.frame)](const gps::BinaryFrame& binary,
                                                  const gps::GpsInputSettings& settings) {
                const std::lock_guard hold(lock_);
                frame(binary, settings);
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
    const std::shared_ptr<const gps::NavSnapshot> published = board_.Current();
    gps::WriteFixRecords(input_, *published, coreSettings_.position.Get());
    CommitWith(*published, settings);
}

void FixPipeline::ResetCommit() {
    const std::lock_guard hold(lock_);
    commit_ = commit::CommitState{};
    mailbox_.ResetFlight();
}

}  // namespace fix
