/*
 * Reads typed settings from store_ by section and name, each with a default. Float and Double read
 * the entry as text, with defaultText as the store's default, and then scan it.
 */
#include "core/settings_reader.h"

#include <cmath>

#include "platform/numbers.h"

namespace core {

std::int32_t SettingsReader::Int(std::string_view section, std::string_view name,
                                 std::int32_t defaultValue) const {
    return store_.GetSignedInt(section, name, defaultValue);
}

std::uint32_t SettingsReader::Unsigned(std::string_view section, std::string_view name,
                                       std::uint32_t defaultValue) const {
    return store_.GetInt(section, name, defaultValue);
}

float SettingsReader::Float(std::string_view section, std::string_view name,
                            std::string_view defaultText, float fallback) const {
    const auto scanned = platform::ScanFloat(store_.GetString(section, name, defaultText));
    // A text that does not scan, or that scans to an infinity or NaN, gives fallback; this covers
    // a bad defaultText as well.
    return scanned && std::isfinite(scanned->value) ? scanned->value : fallback;
}

double SettingsReader::Double(std::string_view section, std::string_view name,
                              std::string_view defaultText, double fallback) const {
    const auto scanned = platform::ScanDouble(store_.GetString(section, name, defaultText));
    // The same rule as Float, in double precision.
    return scanned && std::isfinite(scanned->value) ? scanned->value : fallback;
}

std::wstring SettingsReader::Text(std::string_view section, std::string_view name,
                                  std::wstring_view defaultValue) const {
    return store_.GetString(section, name, defaultValue);
}

}  // namespace core
