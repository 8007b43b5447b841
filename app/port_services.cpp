/*
 * Forwards the GPS port reader's requests to the flight log, the published fix board, the logger
 * libraries and the program's settings. HaveFix and InputSettings also read the map status that
 * WatchMap installs; until then they report no fix and no drift update.
 */
#include "app/port_services.h"

#include <cmath>

#include "frame/main_frame.h"
#include "gps/nav_fix.h"
#include "recorder/logger_library.h"
#include "services/flight_log.h"

namespace app {

bool ProgramPortServices::AppendLogRecords(std::span<const std::string_view> lines) {
    return log_.WriteLines(lines);
}

core::LogSettings ProgramPortServices::LogSettings() const {
    return log_.Settings().Get();
}

unsigned ProgramPortServices::SerialErrorCountsEpoch() const {
    return log_.SerialErrorCountsEpoch();
}

bool ProgramPortServices::HaveFix() const {
    // False until WatchMap has given a map status.
    return map_ != nullptr && map_->haveFix.load();
}

gps::FixClock ProgramPortServices::CurrentFixClock() const {
    const std::shared_ptr<const gps::NavSnapshot> published = board_.Current();
    // Seconds are floored, so 12.7 s reads as 12.
    return {published->hours, published->minutes, static_cast<int>(std::floor(published->seconds))};
}

bool ProgramPortServices::SensorBoxLoaded() const {
    return loggers_.SensorBoxLoaded();
}

void ProgramPortServices::SetLoggerToNmeaMode(gps::GpsPort& port) {
    frame::CMainFrame::SetLoggerToNmeaMode(loggers_, port);
}

void ProgramPortServices::StoreBaudRate(std::uint32_t rate) {
    // Only the baud rate is changed; the other port settings stay as stored.
    settings_.port.Update([rate](gps::SerialPortSettings& s) { s.baudRate = rate; });
}

gps::GpsInputSettings ProgramPortServices::InputSettings() const {
    gps::GpsInputSettings settings = gps::CurrentGpsInputSettings(settings_);
    // Overrides the stored value with the map's drift-update flag, or false without a map.
    settings.driftEveryFix = map_ != nullptr && map_->driftUpdate.load();
    return settings;
}

}  // namespace app
