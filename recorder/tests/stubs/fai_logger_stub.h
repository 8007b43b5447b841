#pragma once
// What the FAI-logger stand-in (fai_logger_stub.cpp) keeps of the last
// declaration, for the tests that load it: StubLastDeclaration answers it.

#include <cstdint>

#include "recorder/logger_abi.h"

struct StubDeclaration {
    int calls;
    int port;
    std::int32_t rate;
    KvLoggerHeader header;
    char16_t taskName[64];
    std::int32_t pointCount;
    char16_t firstPointName[32];
    double firstLatitude;
    int hasUnits;
    std::int32_t units;
    char16_t firstText[64];
    char16_t lastText[64];
};

using StubLastDeclarationFunction = const StubDeclaration* (*)();
