#include "gps/gps_port.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "gps/port_auto_baud.h"
#include "gps/port_dialog_feed.h"
#include "gps/port_events.h"
#include "gps/port_properties.h"
#include "gps/port_reader.h"
#include "gps/port_services.h"
#include "gps/settings_values.h"
#include "platform/gpsd_source.h"
#include "platform/message_box.h"
#include "platform/sys_error.h"
#include "platform/ui_post.h"
#include "platform/worker_thread.h"
#include "resources/ids/strings_files.h"
#include "resources/ids/strings_gps_port.h"
#include "services/string_resources.h"

namespace gps {
namespace {

using platform::SerialPort;

// The failed-open message: its text and caption.
using ids::kIdsPortOpenFailed;
using ids::kIdsPortOpenFailedCaption;

// Under GpsPortLock.
std::shared_ptr<platform::SerialDevice> g_device;
std::wstring g_portName;
std::wstring g_baudText = L"4800";

std::atomic<bool> g_dataSeen{false};
std::atomic<GpsLink> g_link{GpsLink::kUp};

// The link strings of the resource bundle.
using ids::kIdsGpsLost;
using ids::kIdsGpsBack;

// Opening and closing are serialised; the reader and the opener belong to
// them. Re-entrant: a message loop run during an open may close the port.
std::recursive_mutex g_openCloseMutex;
GpsDeviceOpener g_opener;
// Declared last: at exit it goes (stopping a reader still running) before
// the state above.
platform::WorkerThread g_reader;

// What stands for a port that went away until it is reopened or closed:
// it reads nothing and refuses writes, so the dead descriptor is not kept.
class LostDevice final : public platform::SerialDevice {
  public:
    platform::DataWait WaitForData(std::chrono::milliseconds timeout) override {
        std::this_thread::sleep_for(timeout);
        return platform::DataWait::kHangUp;
    }
    platform::PortStatus TakeStatus() override { return {}; }
    std::size_t Read(std::span<std::uint8_t> /*buffer*/) override { return 0; }
    int Write(std::span<const std::uint8_t> /*bytes*/) override { return EIO; }
    int SetBaudRate(std::uint32_t /*rate*/) override { return EIO; }
    std::optional<unsigned> ModemLines() override { return std::nullopt; }
    bool SetDtr(bool /*on*/) override { return false; }
    bool SetRts(bool /*on*/) override { return false; }
    void Purge() override {}
};

GpsPortStep OpenStep(SerialPort::OpenStep step) {
    switch (step) {
        case SerialPort::OpenStep::kGetState:
            return GpsPortStep::kGetState;
        case SerialPort::OpenStep::kSetState:
            return GpsPortStep::kSetState;
        case SerialPort::OpenStep::kOpen:
            break;
    }
    return GpsPortStep::kOpen;
}

std::wstring_view StepCaption(GpsPortStep step) {
    switch (step) {
        case GpsPortStep::kGetState:
            return L"GetCommStateError";
        case GpsPortStep::kSetState:
            return L"SetCommStateError";
        case GpsPortStep::kGetProperties:
            return L"GetCommPropertiesError";
        case GpsPortStep::kSetProperties:
            return L"GetCommPropError on set";
        case GpsPortStep::kGetTimeouts:
            return L"GetCommTimeoutsError";
        case GpsPortStep::kSetTimeouts:
            return L"SetCommTimeoutsError";
        case GpsPortStep::kNone:
        case GpsPortStep::kOpen:
            break;
    }
    return {};
}

platform::MessageBoxRequest PortOpenFailedBox(std::wstring_view detail) {
    std::wstring text = services::LoadResourceString(kIdsPortOpenFailed);
    if (!detail.empty()) text.append(L"\r\n").append(detail);
    return {std::move(text), services::LoadResourceString(kIdsPortOpenFailedCaption),
            platform::mb::kIconHand | platform::mb::kTopmost};
}

// Changes the link; the main window tells the pilot of a lost or returned
// port, once per change, and the port dialog, when open, shows the state.
void SetGpsLink(GpsLink link) {
    if (g_link.exchange(link) == link) return;
    if (link != GpsLink::kUp) {
        platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_APP_GPSLINK, 0,
                                    link == GpsLink::kLost ? 1 : 2);
    }
    bool tellDialog = false;
    std::uint32_t rate = 0;
    {
        const platform::CriticalSectionLock lock(GpsPortLock);
        tellDialog = GpsPortDialogOpen();
        rate = g_serialPortSettings.Get().baudRate;
    }
    if (tellDialog) {
        platform::PostWindowMessage(platform::kGpsPortDialogWindow, platform::WM_APP_PORTSTATUS, 0,
                                    static_cast<std::intptr_t>(rate));
    }
}

// The sensor box is powered through DTR and RTS and wants them low.
void ApplyModemLineRule(platform::SerialDevice& device, PortReaderServices& services) {
    const bool linesOn = !services.SensorBoxLoaded();
    device.SetDtr(linesOn);
    device.SetRts(linesOn);
}

GpsDeviceOpenResult OpenByName(const std::wstring& portName) {
    return (g_opener ? g_opener : OpenGpsDevice)(platform::MapPortName(portName),
                                                 g_serialPortSettings.Get().baudRate);
}

void CloseLocked() {
    // The stop wakes a reader asleep in its wait; the limit runs on the
    // steady clock, so a clock set meanwhile neither cuts it short nor
    // stretches it.
    g_reader.Stop(kReaderStopLimitMs);
    SetGpsReaderWake(nullptr);
    // A lost receiver stays lost until fixes come again, from whichever
    // port is opened next.
    GpsLink back = GpsLink::kBack;
    g_link.compare_exchange_strong(back, GpsLink::kUp);
    const platform::CriticalSectionLock lock(GpsPortLock);
    if (g_device) {
        g_device->SetDtr(false);
        g_device->SetRts(false);
    }
    // A reader that overran its limit may still hold the device for one
    // wait; the descriptor closes when it lets go.
    g_device.reset();
    g_dataSeen = false;
}

void StartReader(std::shared_ptr<platform::SerialDevice> device, const std::wstring& portName) {
    PortReaderServices& services = CurrentPortReaderServices();
    SetGpsPortEventMask();
    ApplyModemLineRule(*device, services);
    {
        const platform::CriticalSectionLock lock(GpsPortLock);
        g_device = device;
        g_portName = portName;
    }
    services.SetLoggerToNmeaMode();
    // Every reader starts polling; only clearing the polling flag later
    // makes it wait for events.
    g_serialPortSettings.Update([](SerialPortSettings& s) { s.noEventsRS232 = 1; });
    SetGpsPortPolling(true);
    // A receiver that sends nothing usable starts the baud search 4.5 s on.
    ArmAutoBaud();
    auto reader = std::make_shared<PortReader>(device, CurrentGpsInputHandlers(), services);
    SetGpsReaderWake(reader->Wake());
    g_reader.Start([reader](std::stop_token stop) { reader->CommThreadProc(stop); });
}

}  // namespace

