#pragma once
// The exit status of a program a test started, polled for.

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <thread>

namespace demo {

// Polls child `pid` every `pause` until it ends or `limit` passes. Its exit
// status (128 + the signal for one killed) is kept in `status` once known,
// so the child is reaped once; nothing while it runs.
inline std::optional<int> WaitForChildExit(pid_t pid, std::optional<int>& status,
                                           std::chrono::steady_clock::duration limit,
                                           std::chrono::steady_clock::duration pause) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!status && std::chrono::steady_clock::now() < end) {
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) == pid)
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        else
            std::this_thread::sleep_for(pause);
    }
    return status;
}

}  // namespace demo
