#include "gps/port_reader.h"

#include <cassert>
#include <cerrno>
#include <optional>
#include <thread>
#include <utility>

#include "core/settings_values.h"
#include "gps/gps_fix_record.h"
#include "gps/gps_port.h"
#include "gps/nmea_parse.h"
#include "gps/raw_capture.h"
#include "gps/settings_values.h"
#include "platform/thread_priority.h"
#include "platform/ui_post.h"

namespace gps {
namespace {

// "NMEA_code" of binary-frame instruments.
constexpr int kBinaryFrameCode = 3;
// Communication errors of this class and above purge the port's queues.
constexpr int kFirstPurgedErrorClass = 2;
// The reader runs two priority steps above normal (of 5 nice levels each).
constexpr int kReaderRaisedNice = 10;

// A receiver's fix (a position, or a GPS altitude of a fix of quality)
// tells that the receiver is there; an instrument's pressure altitude does
// not. Looked at before the commit takes the pending masks. True for a
// receiver's fix.
bool Accepted(const GpsFixRecord& pending, const AcceptedFixStep& acceptedFix,
              const GpsInputSettings& settings) {
    const bool receiverFix =
        (pending.valueMask & (value_bit::kPosition | value_bit::kGpsAltitude)) != 0;
    if (acceptedFix) acceptedFix(settings);
    return receiverFix;
}

// The standard step without a commit, into a record of its own that lives
// as long as the handlers.
GpsInputHandlers StandaloneGpsInputHandlers() {
    auto input = std::make_shared<FixInput>();
    GpsInputHandlers standard = DefaultGpsInputHandlers(*input);
    return {[input, line = std::move(standard.line)](std::span<char> text,
                                                     const GpsInputSettings& settings) {
                return line(text, settings);
            },
            [input, frame = std::move(standard.frame)](const BinaryFrame& binary,
                                                       const GpsInputSettings& settings) {
                return frame(binary, settings);
            },
            {}};
}

}  // namespace

GpsInputHandlers DefaultGpsInputHandlers(FixInput& input, AcceptedFixStep acceptedFix) {
    return {
        [&input, acceptedFix](std::span<char> line, const GpsInputSettings& settings) {
            NmeaLineResult result = HandleNmeaLine(input, line, settings);
            if (result.accepted)
                result.receiverFix = Accepted(input.PendingFix, acceptedFix, settings);
            return result;
        },
        [&input, acceptedFix](const BinaryFrame& frame, const GpsInputSettings& settings) {
            return ParseBinaryFrame(input, frame, settings) != 0 &&
                   Accepted(input.PendingFix, acceptedFix, settings);
        },
        {},
    };
}

GpsInputHandlers CompleteGpsInputHandlers(const GpsInputHandlers& handlers) {
    if (handlers.line && handlers.frame) return handlers;
    GpsInputHandlers standard = StandaloneGpsInputHandlers();
    return {handlers.line ? handlers.line : standard.line,
            handlers.frame ? handlers.frame : standard.frame, handlers.readHandled};
}

PortReader::PortReader(GpsPort& port, std::weak_ptr<platform::SerialDevice> device,
                       GpsInputHandlers handlers)
    : port_(port),
      device_(std::move(device)),
      handlers_(std::move(handlers)),
      services_(port.Services()) {}

template <typename Call>
auto PortReader::OnPort(Call&& call) {
    using Result = decltype(call(std::declval<platform::SerialDevice&>()));
    const platform::CriticalSectionLock lock(port_.Lock());
    const std::shared_ptr<platform::SerialDevice> open = port_.Device();
    if (!open || open != device_.lock()) return std::optional<Result>{};
    return std::optional<Result>(call(*open));
}

void PortReader::CommThreadProc(std::stop_token stop) {
    role_.Take();
    // A reader asleep waiting for events is woken for the stop.
    const std::stop_callback wakeForStop(stop, [this] { wake_->Signal(); });
    // Without the right to raise it, it runs as it is, and nobody is told.
    platform::RaiseThisThreadPriority(kReaderRaisedNice);
    SetUpReadTimeouts();
    port_.Capture().OpenRawDataLog(services_.DocumentsFolder());
    modemLines_.Start(ReadModemLines(), MillisecondsInMinute(), services_);
    while (!stop.stop_requested()) {
        if (lost_) {
            RetryLostPort();
            continue;
        }
        const std::optional<PortWork> work = WaitForWork(stop);
        if (!work || stop.stop_requested()) continue;  // stopped, or the port was lost
        if (port_.AutoBaud().TakeStepRequest()) StepBaudRate();
        GpsInputSettings settings = services_.InputSettings();
        settings.port = port_.Settings();
        if (work->status.errors != 0 && services_.LogSettings().lookAtComErrors != 0 &&
            HandleErrors(work->status.errors, settings)) {
            continue;
        }
        if (work->lines) modemLines_.Look(ReadModemLines(), MillisecondsInMinute(), services_);
        if (work->data) ReadData(settings);
    }
    role_.Give();
}

void PortReader::SetUpReadTimeouts() {
    using Step = platform::ReadTimeoutsResult::Step;
    const platform::ReadTimeoutsResult result =
        OnPort([](platform::SerialDevice& port) {
            return port.SetReadTimeouts();
        }).value_or(platform::ReadTimeoutsResult{});
    if (result.failed == Step::kNone) return;
    // Not waited for: the main window shows the box.
    DeliverGpsPortProblem(
        {result.failed == Step::kGet ? GpsPortStep::kGetTimeouts : GpsPortStep::kSetTimeouts,
         result.error},
        ProblemDelivery::kPost);
}

std::shared_ptr<platform::SerialDevice> PortReader::OpenDevice() {
    const platform::CriticalSectionLock lock(port_.Lock());
    std::shared_ptr<platform::SerialDevice> device = device_.lock();
    if (device != port_.Device()) device.reset();
    return device;
}

bool PortReader::Pause() {
    const std::shared_ptr<platform::SerialDevice> device = OpenDevice();
    // The wait runs outside the lock; the device stays open while it does.
    if (!device) {
        std::this_thread::sleep_for(kReaderPollInterval);
        return false;
    }
    // With its wake event the reader sleeps until bytes arrive, the port
    // hangs up or somebody wakes it (a stop, a close, a baud step, a new
    // mask): a quiet port costs nothing. Without one it looks again after
    // the poll interval.
    if (wake_->Valid()) {
        if ((device->WaitForEvents(*wake_, false) & platform::port_event::kHangUp) == 0)
            return false;
    } else if (device->WaitForData(kReaderPollInterval) != platform::DataWait::kHangUp) {
        return false;
    }
    MarkLost(device);
    return true;
}

void PortReader::MarkLost(const std::shared_ptr<platform::SerialDevice>& device) {
    assert(role_.Held());
    // The dead device is let go; the stand-in keeps the port's place.
    if (std::shared_ptr<platform::SerialDevice> standIn = port_.MarkLost(device)) device_ = standIn;
    lost_ = true;
    nextReopen_ = std::chrono::steady_clock::now() + kLostPortRetryInterval;
}

void PortReader::RetryLostPort() {
    assert(role_.Held());
    const auto now = std::chrono::steady_clock::now();
    if (now < nextReopen_) {
        // Asleep until the next try; a stop or a close wakes it sooner.
        // Without a wake event it looks for a stop every poll interval.
        if (wake_->Valid()) {
            wake_->WaitFor(std::chrono::ceil<std::chrono::milliseconds>(nextReopen_ - now));
        } else {
            std::this_thread::sleep_for(kReaderPollInterval);
        }
        return;
    }
    nextReopen_ = now + kLostPortRetryInterval;
    std::shared_ptr<platform::SerialDevice> device = port_.ReopenLost(device_.lock());
    if (!device) return;
    // A new start: nothing of the lost port's last sentence or frame is kept.
    device_ = device;
    lost_ = false;
    lines_ = LineAssembler{};
    frames_ = BinaryFrameAssembler{};
    modemLines_.Start(ReadModemLines(), MillisecondsInMinute(), services_);
}

std::optional<PortReader::PortWork> PortReader::WaitForWork(const std::stop_token& stop) {
    assert(role_.Held());
    // Without a wake event nobody could end an event wait: it polls then.
    if (port_.Events().Polling() || !wake_->Valid()) return PollForWork(stop);
    return WaitForEvents(stop);
}

std::optional<PortReader::PortWork> PortReader::PollForWork(const std::stop_token& stop) {
    PortWork work;
    do {
        if (Pause()) return std::nullopt;
        if (stop.stop_requested()) return std::nullopt;
        work.status = OnPort([](platform::SerialDevice& port) {
                          return port.TakeStatus();
                      }).value_or(platform::PortStatus{});
        if (work.status.queued > 0 || work.status.errors != 0) return work;
    } while (!port_.AutoBaud().StepRequested() && port_.Events().Polling());
    return work;
}

std::optional<PortReader::PortWork> PortReader::WaitForEvents(const std::stop_token& stop) {
    const std::shared_ptr<platform::SerialDevice> device = OpenDevice();
    if (!device) {  // closed under the reader, which is about to be stopped
        std::this_thread::sleep_for(kReaderPollInterval);
        return PortWork{{}, false, false};
    }
    const bool lineEvents = (port_.Events().EventMask() & comm_event::kModemLines) != 0;
    const unsigned events = device->WaitForEvents(*wake_, lineEvents);
    if ((events & platform::port_event::kHangUp) != 0) {
        MarkLost(device);
        return std::nullopt;
    }
    if (stop.stop_requested()) return std::nullopt;
    PortWork work{{},
                  lineEvents && (events & platform::port_event::kLines) != 0,
                  (events & platform::port_event::kData) != 0};
    // The driver's error counters wake nobody; they are looked at with every
    // event of the port.
    if (work.lines || work.data) {
        work.status = OnPort([](platform::SerialDevice& port) {
                          return port.TakeStatus();
                      }).value_or(platform::PortStatus{});
    }
    return work;
}

void PortReader::StepBaudRate() {
    assert(role_.Held());
    const std::uint32_t rate = port_.AutoBaud().AdvanceRate();
    if (port_.SetGpsPortBaud(rate)) services_.StoreBaudRate(rate);
    port_.AutoBaud().Arm();
}

bool PortReader::HandleErrors(std::uint32_t errors, const GpsInputSettings& settings) {
    assert(role_.Held());
    const int errorClass = errors_.Record(errors, settings.port.autoBaud != 0, services_);
    if (errorClass < kFirstPurgedErrorClass) return false;
    OnPort([](platform::SerialDevice& port) {
        port.Purge();
        return true;
    });
    return true;
}

std::optional<unsigned> PortReader::ReadModemLines() {
    return OnPort([](platform::SerialDevice& port) { return port.ModemLines(); })
        .value_or(std::nullopt);
}

void PortReader::ReadData(const GpsInputSettings& settings) {
    assert(role_.Held());
    std::size_t count = 0;
    bool tellDialog = false;
    {
        const platform::CriticalSectionLock lock(port_.Lock());
        count =
            OnPort([this](platform::SerialDevice& port) { return port.Read(chunk_); }).value_or(0);
        tellDialog = count > 0 && port_.FeedDialog(std::span(chunk_.data(), count));
    }
    if (tellDialog) {
        platform::PostWindowMessage(platform::kGpsPortDialogWindow, platform::WM_APP_SERIALDATA,
                                    count);
    }
    if (count > 0) HandleBytes(std::span(chunk_.data(), count), settings);
}

void PortReader::HandleBytes(std::span<const std::uint8_t> bytes,
                             const GpsInputSettings& settings) {
    port_.MarkDataSeen();
    port_.Capture().Write(bytes);
    if (settings.port.nmeaCode == kBinaryFrameCode) {
        // A frame that checks shows the rate is right, as a sentence does.
        frames_.Push(bytes, [this, &settings](const BinaryFrame& frame) {
            port_.AutoBaud().Arm();
            if (handlers_.frame(frame, settings)) port_.NoteFixArrived();
        });
    } else {
        lines_.Push(bytes, [this, &settings](std::span<char> line) {
            const NmeaLineResult result = handlers_.line(line, settings);
            if (result.type != SentenceType::kNone) port_.AutoBaud().Arm();
            if (result.receiverFix) port_.NoteFixArrived();
        });
    }
    if (handlers_.readHandled) handlers_.readHandled();
}

}  // namespace gps