GpsDeviceOpenResult OpenGpsDevice(const platform::PortTarget& target, std::uint32_t baudRate) {
    if (target.kind == platform::PortTarget::Kind::kGpsd) {
        std::unique_ptr<platform::SerialDevice> source = platform::GpsdSource::Connect();
        const int error = source ? 0 : ECONNREFUSED;
        return {std::move(source), SerialPort::OpenStep::kOpen, error};
    }
    SerialPort::OpenResult opened = SerialPort::Open(target.device, baudRate);
    return {std::move(opened.port), opened.failedStep, opened.error};
}

void SetGpsDeviceOpener(GpsDeviceOpener opener) {
    const std::lock_guard serial(g_openCloseMutex);
    g_opener = std::move(opener);
}

GpsPortOpenResult OpenGpsPort(std::wstring_view name) {
    const std::lock_guard serial(g_openCloseMutex);
    CloseLocked();
    const std::wstring portName(name.empty() ? kDefaultGpsPortName : name);
    const platform::PortTarget target = platform::MapPortName(portName);
    GpsDeviceOpenResult opened = OpenByName(portName);
    if (!opened.device) {
        if (target.kind == platform::PortTarget::Kind::kGpsd) return {};
        return {false, {OpenStep(opened.failedStep), opened.error}};
    }
    using Failed = PortPropertiesOutcome::Failed;
    const PortPropertiesOutcome properties = RecordGpsPortProperties(*opened.device);
    if (properties.failed == Failed::kFirst) {
        opened.device.reset();  // closes the port
        return {false, {GpsPortStep::kGetProperties, properties.error}};
    }
    StartReader(std::move(opened.device), portName);
    // The port is open and stays so.
    if (properties.failed == Failed::kSecond)
        return {true, {GpsPortStep::kSetProperties, properties.error}};
    return {true, {}};
}

std::vector<platform::MessageBoxRequest> GpsPortProblemBoxes(const GpsPortProblem& problem) {
    const std::wstring systemText = platform::SystemErrorText(problem.error);
    const unsigned style = platform::mb::kIconHand | platform::mb::kTopmost;
    switch (problem.step) {
        case GpsPortStep::kNone:
            return {};
        case GpsPortStep::kOpen:
            return {PortOpenFailedBox(systemText)};
        case GpsPortStep::kGetTimeouts:
        case GpsPortStep::kSetTimeouts:
            return {{systemText, std::wstring(StepCaption(problem.step)), style}};
        case GpsPortStep::kGetState:
        case GpsPortStep::kSetState:
        case GpsPortStep::kGetProperties:
        case GpsPortStep::kSetProperties:
            break;
    }
    return {{systemText, std::wstring(StepCaption(problem.step)), style}, PortOpenFailedBox({})};
}

