/*
 * Turns a position in radians into the two display lines. For the two angular forms, each angle is
 * rounded to whole units of its last digit before it is split. For UTM, the position is projected
 * with the parameters handed in, and SplitMetres groups each coordinate. Non-finite input or a
 * failed projection gives nothing.
 */
#include "texts/position_lines.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/utm.h"
#include "platform/numbers.h"

namespace texts {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

std::wstring DegreesMinutesSeconds(double degrees, wchar_t letter) {
    // Example: 12.99999833 deg x 3600 = 46799.994 s, which rounds to 46800 and gives 13:00'00"
    // rather than 12:59'60".
    const long long total = std::llround(std::fabs(degrees) * 3600.0);
    return platform::FormatC(L"%3.0lf:%02.0lf'%02.0lf\" %lc", static_cast<double>(total / 3600),
                             static_cast<double>(total % 3600 / 60),
                             static_cast<double>(total % 60), letter);
}

std::wstring DecimalMinutes(double degrees, wchar_t letter) {
    // Counted in hundredths of a minute: 45.999 deg gives 275994, so 45 degrees and 59.94 minutes.
    const long long hundredths = std::llround(std::fabs(degrees) * 6000.0);
    return platform::FormatC(L"%3.0lf:%05.2lf' %lc", static_cast<double>(hundredths / 6000),
                             static_cast<double>(hundredths % 6000) / 100.0, letter);
}

struct Groups {
    int hundredsOfKm;
    int km;
    int metres;
};

// Rounded to the metre (the 0.01 keeps the divisions off an exact edge).
Groups SplitMetres(double value) {
    // Example: 654321.4 becomes 654321.01, which is split as 6, 54 and 321.
    const double metres = std::floor(value + 0.5) + 0.01;
    const int high = static_cast<int>(metres / 100000.0);
    const int middle = static_cast<int>((metres - 100000.0 * high) / 1000.0);
    const int rest = static_cast<int>(metres - 100000.0 * high - 1000.0 * middle);
    return {high, middle, rest};
}

}  // namespace

PositionLines FormatUtmLines(int zone, double easting, double northing) {
    const Groups e = SplitMetres(easting);
    const Groups n = SplitMetres(northing);
    return {platform::FormatC(L"%2d%lc%3d %02d %03d", std::abs(zone), zone < 0 ? L'S' : L'N',
                              e.hundredsOfKm, e.km, e.metres),
            platform::FormatC(L"%6d %02d %03d", n.hundredsOfKm, n.km, n.metres)};
}

std::optional<PositionLines> FormatPositionLines(double latitude, double lonWest, PositionForm form,
                                                 const core::UtmParameters& utm) {
    if (!std::isfinite(latitude) || !std::isfinite(lonWest)) return std::nullopt;
    if (form == PositionForm::kUtm) {
        const core::UtmPosition p =
            core::LatLonToUTM(utm, latitude, lonWest, core::AngleUnit::kRadians);
        // A zone of 0 from the projection counts as no result.
        if (p.zone == 0 || !std::isfinite(p.easting) || !std::isfinite(p.northing))
            return std::nullopt;
        return FormatUtmLines(p.zone, p.easting, p.northing);
    }
    const double latDeg = latitude * kDegreesPerRadian;
    // Brought into -180..180, so 190 W reads as 170 E; the absolute value is printed with the
    // letter.
    const double lonDeg = std::remainder(lonWest * kDegreesPerRadian, 360.0);
    // Zero counts as north and as west.
    const wchar_t latLetter = latDeg < 0.0 ? L'S' : L'N';
    const wchar_t lonLetter = lonDeg < 0.0 ? L'E' : L'W';
    if (form == PositionForm::kDecimalMinutes)
        return PositionLines{DecimalMinutes(latDeg, latLetter), DecimalMinutes(lonDeg, lonLetter)};
    return PositionLines{DegreesMinutesSeconds(latDeg, latLetter),
                         DegreesMinutesSeconds(lonDeg, lonLetter)};
}

}  // namespace texts
