// The reader's parts that need no device: sentence assembly, error records,
// modem-line events, the baud cycle and the dialog feed.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings_values.h"
#include "gps/gps_port.h"
#include "gps/port_auto_baud.h"
#include "gps/port_comm_errors.h"
#include "gps/port_dialog_feed.h"
#include "gps/port_line_assembler.h"
#include "gps/port_modem_lines.h"
#include "gps/settings_values.h"
#include "platform/serial_device.h"

namespace gps {
namespace {

namespace ce = platform::comm_error;
namespace ml = platform::modem_line;

// Views the string's bytes as unsigned bytes without copying them, so the string must outlive the
// span.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The lines an assembler hands on for the given reads.
std::vector<std::string> Assemble(const std::vector<std::string>& reads) {
    // One assembler serves every read, so a sentence cut across reads is joined from the state it
    // keeps between Push calls.
    LineAssembler assembler;
    std::vector<std::string> lines;
    for (const std::string& read : reads) {
        // The span ends at the LF, and the test checks that the byte just past it is zero, so the
        // line can also be read as a C string.
        assembler.Push(Bytes(read), [&](std::span<char> line) {
            EXPECT_EQ(line.data()[line.size()], '\0');  // a zero byte follows the LF
            lines.emplace_back(line.data(), line.size());
        });
    }
    return lines;
}

// Both sentences keep their CR LF, because the handed-on lines are compared whole, line ending
// included.
const std::string kRmc =
    "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\r\n";
const std::string kGga =
    "$GPGGA,134749.60,4857.88170,N,00705.83929,E,2,25,1.00,1452.0,M,47.2,M,,*63\r\n";

TEST(LineAssembler, ASentenceSplitAcrossReadsOfAnySizeIsAssembled) {
    // A piece of 1 byte cuts the sentence at every boundary, while 3 and 7 cut it elsewhere; the
    // piece size goes into any failure message.
    for (const std::size_t piece : {1u, 3u, 7u}) {
        std::vector<std::string> reads;
        for (std::size_t at = 0; at < kRmc.size(); at += piece)
            reads.push_back(kRmc.substr(at, piece));
        EXPECT_EQ(Assemble(reads), std::vector<std::string>{kRmc}) << piece;
    }
}

// Bytes before a '$' are dropped, and the trailing "$GPG" has no LF, so it is held and never
// handed on.
TEST(LineAssembler, SentencesInOneReadComeInOrderAndBytesBetweenAreSkipped) {
    EXPECT_EQ(Assemble({"noise\r\n" + kRmc + "junk" + kGga + "$GPG"}),
              (std::vector<std::string>{kRmc, kGga}));
}

TEST(LineAssembler, ASentenceTooLongForTheBufferIsDroppedWhole) {
    // 251 bytes before the LF is the most that is kept, while 252 and 401 are dropped; the
    // sentences after each dropped one still come through.
    const std::string longest = "$" + std::string(250, 'A') + "\n";  // 251 bytes before the LF
    const std::string tooLong = "$" + std::string(251, 'B') + "\n";
    const std::string far = "$" + std::string(400, 'C') + "\n";
    EXPECT_EQ(Assemble({longest, tooLong, kRmc, far, kGga}),
              (std::vector<std::string>{longest, kRmc, kGga}));

    // The limit counts no CR before the LF; CRs elsewhere are text.
    const std::string longestCrLf = "$" + std::string(250, 'A') + "\r\n";
    // innerCr has 1 + 249 + 1 = 251 counted bytes, since the CR just before the LF is not counted,
    // and is kept; innerCrTooLong has 1 + 250 + 1 + 1 = 253 and is dropped.
    const std::string innerCr = "$" + std::string(249, 'A') + "\r\r\n";
    const std::string innerCrTooLong = "$" + std::string(250, 'A') + "\rA\n";
    EXPECT_EQ(Assemble({longestCrLf, innerCr, innerCrTooLong, kRmc}),
              (std::vector<std::string>{longestCrLf, innerCr, kRmc}));
}

// The 11-byte '!' sentence comes out as 14 bytes; the length is given explicitly because the
// literal holds zero bytes that would otherwise end it.
TEST(LineAssembler, ABangSentenceIsHandedOnAsDollarAndThreeZeroBytes) {
    EXPECT_EQ(Assemble({"!w,1,2*00\r\n"}),
              std::vector<std::string>{std::string("$\0\0\0w,1,2*00\r\n", 14)});
}

TEST(LineAssembler, ADollarInsideASentenceIsText) {
    // A line cut short runs into the next; the checksum refuses it later.
    EXPECT_EQ(Assemble({"$GPRMC,1348" + kGga}), std::vector<std::string>{"$GPRMC,1348" + kGga});
}

// Records each written line in `records` and answers the reader's questions from public fields
// that the tests change between calls.
class RecordingServices : public PortReaderServices {
  public:
    bool AppendLogRecords(std::span<const std::string_view> lines) override {
        // With no open log nothing is kept, and false tells the caller the record was not written.
        if (!logOpen) return false;
        for (const std::string_view line : lines)
            records.emplace_back(line);
        return true;
    }
    bool HaveFix() const override { return haveFix; }
    // Every record stamped with the fix time carries this clock, which is why the modem events
    // below begin "E134749".
    FixClock CurrentFixClock() const override { return {13, 47, 49}; }
    unsigned SerialErrorCountsEpoch() const override { return epoch; }
    core::LogSettings LogSettings() const override { return log; }

