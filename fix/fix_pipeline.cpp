#include "fix/fix_pipeline.h"

#include "gps/flight_log_records.h"

namespace fix {

FixPipeline::FixPipeline(FixMailbox& mailbox) : mailbox_(mailbox) {}

gps::GpsInputHandlers FixPipeline::Handlers() {
    return gps::DefaultGpsInputHandlers(
        input_, [this](const gps::GpsInputSettings& settings) { LogAndCommit(settings); });
}

void FixPipeline::Commit(const gps::GpsInputSettings& settings) {
    CommitWith(*gps::CurrentNav(), settings);
}

void FixPipeline::LogAndCommit(const gps::GpsInputSettings& settings) {
    const std::shared_ptr<const gps::NavSnapshot> published = gps::CurrentNav();
    gps::WriteFixRecords(input_, *published);
    CommitWith(*published, settings);
}

void FixPipeline::ResetCommit() {
    commit_ = commit::CommitState{};
    mailbox_.ResetFlight();
}

}  // namespace fix
