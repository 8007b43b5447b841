/*
 * Opens, runs and closes the GPS port and shares its device with one reader thread. OpenGpsPort,
 * under openCloseMutex_, closes any previous port, stores the settings, opens the device through
 * the test opener or OpenGpsDevice and records its properties. StartReader then publishes the
 * device under lock_ and starts a PortReader. MarkLost swaps a hung-up device for a LostDevice,
 * and ReopenLost later replaces it; the atomic link state drives the messages to the main window
 * and the port dialog. Failures come back as GpsPortProblem values, which the free functions turn
 * into boxes or window messages.
 */
#include "gps/gps_port.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "gps/port_properties.h"
#include "gps/port_reader.h"
#include "platform/gpsd_source.h"
#include "platform/message_box.h"
#include "platform/sys_error.h"
#include "platform/ui_post.h"
#include "resources/ids/strings_files.h"
#include "resources/ids/strings_gps_port.h"
#include "services/string_table.h"

namespace gps {
namespace {

using platform::SerialPort;

// The failed-open message: its text and caption.
using ids::kIdsPortOpenFailed;
using ids::kIdsPortOpenFailedCaption;

// The link strings of the resource bundle.
using ids::kIdsGpsLost;
using ids::kIdsGpsBack;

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

// Maps the platform's open step to the step the pilot is told of; kOpen, and any value outside the
// three named, becomes GpsPortStep::kOpen.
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

// The caption of the box that shows the system error text. kNone and kOpen get an empty caption,
// because a failed open is shown only through PortOpenFailedBox with its own caption.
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

platform::MessageBoxRequest PortOpenFailedBox(const services::StringTable& strings,
                                              std::wstring_view detail) {
    std::wstring text = strings.Text(kIdsPortOpenFailed);
    // A non-empty detail goes on its own line below the resource text; with an empty detail the
    // box shows that text alone.
    if (!detail.empty()) text.append(L"\r\n").append(detail);
    return {std::move(text), strings.Text(kIdsPortOpenFailedCaption),
            platform::mb::kIconHand | platform::mb::kTopmost};
}

}  // namespace

GpsDeviceOpenResult OpenGpsDevice(const platform::PortTarget& target, std::uint32_t baudRate) {
    // For gpsd the baud rate plays no part. Connect returns only a device or null, so a failed
    // connection is reported as step kOpen with ECONNREFUSED.
    if (target.kind == platform::PortTarget::Kind::kGpsd) {
        std::unique_ptr<platform::SerialDevice> source = platform::GpsdSource::Connect();
        const int error = source ? 0 : ECONNREFUSED;
        return {std::move(source), SerialPort::OpenStep::kOpen, error};
    }
    SerialPort::OpenResult opened = SerialPort::Open(target.device, baudRate);
    return {std::move(opened.port), opened.failedStep, opened.error};
}

// The default services are the port's own member; builtInServices_ is declared before services_,
// so it exists by the time the reference is bound.
GpsPort::GpsPort() : services_(builtInServices_) {}

GpsPort::GpsPort(PortReaderServices& services) : services_(services) {}

// Closing stops the reader before any member is destroyed.
GpsPort::~GpsPort() {
    CloseGpsPort();
}

void GpsPort::SetDeviceOpener(GpsDeviceOpener opener) {
    // Set under the open-close lock because OpenByName reads opener_ while an open or a reopen
    // holds that lock.
    const std::lock_guard serial(openCloseMutex_);
    opener_ = std::move(opener);
}

void GpsPort::SetInputHandlers(GpsInputHandlers handlers) {
    const std::lock_guard lock(handlersMutex_);
    handlers_ = std::move(handlers);
}

GpsInputHandlers GpsPort::InputHandlers() const {
    const std::lock_guard lock(handlersMutex_);
    // The reader gets a copy made under handlersMutex_, so a later SetInputHandlers changes only
    // readers started after it.
    return CompleteGpsInputHandlers(handlers_);
}

// Changes the link; the main window tells the pilot of a lost or returned
// port, once per change, and the port dialog, when open, shows the state.
void GpsPort::SetLink(GpsLink link) {
    // exchange returns the previous link, so setting the same link again posts nothing; this keeps
    // the pilot to one message per change.
    if (link_.exchange(link) == link) return;
    // kUp is not announced to the main window; the message carries 1 for lost and 2 for back.
    if (link != GpsLink::kUp) {
        platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_APP_GPSLINK, 0,
                                    link == GpsLink::kLost ? 1 : 2);
    }
    // The dialog state and the rate are read under lock_, and the message is posted only after the
    // lock is released.
    bool tellDialog = false;
    std::uint32_t rate = 0;
    {
        const platform::CriticalSectionLock lock(lock_);
        tellDialog = dialog_.Open();
        rate = settings_.baudRate;
    }
    if (tellDialog) {
        platform::PostWindowMessage(platform::kGpsPortDialogWindow, platform::WM_APP_PORTSTATUS, 0,
                                    static_cast<std::intptr_t>(rate));
    }
}

