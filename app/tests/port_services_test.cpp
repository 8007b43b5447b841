#include "app/port_services.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The commit runs the drift update on every fix while the map shows its
// thermal view: the reader's (and the replay's) settings carry the map's flag.
TEST(ProgramPortServices, InputSettingsCarryTheMapsThermalView) {
    const gps::NavBoard board;
    const gps::SettingsValues settings;
    core::SettingsValues coreSettings;
    services::FlightLog log(coreSettings.log);
    const recorder::LoggerLibraries loggers;
    app::ProgramPortServices services(board, settings, log, loggers);
    EXPECT_FALSE(services.InputSettings().driftEveryFix) << "no map window yet";

    const auto map = std::make_shared<map::MapViewStatus>();
    services.WatchMap(map);
    EXPECT_FALSE(services.InputSettings().driftEveryFix);
    map->driftUpdate = true;
    EXPECT_TRUE(services.InputSettings().driftEveryFix);
}

}  // namespace
