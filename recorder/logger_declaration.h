#pragma once
// Declaring a task to the bound FAI logger: the plain C arguments its
// DeclareTaskToLogger takes, and the call with the GPS port closed around
// it. UI thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/shared_value.h"
#include "gps/gps_port.h"
#include "gps/settings_values.h"
#include "platform/settings_store.h"
#include "recorder/igc_header.h"
#include "recorder/logger_abi.h"
#include "recorder/logger_library.h"
#include "services/flarm_library.h"
#include "services/string_table.h"

namespace nav {
class CTask;
}

namespace recorder {

// The arguments of one DeclareTaskToLogger call, holding what its pointers
// point to; neither copied nor moved, so they stay valid. The header is
// made from `headerTexts`.
class LoggerCall {
  public:
    // The units word, where the kind takes one, from `shown`; the logger's
    // texts from `strings`.
    LoggerCall(const nav::CTask& task, const IgcHeaderTexts& headerTexts, int loggerType, int port,
               std::int32_t rate, const core::UnitSettings& shown,
               const services::StringTable& strings);
    LoggerCall(const LoggerCall&) = delete;
    LoggerCall& operator=(const LoggerCall&) = delete;

    // Calls the library; nonzero: declared.
    int Call(DeclareTaskToLoggerFn declare);

    int port;
    std::int32_t rate;
    KvLoggerHeader header{};
    std::vector<KvLoggerPoint> points;
    KvLoggerTask task{};
    // For logger kinds 3 and 4 only: 1 for m/s climb, else from the
    // distance unit 3, 0, 2 (statute, nautical, km).
    std::optional<std::int32_t> units;

  private:
    std::array<std::u16string, kKvLoggerTextCount> textStore_;
    KvLoggerTexts texts_{};
};

// The units word for the vario and distance units.
std::int32_t LoggerUnitsWord(int varioUnit, int distUnit);

// The recorder's declaration to the logger bound in `loggers` (the
// LoggerDeclaration the frame hands WriteTaskDeclaration): nothing unless a
// logger is bound and "TransferToLogger" ("Settings\Task" of `store`) is on, with the
// header texts `headerTexts` (the program's); else,
// unless the logger's kind is 6, `port` is closed around the call and
// opened again a second after it, under the name and with the settings
// `portSettings` holds (the program's); whether it declared. The logger
// gets the units of `units` (the program's) where its kind takes them.
std::optional<bool> DeclareToBoundLogger(const LoggerLibraries& loggers,
                                         const platform::SettingsStore& store,
                                         const IgcHeaderTexts& headerTexts, const nav::CTask& task,
                                         gps::GpsPort& port,
                                         core::SharedValue<gps::SerialPortSettings>& portSettings,
                                         const core::SharedValue<core::UnitSettings>& units);

}  // namespace recorder
