#pragma once
// The GPS port: the one serial port (or the local gpsd) the flight computer
// takes its fixes from, and the reader thread that serves it.
//
// Open and close come from the user-interface side (start-up, the frame's
// port commands, the logger declaration); a close ends the port for good.
// The reader only reopens a port that went away under it (ReopenLost). The open
// device is shared with the reader under the port's lock (GpsPort::Lock(),
// "GpsPortLock" in the lock order): every call the
// reader makes on the port takes the device under the lock and checks that
// it is still the open port, so a port closed (or reopened) under the
// reader is never used, and a descriptor is never closed while a call on it
// runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gps/port_auto_baud.h"
#include "gps/port_dialog_feed.h"
#include "gps/port_events.h"
#include "gps/port_reader.h"
#include "gps/port_services.h"
#include "gps/raw_capture.h"
#include "gps/settings_values.h"
#include "platform/clock.h"
#include "platform/critical_section.h"
#include "platform/message_box.h"
#include "platform/serial_device.h"
#include "platform/serial_port.h"
#include "platform/serial_port_names.h"
#include "platform/worker_thread.h"
#include "services/string_table.h"

namespace gps {

inline constexpr std::wstring_view kDefaultGpsPortName = L"COM1:";
// How long closing waits for the reader; one that takes longer is left to
// end by itself.
inline constexpr std::uint32_t kReaderStopLimitMs = 5000;

// A GPS port call that failed, with the system's error number. A failed
// open or state call, or a failed first look at the port's properties,
// leaves the port closed; the second look and the read timeouts (set up by
// the reader) leave it running.
enum class GpsPortStep {
    kNone,
    kOpen,
    kGetState,
    kSetState,
    kGetProperties,
    kSetProperties,
    kGetTimeouts,
    kSetTimeouts,
};
struct GpsPortProblem {
    GpsPortStep step = GpsPortStep::kNone;
    int error = 0;
    friend bool operator==(const GpsPortProblem&, const GpsPortProblem&) = default;
};

// The boxes that tell the pilot of `problem`, in the order to show them,
// their texts from `strings`; none for kNone.
[[nodiscard]] std::vector<platform::MessageBoxRequest> GpsPortProblemBoxes(
    const services::StringTable& strings, const GpsPortProblem& problem);

// How a problem reaches the main window: posted by a worker, which goes on
// at once (the reader's timeouts); sent, waiting until its boxes were shown
// (a reopen after a logger declaration).
enum class ProblemDelivery { kPost, kSend };

// Hands a problem to the main window (WM_APP_GPSPORTPROBLEM), which shows
// its boxes. Nothing for kNone.
void DeliverGpsPortProblem(const GpsPortProblem& problem, ProblemDelivery delivery);

struct GpsPortOpenResult {
    bool open = false;
    // What the pilot is to be told (kNone when nothing, also when no gpsd
    // answers "#gpsAPI"); kSetProperties comes with an open port.
    GpsPortProblem problem;
    explicit operator bool() const { return open; }
};

// Opening the device a port name stands for.
struct GpsDeviceOpenResult {
    std::unique_ptr<platform::SerialDevice> device;  // null on failure
    platform::SerialPort::OpenStep failedStep = platform::SerialPort::OpenStep::kOpen;
    int error = 0;  // system error number of the failure
};
using GpsDeviceOpener =
    std::function<GpsDeviceOpenResult(const platform::PortTarget& target, std::uint32_t baudRate)>;

// The built-in way: the serial device at baudRate, or the local gpsd.
GpsDeviceOpenResult OpenGpsDevice(const platform::PortTarget& target, std::uint32_t baudRate);

// The receiver's link as the pilot is shown it: kLost from when the open
// port went away (unplugged, or its other end closed) until the reader has
// reopened it by its name or a valid fix arrives from whatever port is open
// then (the pilot may have chosen another); then kBack until the port is
// next opened or closed. Opening or closing a port leaves a lost link lost:
// only what arrives ends it. Never shown in a box.
enum class GpsLink { kUp, kLost, kBack };

// The port, its state and its reader. The program owns one (app::ProgramState)
// and hands it to every user; a test makes its own. The reader it starts
// uses it until it is stopped: closing (and the destructor) stops it.
class GpsPort {
  public:
    // With the built-in services (gps/port_services.h), or with `services`,
    // which outlive the port.
    GpsPort();
    explicit GpsPort(PortReaderServices& services);
    // Closes the port, stopping its reader.
    ~GpsPort();
    GpsPort(const GpsPort&) = delete;
    GpsPort& operator=(const GpsPort&) = delete;