    bool logOpen = true;
    unsigned epoch = 0;  // a new log moves it on
    core::LogSettings log;
    bool haveFix = true;
    std::vector<std::string> records;
};

// Each single error bit has its own class from 0 to 5 and its own record; a word with several bits
// or an unknown bit is class 6 and is written with the word's decimal value, so 0x40 gives 64.
TEST(CommErrorLog, EachWordIsClassifiedAndWrittenAsItsRecord) {
    const struct {
        std::uint32_t word;
        int errorClass;
        std::string record;
    } cases[] = {
        {ce::kRxOver, 0, "LXKV COMERR-RXOVER\r\n"},
        {ce::kOverrun, 1, "LXKV COMERR-OVERRUN\r\n"},
        {ce::kRxParity, 2, "LXKV COMERR-RXPARITY\r\n"},
        {ce::kFrame, 3, "LXKV COMERR-FRAME\r\n"},
        {ce::kBreak, 4, "LXKV COMERR-BREAK\r\n"},
        {ce::kTxFull, 5, "LXKV COMERR-TXFULL\r\n"},
        {ce::kRxOver | ce::kFrame, 6, "LXKV COMERR9\r\n"},
        {0x40, 6, "LXKV COMERR64\r\n"},
    };
    for (const auto& c : cases) {
        // Fresh services and a fresh log for each case keep one word's counts out of the next
        // case.
        RecordingServices services;
        CommErrorLog log;
        EXPECT_EQ(log.Record(c.word, false, services), c.errorClass) << c.word;
        EXPECT_EQ(services.records, std::vector<std::string>{c.record});
    }
}

TEST(CommErrorLog, EachClassWritesSeventyFiveRecordsThenOneClosingRecord) {
    RecordingServices services;
    CommErrorLog log;
    for (int i = 0; i < 100; ++i) {
        log.Record(ce::kBreak, false, services);
        // Two bits together fall into the unknown class, which has its own limit apart from
        // BREAK's.
        log.Record(ce::kRxOver | ce::kOverrun, false, services);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 75; ++i) {
        expected.push_back("LXKV COMERR-BREAK\r\n");
        expected.push_back("LXKV COMERR3\r\n");
    }
    // A class's closing record follows its 75th record within the same call, so BREAK's closing
    // record sits before the 75th COMERR3, and every later call writes nothing.
    expected.insert(expected.end() - 1, "LXKV BREAK - LOGGING MAXIMUM EXCEEDED\r\n");
    expected.push_back("LXKV UNKNOWN - LOGGING MAXIMUM EXCEEDED\r\n");
    EXPECT_EQ(services.records, expected);
}

TEST(CommErrorLog, ANewLogStartsTheLimitsAgain) {
    RecordingServices services;
    CommErrorLog log;
    for (int i = 0; i < 80; ++i)
        log.Record(ce::kRxParity, false, services);
    // This is 75 records plus the closing one.
    ASSERT_EQ(services.records.size(), 76u);
    // Moving the epoch on, as a new log does, lets the same class write again.
    ++services.epoch;
    services.records.clear();
    log.Record(ce::kRxParity, false, services);
    EXPECT_EQ(services.records, std::vector<std::string>{"LXKV COMERR-RXPARITY\r\n"});
}

TEST(CommErrorLog, WrongRateSymptomsAreNotWrittenDuringTheBaudSearch) {
    RecordingServices services;
    CommErrorLog log;
    // During the baud search, RxOver and Frame errors are still classified and returned but are
    // not written; an overrun is written.
    EXPECT_EQ(log.Record(ce::kRxOver, true, services), 0);
    EXPECT_EQ(log.Record(ce::kFrame, true, services), 3);
    log.Record(ce::kOverrun, true, services);
    EXPECT_EQ(services.records, std::vector<std::string>{"LXKV COMERR-OVERRUN\r\n"});
}

TEST(CommErrorLog, ErrorsWithoutAnOpenLogDoNotUseUpTheLimit) {
    RecordingServices services;
    services.logOpen = false;
    CommErrorLog log;
    // A record the services refuse does not count, so after 80 refusals all 75 records are still
    // available.
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(log.Record(ce::kRxParity, false, services), 2);
    services.logOpen = true;
    log.Record(ce::kRxParity, false, services);
    EXPECT_EQ(services.records, std::vector<std::string>{"LXKV COMERR-RXPARITY\r\n"});
}

class ModemLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ModemEventTexts texts;
        // The texts go by line and edge, and the tests show CTS high giving "EON", DSR high giving
        // "PEV" and CTS low giving "EOF"; an empty text writes nothing.
        texts.high = {"EON", "PEV", "", ""};
        texts.low = {"EOF", "", "", ""};
        services.SetEventTexts(texts);
        // Monitoring starts with all lines low at time 0, so a first look with CTS high is an
        // edge.
        monitor.Start(0u, 0, services);
    }

