#include "app/port_services.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The commit runs the drift update on every fix while the map shows its
// thermal view: the reader's (and the replay's) settings carry the map's flag.
TEST(ProgramPortServices, InputSettingsCarryTheMapsThermalView) {
    const gps::NavBoard board;
    gps::SettingsValues settings;
    core::SettingsValues coreSettings;
    services::FlightLog log(coreSettings.log);
    const recorder::LoggerLibraries loggers;
    platform::SettingsStore store("");
    app::ProgramPortServices services(board, settings, coreSettings.documentsFolder, log, loggers,
                                      store);
    EXPECT_FALSE(services.InputSettings().driftEveryFix) << "no map window yet";

    const auto map = std::make_shared<map::MapViewStatus>();
    services.WatchMap(map);
    EXPECT_FALSE(services.InputSettings().driftEveryFix);
    map->driftUpdate = true;
    EXPECT_TRUE(services.InputSettings().driftEveryFix);
}

// The rate the port's baud search put in force becomes the program's
// stored rate, which the next open is given.
TEST(ProgramPortServices, TheBaudSearchsRateIsStoredInTheProgramsSettings) {
    const gps::NavBoard board;
    gps::SettingsValues settings;
    settings.port.Set({.portName = L"/dev/ttyUSB1", .autoBaud = 1});
    core::SettingsValues coreSettings;
    services::FlightLog log(coreSettings.log);
    const recorder::LoggerLibraries loggers;
    platform::SettingsStore store("");
    app::ProgramPortServices services(board, settings, coreSettings.documentsFolder, log, loggers,
                                      store);
    services.StoreBaudRate(38400);
    EXPECT_EQ(services.Store(), &store);  // where the opened port's properties go
    const gps::SerialPortSettings stored = settings.port.Get();
    EXPECT_EQ(stored.baudRate, 38400u);
    EXPECT_EQ(stored.portName, L"/dev/ttyUSB1");
    EXPECT_EQ(stored.autoBaud, 1);
    EXPECT_EQ(services.InputSettings().port.baudRate, 38400u);
}

}  // namespace
