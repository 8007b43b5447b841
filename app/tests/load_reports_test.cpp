// What start-up tells the pilot about the settings file and the last task
// file: one box naming the file and the reason, and none for a task file
// that does not exist.
#include "app/load_reports.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/message_box.h"
#include "platform/sys_error.h"
#include "services/string_table.h"

namespace app {
namespace {

using Kind = platform::SettingsLoadProblem::Kind;

// Each string as its id in brackets, so a text shows which strings it uses.
std::wstring IdString(unsigned id) {
    // Renders every string-table lookup as its id between angle brackets, so the expected texts
    // below are built from ids such as "<4133>" and show which strings a message uses and in what
    // order.
    return L"<" + std::to_wstring(id) + L">";
}

// Each test gets a string table built on IdString and a recording sink; the tests read the message
// boxes shown while they run through boxes->Boxes().
class LoadReportsTest : public ::testing::Test {
  protected:
    // A substring check, so the settings cases can pin the parts of a text without pinning how
    // those parts are joined.
    static bool Holds(const std::wstring& text, const std::wstring& part) {
        return text.find(part) != std::wstring::npos;
    }

    const services::StringTable strings_{&IdString};
    platform::ScopedRecordingSink boxes;
};

TEST_F(LoadReportsTest, SettingsTextNamesTheFileTheReasonAndWhatBecameOfIt) {
    const std::filesystem::path file = "/home/pilot/.config/Tarnwell Software/KOR_VAN WinCE";
    const std::wstring name = file.wstring();
    struct Case {
        platform::SettingsLoadProblem problem;
        std::wstring parts[3];
    };
    Case cases[3];
    cases[0].problem.kind = Kind::kUnreadable;
    cases[0].problem.error = {EACCES, std::generic_category()};
    cases[0].parts[0] = L"<4133>\n" + name;
    cases[0].parts[1] = platform::SystemErrorText(EACCES);
    cases[0].parts[2] = L"<4139>";
    cases[1].problem.kind = Kind::kNotSettings;
    cases[1].problem.errorLine = 17;
    cases[1].problem.keptAs = file.string() + ".broken-x-0";
    cases[1].parts[0] = L"<4134>\n" + name;
    cases[1].parts[1] = L"<4136> 17.";
    cases[1].parts[2] = L"<4137>\n" + name + L".broken-x-0\n\n<4138>";
    cases[2].problem.kind = Kind::kTooLarge;
    cases[2].problem.keepAsideError = {EROFS, std::generic_category()};
    cases[2].parts[0] = L"<4135>";
    cases[2].parts[1] = L"<4140> " + platform::SystemErrorText(EROFS);
    cases[2].parts[2] = L"<4139>";
    // The text is built once per case and every part is checked; a failure prints the whole text
    // and the part it lacks.
    for (const Case& c : cases) {
        const std::wstring text = SettingsProblemText(strings_, file, c.problem);
        for (const std::wstring& part : c.parts)
            EXPECT_TRUE(Holds(text, part)) << text << "\nlacks " << part;
    }
}

// A store made from an empty path with no recorded problem must not show a box.
TEST_F(LoadReportsTest, ASettingsStoreWithoutAProblemGivesNoBox) {
    ReportSettingsProblem(strings_, platform::SettingsStore(""));
    EXPECT_TRUE(boxes->Boxes().empty());
}

TEST_F(LoadReportsTest, TaskFileBoxesOnlyForFilesThatExistAndFail) {
    const std::wstring file = L"/home/pilot/Documents/contest.tsk";
    const auto load = [](bool opened, int error, bool stoppedEarly, std::size_t longLines) {
        nav::TaskFileLoad result;
        result.opened = opened;
        result.error = error;
        result.stoppedEarly = stoppedEarly;
        result.longLines = longLines;
        return result;
    };
    // A missing file (not opened, ENOENT) and a good one (opened, no error, nothing stopped or too
    // long) are reported first, and neither may show a box.
    const nav::TaskFileLoad missing = load(false, ENOENT, false, 0);
    const nav::TaskFileLoad unreadable = load(false, EACCES, false, 0);
    const nav::TaskFileLoad broken = load(true, 0, true, 1);
    const nav::TaskFileLoad longLines = load(true, 0, false, 2);
    const nav::TaskFileLoad good = load(true, 0, false, 0);

    ReportTaskFileProblem(strings_, file, missing);
    ReportTaskFileProblem(strings_, file, good);
    EXPECT_TRUE(boxes->Boxes().empty());

    // The boxes come out in call order: unreadable, broken, long lines. Only the first two start
    // with a heading string and the file name. The long-lines box starts with the name, then the
    // count 2 before string 4141, and has caption 4142, while the unreadable box has caption 4143.
    for (const auto* failed : {&unreadable, &broken, &longLines})
        ReportTaskFileProblem(strings_, file, *failed);
    const auto shown = boxes->Boxes();
    ASSERT_EQ(shown.size(), 3U);
    EXPECT_EQ(shown[0].text, L"<4144>\n" + file + L"\n\n" + platform::SystemErrorText(EACCES));
    EXPECT_EQ(shown[0].caption, L"<4143>");
    EXPECT_EQ(shown[1].text, L"<4145>\n" + file + L"\n\n<4146>");
    EXPECT_EQ(shown[2].text, file + L"\n\n2 <4141>");
    EXPECT_EQ(shown[2].caption, L"<4142>");
}

}  // namespace
}  // namespace app
