/*
 * Tests for binding the recorder's logger and sensor-box libraries, loaded from builds under
 * KV_BINARY_DIR, and for a task declaration that travels from WriteTaskDeclaration through
 * DeclareToBoundLogger into the bound library. The fixture binds the way start-up does: it opens a
 * folder's library, asks LoggerQuestion, and passes the answer on to LoggerLibraries::BindLogger.
 * Each library exports extra functions, such as StubForbiddenCalls and StubLastDeclaration, so a
 * test can read back what was called. A recording sink catches message boxes, so tests can check
 * that binding only returns its box and never shows one.
 */
#include "recorder/logger_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/settings_values.h"
#include "gps/settings_values.h"
#include "platform/message_box.h"
#include "recorder/logger_declaration.h"
#include "recorder/task_declaration.h"
#include "recorder/tests/recorder_test_support.h"
#include "recorder/tests/stubs/fai_logger_stub.h"
#include "services/string_table.h"

namespace recorder {
namespace {

namespace fs = std::filesystem;

// Each folder under kStubs holds a build of the library that behaves in one way; Stub joins a
// folder with the library's file name.
const fs::path kStubs = fs::path(KV_BINARY_DIR) / "recorder/library_stubs";
const fs::path kFlarmStub = fs::path(KV_BINARY_DIR) / "app/flarm_stubs/declaring/FLARM_DLL.dll";

// String-table lookup that answers "text <id>", so an expected text such as "text 2067" shows
// which id the code asked for.
std::wstring Text(unsigned id) {
    return L"text " + std::to_wstring(id);
}

// The tests reopen a folder's library to reach state exported by the copy already bound, relying
// on the loader handing back the library that is already loaded.
platform::DynamicLibrary Stub(const std::string& folder, const char* file) {
    return platform::DynamicLibrary::Open((kStubs / folder / file).string());
}

class LoggerLibraryTest : public testing::RecorderTest {
  protected:
    // Frees both libraries so the next test starts with nothing bound, and does so before the base
    // fixture closes the log.
    void TearDown() override {
        loggers_.FreeLogger();
        loggers_.FreeSensorBox();
        RecorderTest::TearDown();
    }

    // Binds as start-up does, answering the question, when there is one,
    // with `answer`; the question asked is kept in asked_.
    LoggerBind BindLogger(const std::string& folder, int answer = platform::kIdNo) {
        platform::DynamicLibrary library = Stub(folder, kLoggerLibraryFile);
        // asked_ is set before binding. The FLARM choice passed on is true only when a question
        // exists and the answer is yes, so with the default kIdNo the bind never picks FLARM
        // through the question.
        asked_ = LoggerQuestion(library, flarm_);
        return loggers_.BindLogger(std::move(library), asked_ && answer == platform::kIdYes,
                                   flarm_);
    }

    // The declaration the frame hands the recorder.
    LoggerDeclaration ToLogger() {
        // The lambda captures this and reads loggers_, store_ and the port settings when it is
        // called, so a setting changed after ToLogger() still counts; the test that sets
        // TransferToLogger to 0 relies on this.
        return [this](const nav::CTask& task) {
            return DeclareToBoundLogger(loggers_, store_, headerTexts_, task, port_, portSettings_,
                                        units_);
        };
    }

    // Declared before the loggers, which may hold its entry points.
    services::FlarmLibrary flarm_;
    // Built with Text as its string table, so the message texts it returns read "text N".
    LoggerLibraries loggers_{services::StringTable(&Text)};
    IgcHeaderTexts headerTexts_;
    std::optional<platform::MessageBoxRequest> asked_;
    // The port the declarations go over, closed, and its stored settings.
    core::SharedValue<gps::SerialPortSettings> portSettings_;
    // Default unit settings; with these the bound type-6 logger got no units option (hasUnits is
    // 0).
    const core::SharedValue<core::UnitSettings> units_{};
    // Never opened; the library receives only the port number taken from portSettings_.
    gps::GpsPort port_;

