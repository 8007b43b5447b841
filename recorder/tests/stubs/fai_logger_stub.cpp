// A stand-in for the FAI-logger library: GetLoggerType answers
// STUB_LOGGER_TYPE (left out with STUB_WITHOUT_GET_TYPE), DeclareTaskToLogger
// is left out with STUB_WITHOUT_DECLARE, and the last declaration is kept
// for the tests.

#include <cstring>

#include "recorder/logger_abi.h"
#include "recorder/tests/stubs/fai_logger_stub.h"
#include "services/flarm_library.h"

// Gives the entry points default visibility so the loader finds them even when the library is
// built with hidden symbols.
#define STUB_EXPORT __attribute__((visibility("default")))

namespace {
// There is one record per loaded library. Each declaration overwrites every field except calls,
// which keeps counting.
StubDeclaration g_last{};

// Copies at most N-1 characters and always terminates the result. A null source gives an empty
// string, and with N = 64 a 100-character source keeps 63.
template <std::size_t N>
void Copy(char16_t (&to)[N], const char16_t* from) {
    std::size_t i = 0;
    for (; from != nullptr && from[i] != u'\0' && i + 1 < N; ++i)
        to[i] = from[i];
    to[i] = u'\0';
}
}  // namespace

extern "C" {

#ifndef STUB_WITHOUT_GET_TYPE
STUB_EXPORT int GetLoggerType() {
    return STUB_LOGGER_TYPE;
}
#endif

#ifndef STUB_WITHOUT_DECLARE
STUB_EXPORT int DeclareTaskToLogger(int port, std::int32_t rate, void* header, void* task,
                                    void* options, void* texts) {
    ++g_last.calls;
    g_last.port = port;
    g_last.rate = rate;
    // The header is copied byte for byte, so its text fields stay as the recorder filled them.
    std::memcpy(&g_last.header, header, sizeof(KvLoggerHeader));
    const auto* t = static_cast<const KvLoggerTask*>(task);
    Copy(g_last.taskName, t->name);
    g_last.pointCount = t->pointCount;
    // With no points, firstPointName and firstLatitude keep the values from the previous call.
    if (t->pointCount > 0) {
        Copy(g_last.firstPointName, t->points[0].name);
        g_last.firstLatitude = t->points[0].latitude;
    }
    g_last.hasUnits = options != nullptr;
    // units is -1 when no options pointer was passed.
    g_last.units = options != nullptr ? *static_cast<const std::int32_t*>(options) : -1;
    const auto* list = static_cast<const char16_t* const*>(texts);
    Copy(g_last.firstText, list[0]);
    Copy(g_last.lastText, list[kKvLoggerTextCount - 1]);
    return STUB_DECLARE_ANSWER;
}
#endif

STUB_EXPORT const StubDeclaration* StubLastDeclaration() {
    return &g_last;
}

}  // extern "C"