    // Guards the open device and every call on it, the baud text, the
    // settings in force and the port dialog's state ("GpsPortLock"). Held
    // only around single calls, never while waiting.
    platform::CriticalSection& Lock() const { return lock_; }

    // Opens the port `name` stands for (empty: "COM1:") with `settings`
    // (the rate among them; the reader's pass and the baud search use them
    // too) and starts the reader; a port already open is closed first.
    // Shows nothing: the caller shows GpsPortProblemBoxes(result.problem).
    // A started reader marks the settings in force "noEventsRS232".
    [[nodiscard]] GpsPortOpenResult OpenGpsPort(std::wstring_view name,
                                                const SerialPortSettings& settings);
    // Stops the reader, drops DTR and RTS and closes the port. Returns 1.
    int CloseGpsPort();

    // The settings in force: those given at the last OpenGpsPort or
    // UpdateSettings, with the rate of the last SetGpsPortBaud.
    SerialPortSettings Settings() const;
    // Changes the settings in force of the running port (change(settings)
    // under Lock()): the reader's next pass and the baud search take them;
    // the rate and the event mask follow at the next open.
    template <typename Change>
    void UpdateSettings(Change&& change) {
        const platform::CriticalSectionLock lock(lock_);
        change(settings_);
    }

    // Runs the open port at rate; on success the rate becomes the one in
    // force (Settings().baudRate, for the caller to store) and the baud
    // text. The port dialog, when open, is told the rate in force either way.
    // False without a port or when the device refuses the rate.
    bool SetGpsPortBaud(std::uint32_t rate);

    // Sends bytes to the instrument. A failed write is reported to the main
    // window (WM_APP_LOGWRITEERROR with the error number). False without a
    // port or when the write failed.
    bool WriteGpsPortByte(std::uint8_t byte);
    bool Write(std::span<const std::uint8_t> bytes);
    // Waits until what was written to the instrument has been sent.
    void Drain();

    bool IsOpen() const;
    // Something has been received since the port was opened, or since the
    // map timer last cleared it while fixes were coming.
    bool DataSeen() const { return dataSeen_.load(); }
    void ClearDataSeen() { dataSeen_ = false; }
    // The name the open port was opened under ("COM1:" for an empty name).
    std::wstring Name() const;

    // The rate as the port dialog shows it ("4800" at load).
    std::wstring BaudText() const;
    void SetBaudText(std::wstring_view text);

    // Replaces the built-in way of opening a device (tests put their own
    // devices in); null restores it. Takes effect at the next OpenGpsPort.
    void SetDeviceOpener(GpsDeviceOpener opener);

    // What becomes of the sentences and frames of every later OpenGpsPort
    // (start-up installs the fix pipeline's step; tests their own). Empty handlers
    // mean the standard step without a commit, into a record of the port's
    // own.
    void SetInputHandlers(GpsInputHandlers handlers);
    GpsInputHandlers InputHandlers() const;

    GpsLink Link() const { return link_.load(); }
    // "GPS lost" or "GPS back" from `strings`; empty while kUp. For the
    // status texts and the port dialog.
    std::wstring LinkText(const services::StringTable& strings) const;

    // --- The port dialog's feed (gps/port_dialog_feed.h), under Lock().
    // Called by the dialog as it opens and as it closes.
    void SetDialogOpen(bool open);
    bool DialogOpen() const;
    std::string DialogText() const;
    // The reader's part: true when the bytes held a line end and the
    // dialog, open, is to be told.
    bool FeedDialog(std::span<const std::uint8_t> bytes);