    // nowMs is milliseconds within a minute, as the step from 59900 to 100 shows; std::nullopt
    // means the lines could not be read.
    void Look(std::optional<unsigned> lines, int nowMs) { monitor.Look(lines, nowMs, services); }

    ModemLineMonitor monitor;
    RecordingServices services;
};

TEST_F(ModemLineTest, LastingEdgesWithATextAreWrittenAtTheFixTime) {
    // Each written edge is "E", then the fix clock, then the text, then CR LF.
    Look(ml::kCts, 1000);
    Look(ml::kCts | ml::kDsr, 2000);
    Look(ml::kCts, 3000);  // DSR going low has no text
    Look(0u, 4000);
    EXPECT_EQ(services.records,
              (std::vector<std::string>{"E134749EON\r\n", "E134749PEV\r\n", "E134749EOF\r\n"}));
}

TEST_F(ModemLineTest, AChangeWithin300MsOfTheLastIsABounce) {
    Look(ml::kCts, 1000);
    Look(0u, 1300);  // back within 300 ms: the line still counts as high
    Look(0u, 1301);  // 301 ms after the last accepted change
    Look(ml::kCts, 59900);
    // 59900 to 100 counts as 200 ms because the time wraps at 60000, so this change is a bounce.
    Look(0u, 100);  // across the minute: 200 ms
    // This is 500 ms after the change accepted at 59900, so the low is accepted.
    Look(0u, 400);
    EXPECT_EQ(services.records, (std::vector<std::string>{"E134749EON\r\n", "E134749EOF\r\n",
                                                          "E134749EON\r\n", "E134749EOF\r\n"}));
}

TEST_F(ModemLineTest, NothingIsWrittenBeforeTheFirstFixOrWhenTheLinesCannotBeRead) {
    services.haveFix = false;
    // An edge seen without a fix is not written.
    Look(ml::kCts, 1000);
    services.haveFix = true;
    Look(std::nullopt, 2000);  // unreadable: all low, and no edge
    Look(std::nullopt, 3000);
    EXPECT_TRUE(services.records.empty());
}

