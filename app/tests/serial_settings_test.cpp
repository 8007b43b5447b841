/*
 * Checks how app::ReadSerialSettings builds the serial port settings from the "NMEA" section of a
 * settings store. The baud rate comes from stored text or a stored number and is limited to a
 * range, and the result is written back as text. Some mode flags depend on others, an unknown
 * input mode falls back to zero, and a missing port name gets a default. Each test writes entries
 * into a store made from an empty path, reads the settings once and compares the fields.
 */
#include "app/serial_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gps/settings_values.h"

namespace {

constexpr char kNmea[] = "NMEA";

// A name and an integer value, written under the "NMEA" section before the read.
struct StoredNumber {
    const char* name;
    std::uint32_t value;
};

class SerialSettings : public ::testing::Test {
  protected:
    platform::SettingsStore store_{std::filesystem::path()};
};

TEST_F(SerialSettings, BaudRateFromTextOrNumberWithinRange) {
    struct Case {
        const char* text;      // "Baud_RateStr"; null: not stored
        std::uint32_t number;  // "Baud_Rate"; 0: not stored
        std::uint32_t rate;
    };
    // Traced cases: usable text wins over the number ("9600" with 300 gives 9600). Empty text
    // falls back to the number (19200). A leading space and trailing letters are accepted ("
    // 38400x" gives 38400). Rates below 1200 or above 115200 give 4800: the numbers 300, "1199",
    // "115201" and "-9600". The bounds 1200 and 115200 are kept.
    const Case cases[] = {
        {nullptr, 0, 4800},  {"", 300, 4800},       {"abc", 300, 4800},    {"", 19200, 19200},
        {"9600", 300, 9600}, {" 38400x", 0, 38400}, {"115200", 0, 115200}, {"115201", 0, 4800},
        {"1199", 0, 4800},   {"1200", 0, 1200},     {"-9600", 0, 4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        platform::SettingsStore store{std::filesystem::path()};
        // A null text or a zero number means that entry is left out of the store.
        if (c.text) store.WriteString(kNmea, "Baud_RateStr", std::string_view(c.text));
        if (c.number != 0) store.WriteInt(kNmea, "Baud_Rate", c.number);
        EXPECT_EQ(app::ReadSerialSettings(store).baudRate, c.rate);
        // Whatever rate was chosen is written back as decimal text under "Baud_RateStr", even when
        // the stored text could not be used.
        EXPECT_EQ(store.GetString(kNmea, "Baud_RateStr", std::string_view()),
                  std::to_string(c.rate));
    }
}

TEST_F(SerialSettings, ModeFlagsFollowTheirRules) {
    for (const StoredNumber& s : std::vector<StoredNumber>{{"NMEA_code", 3},
                                               {"UseRxFlag", 1},
                                               {"CheckMsgLength", 0},
                                               {"AutoReset", 1},
                                               {"AutoBaud", 0},
                                               {"noEventsRS232", 1}}) {
        store_.WriteInt(kNmea, s.name, s.value);
    }
    store_.WriteString(kNmea, "Port", std::string_view("/dev/ttyUSB0"));
    gps::SerialPortSettings held;
    held.sirfGga = 1;  // not a value of "NMEA": kept
    // Fields that the "NMEA" section does not hold, such as sirfGga, come from the settings passed
    // in as the second argument.
    const gps::SerialPortSettings s = app::ReadSerialSettings(store_, held);
    EXPECT_EQ(s.nmeaCode, 3);
    // Stored as 1, but read as 0 when nmeaCode is 3.
    EXPECT_EQ(s.useRxFlag, 0);       // not with the binary frames
    EXPECT_EQ(s.checkMsgLength, 1);  // always checked
    EXPECT_EQ(s.autoReset, 1);
    // Stored as 0 but read as 1, because "AutoReset" is 1.
    EXPECT_EQ(s.autoBaud, 1);  // follows "AutoReset"
    EXPECT_EQ(s.noEventsRS232, 1);
    EXPECT_EQ(s.portName, L"/dev/ttyUSB0");
    EXPECT_EQ(s.sirfGga, 1);
}

// Input mode 7 is not a known mode and reads as 0. Unlike mode 3, mode 0 keeps the stored rx flag,
// and with no "Port" entry the name defaults to "COM1:".
TEST_F(SerialSettings, UnknownInputModeBecomesZeroAndKeepsRxFlag) {
    store_.WriteInt(kNmea, "NMEA_code", 7);
    store_.WriteInt(kNmea, "UseRxFlag", 1);
    const gps::SerialPortSettings s = app::ReadSerialSettings(store_);
    EXPECT_EQ(s.nmeaCode, 0);
    EXPECT_EQ(s.useRxFlag, 1);
    EXPECT_EQ(s.portName, L"COM1:");
}

}  // namespace
