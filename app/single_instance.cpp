/*
 * Keeps one instance per user with an abstract Unix-domain stream socket. The constructor binds
 * and listens on a name built from the guard name and the scope; a bind that fails with EADDRINUSE
 * marks that another process holds it. The holder answers on a worker thread: each connection that
 * sends exactly "raise\n" gets back '1' or '0' from the raise callback. A later instance connects,
 * sends that request and waits for the one-byte answer.
 */
#include "app/single_instance.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stop_token>
#include <utility>

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"
#include "resources/ids/strings.h"

namespace app {
namespace {

using ids::kIdsAlreadyRunningCaption;
using ids::kIdsWindowNotFound;

constexpr std::string_view kRaiseRequest = "raise\n";
// Room for the name in an abstract socket address (its first byte is 0).
constexpr std::size_t kMaxAddress = sizeof(sockaddr_un::sun_path) - 1;

// This is the 64-bit FNV-1a hash: each byte is XORed in, and the value is then multiplied,
// wrapping modulo 2^64.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

std::string GuardAddress(std::string_view name, const std::filesystem::path& scope) {
    std::string guard = name.empty() ? platform::ExecutablePath().string() : std::string(name);
    std::replace(guard.begin(), guard.end(), '\\', '/');
    std::string address = guard + ' ' + scope.string();
    // An address too long for the socket path keeps the guard's first kMaxAddress - 17 bytes, then
    // a space and 16 hex digits of the scope's hash, which is exactly kMaxAddress bytes. With
    // Linux's 108-byte sun_path that is 90 + 1 + 16 = 107.
    if (address.size() > kMaxAddress) {
        std::array<char, 17> hex{};
        std::snprintf(hex.data(), hex.size(), "%016llx",
                      static_cast<unsigned long long>(Fnv1a(scope.string())));
        address = guard.substr(0, kMaxAddress - 17) + ' ' + hex.data();
    }
    return address;
}

// An abstract address: a zero byte, then the name (no terminating zero).
std::pair<sockaddr_un, socklen_t> AbstractAddress(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // The length counts only the family field, the leading zero byte and the name, because an
    // abstract name has no terminating zero and its length is taken as part of the name.
    return {address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())};
}

platform::UniqueFd NewSocket() {
    return platform::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

bool WaitReadable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

void Answer(int client, const std::function<bool()>& raise) {
    std::array<char, 16> request{};
    // A client that sends nothing within one second is dropped unanswered. The request must also
    // arrive whole in a single recv of at most 16 bytes.
    if (!WaitReadable(client, 1000)) return;
    const ssize_t length = ::recv(client, request.data(), request.size(), 0);
    if (length <= 0 ||
        std::string_view(request.data(), static_cast<std::size_t>(length)) != kRaiseRequest) {
        return;
    }
    const char answer = raise() ? '1' : '0';
    ::send(client, &answer, 1, MSG_NOSIGNAL);
}

}  // namespace

// The guard's socket and the serving thread's wake-up, shared with that
// thread so that a thread left running never uses closed descriptors.
struct InstanceGuard::Socket {
    platform::UniqueFd listening;
    platform::UniqueFd wake;
};

InstanceGuard::InstanceGuard(std::string_view name, const std::filesystem::path& scope)
    : address_(GuardAddress(name, scope)), socket_(std::make_shared<Socket>()) {
    platform::UniqueFd fd = NewSocket();
    if (!fd) return;
    const auto [address, length] = AbstractAddress(address_);
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        // Only EADDRINUSE means that another instance runs. Any other bind failure leaves the
        // guard neither held nor taken, and SingleInstanceGuard then treats this as the only
        // instance.
        otherRuns_ = errno == EADDRINUSE;
        return;
    }
    if (::listen(fd.Get(), 8) != 0) return;
    // The descriptor is kept only after listen succeeds, so Held() is true only for a socket that
    // is both bound and listening.
    socket_->listening = std::move(fd);
}

InstanceGuard::~InstanceGuard() {
    StopServing();
}

bool InstanceGuard::Held() const {
    return socket_->listening.Valid();
}

void InstanceGuard::ServeRaiseRequests(std::function<bool()> raise) {
    if (!Held() || server_.Running()) return;
    socket_->wake.Reset(::eventfd(0, EFD_CLOEXEC));
    if (!socket_->wake) return;
    server_.Start([socket = socket_, raise = std::move(raise)](std::stop_token stop) {
        // Requesting a stop writes to the eventfd, which wakes the poll below; that poll otherwise
        // waits without limit. The loop ends as soon as it sees the eventfd readable.
        const std::stop_callback wake(stop, [&socket] {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(socket->wake.Get(), &one, sizeof one);
        });
        std::array<pollfd, 2> entries{pollfd{socket->listening.Get(), POLLIN, 0},
                                      pollfd{socket->wake.Get(), POLLIN, 0}};
        while (!stop.stop_requested()) {
            if (::poll(entries.data(), entries.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if ((entries[1].revents & POLLIN) != 0) return;
            if ((entries[0].revents & POLLIN) == 0) continue;
            // Clients are served one at a time on this thread, so a client that stays silent holds
            // up the next one for up to a second.
            const platform::UniqueFd client(
                ::accept4(socket->listening.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (client) Answer(client.Get(), raise);
        }
    });
}

bool InstanceGuard::StopServing(std::uint32_t timeoutMs) {
    return server_.Stop(timeoutMs);
}

bool InstanceGuard::AskToRaise(std::chrono::milliseconds limit) const {
    const platform::UniqueFd fd = NewSocket();
    if (!fd) return false;
    const auto [address, length] = AbstractAddress(address_);
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) return false;
    if (::send(fd.Get(), kRaiseRequest.data(), kRaiseRequest.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(kRaiseRequest.size())) {
        return false;
    }
    char answer = 0;
    return WaitReadable(fd.Get(), static_cast<int>(limit.count())) &&
           ::recv(fd.Get(), &answer, 1, 0) == 1 && answer == '1';
}

int SingleInstanceGuard(const InstanceGuard& guard, const services::StringTable& strings) {
    if (!guard.OtherInstanceRuns()) return 0;
    // The other instance gets five seconds to answer. A refusal, a timeout or a failed connection
    // all lead to the message box.
    if (!guard.AskToRaise(std::chrono::seconds(5))) {
        platform::ShowMessageBox(nullptr, strings.Text(kIdsWindowNotFound),
                                 strings.Text(kIdsAlreadyRunningCaption),
                                 platform::mb::kIconHand | platform::mb::kTopmost);
    }
    return 1;
}

}  // namespace app