    // The declaring FLARM library, bound as start-up binds its logger.
    void LoadFlarm() {
        flarm_.library = platform::DynamicLibrary::Open(kFlarmStub.string());
        ASSERT_TRUE(flarm_.library.IsOpen()) << flarm_.library.Error();
        services::FlarmEntryPoints& e = flarm_.entryPoints;
        e.declareTaskToLogger = flarm_.library.Symbol<DeclareTaskToLoggerFn>("DeclareTaskToLogger");
        e.getLoggerType = flarm_.library.Symbol<GetLoggerTypeFn>("GetLoggerType");
        // The logger type is read once from the library, so a test can compare LoggerType() with
        // it after binding FLARM.
        e.loggerType = e.getLoggerType();
    }

    // The pilot chose to declare to the logger.
    void ChooseDeclaration() { store_.WriteInt("Settings\\Task", "TransferToLogger", 1); }

    // Records boxes instead of showing them; each test checks that it stays empty.
    platform::ScopedRecordingSink sink_;
};

// Only fsb_accepted binds. A missing library, setup or version gives kNotBound, while fsb_old and
// fsb_no_box give kWrongVersion. Every state query must agree with the result.
TEST_F(LoggerLibraryTest, SensorBoxBindingPaths) {
    using Bind = SensorBoxBind;
    struct Case {
        const char* folder;
        Bind bound;
    } const cases[] = {
        {"absent", Bind::kNotBound},     {"fsb_no_setup", Bind::kNotBound},
        {"fsb_no_version", Bind::kNotBound}, {"fsb_old", Bind::kWrongVersion},
        {"fsb_no_box", Bind::kWrongVersion}, {"fsb_accepted", Bind::kBound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Cleared for each case so that a box from an earlier case is not counted.
        sink_->Clear();
        // A refused library must leave SensorBoxLoaded, SensorBoxSetupBound and SensorBoxValue at
        // false, false and 0.
        EXPECT_EQ(loggers_.BindSensorBox(Stub(c.folder, kSensorBoxLibraryFile)), c.bound);
        const bool bound = c.bound == Bind::kBound;
        EXPECT_EQ(loggers_.SensorBoxLoaded(), bound);
        EXPECT_EQ(loggers_.SensorBoxSetupBound(), bound);
        EXPECT_EQ(loggers_.SensorBoxValue(), bound ? 0xB0C5U : 0U);
        EXPECT_TRUE(sink_->Boxes().empty());  // the caller shows the box
    }
    // The box for kWrongVersion is built apart from binding, with the hand icon and topmost style.
    EXPECT_EQ(WrongSensorBoxVersionBox(),
              (platform::MessageBoxRequest{L"Improper FSB_DLL.dll version", L"",
                                           platform::mb::kIconHand | platform::mb::kTopmost}));
    // The looked-up entry points that are never called were not.
    using Count = int (*)();
    const platform::DynamicLibrary same = Stub("fsb_accepted", kSensorBoxLibraryFile);
    EXPECT_EQ(same.Symbol<Count>("StubForbiddenCalls")(), 0);
    loggers_.FreeSensorBox();
    EXPECT_FALSE(loggers_.SensorBoxLoaded());
    EXPECT_FALSE(loggers_.SensorBoxSetupBound());
}

// Every one of these folders binds 0 and leaves no type or entry point. Only "old" returns a
// problem box, whose text is the library file name followed by string 2067.
TEST_F(LoggerLibraryTest, RefusedLoggersLeaveNothingToCall) {
    struct Case {
        const char* folder;
        bool box;
    } const cases[] = {
        {"absent", false}, {"no_logger", false}, {"old", true}, {"no_declare", false}};
    // The declaration is chosen, so the nullopt below tests the refused binding and not the
    // setting.
    ChooseDeclaration();
    const nav::CTask task = testing::TaskOf(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const LoggerBind bound = BindLogger(c.folder);
        EXPECT_EQ(bound.bound, 0);
        EXPECT_FALSE(loggers_.LoggerBound());
        EXPECT_EQ(loggers_.LoggerType(), 0);
        EXPECT_EQ(loggers_.LoggerDeclareEntryPoint(), nullptr);
        // nullopt here means there was no logger to call; a bound logger that fails gives false
        // instead.
        EXPECT_EQ(DeclareToBoundLogger(loggers_, store_, headerTexts_, task, port_, portSettings_,
                                       units_),
                  std::nullopt);
        EXPECT_EQ(bound.problem, c.box ? std::optional(platform::MessageBoxRequest{
                                             L"KorVnFAI.dll text 2067", L"",
                                             platform::mb::kIconHand | platform::mb::kTopmost})
                                       : std::nullopt);
    }
    EXPECT_TRUE(sink_->Boxes().empty());  // the caller shows the box
}

// A successful bind reports 1, the library's type 0x2104 and a declare entry point; FreeLogger
// sets the type back to 0 and the entry point to null.
TEST_F(LoggerLibraryTest, TheBoundLoggerIsReleasedWithItsEntryPoints) {
    EXPECT_EQ(BindLogger("bound").bound, 1);
    EXPECT_TRUE(loggers_.LoggerBound());
    EXPECT_EQ(loggers_.LoggerType(), 0x2104);
    EXPECT_NE(loggers_.LoggerDeclareEntryPoint(), nullptr);
    EXPECT_TRUE(sink_->Boxes().empty());
    loggers_.FreeLogger();
    EXPECT_FALSE(loggers_.LoggerBound());
    EXPECT_EQ(loggers_.LoggerType(), 0);
    EXPECT_EQ(loggers_.LoggerDeclareEntryPoint(), nullptr);
}

// Binds three times in a row, each over the last without freeing it: an absent library, then
// "bound" with yes, then "bound" with no.
TEST_F(LoggerLibraryTest, FlarmServesAsTheLoggerWhenThePilotSaysSo) {
    LoadFlarm();
    const DeclareTaskToLoggerFn flarm = flarm_.entryPoints.declareTaskToLogger;

    // Without the FAI-logger library FLARM serves without a question.
    EXPECT_EQ(BindLogger("absent").bound, 1);
    EXPECT_FALSE(asked_);
    EXPECT_EQ(loggers_.LoggerDeclareEntryPoint(), flarm);

    // The library exists, so the question is asked; yes binds FLARM's entry point and its logger
    // type.
    EXPECT_EQ(BindLogger("bound", platform::kIdYes).bound, 1);
    EXPECT_EQ(asked_,
              (platform::MessageBoxRequest{
                  L"Do you want to use FLARM as your logger?", L"KOR_VAN WinCE",
                  platform::mb::kYesNo | platform::mb::kIconQuestion | platform::mb::kTopmost}));
    EXPECT_EQ(loggers_.LoggerDeclareEntryPoint(), flarm);
    EXPECT_EQ(loggers_.LoggerType(), flarm_.entryPoints.loggerType);

    // No binds the library's own declare entry while the question is still recorded.
    EXPECT_EQ(BindLogger("bound", platform::kIdNo).bound, 1);
    EXPECT_TRUE(asked_);
    EXPECT_NE(loggers_.LoggerDeclareEntryPoint(), flarm);
    EXPECT_NE(loggers_.LoggerDeclareEntryPoint(), nullptr);

    // Letting the logger go leaves FLARM's own entry points as bound.
    loggers_.FreeLogger();
    EXPECT_EQ(flarm_.entryPoints.declareTaskToLogger, flarm);
}

// Checks how each input is converted: the port number 3 comes from the trailing digits of
// "/dev/ttyUSB3". The pilot text of 12 + 90 = 102 characters arrives cut to 78, with its umlaut
// turned into a plain letter, as is the task name's. Latitude 47 degrees arrives in radians.
TEST_F(LoggerLibraryTest, TheRecordersDeclarationReachesTheLibrary) {
    ASSERT_EQ(BindLogger("open_port").bound, 1);
    ChooseDeclaration();
    portSettings_.Update([](gps::SerialPortSettings& s) {
        s.portName = L"/dev/ttyUSB3";
        s.baudRate = 19200;
    });
    loggers_.SetBundleRevision(1400);
    headerTexts_[kIgcPilot].Set(L"Anna M\u00fcller " + std::wstring(90, L'x'));
    headerTexts_[kIgcGliderId].Set(L"D-1234");
    headerTexts_[kIgcCompetitionId].Set(L"K7");
    nav::CTask task = testing::TaskOf(4);
    task.name = L"Ost\u00e4rn";

    // Returns 1 when the declaration was handed to the logger.
    ASSERT_EQ(WriteTaskDeclaration(flightLog_, task, false, 1, ToLogger()), 1);
    const platform::DynamicLibrary same = Stub("open_port", kLoggerLibraryFile);
    // d refers to the library's global record, so it also reflects the second call made below.
    const StubDeclaration& d = *same.Symbol<StubLastDeclarationFunction>("StubLastDeclaration")();
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.port, 3);
    // The rate is 1400, not the port's 19200 baud.
    EXPECT_EQ(d.rate, 1400);  // a type-6 logger gets the bundle's revision
    const std::u16string pilot(d.header.pilot);
    EXPECT_EQ(pilot.size(), 78U);
    EXPECT_EQ(pilot.substr(0, 12), u"Anna Muller ");
    EXPECT_EQ(std::u16string(d.header.gliderId), u"D-1234");
    EXPECT_EQ(std::u16string(d.header.competitionId), u"K7");
    EXPECT_EQ(std::u16string(d.header.spare), u"");
    EXPECT_EQ(std::u16string(d.taskName), u"Ostarn");
    EXPECT_EQ(d.pointCount, 4);
    EXPECT_EQ(std::u16string(d.firstPointName), u"TP0");
    EXPECT_NEAR(d.firstLatitude, 47.0 * 3.14159265358979323846 / 180.0, 1e-12);
    EXPECT_EQ(d.hasUnits, 0);
    // The text list runs from string 2531 to string 2535.
    EXPECT_EQ(std::u16string(d.firstText), u"text 2531");
    EXPECT_EQ(std::u16string(d.lastText), u"text 2535");

    // Not chosen in the task point dialog: the logger is not called.
    store_.WriteInt("Settings\\Task", "TransferToLogger", 0);
    WriteTaskDeclaration(flightLog_, task, false, 1, ToLogger());
    // calls stays at 1, which proves the declaration was not sent when the setting is 0.
    EXPECT_EQ(d.calls, 1);
}

// The "failing" library binds but its DeclareTaskToLogger answers failure, which comes back as
// false rather than nullopt.
TEST_F(LoggerLibraryTest, ALoggerThatFailsAnswersFalse) {
    ASSERT_EQ(BindLogger("failing").bound, 1);
    ChooseDeclaration();
    EXPECT_EQ(DeclareToBoundLogger(loggers_, store_, headerTexts_, testing::TaskOf(4), port_,
                                   portSettings_, units_),
              std::optional<bool>(false));
}

// Vario 1 always gives 1. With vario 0, dist 0 gives 3, dist 1 gives 0, dist 2 gives 2 and dist 3
// gives 3.
TEST(LoggerUnitsTest, UnitsWordForLoggerKindsThreeAndFour) {
    struct Case {
        int vario, dist, word;
    } const cases[] = {{1, 0, 1}, {1, 2, 1}, {0, 0, 3}, {0, 1, 0}, {0, 2, 2}, {0, 3, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(LoggerUnitsWord(c.vario, c.dist), c.word) << c.vario << ' ' << c.dist;

    const core::UnitSettings km{.dist = 2};
    const nav::CTask task = testing::TaskOf(4);
    const IgcHeaderTexts headerTexts;
    // Logger types 0x2104 and 0x2103 get the units word (2 for dist 2); type 0x2106 gets none.
    EXPECT_EQ(LoggerCall(task, headerTexts, 0x2104, 1, 4800, km, {}).units,
              std::optional<std::int32_t>(2));
    EXPECT_EQ(LoggerCall(task, headerTexts, 0x2103, 1, 4800, km, {}).units,
              std::optional<std::int32_t>(2));
    EXPECT_EQ(LoggerCall(task, headerTexts, 0x2106, 1, 4800, km, {}).units, std::nullopt);
}

}  // namespace
}  // namespace recorder
