/*
 * Holds the process-wide TaskMapHook behind a mutex; GetTaskMapHook returns a shared copy, so a
 * caller's hook stays alive even if SetTaskMapHook replaces it.
 */
#include "nav/task_map_elements.h"

#include <mutex>
#include <utility>

namespace nav {
namespace {

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<TaskMapHook>& Hook() {
    static std::shared_ptr<TaskMapHook> hook;
    return hook;
}

}  // namespace

void SetTaskMapHook(std::shared_ptr<TaskMapHook> hook) {
    const std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

std::shared_ptr<TaskMapHook> GetTaskMapHook() {
    const std::lock_guard lock(HookMutex());
    return Hook();
}

}  // namespace nav