    // --- The baud search (gps/port_auto_baud.h).
    AutoBaudSearch& AutoBaud() { return autoBaud_; }
    // Asks the reader to step to the next rate. Without a port it only
    // re-arms.
    void RequestNextBaudRate();
    // The timer's part: with "AutoBaud" on, the search armed and more than
    // 4.5 s since the last sentence at `now`, disarms and requests the next
    // rate. True when it requested.
    bool PollAutoBaud(std::uint32_t now = platform::TickCount());

    // --- How the reader waits (gps/port_events.h).
    PortEvents& Events() { return events_; }

    // --- The raw capture of what the port receives (gps/raw_capture.h).
    RawCapture& Capture() { return capture_; }

    // --- The reader's side.
    // The open device (null when none); hold Lock() while using it as the
    // open port.
    std::shared_ptr<platform::SerialDevice> Device() const;
    void MarkDataSeen() { dataSeen_ = true; }
    PortReaderServices& Services() const { return services_; }

    // The reader found `lost` hung up: when it is still the open port, the
    // link becomes kLost (the port dialog, when open, is told) and the dead
    // device is let go at once (its descriptor closes once the caller drops
    // it); the port stays open under its name with a stand-in that reads
    // nothing, which is returned for the reader to hold. Null when `lost` is
    // no longer the open port.
    std::shared_ptr<platform::SerialDevice> MarkLost(
        const std::shared_ptr<platform::SerialDevice>& lost);

    // A receiver's fix was accepted from the open port: a lost link is back.
    // Any thread, outside the port's and the fix's locks.
    void NoteFixArrived();

    // Reopens a lost port for its reader: when `lost` (MarkLost's stand-in)
    // is still the open port (nobody closed or reopened it), opens the
    // device its name stands for now (a link resolved anew) at the rate in
    // force, with the DTR/RTS rule of OpenGpsPort and without its error box, and
    // makes it the open port (the link becomes kBack). Null when that cannot
    // be done now; the reader tries again later. Never waits for an open or
    // close in progress.
    std::shared_ptr<platform::SerialDevice> ReopenLost(
        const std::shared_ptr<platform::SerialDevice>& lost);

  private:
    void SetLink(GpsLink link);
    void ApplyModemLineRule(platform::SerialDevice& device);
    GpsDeviceOpenResult OpenByName(const std::wstring& portName);
    void CloseLocked();
    void StartReader(std::shared_ptr<platform::SerialDevice> device, const std::wstring& portName);

    PortReaderServices builtInServices_;
    PortReaderServices& services_;

    mutable platform::CriticalSection lock_;
    // Under lock_.
    std::shared_ptr<platform::SerialDevice> device_;
    std::wstring portName_;
    std::wstring baudText_ = L"4800";
    SerialPortSettings settings_;
    PortDialogFeed dialog_;

    std::atomic<bool> dataSeen_{false};
    std::atomic<GpsLink> link_{GpsLink::kUp};
    AutoBaudSearch autoBaud_;
    PortEvents events_;
    RawCapture capture_;

    mutable std::mutex handlersMutex_;
    GpsInputHandlers handlers_;

    // Opening and closing are serialised; the reader and the opener belong
    // to them. Re-entrant: a message loop run during an open may close the
    // port.
    std::recursive_mutex openCloseMutex_;
    GpsDeviceOpener opener_;
    // Declared last: it goes (stopping a reader still running) before the
    // state above.
    platform::WorkerThread reader_;
};

// Opens `port` under the port name and with the settings `stored` holds (the
// program's); a started reader's "noEventsRS232" is stored there as well.
[[nodiscard]] GpsPortOpenResult OpenStoredGpsPort(GpsPort& port,
                                                  core::SharedValue<SerialPortSettings>& stored);

}  // namespace gps
