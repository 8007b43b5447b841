#pragma once
// The GPS port: the one serial port (or the local gpsd) the flight computer
// takes its fixes from, and the reader thread that serves it.
//
// Open and close come from the user-interface side (start-up, the frame's
// port commands, the logger declaration); a close ends the port for good.
// The reader only reopens a port that went away under it (ReopenLostGpsPort). The open
// device is shared with the reader under GpsPortLock: every call the
// reader makes on the port takes the device under the lock and checks that
// it is still the open port, so a port closed (or reopened) under the
// reader is never used, and a descriptor is never closed while a call on it
// runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/critical_section.h"
#include "platform/message_box.h"
#include "platform/serial_device.h"
#include "platform/serial_port.h"
#include "platform/serial_port_names.h"

namespace gps {

// Guards the open device and every call on it, the baud text and the port
// dialog's state. Held only around single calls, never while waiting.
inline platform::CriticalSection GpsPortLock;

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

// The boxes that tell the pilot of `problem`, in the order to show them;
// none for kNone.
[[nodiscard]] std::vector<platform::MessageBoxRequest> GpsPortProblemBoxes(
    const GpsPortProblem& problem);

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

// Opens the port `name` stands for (empty: "COM1:") at the configured rate
// and starts the reader; a port already open is closed first. Shows
// nothing: the caller shows GpsPortProblemBoxes(result.problem).
[[nodiscard]] GpsPortOpenResult OpenGpsPort(std::wstring_view name);

// Stops the reader, drops DTR and RTS and closes the port. Returns 1.
int CloseGpsPort();

// Runs the open port at rate; on success the rate becomes the configured
// one (SerialPortSettings::baudRate) and the baud text. The port dialog,
// when open, is told the rate in force either way. False without a port or when the device
// refuses the rate.
bool SetGpsPortBaud(std::uint32_t rate);

// Sends bytes to the instrument. A failed write is reported to the main
// window (WM_APP_LOGWRITEERROR with the error number). False without a port
// or when the write failed.
bool WriteGpsPortByte(std::uint8_t byte);
bool WriteToGps(std::span<const std::uint8_t> bytes);
// Waits until what was written to the instrument has been sent.
void DrainGpsPort();

bool GpsPortOpen();
// Something has been received since the port was opened, or since the
// map timer last cleared it while fixes were coming.
bool GpsPortDataSeen();
void ClearGpsPortDataSeen();
// The name the open port was opened under ("COM1:" for an empty name).
std::wstring GpsPortName();

// The rate as the port dialog shows it ("4800" at load).
std::wstring GpsPortBaudText();
void SetGpsPortBaudText(std::wstring_view text);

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
// Replaces the built-in way (tests put their own devices in); null restores
// it. Takes effect at the next OpenGpsPort.
void SetGpsDeviceOpener(GpsDeviceOpener opener);

// The receiver's link as the pilot is shown it: kLost from when the open
// port went away (unplugged, or its other end closed) until the reader has
// reopened it by its name or a valid fix arrives from whatever port is open
// then (the pilot may have chosen another); then kBack until the port is
// next opened or closed. Opening or closing a port leaves a lost link lost:
// only what arrives ends it. Never shown in a box.
enum class GpsLink { kUp, kLost, kBack };
GpsLink CurrentGpsLink();
// "GPS lost" or "GPS back" from the resource bundle; empty while kUp. For
// the status texts and the port dialog.
std::wstring GpsLinkText();

// The reader's side. The open device (null when none); hold GpsPortLock
// while using it as the open port.
std::shared_ptr<platform::SerialDevice> GpsPortDevice();
void MarkGpsDataSeen();

// The reader found `lost` hung up: when it is still the open port, the link
// becomes kLost (the port dialog, when open, is told) and the dead device is
// let go at once (its descriptor closes once the caller drops it); the port
// stays open under its name with a stand-in that reads nothing, which is
// returned for the reader to hold. Null when `lost` is no longer the open
// port.
std::shared_ptr<platform::SerialDevice> MarkGpsPortLost(
    const std::shared_ptr<platform::SerialDevice>& lost);

// A receiver's fix was accepted from the open port: a lost link is back.
// Any thread, outside the port's and the fix's locks.
void NoteGpsFixArrived();

// Reopens a lost port for its reader: when `lost` (MarkGpsPortLost's
// stand-in) is still the open port
// (nobody closed or reopened it), opens the device its name stands for now
// (a link resolved anew) at the configured rate, with the DTR/RTS rule of
// OpenGpsPort and without its error box, and makes it the open port (the
// link becomes kBack). Null when that cannot be done now; the reader tries
// again later. Never waits for an open or close in progress.
std::shared_ptr<platform::SerialDevice> ReopenLostGpsPort(
    const std::shared_ptr<platform::SerialDevice>& lost);

}  // namespace gps