// The sensor box is powered through DTR and RTS and wants them low.
void GpsPort::ApplyModemLineRule(platform::SerialDevice& device) {
    // With the sensor box loaded both lines go low; without it both go high.
    const bool linesOn = !services_.SensorBoxLoaded();
    device.SetDtr(linesOn);
    device.SetRts(linesOn);
}

GpsDeviceOpenResult GpsPort::OpenByName(const std::wstring& portName) {
    // The name is mapped anew on every call, so a reopen follows where the name points now; the
    // rate is the one in force.
    return (opener_ ? opener_ : OpenGpsDevice)(platform::MapPortName(portName),
                                               Settings().baudRate);
}

void GpsPort::CloseLocked() {
    // The stop wakes a reader asleep in its wait; the limit runs on the
    // steady clock, so a clock set meanwhile neither cuts it short nor
    // stretches it.
    reader_.Stop(kReaderStopLimitMs);
    // PortEvents no longer holds the stopped reader's wake handle, so a later wake cannot reach
    // it.
    events_.SetReaderWake(nullptr);
    // A lost receiver stays lost until fixes come again, from whichever
    // port is opened next.
    GpsLink back = GpsLink::kBack;
    // compare_exchange changes the link only when it holds kBack, so kBack returns to kUp while
    // kLost and kUp stay as they are.
    link_.compare_exchange_strong(back, GpsLink::kUp);
    const platform::CriticalSectionLock lock(lock_);
    if (device_) {
        // DTR and RTS go low under lock_ before the port's reference to the device is dropped.
        device_->SetDtr(false);
        device_->SetRts(false);
    }
    // A reader that overran its limit may still hold the device for one
    // wait; the descriptor closes when it lets go.
    device_.reset();
    // The next port starts with DataSeen false until its own bytes arrive.
    dataSeen_ = false;
}

void GpsPort::StartReader(std::shared_ptr<platform::SerialDevice> device,
                          const std::wstring& portName) {
    // The settings are changed and read under lock_, and the event mask is applied after the lock
    // is released.
    bool useRxFlag = false;
    {
        const platform::CriticalSectionLock lock(lock_);
        // Every reader starts polling; only clearing the polling flag later
        // makes it wait for events.
        settings_.noEventsRS232 = 1;
        useRxFlag = settings_.useRxFlag != 0;
    }
    events_.SetGpsPortEventMask(useRxFlag);
    ApplyModemLineRule(*device);
    {
        const platform::CriticalSectionLock lock(lock_);
        // The device is published only after its modem lines are set and before the reader starts,
        // so the reader finds it as the open port.
        device_ = device;
        portName_ = portName;
    }
    services_.SetLoggerToNmeaMode(*this);
    events_.SetPolling(true);
    // A receiver that sends nothing usable starts the baud search 4.5 s on.
    autoBaud_.Arm();
    // The reader gets its own share of the device and a snapshot of the input handlers. The lambda
    // holds the reader's shared_ptr, so the reader lives as long as the thread runs it.
    auto reader = std::make_shared<PortReader>(*this, device, InputHandlers());
    events_.SetReaderWake(reader->Wake());
    reader_.Start([reader](std::stop_token stop) { reader->CommThreadProc(stop); });
}

