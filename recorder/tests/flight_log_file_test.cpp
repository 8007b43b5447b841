// Opening and closing the flight log: the header, the dialog's answers,
// the questions asked without the log's lock, and the closing records.
#include "recorder/flight_log_file.h"

#include <future>
#include <sstream>
#include <thread>

#include "platform/message_box.h"
#include "recorder/settings_values.h"
#include "recorder/tests/recorder_test_support.h"
#include "services/igc_records.h"

namespace recorder::testing {
namespace {

using namespace std::chrono_literals;

// Answers every box through a function.
class CallbackSink final : public platform::MessageBoxSink {
  public:
    using Callback = std::function<int(std::wstring_view text, unsigned style)>;
    // Records every text shown, then answers with the callback.
    explicit CallbackSink(Callback callback) : callback_(std::move(callback)) {}
    int Show(void*, std::wstring_view text, std::wstring_view, unsigned style) override {
        texts.emplace_back(text);
        return callback_(text, style);
    }
    std::vector<std::wstring> texts;

  private:
    Callback callback_;
};

class FlightLogFileTest : public RecorderTest {
  protected:
    void TearDown() override {
        // The base teardown runs first, and the sink is cleared afterwards.
        RecorderTest::TearDown();
        platform::SetMessageBoxSink(nullptr);
    }
    std::shared_ptr<CallbackSink> Boxes(CallbackSink::Callback callback) {
        // Installed as the global sink; the next call replaces it, and the returned pointer lets
        // the test read texts.
        auto sink = std::make_shared<CallbackSink>(std::move(callback));
        platform::SetMessageBoxSink(sink);
        return sink;
    }
    // The lines of the log.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        // Lines keep their trailing '\r', since getline removes only the '\n'.
        std::istringstream in(Log());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(FlightLogFileTest, AnIgcLogOpensWithItsHeaderAndClosesWithItsDigest) {
    // interval 0 and dataOn 2 are the values the open has to correct.
    flightLog_.Settings().Set({.interval = 0, .dataOn = 2});
    ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    // The dialog is offered the name "4CVXQ7Z1.igc" with filter 2, the IGC filter.
    EXPECT_EQ(lastRequest_.name, L"4CVXQ7Z1.igc");
    EXPECT_EQ(lastRequest_.defaultExtension, L"igc");
    EXPECT_EQ(lastRequest_.filterIndex, 2);
    // dataOn drops to 1 and is stored.
    EXPECT_EQ(flightLog_.Settings().Get().dataOn, 1);
    EXPECT_EQ(store_.GetInt("Options\\Logging", "LogDataOn", 0), 1U);
    EXPECT_EQ(flightLog_.Settings().Get().interval, 2);  // for this log only
    // The stored interval keeps the lookup's default 7, so interval 2 was never written.
    EXPECT_EQ(store_.GetInt("Options\\Logging", "LogInterval", 7), 7U);
    CloseFlightLog(flightLog_, ShowBox);

    const std::vector<std::string> lines = Lines();
    // Fourteen lines of header and closing records, followed by two G lines.
    ASSERT_EQ(lines.size(), 16U);
    EXPECT_EQ(lines[0], "AXKVQ7Z KOR_VAN_WinCE\r");
    EXPECT_EQ(lines[1], "HFDTE311224\r");
    EXPECT_EQ(lines[2], "HFFXA010\r");
    EXPECT_EQ(lines[12], "I013638FXA\r");
    EXPECT_TRUE(lines[13].starts_with("LXKV KOR_VAN WinCE "));
    // The digest of every line before the G records, seeded from the clock.
    services::IgcDigest digest;
    digest.Start(1);
    for (std::size_t i = 0; i < 14; ++i)
        digest.Fold(lines[i]);
    const auto g = services::IgcSecurityLines(digest);
    EXPECT_EQ(lines[14] + "\n", g[0]);
    EXPECT_EQ(lines[15] + "\n", g[1]);
}

TEST_F(FlightLogFileTest, TheReceiversDateWhenItHasOne) {
    // A valid RMC sentence with date 230394 sets the receiver date used in HFDTE.
    ASSERT_TRUE(fix::testing::Receive(fix::testing::Sentence(
        "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")));
    // The arguments 1, 1 make a log that stops after the date, as ADeclarationLogStopsAfterTheDate
    // shows.
    ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 1, 1, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    EXPECT_EQ(Log(), "AXKVQ7Z KOR_VAN_WinCE\r\nHFDTE230394\r\n");
}

TEST_F(FlightLogFileTest, TheFilterChoosesTheFormat) {
    // Filter 1 selects format 0, the text log.
    Answer("flight.gps", 1);
    const unsigned errorCountsEpoch = flightLog_.SerialErrorCountsEpoch();
    ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    // Opening the log clears the serial error counts, which shows as a new epoch.
    EXPECT_NE(flightLog_.SerialErrorCountsEpoch(), errorCountsEpoch);  // counts cleared
    EXPECT_EQ(flightLog_.Settings().Get().format, 0);
    EXPECT_EQ(store_.GetInt("Options\\Logging", "LogFormat", 9), 0U);
    CloseFlightLog(flightLog_, ShowBox);
    EXPECT_EQ(Log().substr(0, 30), "KOR_VAN WinCE log data\r\nType, ");
    // A text log has no G records.
    EXPECT_EQ(Log().find("G17"), std::string::npos);

    // Filter 3 keeps format 0, so the next suggested name uses the .gps extension and filter 1.
    Answer("flight.any", 3);  // all files: the format stays
    ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    EXPECT_EQ(lastRequest_.name, L"241231-1.gps");
    EXPECT_EQ(lastRequest_.filterIndex, 1);
    EXPECT_EQ(flightLog_.Settings().Get().format, 0);
    // The folder is stored with a trailing separator, which folder_.Path() / "" gives.
    EXPECT_EQ(store_.GetString("Options\\Logging", "Directory", ""),
              (folder_.Path() / "").string());
}

TEST_F(FlightLogFileTest, ANameTypedWithoutExtensionGetsTheFormatsOne) {
    // Filter 2 adds ".igc" to a name typed without an extension.
    Answer("flight", 2);
    ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    CloseFlightLog(flightLog_, ShowBox);
    path_ = folder_ / "flight.igc";
    EXPECT_TRUE(Log().starts_with("AXKV")) << "no IGC log at " << path_;
    EXPECT_EQ(flightLog_.Names().Get().logPath, path_.wstring());
}

TEST_F(FlightLogFileTest, ADeclarationLogStopsAfterTheDate) {
    ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 1, 1, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    EXPECT_EQ(Log(), "AXKVQ7Z KOR_VAN_WinCE\r\nHFDTE311224\r\n");
}

TEST_F(FlightLogFileTest, AnExistingFileIsEmptiedOrAppendedTo) {
    // Yes empties the existing file, and No appends to it. Each open asks exactly one question.
    for (const int answer :
         {static_cast<int>(platform::kIdYes), static_cast<int>(platform::kIdNo)}) {
        folder_.Write("flight.igc", "old line\r\n");
        const auto sink = Boxes([answer](std::wstring_view, unsigned) { return answer; });
        ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, {},
                                 core::kBuiltInDocumentsFolder, ShowBox),
                  LogStart::kOpened);
        EXPECT_EQ(sink->texts.size(), 1U);
        CloseFlightLog(flightLog_, ShowBox);
        const std::vector<std::string> lines = Lines();
        EXPECT_EQ(lines[0] == "old line\r", answer == platform::kIdNo);
        // An appended log's digest covers only its own lines.
        services::IgcDigest digest;
        digest.Start(1);
        const std::size_t first = answer == platform::kIdNo ? 1 : 0;
        for (std::size_t i = first; i + 2 < lines.size(); ++i)
            digest.Fold(lines[i]);
        EXPECT_EQ(lines.back() + "\n", services::IgcSecurityLines(digest)[1]);
    }
}

TEST_F(FlightLogFileTest, TheReaderGoesOnWhileTheQuestionIsOpen) {
    folder_.Write("flight.igc", "old line\r\n");
    // An open log, so the reader's per-fix writer takes the log's lock.
    Answer("earlier.igc", 2);
    ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    Answer("flight.igc", 2);
    bool committed = false;
    Boxes([&committed](std::wstring_view, unsigned style) {
        // Boxes that are not yes/no are answered with 1.
        if ((style & platform::mb::kButtonMask) != platform::mb::kYesNo) return 1;
        auto reader = std::async(std::launch::async, [] {
            return fix::testing::Receive(fix::testing::Sentence(
                "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"));
        });
        // The receive must finish within 10 s while the question is open, so StartFlightLog does
        // not hold the lock during it.
        committed = reader.wait_for(10s) == std::future_status::ready && reader.get();
        return static_cast<int>(platform::kIdNo);
    });
    ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    EXPECT_TRUE(committed);
}

TEST_F(FlightLogFileTest, CancelAndFailures) {
    ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    // A null save dialog stands for the pilot cancelling.
    hooks_.SetSaveDialog(nullptr);  // cancelled
    const auto sink =
        Boxes([](std::wstring_view, unsigned) { return static_cast<int>(platform::kIdNo); });
    // The question about the open log is answered No: the result is kCancelled and the log stays
    // open.
    EXPECT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kCancelled);
    EXPECT_TRUE(flightLog_.IsOpen());  // "no" keeps it
    Boxes([](std::wstring_view, unsigned) { return static_cast<int>(platform::kIdYes); });
    // Answered Yes, the open log is closed with its G records, and the result is still kCancelled.
    EXPECT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kCancelled);
    EXPECT_FALSE(flightLog_.IsOpen());
    EXPECT_NE(Log().find("\r\nG17"), std::string::npos);

    // A name in a missing folder cannot be created: one box is shown and no log is open.
    Answer("missing/flight.igc", 2);
    const auto failed = Boxes([](std::wstring_view, unsigned) { return 1; });
    EXPECT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kNotCreated);
    EXPECT_EQ(failed->texts.size(), 1U);
    EXPECT_FALSE(flightLog_.IsOpen());

    Answer("fresh.igc", 2);
    const auto warned = Boxes([](std::wstring_view, unsigned) { return 1; });
    // A disk-warning threshold of 2000000000 triggers one warning box, and the log still opens.
    EXPECT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {.diskWarning = 2000000000}, {}, {},
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    ASSERT_EQ(warned->texts.size(), 1U);
    EXPECT_TRUE(flightLog_.IsOpen());
}

}  // namespace
}  // namespace recorder::testing
