#include "testing/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace test_support {

PseudoTerminal::PseudoTerminal() {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    // A program the test starts must not hold the instrument's side open:
    // unplugging it would then hang nothing up.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    master_.Reset(master);
    ::close(slave);  // the code under test opens its own
    path_ = name;
}

void PseudoTerminal::Send(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = ::write(master_.Get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw std::runtime_error("write to the pseudo-terminal failed");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void PseudoTerminal::Unplug() {
    if (!master_) return;
    // A pseudo-terminal's number is free again once both sides are closed.
    // Holding the slave side keeps it; the master's close still hangs up
    // every opener. Without the right to open it (another holds it
    // exclusively and this process may not override that) the number is
    // simply let go.
    numberHeld_.Reset(::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    master_.Reset();
}

std::string PseudoTerminal::Receive(std::size_t count, std::chrono::milliseconds wait) const {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{master_.Get(), POLLIN, 0};
        if (::poll(&entry, 1, 50) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(master_.Get(), buffer, sizeof buffer);
        if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
}

}  // namespace test_support
