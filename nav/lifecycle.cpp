#include "nav/lifecycle.h"

#include "nav/task_activation.h"
#include "nav/task_file.h"
#include "nav/task_state.h"
#include "nav/task_statistics.h"
#include "platform/worker_thread.h"

namespace nav {

TaskFileLoad ReadTaskFile(TaskState& tasks, const std::wstring& path, const TaskSettings& settings,
                          std::wstring_view attachmentFolder,
                          const core::ElevationModelSlot& terrain) {
    // The list is not replaced under a task of it that is being flown.
    if (tasks.currentTaskAdopted.load() != nullptr) return {};
    return LoadTaskFile(path, tasks.list, settings, attachmentFolder, terrain);
}

void StopTaskStatistics(texts::DisplayTexts& texts, TaskState& tasks) {
    StopTaskStatsThreadsAndWait(texts, tasks, platform::WorkerThread::kDefaultStopLimitMs);
}

}  // namespace nav
