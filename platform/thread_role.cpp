/*
 * Tells the process's first thread apart from the others: on Linux that thread's id equals the
 * process id.
 */
#include "platform/thread_role.h"

#include <unistd.h>

namespace platform {

bool OnUiThread() noexcept {
    return ::gettid() == ::getpid();
}

}  // namespace platform
