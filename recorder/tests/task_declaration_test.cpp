// The declare-task command with its windows played by the test.
#include "recorder/task_declaration.h"

#include <sstream>

#include "nav/destination_queue.h"
#include "platform/message_box.h"
#include "recorder/tests/recorder_test_support.h"

namespace recorder::testing {
namespace {

// The fixture plays the declaration's windows through steps_. selectTask records each mode and
// answers 1. currentTask gives a five-point task. The header dialog answers six lines. confirm
// answers no on its first call and yes after that. startLog opens the log through the save-dialog
// answer. tell records each box and answers the style's default.
class TaskDeclarationTest : public RecorderTest {
  protected:
    void SetUp() override {
        RecorderTest::SetUp();
        steps_.selectTask = [this](int mode) {
            selections_.push_back(mode);
            return 1;
        };
        steps_.currentTask = [this] { return &task_; };
        steps_.taskNavigated = [] { return true; };
        steps_.headerDialog = [] {
            return std::optional<std::vector<std::wstring>>(
                {L"HFGPS: uBlox\r\n", L"", L"HFCIDCOMPETITION ID: A,B\r\n", L"", L"",
                 L"HOSECOOSECURITYPHRASE: 16@A\r\n"});
        };
        steps_.confirm = [this] { return ++confirmations_ > 1; };
        steps_.startLog = [this] {
            return StartFlightLog(flightLog_, store_, hooks_, 1, 1, {}, {}, {},
                                  core::kBuiltInDocumentsFolder, ShowBox);
        };
        steps_.tell = [this](const platform::MessageBoxRequest& box) {
            told_.push_back(box);
            return platform::DefaultAnswer(box.style);
        };
    }
    void TearDown() override { RecorderTest::TearDown(); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(Log());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(0, line.size() - 1));
        return lines;
    }

    DeclarationSteps steps_;
    nav::CTask task_ = TaskOf(5);
    std::vector<int> selections_;
    int confirmations_ = 0;
    std::vector<platform::MessageBoxRequest> told_;
    platform::ScopedRecordingSink boxes_;
};

// The digest is seeded with 1 and folds every line except the observer line (index 13) and the
// last two lines; the last line must equal the second security line computed from it. The comma in
// the competition ID comes out as a space.
TEST_F(TaskDeclarationTest, ALogWithTheHeaderLinesAndTwoDeclaredTasks) {
    flightLog_.Settings().Set({.interval = 0});
    DeclareTask(flightLog_, store_, steps_);
    EXPECT_EQ(selections_, (std::vector<int>{1, 0}));
    EXPECT_EQ(flightLog_.Settings().Get().interval, 1);
    EXPECT_EQ(flightLog_.Settings().Get().format, 1);
    CloseFlightLog(flightLog_, ShowBox);

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 31U);
    EXPECT_EQ(lines[0], "AXKVQ7Z KOR_VAN_WinCE");
    EXPECT_EQ(lines[2], "HFFXA010");
    EXPECT_EQ(lines[12], "HFCIDCOMPETITION ID: A B");
    EXPECT_EQ(lines[13], "HOSECOOSECURITYPHRASE: 16@A");
    EXPECT_EQ(lines[14], "I013638FXA");
    EXPECT_EQ(lines[15], "C311224235000000000000101");
    EXPECT_EQ(lines[21], "C311224235000000000000201");
    EXPECT_EQ(lines[27], "LXKV Preferred file name: 4CVXQ7Z1");
    // The observer's line is written but not digested.
    services::IgcDigest digest;
    digest.Start(1);
    // i + 2 < size leaves out the last two lines, which hold the security lines themselves.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        if (i != 13) digest.Fold(lines[i]);
    }
    EXPECT_EQ(lines.back() + "\r\n", services::IgcSecurityLines(digest)[1]);
    EXPECT_TRUE(told_.empty());
    EXPECT_TRUE(boxes_->Boxes().empty());
}

// The first task has only 3 points, so the user is told string 2057 and selects again. The first
// log is a .gps file answered with filter 1, so the user is told string 2045 and a log is opened
// again as .igc.
TEST_F(TaskDeclarationTest, TooFewPointsAndATextLogAreAskedAgain) {
    nav::CTask small = TaskOf(3);
    const nav::CTask* current = &small;
    steps_.currentTask = [&current] { return current; };
    steps_.selectTask = [&](int) {
        if (!selections_.empty()) current = &task_;
        selections_.push_back(1);
        return 1;
    };
    int opened = 0;
    steps_.startLog = [&] {
        const bool first = opened++ == 0;
        Answer(first ? "first.gps" : "second.igc", first ? 1 : 2);
        return StartFlightLog(flightLog_, store_, hooks_, 1, 1, {}, {}, {},
                              core::kBuiltInDocumentsFolder, ShowBox);
    };
    DeclareTask(flightLog_, store_, steps_);
    EXPECT_EQ(opened, 2);
    ASSERT_EQ(told_.size(), 2U);
    EXPECT_EQ(told_[0].text, flightLog_.Strings().Text(2057));
    EXPECT_EQ(told_[1].text, flightLog_.Strings().Text(2045));
    EXPECT_TRUE(boxes_->Boxes().empty());  // told through the frame's step only
    EXPECT_EQ(flightLog_.Settings().Get().format, 1);
    EXPECT_TRUE(Log().starts_with("AXKVQ7Z"));
}

// The restore puts interval 3 and format 0 back, but keeps the geoid separation written while the
// log was starting; confirm is never asked.
TEST_F(TaskDeclarationTest, ACancelledLogRestoresTheSettings) {
    flightLog_.Settings().Set({.format = 0, .interval = 3});
    steps_.startLog = [this] {
        // A receiver's separation meanwhile is not undone by the restore.
        flightLog_.Settings().Update([](core::LogSettings& s) { s.geoidSeparation = 50.0F; });
        return LogStart::kCancelled;
    };
    DeclareTask(flightLog_, store_, steps_);
    const core::LogSettings log = flightLog_.Settings().Get();
    EXPECT_EQ(log.interval, 3);
    EXPECT_EQ(log.format, 0);
    EXPECT_FLOAT_EQ(log.geoidSeparation, 50.0F);
    EXPECT_FALSE(flightLog_.IsOpen());
    EXPECT_EQ(confirmations_, 0);

    // With the header dialog cancelled, startLog must not be reached.
    steps_.headerDialog = [] { return std::nullopt; };  // the dialog cancelled
    steps_.startLog = [] {
        ADD_FAILURE() << "no log without the header";
        return LogStart::kCancelled;
    };
    DeclareTask(flightLog_, store_, steps_);
}

// The number is the device name's trailing digits, and a name with none gives 0.
TEST(LoggerPortNumberTest, TheTrailingNumberOfTheDeviceName) {
    EXPECT_EQ(LoggerPortNumber(L"/dev/ttyUSB1"), 1);
    EXPECT_EQ(LoggerPortNumber(L"/dev/ttyS12"), 12);
    EXPECT_EQ(LoggerPortNumber(L"COM3:"), 3);
    EXPECT_EQ(LoggerPortNumber(L"/dev/rfcomm"), 0);
}

}  // namespace
}  // namespace recorder::testing
