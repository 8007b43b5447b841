// The GPS port dialog's rules, without a window.
#include "gps/port_dialog_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/settings_values.h"
#include "gps/gps_port.h"
#include "gps/port_auto_baud.h"
#include "gps/settings_values.h"
#include "platform/serial_port_names.h"
#include "platform/settings_store.h"

namespace gps {
namespace {

TEST(PortDialogEntries, ArePortsPresentThenTheGpsdEntryOnce) {
    // Ports keep their order. "#gpsAPI" always ends the list exactly once: appended when absent,
    // moved to the end when given first.
    EXPECT_EQ(PortDialogEntries({}), std::vector<std::wstring>{L"#gpsAPI"});
    EXPECT_EQ(PortDialogEntries({L"/dev/ttyS0", L"/dev/ttyUSB0", L"#gpsAPI"}),
              (std::vector<std::wstring>{L"/dev/ttyS0", L"/dev/ttyUSB0", L"#gpsAPI"}));
    EXPECT_EQ(PortDialogEntries({L"#gpsAPI", L"/dev/ttyACM0"}),
              (std::vector<std::wstring>{L"/dev/ttyACM0", L"#gpsAPI"}));
}

TEST(PortDialogEntries, TheCurrentNameIsFoundIgnoringCaseFromTheLastEntry) {
    const std::vector<std::wstring> entries{L"COM1:", L"/dev/ttyUSB0", L"com1:", L"#gpsAPI"};
    // The match ignores case, and the search starts from the end, so "com1:" at index 2 wins over
    // "COM1:" at 0.
    EXPECT_EQ(FindPortDialogEntry(entries, L"COM1:"), 2);  // the later of two equal ones
    EXPECT_EQ(FindPortDialogEntry(entries, L"#GPSAPI"), 3);
    EXPECT_EQ(FindPortDialogEntry(entries, L"/dev/ttyUSB0"), 1);
    // A partial name or an empty name gives -1.
    EXPECT_EQ(FindPortDialogEntry(entries, L"/dev/ttyUSB"), -1);  // whole names only
    EXPECT_EQ(FindPortDialogEntry(entries, L""), -1);
}

TEST(StoredPortName, UpperCasesOnlyComNames) {
    struct Case {
        const wchar_t* typed;
        const wchar_t* stored;
    };
    // Only COM followed by a port number of 1 or more is upper-cased, with or without the "\\.\"
    // prefix. com0 and combo stay as typed, as do device paths and "#gpsAPI" in any case.
    const Case cases[] = {
        {L"com3:", L"COM3:"},
        {L"Com12", L"COM12"},
        {L"\\\\.\\com4", L"\\\\.\\COM4"},
        {L"#gpsAPI", L"#gpsAPI"},
        {L"#gpsapi", L"#gpsapi"},
        {L"/dev/ttyUSB0", L"/dev/ttyUSB0"},
        {L"/dev/serial/by-id/usb-u-blox_GNSS-if00", L"/dev/serial/by-id/usb-u-blox_GNSS-if00"},
        {L"ttyACM0", L"ttyACM0"},
        {L"com0", L"com0"},    // no such port number
        {L"combo", L"combo"},  // not a port number at all
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredPortName(c.typed), c.stored) << platform::MapPortName(c.typed).device;
}

TEST(GeoidSeparation, FeetAreTruncatedAndMetresRoundedHalfAwayFromZero) {
    // Feet to the dialog's unit.
    EXPECT_EQ(GeoidInDialogUnit(99.9, false), 99);
    EXPECT_EQ(GeoidInDialogUnit(-99.9, false), -99);
    EXPECT_EQ(GeoidInDialogUnit(100.0, true), 30);  // 30.48 m
    // Feet to metres: -4.93 × 0.3048 ≈ -1.503, which rounds away from zero to -2. -4.92 gives
    // -1.4996, which rounds to -1.
    EXPECT_EQ(GeoidInDialogUnit(-4.93, true), -2);  // -1.503 m
    EXPECT_EQ(GeoidInDialogUnit(-4.92, true), -1);  // -1.4997 m
    EXPECT_EQ(GeoidInDialogUnit(4.93, true), 2);
    // The dialog's unit back to feet.
    EXPECT_EQ(GeoidDialogValueInFeet(-99, false), -99);
    // Metres back to feet: 30 / 0.3048 ≈ 98.43, rounded to 98.
    EXPECT_EQ(GeoidDialogValueInFeet(30, true), 98);  // 98.42 ft
    EXPECT_EQ(GeoidDialogValueInFeet(2, true), 7);    // 6.56 ft
    EXPECT_EQ(GeoidDialogValueInFeet(-2, true), -7);
    EXPECT_EQ(GeoidDialogValueInFeet(-1000, true), -3281);  // -3280.8 ft
    // A value no dialog range holds stays out of range instead of wrapping.
    EXPECT_GT(GeoidInDialogUnit(1e12, false), 3000);
    EXPECT_LT(GeoidInDialogUnit(-1e12, true), -1000);
}

TEST(GeoidSeparation, TheRangeFollowsTheUnit) {
    // The range is -1000 to 1000 in metres and -3000 to 3000 in feet.
    EXPECT_EQ(GpsPortDialogModel(true, 0).GeoidRange().maximum, 1000);
    EXPECT_EQ(GpsPortDialogModel(false, 0).GeoidRange().minimum, -3000);
    // The constructor converts the feet value to the dialog unit.
    EXPECT_EQ(GpsPortDialogModel(true, -4.93).geoidSeparation, -2);
}

TEST(PortDialogLine, KeepsTheLastCharactersAndMarksControlBytes) {
    EXPECT_EQ(PortDialogLine("GPRMC,1"), L"GPRMC,1");
    // 603 characters exceed the limit, so the start is dropped and the "END" is kept.
    const std::string longText = std::string(600, 'x') + "END";
    const std::wstring line = PortDialogLine(longText);
    EXPECT_EQ(line.size(), kPortDialogLineLimit);
    EXPECT_TRUE(line.ends_with(L"xEND"));
    // NUL, DEL and bytes above 0x7F each become U+FFFD.
    EXPECT_EQ(PortDialogLine(std::string("A\0B\x7F", 4)), L"A\uFFFDB\uFFFD");
    EXPECT_EQ(PortDialogLine("\xFF\xFE"), L"\uFFFD\uFFFD");  // noise at a wrong rate
}

// OK's stores, against an in-memory settings store.
class PortDialogAcceptTest : public ::testing::Test {
  protected:
    // The port starts at 4800, so a rejected Accept can be seen to leave the rate text alone.
    PortDialogAcceptTest() { port_.SetBaudText(L"4800"); }

