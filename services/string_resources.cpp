/*
 * Holds the installed provider in one atomic function pointer, so installing and looking up from
 * different threads never race; null gives empty texts.
 */
#include "services/string_resources.h"

#include <atomic>

namespace services {
namespace {

std::atomic<StringProvider> g_provider{nullptr};

}  // namespace

void SetStringProvider(StringProvider provider) {
    g_provider.store(provider);
}

std::wstring LoadResourceString(unsigned id) {
    const StringProvider provider = g_provider.load();
    return provider != nullptr ? provider(id) : std::wstring{};
}

}  // namespace services
