/*
 * Reads the GPS port's settings from the "NMEA" section into a copy of the values already held. It
 * brings the NMEA code and the baud rate back into range, and LoadSerialSettings stores the result
 * in the program's shared value. The rate is taken from its text form first, then from the older
 * integer form, and is then written back as text.
 */
#include "app/serial_settings.h"

#include <string>
#include <string_view>

#include "gps/settings_values.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr std::string_view kNmeaSection = "NMEA";

std::int32_t ReadSerialInt(const platform::SettingsStore& store, std::string_view name,
                           std::int32_t defaultValue) {
    return store.GetSignedInt(kNmeaSection, name, defaultValue);
}

std::uint32_t ReadBaudRate(const platform::SettingsStore& store) {
    // The rate is looked for as text first; only text that scans as no number falls back to the
    // integer "Baud_Rate".
    const std::string text = store.GetString(kNmeaSection, "Baud_RateStr", std::string_view());
    std::uint32_t rate = 0;
    if (const auto scanned = platform::ScanUnsigned(text)) {
        rate = scanned->value;
    } else {
        rate = store.GetInt(kNmeaSection, "Baud_Rate", kDefaultBaudRate);
    }
    // Both bounds are inclusive: a stored "9600" is kept, while 230400 or 600 become 4800.
    return rate < kLowestBaudRate || rate > kHighestBaudRate ? kDefaultBaudRate : rate;
}

}  // namespace

gps::SerialPortSettings ReadSerialSettings(platform::SettingsStore& store,
                                           const gps::SerialPortSettings& held) {
    // Starting from `held` is what lets members this function never assigns keep their values,
    // such as the sirfGga that the settings loader sets.
    gps::SerialPortSettings s = held;
    const std::int32_t autoReset = ReadSerialInt(store, "AutoReset", held.autoReset);
    s.autoReset = autoReset;
    ReadSerialInt(store, "AutoBaud", held.autoBaud);
    s.autoBaud = autoReset;
    s.noEventsRS232 = ReadSerialInt(store, "noEventsRS232", held.noEventsRS232);

    const std::uint32_t rate = ReadBaudRate(store);
    s.portName = store.GetString(kNmeaSection, "Port", std::wstring_view(L"COM1:"));

    std::int32_t code = ReadSerialInt(store, "NMEA_code", 0);
    if (code < 0 || code > 3) code = 0;
    s.nmeaCode = code;
    ReadSerialInt(store, "CheckMsgLength", 1);
    s.checkMsgLength = 1;
    const std::int32_t useRxFlag = ReadSerialInt(store, "UseRxFlag", 0);
    s.useRxFlag = code == 3 ? 0 : useRxFlag;

    s.baudRate = rate;
    // The write happens on every load, not only when the rate was out of range, so a rate that
    // came from "Baud_Rate" is found in "Baud_RateStr" from the next start on.
    store.WriteString(kNmeaSection, "Baud_RateStr",
                      platform::FormatC("%lu", static_cast<unsigned long>(rate)));
    return s;
}

void LoadSerialSettings(platform::SettingsStore& store,
                        core::SharedValue<gps::SerialPortSettings>& settings) {
    // The program's current value is passed as `held`, so members the read leaves alone stay as
    // the program already has them.
    settings.Set(ReadSerialSettings(store, settings.Get()));
}

}  // namespace app