TEST_F(ModemLineTest, EventsWaitForIgcLogging) {
    // A log format other than the default keeps events from being written.
    services.log = {.format = 2};
    Look(ml::kCts, 1000);
    EXPECT_TRUE(services.records.empty());
    services.log = {};
    // CTS has been high since 1000, yet its event is written at the first look after the log
    // settings allow it.
    Look(ml::kCts, 2000);
    EXPECT_EQ(services.records, std::vector<std::string>{"E134749EON\r\n"});
}

TEST_F(ModemLineTest, InvertingTheLinesIsNoEdgeButInvertsWhatFollows) {
    Look(0u, 1000);
    services.SetInvertEvents(1);
    Look(0u, 2000);  // now read as all high: no edge
    EXPECT_TRUE(services.records.empty());
    // With inversion on, the CTS signal being on reads as low, so the edge is high to low and
    // writes the low text.
    Look(ml::kCts, 3000);  // signal on: the line goes low
    EXPECT_EQ(services.records, std::vector<std::string>{"E134749EOF\r\n"});
}

// The program's services write into its flight log (services::FlightLog);
// the built-in ones know of none, so a record never counts as written.
TEST(PortReaderServices, TheBuiltInServicesHaveNoLogToWriteTo) {
    const std::string_view records[] = {"LXKV COMERR-BREAK\r\n"};
    PortReaderServices builtIn;
    EXPECT_FALSE(builtIn.AppendLogRecords(records));
}

TEST(AutoBaud, TheCycleRunsThroughSevenRatesAndWraps) {
    AutoBaudSearch search;
    // After Restart, the first advance returns the lowest rate.
    search.Restart();
    std::vector<std::uint32_t> rates;
    for (int i = 0; i < 9; ++i)
        rates.push_back(search.AdvanceRate());
    EXPECT_EQ(rates, (std::vector<std::uint32_t>{4800, 9600, 14400, 19200, 28800, 38400, 57600,
                                                 4800, 9600}));
}

TEST(AutoBaud, TheTimerStepsOnlyWhenOnArmedAndSilentLongEnough) {
    GpsPort port;  // never opened
    const std::uint32_t start = 1'000'000;
    // Changes only the autoBaud setting, through the port's settings update.
    const auto autoBaud = [&port](int on) {
        port.UpdateSettings([on](SerialPortSettings& s) { s.autoBaud = on; });
    };
    autoBaud(0);
    // The search is armed at start, yet with auto baud off even 10 s of silence steps nothing.
    port.AutoBaud().Arm(start);
    EXPECT_FALSE(port.PollAutoBaud(start + 10'000));
    autoBaud(1);
    // Silence of exactly kAutoBaudSilenceMs is not enough; one millisecond more steps the rate.
    EXPECT_FALSE(port.PollAutoBaud(start + kAutoBaudSilenceMs));
    EXPECT_TRUE(port.PollAutoBaud(start + kAutoBaudSilenceMs + 1));
    // Without a port the request only re-arms the search, from now.
    EXPECT_FALSE(port.AutoBaud().StepRequested());
    EXPECT_TRUE(port.AutoBaud().Armed());
}

TEST(PortDialogFeed, TheDialogSeesTheCurrentSentenceAndIsToldAtLineEnds) {
    PortDialogFeed feed;
    // While the dialog is closed, the feed takes nothing and returns false.
    EXPECT_FALSE(feed.Feed(Bytes("$GPRMC\r\n")));
    feed.SetOpen(true);
    // The text starts after the last '$', without the '$' itself.
    EXPECT_FALSE(feed.Feed(Bytes("junk$GPRMC,1")));
    EXPECT_EQ(feed.Text(), "GPRMC,1");
    // true means a line end went by; the text then holds only the sentence begun after it.
    EXPECT_TRUE(feed.Feed(Bytes("2*3\r\n$GP")));
    EXPECT_EQ(feed.Text(), "GP");
    // With no '$', the text stays within kDialogTextLimit by keeping the latest bytes, as the
    // "xEND" tail checked below shows.
    feed.Feed(Bytes(std::string(5000, 'x')));  // no '$' for long
    EXPECT_TRUE(feed.Feed(Bytes("END\r\n")));
    const std::string text = feed.Text();
    EXPECT_LE(text.size(), kDialogTextLimit);
    EXPECT_TRUE(text.ends_with("xEND")) << text.substr(text.size() - 10);
}

}  // namespace
}  // namespace gps
