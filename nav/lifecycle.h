#pragma once
// What start-up and shut-down call in the task code.

#include <string>
#include <string_view>

#include "nav/task_file.h"
#include "texts/display_texts.h"

namespace nav {

struct TaskState;

// Start-up: reads every task of the task file `path` into the task list
// of `tasks` (the list stays as it is when the file cannot be opened, or
// while a task of it is flown: nothing is then opened and error is 0),
// attachment names looked up in `attachmentFolder` (the sound folder) and
// missing altitudes in the elevation model of `terrain`.
TaskFileLoad ReadTaskFile(TaskState& tasks, const std::wstring& path, const TaskSettings& settings,
                          std::wstring_view attachmentFolder,
                          const core::ElevationModelSlot& terrain);

// Exit: stops the task statistics thread and waits for it.
void StopTaskStatistics(texts::DisplayTexts& texts, TaskState& tasks);

}  // namespace nav
