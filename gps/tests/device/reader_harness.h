#pragma once
// Shared by the tests that run the real port reader: a recorder of what the
// reader hands on, the recorded capture of a real instrument, and a clean
// start for the sentence parser.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "core/settings_values.h"
#include "gps/fix_input.h"
#include "gps/gps_fix_record.h"
#include "gps/gps_port.h"
#include "gps/nmea_line.h"
#include "gps/nmea_parser_state.h"
#include "gps/port_dialog_feed.h"
#include "gps/port_events.h"
#include "gps/port_reader.h"
#include "gps/settings_values.h"
#include "platform/message_box.h"
#include "platform/serial_device.h"
#include "platform/settings_store.h"
#include "platform/ui_post.h"
#include "platform/utf.h"
#include "testing/pseudo_terminal.h"

namespace gps::testing {

// The capture's sentences, each ending in CR LF as an instrument sends
// them.
inline std::vector<std::string> CaptureSentences() {
    std::ifstream file(KV_SOURCE_DIR "/../shared/testdata/nmea/flarm-capture.nmea");
    std::vector<std::string> sentences;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) sentences.push_back(line + "\r\n");
    }
    return sentences;
}

// What the parser yielded for one accepted sentence.
struct ParsedFix {
    double latitude;
    double longitude;
    float groundSpeed;
    double trueCourse;
    float gpsAltitude;
    float pressureAltitude;
    std::int32_t hours;
    std::int32_t minutes;
    float seconds;
    std::uint32_t valueMask;
    std::uint32_t sourceMask;
    friend bool operator==(const ParsedFix&, const ParsedFix&) = default;
};

inline ParsedFix Snapshot(const GpsFixRecord& fix) {
    return {fix.latitude,    fix.longitude,        fix.groundSpeed, fix.trueCourse,
            fix.gpsAltitude, fix.pressureAltitude, fix.hours,       fix.minutes,
            fix.seconds,     fix.valueMask,        fix.sourceMask};
}

// Passes every call on to a real port; tests override what they change.
class ForwardingDevice : public platform::SerialDevice {
  public:
    explicit ForwardingDevice(std::unique_ptr<platform::SerialDevice> port)
        : port_(std::move(port)) {}

    platform::DataWait WaitForData(std::chrono::milliseconds timeout) override {
        return port_->WaitForData(timeout);
    }
    platform::PortStatus TakeStatus() override { return port_->TakeStatus(); }
    std::size_t Read(std::span<std::uint8_t> buffer) override { return port_->Read(buffer); }
    int Write(std::span<const std::uint8_t> bytes) override { return port_->Write(bytes); }
    int SetBaudRate(std::uint32_t rate) override { return port_->SetBaudRate(rate); }
    std::optional<unsigned> ModemLines() override { return port_->ModemLines(); }
    bool SetDtr(bool on) override { return port_->SetDtr(on); }
    bool SetRts(bool on) override { return port_->SetRts(on); }
    void Purge() override { port_->Purge(); }
    unsigned WaitForEvents(const platform::WakeEvent& wake, bool lineEvents) override {
        return port_->WaitForEvents(wake, lineEvents);
    }
    platform::PropertiesQuery QueryProperties() override { return port_->QueryProperties(); }
    platform::ReadTimeoutsResult SetReadTimeouts() override { return port_->SetReadTimeouts(); }

  private:
    std::unique_ptr<platform::SerialDevice> port_;
};

// Records every sentence the reader hands on, runs it through the standard
// step into a record of its own (as at program load) and, for accepted
// ones, keeps the parsed values (then clears the masks, as a commit would).
class SentenceRecorder {
  public:
    GpsInputHandlers Handlers() {
        return {[this](std::span<char> line, const GpsInputSettings& settings) {
                    return Take(line, settings);
                },
                [this](const BinaryFrame& frame, const GpsInputSettings&) {
                    const std::lock_guard lock(mutex_);
                    frames_.push_back(frame);
                    changed_.notify_all();
                    return false;
                },
                {}};
    }

    // Waits until count sentences have come; false on timeout.
    bool WaitForSentences(std::size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return sentences_.size() >= count; });
    }
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
    }

    std::vector<std::string> Sentences() const {
        const std::lock_guard lock(mutex_);
        return sentences_;
    }
    std::vector<ParsedFix> Fixes() const {
        const std::lock_guard lock(mutex_);
        return fixes_;
    }
    std::vector<BinaryFrame> Frames() const {
        const std::lock_guard lock(mutex_);
        return frames_;
    }

  private:
    NmeaLineResult Take(std::span<char> line, const GpsInputSettings& settings) {
        std::string text(line.data(), line.size());
        const NmeaLineResult result = HandleNmeaLine(input_, line, settings);
        const std::lock_guard lock(mutex_);
        if (result.accepted) {
            fixes_.push_back(Snapshot(input_.PendingFix));
            input_.PendingFix.valueMask = 0;
            input_.PendingFix.sourceMask = 0;
        }
        sentences_.push_back(std::move(text));
        changed_.notify_all();
        return result;
    }

    FixInput input_;  // the reader's thread only
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> sentences_;
    std::vector<ParsedFix> fixes_;
    std::vector<BinaryFrame> frames_;
};

// The built-in services, keeping the rate the baud search hands back, with
// a documents folder a test may set.
class RateKeepingServices final : public PortReaderServices {
  public:
    void StoreBaudRate(std::uint32_t rate) override { storedRate = rate; }
    std::wstring DocumentsFolder() const override { return documentsFolder.Get(); }
    platform::SettingsStore* Store() override { return &store; }
    std::atomic<std::uint32_t> storedRate{0};
    core::SharedText documentsFolder{core::kBuiltInDocumentsFolder};
    // Where the opened ports' properties are recorded: in memory.
    platform::SettingsStore store{""};
};

// kEventsOnLineFeed: waiting for events with "UseRxFlag" on.
enum class ReaderMode { kPolling, kEvents, kEventsOnLineFeed };

// A pseudo-terminal to play the instrument on, the reader's sentences
// recorded, and boxes and posts caught.
class GpsPortFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Valid());
        port.SetInputHandlers(recorder.Handlers());
    }
    void TearDown() override { port.CloseGpsPort(); }

    // Changes the port settings the next open is given and the running
    // port's reader takes at its next pass.
    template <class Change>
    void ChangePortSettings(Change change) {
        change(portSettings);
        port.UpdateSettings(change);
    }

    // Opens `name` with the fixture's settings.
    GpsPortOpenResult Open(std::wstring_view name) { return port.OpenGpsPort(name, portSettings); }
    GpsPortOpenResult OpenPty() { return Open(platform::FromUtf8(pty.Path())); }

    // Opens the pseudo-terminal; waiting for events needs the polling flag
    // cleared once the reader has been started.
    bool OpenInMode(ReaderMode mode) {
        const int useRxFlag = mode == ReaderMode::kEventsOnLineFeed ? 1 : 0;
        ChangePortSettings([useRxFlag](SerialPortSettings& s) { s.useRxFlag = useRxFlag; });
        if (!OpenPty()) return false;
        if (mode != ReaderMode::kPolling) port.Events().SetPolling(false);
        return true;
    }

    platform::ScopedRecordingSink boxes;
    platform::ScopedRecordingUiPost posts;
    test_support::PseudoTerminal pty;
    SentenceRecorder recorder;
    // The settings as at program load, until a test changes them.
    SerialPortSettings portSettings;
    RateKeepingServices services;
    // Last: closed (its reader stopped) before what the reader uses goes.
    GpsPort port{services};
};

}  // namespace gps::testing
