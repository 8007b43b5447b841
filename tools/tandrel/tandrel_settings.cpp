/*
 * Keeps the dialog's options in three settings sections, Boundaries, Altitudes and Options, and
 * keeps the DAFIF folder as well. Doubles are stored as text and read back through ScanDouble;
 * ints and flags go through the store's integer calls, with flags stored as 1 or 0. strict,
 * zeroAgl, the airspace boxes and the output path are neither loaded nor saved, so they keep
 * whatever the options already hold. The load defaults match the defaults of TandrelOptions.
 */
#include "tools/tandrel/tandrel_settings.h"

#include <cmath>
#include <string>

#include "platform/numbers.h"

namespace tandrel {
namespace {

constexpr char kBoundaries[] = "Boundaries";
constexpr char kAltitudes[] = "Altitudes";
constexpr char kOptions[] = "Options";

double ReadNumber(const platform::SettingsStore& store, const char* section, const char* name,
                  double fallback) {
    const std::string text = store.GetString(section, name, std::string());
    const auto number = platform::ScanDouble(text);
    // A missing or unreadable entry, or a value that is not finite, falls back to the given
    // default.
    return number && std::isfinite(number->value) ? number->value : fallback;
}

bool WriteNumber(platform::SettingsStore& store, const char* section, const char* name, double value) {
    // %lf writes six decimals, so digits past the sixth are lost; 45.5 is stored as "45.500000".
    return store.WriteString(section, name, platform::FormatC("%lf", value));
}

}  // namespace

void LoadOptions(const platform::SettingsStore& store, TandrelOptions& o) {
    o.north = ReadNumber(store, kBoundaries, "North", 0.0);
    o.south = ReadNumber(store, kBoundaries, "South", 0.0);
    o.east = ReadNumber(store, kBoundaries, "East", 0.0);
    o.west = ReadNumber(store, kBoundaries, "West", 0.0);
    o.northNS = store.GetSignedInt(kBoundaries, "NorthNS", 0);
    o.southNS = store.GetSignedInt(kBoundaries, "SouthNS", 0);
    o.eastEW = store.GetSignedInt(kBoundaries, "EastEW", 1);
    o.westEW = store.GetSignedInt(kBoundaries, "WestEW", 1);
    o.country = store.GetString(kBoundaries, "Country", std::string());
    // A flag is on for any nonzero stored value.
    o.skipHigh = store.GetSignedInt(kAltitudes, "SkipHigh", 1) != 0;
    o.maxBottom = ReadNumber(store, kAltitudes, "MaxBottom", 18000.0);
    o.topOffset = ReadNumber(store, kAltitudes, "Top", 0.0);
    o.bottomOffset = ReadNumber(store, kAltitudes, "Bottom", 0.0);
    o.units = store.GetSignedInt(kOptions, "Units", 0);
    o.borderColour = store.GetSignedInt(kOptions, "Lines", 2);
    o.fill = store.GetSignedInt(kOptions, "doFill", 0) != 0;
    // The fill colour is read and written with the unsigned integer calls, unlike the signed
    // fields around it.
    o.fillColour = store.GetInt(kOptions, "Fill", 0xFFE0E0);
    o.wideBorder = store.GetSignedInt(kOptions, "Border", 0) != 0;
    o.useAnd = store.GetSignedInt(kOptions, "useAND", 1) != 0;
    o.noNotes = store.GetSignedInt(kOptions, "Notes", 0) != 0;
    o.exceptionRemarks = store.GetSignedInt(kOptions, "GetExRem", 1) != 0;
}

bool SaveOptions(platform::SettingsStore& store, const TandrelOptions& o) {
    bool ok = WriteNumber(store, kBoundaries, "North", o.north);
    // Each write comes first in its expression, so it still runs after an earlier failure; ok ends
    // false if any write failed.
    ok = WriteNumber(store, kBoundaries, "South", o.south) && ok;
    ok = WriteNumber(store, kBoundaries, "East", o.east) && ok;
    ok = WriteNumber(store, kBoundaries, "West", o.west) && ok;
    ok = store.WriteSignedInt(kBoundaries, "NorthNS", o.northNS) && ok;
    ok = store.WriteSignedInt(kBoundaries, "SouthNS", o.southNS) && ok;
    ok = store.WriteSignedInt(kBoundaries, "EastEW", o.eastEW) && ok;
    ok = store.WriteSignedInt(kBoundaries, "WestEW", o.westEW) && ok;
    ok = store.WriteString(kBoundaries, "Country", o.country) && ok;
    ok = store.WriteInt(kAltitudes, "SkipHigh", o.skipHigh ? 1 : 0) && ok;
    ok = WriteNumber(store, kAltitudes, "MaxBottom", o.maxBottom) && ok;
    ok = WriteNumber(store, kAltitudes, "Top", o.topOffset) && ok;
    ok = WriteNumber(store, kAltitudes, "Bottom", o.bottomOffset) && ok;
    ok = store.WriteSignedInt(kOptions, "Units", o.units) && ok;
    ok = store.WriteSignedInt(kOptions, "Lines", o.borderColour) && ok;
    ok = store.WriteInt(kOptions, "doFill", o.fill ? 1 : 0) && ok;
    ok = store.WriteInt(kOptions, "Fill", o.fillColour) && ok;
    ok = store.WriteInt(kOptions, "Border", o.wideBorder ? 1 : 0) && ok;
    ok = store.WriteInt(kOptions, "useAND", o.useAnd ? 1 : 0) && ok;
    ok = store.WriteInt(kOptions, "Notes", o.noNotes ? 1 : 0) && ok;
    ok = store.WriteInt(kOptions, "GetExRem", o.exceptionRemarks ? 1 : 0) && ok;
    return ok;
}

std::filesystem::path LoadDafifFolder(const platform::SettingsStore& store) {
    // Empty when nothing is stored; the dialog then falls back to its default folder.
    return store.GetString(kOptions, "DafifFolder", std::string());
}

bool SaveDafifFolder(platform::SettingsStore& store, const std::filesystem::path& folder) {
    // The path is written as its narrow native string.
    return store.WriteString(kOptions, "DafifFolder", folder.string());
}

}  // namespace tandrel