void DeliverGpsPortProblem(const GpsPortProblem& problem, ProblemDelivery delivery) {
    if (problem.step == GpsPortStep::kNone) return;
    platform::WindowMessage message{platform::kMainFrameWindow,
                                    platform::WM_APP_GPSPORTPROBLEM,
                                    static_cast<std::uintptr_t>(problem.step),
                                    problem.error,
                                    {}};
    if (delivery == ProblemDelivery::kPost)
        platform::PostWindowMessage(std::move(message));
    else
        platform::SendWindowMessage(std::move(message));
}

int CloseGpsPort() {
    const std::lock_guard serial(g_openCloseMutex);
    CloseLocked();
    return 1;
}

bool SetGpsPortBaud(std::uint32_t rate) {
    bool applied = false;
    std::uint32_t inForce = 0;
    bool tellDialog = false;
    {
        const platform::CriticalSectionLock lock(GpsPortLock);
        applied = g_device && g_device->SetBaudRate(rate) == 0;
        if (applied) {
            g_serialPortSettings.Update([rate](SerialPortSettings& s) { s.baudRate = rate; });
            g_baudText = std::to_wstring(rate);
        }
        inForce = g_serialPortSettings.Get().baudRate;
        tellDialog = GpsPortDialogOpen();
    }
    if (tellDialog) {
        platform::PostWindowMessage(platform::kGpsPortDialogWindow, platform::WM_APP_PORTSTATUS, 0,
                                    static_cast<std::intptr_t>(inForce));
    }
    return applied;
}

bool WriteToGps(std::span<const std::uint8_t> bytes) {
    int error = 0;
    {
        const platform::CriticalSectionLock lock(GpsPortLock);
        if (!g_device) return false;
        error = g_device->Write(bytes);
    }
    if (error != 0) {
        platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_APP_LOGWRITEERROR, 0,
                                    error);
    }
    return error == 0;
}

void DrainGpsPort() {
    const platform::CriticalSectionLock lock(GpsPortLock);
    if (g_device) g_device->Drain();
}

bool WriteGpsPortByte(std::uint8_t byte) {
    return WriteToGps(std::span(&byte, 1));
}

bool GpsPortOpen() {
    const platform::CriticalSectionLock lock(GpsPortLock);
    return g_device != nullptr;
}

bool GpsPortDataSeen() {
    return g_dataSeen.load();
}

void MarkGpsDataSeen() {
    g_dataSeen = true;
}

void ClearGpsPortDataSeen() {
    g_dataSeen = false;
}

std::wstring GpsPortName() {
    const platform::CriticalSectionLock lock(GpsPortLock);
    return g_portName;
}

std::wstring GpsPortBaudText() {
    const platform::CriticalSectionLock lock(GpsPortLock);
    return g_baudText;
}

void SetGpsPortBaudText(std::wstring_view text) {
    const platform::CriticalSectionLock lock(GpsPortLock);
    g_baudText = text;
}

std::shared_ptr<platform::SerialDevice> GpsPortDevice() {
    const platform::CriticalSectionLock lock(GpsPortLock);
    return g_device;
}

GpsLink CurrentGpsLink() {
    return g_link.load();
}

std::wstring GpsLinkText() {
    switch (g_link.load()) {
        case GpsLink::kUp:
            break;
        case GpsLink::kLost:
            return services::LoadResourceString(kIdsGpsLost);
        case GpsLink::kBack:
            return services::LoadResourceString(kIdsGpsBack);
    }
    return {};
}

std::shared_ptr<platform::SerialDevice> MarkGpsPortLost(
    const std::shared_ptr<platform::SerialDevice>& lost) {
    auto standIn = std::make_shared<LostDevice>();
    {
        const platform::CriticalSectionLock lock(GpsPortLock);
        if (!lost || g_device != lost) return nullptr;
        g_device = standIn;
    }
    SetGpsLink(GpsLink::kLost);
    return standIn;
}

void NoteGpsFixArrived() {
    if (g_link.load() == GpsLink::kLost) SetGpsLink(GpsLink::kBack);
}

std::shared_ptr<platform::SerialDevice> ReopenLostGpsPort(
    const std::shared_ptr<platform::SerialDevice>& lost) {
    // An open or close in progress decides for itself (and may be waiting
    // for this reader to stop).
    const std::unique_lock serial(g_openCloseMutex, std::try_to_lock);
    if (!serial.owns_lock()) return nullptr;
    std::wstring portName;
    {
        const platform::CriticalSectionLock lock(GpsPortLock);
        if (!lost || g_device != lost) return nullptr;
        portName = g_portName;
    }
    GpsDeviceOpenResult opened = OpenByName(portName);
    if (!opened.device) return nullptr;
    std::shared_ptr<platform::SerialDevice> device = std::move(opened.device);
    ApplyModemLineRule(*device, CurrentPortReaderServices());
    {
        const platform::CriticalSectionLock lock(GpsPortLock);
        g_device = device;
    }
    SetGpsLink(GpsLink::kBack);
    return device;
}

}  // namespace gps
