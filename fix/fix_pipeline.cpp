#include "fix/fix_pipeline.h"

#include "gps/flight_log_records.h"

namespace gps {

FixPipeline::FixPipeline(FixMailbox& mailbox) : mailbox_(mailbox) {}

GpsInputHandlers FixPipeline::Handlers() {
    return DefaultGpsInputHandlers(
        input_, [this](const GpsInputSettings& settings) { LogAndCommit(settings); });
}

void FixPipeline::Commit(const GpsInputSettings& settings) {
    CommitWith(*CurrentNav(), settings);
}

void FixPipeline::LogAndCommit(const GpsInputSettings& settings) {
    const std::shared_ptr<const NavSnapshot> published = CurrentNav();
    WriteFixRecords(input_, *published);
    CommitWith(*published, settings);
}

void FixPipeline::ResetCommit() {
    commit_ = commit::CommitState{};
    mailbox_.ResetFlight();
}

}  // namespace gps
