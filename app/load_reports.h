#pragma once
// Telling the pilot, once and naming the file, what start-up could not
// read (the settings file and the last task file), or the settings it
// cannot save. A task file that does not exist (a first start) is no
// problem and gives no box.
//
// UI thread (start-up); the boxes go through platform::ShowMessageBox.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "nav/task_file.h"
#include "platform/settings_store.h"
#include "services/string_table.h"

namespace app {

// Every text and box takes its words from `strings`.
//
// The box text for a settings file that was not taken: the file, the
// reason, and whether it was set aside or is left as it is (changes then
// stay unsaved).
std::wstring SettingsProblemText(const services::StringTable& strings,
                                 const std::filesystem::path& file,
                                 const platform::SettingsLoadProblem& problem);
// The box text for settings that were read but cannot be saved.
std::wstring SettingsNotWritableText(const services::StringTable& strings,
                                     const std::filesystem::path& file,
                                     const std::error_code& error);
// The box text for a save of the settings that failed while the program ran.
std::wstring SettingsSaveFailedText(const services::StringTable& strings,
                                    const std::filesystem::path& file,
                                    const std::error_code& error);
// One box when the store's file was not taken, or else when changes to it
// cannot be saved; nothing otherwise. True when the second box was shown.
bool ReportSettingsProblem(const services::StringTable& strings,
                           const platform::SettingsStore& store);
// From now on a save of the store that fails gives one box, and another only
// after a save succeeded in between; `alreadyTold` when start-up said the
// settings cannot be saved.
void ReportSettingsSaveFailures(const services::StringTable& strings,
                                platform::SettingsStore& store, bool alreadyTold);

// The box text for a task file read, or nothing when all went well or the
// file does not exist.
std::optional<std::wstring> TaskFileProblemText(const services::StringTable& strings,
                                                std::wstring_view file,
                                                const nav::TaskFileLoad& load);
// One box when TaskFileProblemText has a text, else the long-lines box when
// lines were left out and the cut-short box when the file ends inside a
// character.
void ReportTaskFileProblem(const services::StringTable& strings, std::wstring_view file,
                           const nav::TaskFileLoad& load);

}  // namespace app
