// The GPS port's reader waiting for events, its priority, the port's
// "Performance" records and the boxes of failed port calls, against
// pseudo-terminals.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gps/gps_port.h"
#include "gps/port_auto_baud.h"
#include "gps/port_events.h"
#include "gps/port_properties.h"
#include "gps/tests/device/reader_harness.h"
#include "platform/settings_store.h"
#include "platform/thread_priority.h"

namespace gps::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A complete RMC sentence with its checksum; each send yields exactly one recorded sentence.
const std::string kRmc =
    "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\r\n";

// How often the thread tid has given up the processor of its own accord.
long VoluntarySwitches(pid_t tid) {
    // Linux only: each thread's scheduler counters are listed under /proc/self/task/<tid>/status.
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // 24 is the length of the "voluntary_ctxt_switches:" prefix, and stol skips the tab that
        // follows it.
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    }
    // This is reached when the file cannot be read or the field is absent; callers assert that the
    // count is 0 or more.
    return -1;
}

class PortEventsTest : public GpsPortFixture {
  protected:
    // Records the reader thread's id with each sentence.
    void SetUp() override {
        GpsPortFixture::SetUp();
        GpsInputHandlers handlers = recorder.Handlers();
        // The lambda captures a copy of the recorder's original handler and calls it, so recording
        // still happens and the wrapper does not call itself.
        handlers.line = [this, line = handlers.line](std::span<char> sentence,
                                                     const GpsInputSettings& settings) {
            // This is written on the reader thread and read on the test thread, which is why
            // readerTid is atomic.
            readerTid = ::gettid();
            return line(sentence, settings);
        };
        port.SetInputHandlers(handlers);
    }

    std::atomic<pid_t> readerTid{0};
};

TEST_F(PortEventsTest, AReaderWaitingForEventsSleepsWhileIdleAndClosesAtOnce) {
    ASSERT_TRUE(OpenInMode(ReaderMode::kEvents));
    pty.Send(kRmc);
    ASSERT_TRUE(recorder.WaitForSentences(1, 5s));
    std::this_thread::sleep_for(50ms);  // the pass after the sentence is over

    const long before = VoluntarySwitches(readerTid);
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(VoluntarySwitches(readerTid), before);  // polling would have woken 100 times

    const auto start = Clock::now();
    // A close that returns within 100 ms shows that the event wait is woken at once rather than
    // timing out.
    EXPECT_EQ(port.CloseGpsPort(), 1);
    EXPECT_LT(Clock::now() - start, 100ms);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(PortEventsTest, ABaudStepWakesAReaderOnASilentPort) {
    port.AutoBaud().Restart();
    port.AutoBaud().AdvanceRate();  // the search stands at 4800
    ASSERT_TRUE(OpenInMode(ReaderMode::kEvents));
    std::this_thread::sleep_for(50ms);  // asleep in its wait
    // Stepping from 4800 must reach 9600 within 100 ms even though no byte has arrived to wake the
    // reader.
    port.RequestNextBaudRate();
    const auto deadline = Clock::now() + 100ms;
    while (port.Settings().baudRate != 9600 && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(port.Settings().baudRate, 9600u);

    // Sentences still arrive after the step (a pseudo-terminal ignores the
    // rate), and a changed event mask is taken up as well.
    ChangePortSettings([](SerialPortSettings& s) { s.useRxFlag = 1; });
    // Passing true because useRxFlag is now 1 adds kRxFlag to the line events in the mask.
    port.Events().SetGpsPortEventMask(port.Settings().useRxFlag != 0);
    EXPECT_EQ(port.Events().EventMask(), comm_event::kLineEvents | comm_event::kRxFlag);
    pty.Send(kRmc + kRmc);
    EXPECT_TRUE(recorder.WaitForSentences(2, 5s));
}

TEST_F(PortEventsTest, TheReaderRunsRaisedWhereThatIsAllowed) {
    bool allowed = false;
    // The probe runs on a throwaway thread, so the test thread keeps its base priority for the
    // comparison.
    std::thread([&] { allowed = platform::RaiseThisThreadPriority(10); }).join();
    const int base = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));

    ASSERT_TRUE(OpenInMode(ReaderMode::kPolling));
    pty.Send(kRmc);
    ASSERT_TRUE(recorder.WaitForSentences(1, 5s));
    const int reader = ::getpriority(PRIO_PROCESS, static_cast<id_t>(readerTid.load()));
    // Nice values run from -20 upward: raising by 10 from base 0 gives -10, and from base -15 it
    // is capped at -20.
    EXPECT_EQ(reader, allowed ? std::max(base - 10, -20) : base);
    EXPECT_TRUE(boxes->Boxes().empty());  // nothing said either way
}

// Reads a little-endian 32-bit value at the given byte offset. The top byte is cast before the
// 24-bit shift so it does not shift into an int's sign bit. For example, the bytes 01 00 00 00
// give 1.
std::uint32_t Field(const std::vector<std::uint8_t>& record, std::size_t at) {
    return record[at] | record[at + 1] << 8 | record[at + 2] << 16 |
           static_cast<std::uint32_t>(record[at + 3]) << 24;
}