    std::int32_t Stored(std::string_view section, std::string_view name) const {
        // 12345 stands for a key never written, since every stored value tested here differs from
        // it.
        return static_cast<std::int32_t>(store_->GetInt(section, name, 12345));
    }

    std::unique_ptr<platform::SettingsStore> store_ =
        std::make_unique<platform::SettingsStore>(std::filesystem::path());

    core::SharedValue<core::LogSettings> log_;  // the logging settings the dialog is given
    // The settings in force start with autoBaud and noEventsRS232 set. Accept must keep autoBaud
    // as it was.
    core::SharedValue<SerialPortSettings> portSettings_{
        SerialPortSettings{.autoBaud = 1, .noEventsRS232 = 1}};
    GpsPort port_;
};

TEST_F(PortDialogAcceptTest, StoresTheValidatedValuesAndWritesTheOptions) {
    GpsPortDialogModel model(true, 0.0);
    model.baudRate = 19200;
    // -30 m / 0.3048 ≈ -98.43, stored as -98 ft.
    model.geoidSeparation = -30;
    const GpsPortChecks checks{
        .sirfGga = 1, .autoReset = 1, .noEventsRS232 = 1, .ignoreComErrors = 1};
    ASSERT_TRUE(model.Accept(*store_, L"com2:", checks, log_, portSettings_, port_));

    EXPECT_TRUE(model.changed);
    // The typed "com2:" is stored upper-cased through StoredPortName.
    EXPECT_EQ(model.portName, L"COM2:");
    EXPECT_EQ(port_.BaudText(), L"19200");
    const core::LogSettings log = log_.Get();
    EXPECT_EQ(log.geoidSeparation, -98.0F);  // -98.42 ft
    // ignoreComErrors set is stored as lookAtComErrors 0.
    EXPECT_EQ(log.lookAtComErrors, 0);
    const SerialPortSettings port = portSettings_.Get();
    EXPECT_EQ(port.sirfGga, 1);
    EXPECT_EQ(port.autoReset, 1);
    EXPECT_EQ(port.autoBaud, 1);  // not the dialog's to change
    // Reading the options back from the settings in force gives the same checks that were given.
    EXPECT_EQ(GpsPortChecks::InForce(port, log), checks);
    EXPECT_EQ(GpsPortDialogModel(log, {}).geoidSeparation, -98);  // the next dialog shows it

    EXPECT_EQ(Stored("Options\\NMEA", "lookAtComErrors"), 0);
    EXPECT_EQ(Stored("Options\\NMEA", "Sirf_GGA"), 1);
    EXPECT_EQ(Stored("Options\\NMEA", "GeoidSeparation"), -98);
    EXPECT_EQ(Stored("NMEA", "AutoReset"), 1);
    EXPECT_EQ(Stored("NMEA", "AutoBaud"), 1);  // as in force, not the box
    EXPECT_EQ(Stored("NMEA", "noEventsRS232"), 1);
    // What the frame stores is left to the frame.
    EXPECT_EQ(Stored("NMEA", "Port"), 12345);
    EXPECT_EQ(Stored("NMEA", "Baud_RateStr"), 12345);
}

TEST_F(PortDialogAcceptTest, OutOfRangeValuesChangeNothing) {
    struct Case {
        std::int32_t baud;
        std::int32_t geoid;
        bool metric;
        bool accepted;
    };
    // The accepted ranges are baud 1200 to 115200, geoid -1000 to 1000 in metres and -3000 to 3000
    // in feet. Values one step outside, and 300 baud, fail.
    const Case cases[] = {
        {1200, 1000, true, true},    {115200, -1000, true, true}, {1199, 0, false, false},
        {115201, 0, false, false},   {300, 0, true, false},       {4800, 1001, true, false},
        {4800, -3001, false, false}, {4800, 3000, false, true},
    };
    for (const Case& c : cases) {
        // Each case gets a new store, so earlier accepted writes cannot hide a rejected case's
        // silence.
        store_ = std::make_unique<platform::SettingsStore>(std::filesystem::path());
        port_.SetBaudText(L"4800");
        // Seeding 7.0 lets a rejection be seen to leave the log settings as they were.
        log_.Set({.geoidSeparation = 7.0F});
        GpsPortDialogModel model(c.metric, 0.0);
        model.baudRate = c.baud;
        model.geoidSeparation = c.geoid;
        EXPECT_EQ(model.Accept(*store_, L"/dev/ttyUSB0", {}, log_, portSettings_, port_),
                  c.accepted)
            << c.baud << ' ' << c.geoid;
        EXPECT_EQ(model.changed, c.accepted);
        EXPECT_EQ(port_.BaudText(), c.accepted ? std::to_wstring(c.baud) : L"4800");
        // On rejection the model keeps its starting port name.
        EXPECT_EQ(model.portName, c.accepted ? L"/dev/ttyUSB0" : L"COM1:");
        EXPECT_EQ(log_.Get().geoidSeparation == 7.0F, !c.accepted);
        EXPECT_EQ(Stored("NMEA", "AutoReset") == 12345, !c.accepted);
    }
}

// The tick changes the stored settings and those in force on the port alike.
TEST(AutoResetTick, RestartsTheRateSearchAtTheFirstRate) {
    core::SharedValue<SerialPortSettings> stored;
    GpsPort port;
    // Checks the stored copy and the port's own settings together.
    const auto bothAre = [&](int on) {
        for (const SerialPortSettings& s : {stored.Get(), port.Settings()}) {
            EXPECT_EQ(s.autoReset, on);
            EXPECT_EQ(s.autoBaud, on);
        }
    };
    // Ticking sets autoReset and autoBaud in both places and arms the search from 4800.
    ApplyAutoResetTick(true, stored, port);
    bothAre(1);
    EXPECT_TRUE(port.AutoBaud().Armed());
    EXPECT_EQ(port.AutoBaud().AdvanceRate(), 4800u);  // the reader's next step
    EXPECT_EQ(port.AutoBaud().AdvanceRate(), 9600u);

    ApplyAutoResetTick(false, stored, port);
    bothAre(0);
    // Two advances left the index at 1, and unticking leaves it there.
    EXPECT_EQ(port.AutoBaud().Index(), 1u);  // unticking does not restart the search
}

}  // namespace
}  // namespace gps
