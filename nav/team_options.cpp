/*
 * Converts between the team options page and TeamSettings: the centre's angles are split into
 * degree, minute and second fields and joined back, a typed code is sorted into a named convention
 * or a private key, and the page's values are installed as one new snapshot and written to the
 * store. CheckTeamCode decides the stored convention: the three markers give 0 to 2, and any other
 * text is treated as a convention-3 key.
 */
#include "nav/team_options.h"

#include <cmath>
#include <cwctype>
#include <numbers>

#include "nav/team_code.h"

namespace nav {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

std::wstring UpperCased(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return upper;
}

// The text is compared after upper-casing, so a marker typed in any case matches; 3 means no
// marker.
int MarkerConvention(std::wstring_view upper) {
    if (upper == kTeamConventionOwn) return 0;
    if (upper == kTeamConventionBase36) return 1;
    if (upper == kTeamConventionGrid) return 2;
    return 3;
}

}  // namespace

AngleFields SplitAngle(double radians) {
    AngleFields f;
    f.negative = radians < 0.0;
    // The sign is kept apart and 0.05 arcseconds are added before truncating, so the seconds round
    // to the nearest tenth instead of always down.
    const double d = std::fabs(radians) * kDegreesPerRadian + 0.05 / 3600.0;
    f.degrees = static_cast<int>(d);
    const double minutes = (d - f.degrees) * 60.0;
    f.minutes = static_cast<int>(minutes);
    f.seconds = std::floor((minutes - f.minutes) * 600.0) / 10.0;
    return f;
}

double JoinAngle(double degrees, double minutes, double seconds) {
    return degrees + (minutes + seconds / 60.0) / 60.0;
}

std::wstring CleanTypedTeamCode(std::wstring_view typed) {
    const std::wstring upper = UpperCased(typed);
    // Markers pass through whole; only key text is cut to four digits.
    if (MarkerConvention(upper) != 3) return upper;
    return CleanTeamCode(upper, 4);
}

CheckedTeamCode CheckTeamCode(std::wstring_view typed) {
    const std::wstring upper = UpperCased(typed);
    const int convention = MarkerConvention(upper);
    if (convention != 3) return {convention, upper, false};
    const std::wstring key = CleanTeamCode(upper, 4);
    // A key with no base-36 digits left, or one TeamCodeToValue rejects, falls back to the base-36
    // convention with its marker and is flagged refused.
    if (key.empty() || TeamCodeToValue(key, 0) == -999) {
        return {1, std::wstring(kTeamConventionBase36), true};
    }
    return {3, key, false};
}

TeamOptions TeamOptions::FromRunning(const TeamSettings& s) {
    return {s.enable, s.grid, s.lastCode, s.wptName, s.centerLon, s.centerLat};
}

void TeamOptions::Apply(platform::SettingsStore& store,
                        core::SharedValue<TeamSettings>& team) const {
    const CheckedTeamCode checked = CheckTeamCode(code);
    // Every field of the fresh TeamSettings is filled from the page, so none keeps its default; s
    // is moved into team last, so it is written first.
    TeamSettings s;
    s.enable = enable;
    s.grid = grid;
    s.encodeInfo = checked.convention;
    s.lastCode = checked.code;
    s.wptName = wptName;
    s.centerLon = lonWest;
    s.centerLat = latitude;
    WriteTeamSettings(store, s);
    team.Set(std::move(s));
}

void TeamOptions::ApplyRunning(platform::SettingsStore& store, const TeamSettings& running) {
    // The running settings are only written back; nothing new is installed in the shared value.
    WriteTeamSettings(store, running);
}

}  // namespace nav