TEST_F(PortEventsTest, APseudoTerminalOpensWithBothPerformanceRecords) {
    // Both records are removed first, so what is read afterwards can only have been written by
    // this open.
    services.store.Delete("Performance", "lastCommProp");
    services.store.Delete("Performance", "setCommProp");
    ASSERT_TRUE(OpenInMode(ReaderMode::kPolling));
    EXPECT_TRUE(boxes->Boxes().empty());
    const auto last = services.store.GetBinary("Performance", "lastCommProp");
    const auto set = services.store.GetBinary("Performance", "setCommProp");
    ASSERT_TRUE(last && set);
    ASSERT_EQ(last->size(), 64u);
    ASSERT_EQ(set->size(), 64u);
    EXPECT_EQ((*last)[0] | (*last)[1] << 8, 64);  // wPacketLength
    EXPECT_EQ(Field(*last, 4), 1u);               // dwServiceMask: a serial port
    EXPECT_EQ(Field(*last, 44), 0u);              // no queues set up yet
    EXPECT_EQ(Field(*last, 48), 0u);
    EXPECT_EQ(Field(*set, 44), kGpsPortTxQueue);  // dwCurrentTxQueue
    EXPECT_EQ(Field(*set, 48), kGpsPortRxQueue);  // dwCurrentRxQueue
}

// Fails the chosen call of the port with EIO.
class FailingDevice final : public ForwardingDevice {
  public:
    enum class Call { kFirstProperties, kSecondProperties, kGetTimeouts, kSetTimeouts };

    FailingDevice(std::unique_ptr<platform::SerialDevice> port, Call failing)
        : ForwardingDevice(std::move(port)), failing_(failing) {}

    platform::PropertiesQuery QueryProperties() override {
        // The first property query counts as kFirstProperties and every later one as
        // kSecondProperties.
        const Call call = looks_++ == 0 ? Call::kFirstProperties : Call::kSecondProperties;
        if (call == failing_) return {{}, EIO};
        return ForwardingDevice::QueryProperties();
    }
    // This fails either at the get step or at the set step of the read timeouts, depending on the
    // case.
    platform::ReadTimeoutsResult SetReadTimeouts() override {
        using Step = platform::ReadTimeoutsResult::Step;
        if (failing_ == Call::kGetTimeouts) return {Step::kGet, EIO};
        if (failing_ == Call::kSetTimeouts) return {Step::kSet, EIO};
        return ForwardingDevice::SetReadTimeouts();
    }

  private:
    const Call failing_;
    int looks_ = 0;
};

TEST_F(PortEventsTest, FailedPortCallsAreToldAndOnlyAFailedFirstLookClosesThePort) {
    using Call = FailingDevice::Call;
    struct Case {
        Call failing;
        bool opens;
        std::vector<std::wstring> captions;  // "" is the failed-open box's own caption
    };
    // Only a failed first property query keeps the port closed, and only the property failures add
    // the failed-open box as a second entry.
    const std::vector<Case> cases{
        {Call::kFirstProperties, false, {L"GetCommPropertiesError", L""}},
        {Call::kSecondProperties, true, {L"GetCommPropError on set", L""}},
        {Call::kGetTimeouts, true, {L"GetCommTimeoutsError"}},
        {Call::kSetTimeouts, true, {L"SetCommTimeoutsError"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failing));
        boxes->Clear();
        // The opener is replaced on each pass and captures c by reference, so it always wraps the
        // device with the current case's failure.
        port.SetDeviceOpener([&](const platform::PortTarget& target, std::uint32_t rate) {
            GpsDeviceOpenResult opened = OpenGpsDevice(target, rate);
            if (opened.device)
                opened.device = std::make_unique<FailingDevice>(std::move(opened.device), c.failing);
            return opened;
        });
        // The count is taken before opening, so the wait below asks for one sentence more than
        // were already recorded.
        const std::size_t before = recorder.Sentences().size();
        posts->Clear();
        ChangePortSettings([](SerialPortSettings& s) { s.useRxFlag = 0; });
        const GpsPortOpenResult result = OpenPty();
        EXPECT_EQ(result.open, c.opens);
        EXPECT_EQ(port.IsOpen(), c.opens);
        GpsPortProblem problem = result.problem;
        if (c.opens) {
            port.Events().SetPolling(false);
            // The reader runs on.
            pty.Send(kRmc);
            EXPECT_TRUE(recorder.WaitForSentences(before + 1, 5s));
        }
        // The reader met its problem on its own thread: the main window is told.
        for (const auto& post : posts->Records())
            if (post.message == platform::WM_APP_GPSPORTPROBLEM)
                problem = {static_cast<GpsPortStep>(post.wParam), static_cast<int>(post.lParam)};
        EXPECT_TRUE(boxes->Boxes().empty());  // shown by the caller, never here
        // Boxes are built from the problem returned by the open or posted by the reader, and the
        // first box's text carries the system's EIO message.
        const auto shown = GpsPortProblemBoxes({}, problem);
        ASSERT_EQ(shown.size(), c.captions.size());
        EXPECT_EQ(shown[0].caption, c.captions[0]);
        EXPECT_NE(shown[0].text.find(L"Input/output error"), std::wstring::npos);
        // The port is closed so that the next case opens a fresh device through its own opener.
        port.CloseGpsPort();
    }
}

}  // namespace
}  // namespace gps::testing
