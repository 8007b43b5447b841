#include "platform/wake_event.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace platform {

WakeEvent::WakeEvent() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void WakeEvent::Signal() const {
    const std::uint64_t one = 1;
    // Fails only when the counter is about to overflow: signalled already.
    static_cast<void>(::write(fd_.Get(), &one, sizeof one));
}

bool WakeEvent::Take() const {
    std::uint64_t count = 0;
    return ::read(fd_.Get(), &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

bool WakeEvent::WaitFor(std::chrono::milliseconds timeout) const {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd wait{fd_.Get(), POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0) return Take();
        // Interrupted by a signal: waits on for what is left.
        if (ready == 0 || errno != EINTR || left.count() <= 0) return false;
    }
}

}  // namespace platform
