/*
 * Turns settings and task-file load results into message box texts and shows them. Each text
 * stacks a line from the string table, the file, a reason and what happens next, separated by
 * blank lines. ReportSettingsProblem reports at start-up. ReportSettingsSaveFailures installs a
 * callback the store uses for later save failures. The task-file report chooses between one
 * problem box and the long-lines and cut-short boxes. All boxes share one exclamation, topmost
 * style.
 */
#include "app/load_reports.h"

#include <cerrno>

#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/sys_error.h"
#include "platform/utf.h"
#include "resources/ids/strings_files.h"
#include "services/file_reports.h"

namespace app {
namespace {

using ids::kIdsSettingsCaption;
using ids::kIdsSettingsChangesLost;
using ids::kIdsSettingsDamaged;
using ids::kIdsSettingsDefaults;
using ids::kIdsSettingsFaultLine;
using ids::kIdsSettingsKeptAs;
using ids::kIdsSettingsKeptUnsaved;
using ids::kIdsSettingsNotKeptAside;
using ids::kIdsSettingsNotSaved;
using ids::kIdsSettingsNotWritable;
using ids::kIdsSettingsSaveFailed;
using ids::kIdsSettingsTooLarge;
using ids::kIdsSettingsUnreadable;
using ids::kIdsTaskFileCaption;
using ids::kIdsTaskInPart;
using ids::kIdsTaskRestKept;
using ids::kIdsTaskUnreadable;

// The style of every box shown here: exclamation icon, kept on top.
constexpr unsigned kBoxStyle = platform::mb::kIconExclamation | platform::mb::kTopmost;

// The system's wording for the error's value.
std::wstring Reason(const std::error_code& error) {
    return platform::SystemErrorText(error.value());
}

}  // namespace

std::wstring SettingsProblemText(const services::StringTable& strings,
                                 const std::filesystem::path& file,
                                 const platform::SettingsLoadProblem& problem) {
    using Kind = platform::SettingsLoadProblem::Kind;
    // Only an unreadable file gets the unreadable headline and skips the set-aside failure line
    // below. Too-large and not-settings files both count as damaged.
    const bool unreadable = problem.kind == Kind::kUnreadable;
    std::wstring text = strings.Text(unreadable ? kIdsSettingsUnreadable : kIdsSettingsDamaged);
    text += L"\n" + platform::FromUtf8(file.string()) + L"\n\n";
    switch (problem.kind) {
        case Kind::kUnreadable:
            text += Reason(problem.error);
            break;
        case Kind::kTooLarge:
            text += strings.Text(kIdsSettingsTooLarge);
            break;
        case Kind::kNotSettings:
            text += platform::FormatC(L"%ls %llu.", strings.Text(kIdsSettingsFaultLine).c_str(),
                                      static_cast<unsigned long long>(problem.errorLine));
            break;
    }
    // A file that was set aside means the defaults are in use. The text then ends with the kept-as
    // path and the defaults line, and says nothing of saving.
    if (!problem.keptAs.empty()) {
        text += L"\n\n" + strings.Text(kIdsSettingsKeptAs) + L"\n" +
                platform::FromUtf8(problem.keptAs.string()) + L"\n\n" +
                strings.Text(kIdsSettingsDefaults);
        return text;
    }
    // A damaged file that could not be set aside adds the reason the move failed.
    if (!unreadable) {
        text += L"\n\n" + strings.Text(kIdsSettingsNotKeptAside) + L" " +
                Reason(problem.keepAsideError);
    }
    // A text without a kept-as path ends by saying the settings will not be saved.
    return text + L"\n\n" + strings.Text(kIdsSettingsNotSaved);
}

std::wstring SettingsNotWritableText(const services::StringTable& strings,
                                     const std::filesystem::path& file,
                                     const std::error_code& error) {
    return strings.Text(kIdsSettingsNotWritable) + L"\n" + platform::FromUtf8(file.string()) +
           L"\n\n" + Reason(error) + L"\n\n" + strings.Text(kIdsSettingsChangesLost);
}

std::wstring SettingsSaveFailedText(const services::StringTable& strings,
                                    const std::filesystem::path& file,
                                    const std::error_code& error) {
    return strings.Text(kIdsSettingsSaveFailed) + L"\n" + platform::FromUtf8(file.string()) +
           L"\n\n" + Reason(error) + L"\n\n" + strings.Text(kIdsSettingsKeptUnsaved);
}

bool ReportSettingsProblem(const services::StringTable& strings,
                           const platform::SettingsStore& store) {
    // A load problem wins: its box is shown, the save check is not made, and the result is false.
    if (store.LoadProblem()) {
        platform::ShowMessageBox(nullptr,
                                 SettingsProblemText(strings, store.Path(), *store.LoadProblem()),
                                 strings.Text(kIdsSettingsCaption), kBoxStyle);
        return false;
    }
    // SaveCheck gives a non-empty error code when the file cannot be written. Only this box makes
    // the result true.
    if (const std::error_code error = store.SaveCheck()) {
        platform::ShowMessageBox(nullptr, SettingsNotWritableText(strings, store.Path(), error),
                                 strings.Text(kIdsSettingsCaption), kBoxStyle);
        return true;
    }
    return false;
}

void ReportSettingsSaveFailures(const services::StringTable& strings,
                                platform::SettingsStore& store, bool alreadyTold) {
    // The callback captures a copy of the string table, so it stays usable after this call
    // returns. When it fires is up to the store, which is told through alreadyTold whether
    // start-up already reported.
    store.SetSaveFailureReport(
        [strings](const std::filesystem::path& file, const std::error_code& error) {
            platform::ShowMessageBox(nullptr, SettingsSaveFailedText(strings, file, error),
                                     strings.Text(kIdsSettingsCaption), kBoxStyle);
        },
        alreadyTold);
}

std::optional<std::wstring> TaskFileProblemText(const services::StringTable& strings,
                                                std::wstring_view file,
                                                const nav::TaskFileLoad& load) {
    // A file that did not open gives no text when the error is 0 or ENOENT, so a missing file
    // stays silent. Any other errno gives the unreadable text with the system's reason.
    if (!load.opened) {
        if (load.error == 0 || load.error == ENOENT) return std::nullopt;
        return strings.Text(kIdsTaskUnreadable) + L"\n" + std::wstring(file) + L"\n\n" +
               platform::SystemErrorText(load.error);
    }
    // An opened file gives a text only when reading stopped early.
    if (!load.stoppedEarly) return std::nullopt;
    return strings.Text(kIdsTaskInPart) + L"\n" + std::wstring(file) + L"\n\n" +
           strings.Text(kIdsTaskRestKept);
}

void ReportTaskFileProblem(const services::StringTable& strings, std::wstring_view file,
                           const nav::TaskFileLoad& load) {
    // A problem box replaces the other two, so a file reported here gets no long-lines or
    // cut-short box.
    if (const auto text = TaskFileProblemText(strings, file, load)) {
        platform::ShowMessageBox(nullptr, *text, strings.Text(kIdsTaskFileCaption), kBoxStyle);
        return;
    }
    // LongLinesBox decides from load.longLines whether there is a box. The cut-short box can
    // follow it, so one file can give two boxes.
    if (const auto longLines = services::LongLinesBox(strings, file, load.longLines))
        platform::ShowMessageBox(*longLines);
    if (load.cutShort) platform::ShowMessageBox(services::CutShortBox(strings, file));
}

}  // namespace app
