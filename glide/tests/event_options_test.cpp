/*
 * Exercises EventOptions: the check for two modem lines set to the same event, and Apply. Apply
 * stores the options, installs the inversion and the event texts through the port-reader services,
 * and adds one event record to the log. RecordingServices stands in for those services. It reports
 * a fix at 12:34:56 and an IGC log, and keeps every line it is asked to append so the test can
 * count the records.
 */
#include "glide/event_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings_values.h"
#include "gps/port_modem_lines.h"
#include "platform/settings_store.h"

namespace glide {
namespace {

// Services with a fix at 12:34:56 and an open log that keeps its lines.
class RecordingServices final : public gps::PortReaderServices {
  public:
    // Each appended line is copied, and the call always reports success.
    bool AppendLogRecords(std::span<const std::string_view> lines) override {
        for (const std::string_view line : lines) written.emplace_back(line);
        return true;
    }
    bool HaveFix() const override { return true; }
    gps::FixClock CurrentFixClock() const override { return {12, 34, 56}; }
    core::LogSettings LogSettings() const override { return log; }
    std::vector<std::string> written;
    core::LogSettings log;  // an IGC log
};

class EventOptionsTest : public ::testing::Test {
  protected:
    RecordingServices services_;
    platform::SettingsStore store_{""};
};

// The first list gives the event of each line and the second value is the inversion. Two lines on
// event 5 conflict. Pairs of 0 or of 1 do not count as a conflict.
TEST_F(EventOptionsTest, TwoLinesMayNotSignalTheSameEvent) {
    EXPECT_TRUE((EventOptions{{5, 5, 0, 0}, 0}).HasConflict());
    EXPECT_FALSE((EventOptions{{0, 0, 1, 1}, 0}).HasConflict());
    EXPECT_FALSE((EventOptions{{2, 3, 4, 7}, 1}).HasConflict());
}

// Only the inversion changes from before to after. A single record must be written, starting with
// "E" and the fix time 123456. The store must hold 1, and the high and low texts of the first line
// must be installed.
TEST_F(EventOptionsTest, ChangingOnlyTheInversionWritesOneRecordAndInstallsIt) {
    store_.WriteInt("Options\\Events", "CTSevent", 3);
    const EventOptions before = EventOptions::FromStore(store_, services_);
    EventOptions after = before;
    after.invert = 1;
    after.Apply(store_, before, services_);
    ASSERT_EQ(services_.written.size(), 1U);
    EXPECT_EQ(services_.written[0], "E123456PEV Events 3000-0 to 3000-1\r\n");
    EXPECT_EQ(services_.InvertEvents(), 1);
    EXPECT_EQ(store_.GetInt("Options\\Events", "InvertEvents", 9), 1U);
    EXPECT_EQ(services_.EventTexts().high[0], "EON");
    EXPECT_EQ(services_.EventTexts().low[0], "EOF");

    // Applying with before equal to after writes nothing. A log of format 0 also takes no record,
    // even when the inversion does change.
    after.Apply(store_, after, services_);  // nothing changed: no record
    EXPECT_EQ(services_.written.size(), 1U);
    services_.log = {.format = 0};
    after.invert = 0;
    after.Apply(store_, before, services_);  // the text log takes no event records
    EXPECT_EQ(services_.written.size(), 1U);
}

}  // namespace
}  // namespace glide
