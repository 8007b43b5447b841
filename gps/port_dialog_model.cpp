#include "gps/port_dialog_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/settings_values.h"
#include "core/units.h"
#include "gps/port_auto_baud.h"
#include "gps/settings_values.h"
#include "platform/numbers.h"
#include "platform/serial_port_names.h"
#include "platform/settings_store.h"
#include "platform/utf.h"

namespace gps {
namespace {

constexpr std::string_view kOptionsNmea = "Options\\NMEA";
constexpr std::string_view kNmea = "NMEA";

wchar_t AsciiUpper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return std::ranges::equal(a, b,
                              [](wchar_t x, wchar_t y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// A separation far outside any range the dialog accepts stays outside it
// rather than overflowing.
std::int32_t ToInt32(double value) {
    if (!std::isfinite(value)) return 0;
    constexpr double kLimit = 1e9;
    return static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit));
}

std::int32_t RoundHalfAwayFromZero(double value) {
    return ToInt32(std::round(value));
}

bool IsControl(wchar_t c) {
    return c < L' ' || c == 0x7F;
}

void WriteChecksAndGeoid(platform::SettingsStore& store, const GpsPortChecks& checks,
                         std::int32_t geoidFeet, core::SharedValue<core::LogSettings>& log,
                         core::SharedValue<SerialPortSettings>& portSettings) {
    int autoBaud = 0;
    portSettings.Update([&checks, &autoBaud](SerialPortSettings& s) {
        s.sirfGga = checks.sirfGga;
        s.autoReset = checks.autoReset;
        s.noEventsRS232 = checks.noEventsRS232;
        autoBaud = s.autoBaud;
    });
    const int lookAtComErrors = checks.ignoreComErrors == 0 ? 1 : 0;
    log.Update([lookAtComErrors, geoidFeet](core::LogSettings& s) {
        s.geoidSeparation = static_cast<float>(geoidFeet);
        s.lookAtComErrors = lookAtComErrors;
    });
    store.WriteSignedInt(kOptionsNmea, "lookAtComErrors", lookAtComErrors);
    store.WriteSignedInt(kOptionsNmea, "Sirf_GGA", checks.sirfGga);
    store.WriteSignedInt(kOptionsNmea, "GeoidSeparation", geoidFeet);

    store.WriteSignedInt(kNmea, "AutoReset", checks.autoReset);
    store.WriteSignedInt(kNmea, "AutoBaud", autoBaud);
    store.WriteSignedInt(kNmea, "noEventsRS232", checks.noEventsRS232);
}

}  // namespace

GpsPortChecks GpsPortChecks::InForce(const SerialPortSettings& port, const core::LogSettings& log) {
    return {.sirfGga = port.sirfGga,
            .autoReset = port.autoReset,
            .noEventsRS232 = port.noEventsRS232,
            .ignoreComErrors = log.lookAtComErrors == 0 ? 1 : 0};
}

GpsPortDialogModel::GpsPortDialogModel(const core::LogSettings& log,
                                       const core::UnitSettings& units)
    : GpsPortDialogModel(units.alt != 0, log.geoidSeparation) {}

GpsPortDialogModel::GpsPortDialogModel(bool metric, double geoidFeet)
    : geoidSeparation(GeoidInDialogUnit(geoidFeet, metric)), metric_(metric) {}

bool GpsPortDialogModel::Accept(platform::SettingsStore& store, std::wstring_view typedPortName,
                                const GpsPortChecks& checks,
                                core::SharedValue<core::LogSettings>& log,
                                core::SharedValue<SerialPortSettings>& portSettings,
                                GpsPort& port) {
    if (!kPortDialogBaudRange.Holds(baudRate) || !GeoidRange().Holds(geoidSeparation)) return false;
    port.SetBaudText(platform::FormatC(L"%d", static_cast<int>(baudRate)));
    changed = true;
    portName = StoredPortName(typedPortName);
    WriteChecksAndGeoid(store, checks, GeoidDialogValueInFeet(geoidSeparation, metric_), log,
                        portSettings);
    return true;
}

std::vector<std::wstring> PortDialogEntries(std::vector<std::wstring> present) {
    std::erase(present, std::wstring(platform::kGpsdPortName));
    present.emplace_back(platform::kGpsdPortName);
    return present;
}

int FindPortDialogEntry(const std::vector<std::wstring>& entries, std::wstring_view name) {
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (EqualIgnoringCase(entries[i], name)) return static_cast<int>(i);
    }
    return -1;
}

std::wstring StoredPortName(std::wstring_view typed) {
    std::wstring name(typed);
    // A name the port mapping turns into another device is a "COMn" one;
    // paths and other names map to themselves.
    const platform::PortTarget target = platform::MapPortName(name);
    const bool comStyle = target.kind == platform::PortTarget::Kind::kDevice &&
                          !name.starts_with(L'/') && target.device != platform::ToUtf8(name);
    if (comStyle) std::ranges::transform(name, name.begin(), AsciiUpper);
    return name;
}

std::int32_t GeoidInDialogUnit(double feet, bool metric) {
    return metric ? RoundHalfAwayFromZero(feet / core::kFeetPerMetre) : ToInt32(std::trunc(feet));
}

std::int32_t GeoidDialogValueInFeet(std::int32_t value, bool metric) {
    return metric ? RoundHalfAwayFromZero(value * core::kFeetPerMetre) : value;
}

std::wstring PortDialogLine(std::string_view received) {
    std::wstring line = platform::FromUtf8(received);
    if (line.size() > kPortDialogLineLimit) line.erase(0, line.size() - kPortDialogLineLimit);
    std::ranges::replace_if(line, IsControl, L'\uFFFD');
    return line;
}

void ApplyAutoResetTick(bool ticked, core::SharedValue<SerialPortSettings>& portSettings,
                        GpsPort& port) {
    const int autoReset = ticked ? 1 : 0;
    const auto setAutoReset = [autoReset](SerialPortSettings& s) { s.autoReset = autoReset; };
    portSettings.Update(setAutoReset);
    port.UpdateSettings(setAutoReset);
    if (ticked) port.AutoBaud().Restart();
    const auto setAutoBaud = [autoReset](SerialPortSettings& s) { s.autoBaud = autoReset; };
    portSettings.Update(setAutoBaud);
    port.UpdateSettings(setAutoBaud);
}

}  // namespace gps
