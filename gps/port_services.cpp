/*
 * Holds the program-wide reader services: the installed object when one is set, otherwise a
 * built-in one whose virtual members give the built-in answers.
 */
#include "gps/port_services.h"

#include <atomic>

namespace gps {
namespace {

PortReaderServices g_builtIn;
std::atomic<PortReaderServices*> g_installed{nullptr};

}  // namespace

void SetPortReaderServices(PortReaderServices* services) {
    g_installed.store(services, std::memory_order_release);
}

PortReaderServices& CurrentPortReaderServices() {
    PortReaderServices* services = g_installed.load(std::memory_order_acquire);
    // Installing null falls back to the built-in services.
    return services != nullptr ? *services : g_builtIn;
}

}  // namespace gps
