/*
 * Helpers the settings loader applies to values it reads: a plausibility check for angles, folding
 * an angle into -180..180, a degrees-and-minutes text and the folder part of a path. Each result
 * depends only on its arguments.
 */
#include "app/settings_rules.h"

#include <cmath>

#include "platform/numbers.h"

namespace app {

bool IsSaneAngle(double degrees) {
    return std::isfinite(degrees) && std::fabs(degrees) <= 1e6;
}

double NormaliseDegrees180(double degrees) {
    // fmod keeps the sign of degrees, so 190 becomes -170 and -190 becomes 170, while 540 leaves
    // exactly 180.
    double result = std::fmod(degrees, 360.0);
    if (result < -180.0) result += 360.0;
    if (result > 180.0) result -= 360.0;
    return result;
}

std::wstring FormatDegreesMinutes(double degrees, wchar_t positiveLetter, wchar_t negativeLetter) {
    const double magnitude = std::fabs(degrees);
    const double whole = std::floor(magnitude);
    const wchar_t letter = degrees < 0 ? negativeLetter : positiveLetter;
    return platform::FormatC(L"%3.0lf:%05.2lf' %lc", whole, (magnitude - whole) * 60.0,
                             static_cast<wint_t>(letter));
}

std::wstring FolderOf(std::wstring_view path) {
    const auto slash = path.rfind(L'/');
    return slash == std::wstring_view::npos ? std::wstring{}
                                            : std::wstring{path.substr(0, slash + 1)};
}

}  // namespace app
