#pragma once
// What the GPS port's reader asks of the rest of the program: the flight
// log, the first fix and its clock, the sensor box and the logger.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "gps/nav_fix.h"
#include "gps/port_services.h"
#include "map/map_controller.h"
#include "platform/settings_store.h"
#include "recorder/logger_library.h"
#include "services/flight_log.h"

namespace app {

class ProgramPortServices final : public gps::PortReaderServices {
  public:
    // Reads the fix clock from `board`, the input settings from `settings`
    // (the program's), where it stores the baud search's rate, the
    // documents folder from `documentsFolder`, and the sensor box and
    // logger from `loggers`, writes to `log` and records the port's
    // properties in `store`; all outlive it.
    ProgramPortServices(const gps::NavBoard& board, gps::SettingsValues& settings,
                        const core::SharedText& documentsFolder, services::FlightLog& log,
                        const recorder::LoggerLibraries& loggers, platform::SettingsStore& store)
        : board_(board),
          settings_(settings),
          documentsFolder_(documentsFolder),
          log_(log),
          loggers_(loggers),
          store_(store) {}
    // Every line under one hold of LogFileLock, so nothing comes between.
    bool AppendLogRecords(std::span<const std::string_view> lines) override;
    unsigned SerialErrorCountsEpoch() const override;
    core::LogSettings LogSettings() const override;
    // The map window's first fix is the program's (start-up, once the
    // window exists); none before.
    void WatchMap(std::shared_ptr<const map::MapViewStatus> map) { map_ = std::move(map); }
    bool HaveFix() const override;
    gps::FixClock CurrentFixClock() const override;
    bool SensorBoxLoaded() const override;
    void SetLoggerToNmeaMode(gps::GpsPort& port) override;
    void StoreBaudRate(std::uint32_t rate) override;
    gps::GpsInputSettings InputSettings() const override;
    std::wstring DocumentsFolder() const override { return documentsFolder_.Get(); }
    platform::SettingsStore* Store() override { return &store_; }

  private:
    const gps::NavBoard& board_;
    gps::SettingsValues& settings_;
    const core::SharedText& documentsFolder_;
    services::FlightLog& log_;
    const recorder::LoggerLibraries& loggers_;
    platform::SettingsStore& store_;
    std::shared_ptr<const map::MapViewStatus> map_;
};

}  // namespace app