GpsPortOpenResult GpsPort::OpenGpsPort(std::wstring_view name, const SerialPortSettings& settings) {
    const std::lock_guard serial(openCloseMutex_);
    // Any running reader is stopped and the old device released before the new settings are
    // stored.
    CloseLocked();
    {
        const platform::CriticalSectionLock lock(lock_);
        settings_ = settings;
    }
    const std::wstring portName(name.empty() ? kDefaultGpsPortName : name);
    const platform::PortTarget target = platform::MapPortName(portName);
    GpsDeviceOpenResult opened = OpenByName(portName);
    if (!opened.device) {
        // A gpsd that does not answer gives open false with problem kNone, so no box is shown for
        // it.
        if (target.kind == platform::PortTarget::Kind::kGpsd) return {};
        return {false, {OpenStep(opened.failedStep), opened.error}};
    }
    using Failed = PortPropertiesOutcome::Failed;
    const PortPropertiesOutcome properties =
        RecordGpsPortProperties(*opened.device, services_.Store());
    // Only a failure of the first properties step closes the port. With kSecond, for example, the
    // reader still starts and the result is open true with kSetProperties and its error.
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

// For example, kGetState gives two boxes: the system error text under the caption
// GetCommStateError, then the failed-open box without detail. kOpen gives only the failed-open
// box, with the system text as its detail. The timeout steps give one box, since the port keeps
// running.
std::vector<platform::MessageBoxRequest> GpsPortProblemBoxes(const services::StringTable& strings,
                                                             const GpsPortProblem& problem) {
    const std::wstring systemText = platform::SystemErrorText(problem.error);
    const unsigned style = platform::mb::kIconHand | platform::mb::kTopmost;
    switch (problem.step) {
        case GpsPortStep::kNone:
            return {};
        case GpsPortStep::kOpen:
            return {PortOpenFailedBox(strings, systemText)};
        case GpsPortStep::kGetTimeouts:
        case GpsPortStep::kSetTimeouts:
            return {{systemText, std::wstring(StepCaption(problem.step)), style}};
        case GpsPortStep::kGetState:
        case GpsPortStep::kSetState:
        case GpsPortStep::kGetProperties:
        case GpsPortStep::kSetProperties:
            break;
    }
    return {{systemText, std::wstring(StepCaption(problem.step)), style},
            PortOpenFailedBox(strings, {})};
}

void DeliverGpsPortProblem(const GpsPortProblem& problem, ProblemDelivery delivery) {
    if (problem.step == GpsPortStep::kNone) return;
    // The step travels as wParam and the error number as lParam, for the main window to rebuild
    // the problem.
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

GpsPortOpenResult OpenStoredGpsPort(GpsPort& port, core::SharedValue<SerialPortSettings>& stored) {
    const SerialPortSettings settings = stored.Get();
    const GpsPortOpenResult result = port.OpenGpsPort(settings.portName, settings);
    // Only an open port makes the stored settings take noEventsRS232 = 1, matching what
    // StartReader set in the settings in force.
    if (result.open) stored.Update([](SerialPortSettings& s) { s.noEventsRS232 = 1; });
    return result;
}

int GpsPort::CloseGpsPort() {
    const std::lock_guard serial(openCloseMutex_);
    CloseLocked();
    return 1;
}

SerialPortSettings GpsPort::Settings() const {
    const platform::CriticalSectionLock lock(lock_);
    return settings_;
}

bool GpsPort::SetGpsPortBaud(std::uint32_t rate) {
    bool applied = false;
    std::uint32_t inForce = 0;
    bool tellDialog = false;
    {
        const platform::CriticalSectionLock lock(lock_);
        // Without a device the call fails without touching one. A rate the device refuses
        // (non-zero return) leaves settings_ and the baud text unchanged.
        applied = device_ && device_->SetBaudRate(rate) == 0;
        if (applied) {
            settings_.baudRate = rate;
            baudText_ = std::to_wstring(rate);
        }
        inForce = settings_.baudRate;
        // The dialog is told the rate in force, which after a refusal is still the old one.
        tellDialog = dialog_.Open();
    }
    if (tellDialog) {
        platform::PostWindowMessage(platform::kGpsPortDialogWindow, platform::WM_APP_PORTSTATUS, 0,
                                    static_cast<std::intptr_t>(inForce));
    }
    return applied;
}

bool GpsPort::Write(std::span<const std::uint8_t> bytes) {
    int error = 0;
    {
        const platform::CriticalSectionLock lock(lock_);
        // Without a device the call returns false and posts no write error.
        if (!device_) return false;
        error = device_->Write(bytes);
    }
    // The error is posted after lock_ is released.
    if (error != 0) {
        platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_APP_LOGWRITEERROR, 0,
                                    error);
    }
    return error == 0;
}

void GpsPort::Drain() {
    const platform::CriticalSectionLock lock(lock_);
    if (device_) device_->Drain();
}

bool GpsPort::WriteGpsPortByte(std::uint8_t byte) {
    // A one-byte span over the argument, which stays alive until Write returns.
    return Write(std::span(&byte, 1));
}

bool GpsPort::IsOpen() const {
    const platform::CriticalSectionLock lock(lock_);
    return device_ != nullptr;
}

std::wstring GpsPort::Name() const {
    const platform::CriticalSectionLock lock(lock_);
    return portName_;
}

std::wstring GpsPort::BaudText() const {
    const platform::CriticalSectionLock lock(lock_);
    return baudText_;
}

void GpsPort::SetBaudText(std::wstring_view text) {
    const platform::CriticalSectionLock lock(lock_);
    baudText_ = text;
}

void GpsPort::SetDialogOpen(bool open) {
    const platform::CriticalSectionLock lock(lock_);
    dialog_.SetOpen(open);
}

bool GpsPort::DialogOpen() const {
    const platform::CriticalSectionLock lock(lock_);
    return dialog_.Open();
}

std::string GpsPort::DialogText() const {
    const platform::CriticalSectionLock lock(lock_);
    return dialog_.Text();
}

bool GpsPort::FeedDialog(std::span<const std::uint8_t> bytes) {
    const platform::CriticalSectionLock lock(lock_);
    return dialog_.Feed(bytes);
}

void GpsPort::RequestNextBaudRate() {
    const platform::CriticalSectionLock lock(lock_);
    // With a device the step is requested and the reader woken; without one the search is only
    // re-armed.
    if (device_) {
        autoBaud_.RequestStep();
        // A silent port would otherwise keep a reader waiting for events
        // asleep, and the rate would never move.
        events_.WakeReader();
    } else {
        autoBaud_.Arm();
    }
}

bool GpsPort::PollAutoBaud(std::uint32_t now) {
    // With autoBaud off nothing happens; otherwise TakeDue decides whether the search is due at
    // `now`.
    if (Settings().autoBaud == 0 || !autoBaud_.TakeDue(now)) return false;
    RequestNextBaudRate();
    return true;
}

std::shared_ptr<platform::SerialDevice> GpsPort::Device() const {
    const platform::CriticalSectionLock lock(lock_);
    return device_;
}

std::wstring GpsPort::LinkText(const services::StringTable& strings) const {
    switch (link_.load()) {
        case GpsLink::kUp:
            break;
        case GpsLink::kLost:
            return strings.Text(kIdsGpsLost);
        case GpsLink::kBack:
            return strings.Text(kIdsGpsBack);
    }
    return {};
}

std::shared_ptr<platform::SerialDevice> GpsPort::MarkLost(
    const std::shared_ptr<platform::SerialDevice>& lost) {
    auto standIn = std::make_shared<LostDevice>();
    {
        const platform::CriticalSectionLock lock(lock_);
        // A null device, or one that is no longer the open port because it was closed or reopened
        // meanwhile, leaves the port alone and returns null.
        if (!lost || device_ != lost) return nullptr;
        // The port's reference to the dead device goes here; its descriptor closes once the reader
        // drops its own.
        device_ = standIn;
    }
    // SetLink runs after lock_ is released, since it takes lock_ itself.
    SetLink(GpsLink::kLost);
    return standIn;
}

void GpsPort::NoteFixArrived() {
    // Only kLost turns to kBack; kUp and kBack are left as they are.
    if (link_.load() == GpsLink::kLost) SetLink(GpsLink::kBack);
}

std::shared_ptr<platform::SerialDevice> GpsPort::ReopenLost(
    const std::shared_ptr<platform::SerialDevice>& lost) {
    // An open or close in progress decides for itself (and may be waiting
    // for this reader to stop).
    const std::unique_lock serial(openCloseMutex_, std::try_to_lock);
    if (!serial.owns_lock()) return nullptr;
    std::wstring portName;
    {
        const platform::CriticalSectionLock lock(lock_);
        if (!lost || device_ != lost) return nullptr;
        portName = portName_;
    }
    // The device is opened without lock_ held. The open-close lock, still held, keeps any open or
    // close from running in between.
    GpsDeviceOpenResult opened = OpenByName(portName);
    if (!opened.device) return nullptr;
    std::shared_ptr<platform::SerialDevice> device = std::move(opened.device);
    // The DTR/RTS rule is applied before the device is published, as StartReader does.
    ApplyModemLineRule(*device);
    {
        const platform::CriticalSectionLock lock(lock_);
        device_ = device;
    }
    SetLink(GpsLink::kBack);
    return device;
}

}  // namespace gps
