/*
 * Holds the unit tables and picks an entry by its settings index, falling back to entry 0 for any
 * index outside a table.
 */
#include "texts/display_units.h"

#include <array>

namespace texts {
namespace {

constexpr std::array<DisplayUnit, 3> kSpeedUnits{
    {{1.0F, L"kts"}, {1.151F, L"Mph"}, {1.852F, L"kph"}}};
constexpr std::array<DisplayUnit, 2> kClimbUnits{{{1.0F, L"kts"}, {0.5145F, L"m/s"}}};
constexpr std::array<DisplayUnit, 3> kDistanceUnits{
    {{0.6215F, L"M "}, {0.53996F, L"N "}, {1.0F, L"km"}}};
// Example: 10000 ft in km is 10000 x 0.000304735 = 3.047, written "3.05km".
constexpr std::array<AltitudeUnit, 3> kAltitudeUnits{{
    {0.001F, L"kF", L"%03.1f%ls", L"%+03.1f%ls"},
    {0.000304735F, L"km", L"%04.2f%ls", L"%+04.2f%ls"},
    {0.304735F, L"m", L"%01.0f%ls", L"%+04.0f%ls"},
}};

template <typename Unit, std::size_t N>
Unit Pick(const std::array<Unit, N>& units, int index) {
    // Example: ClimbUnit(2) and ClimbUnit(-1) both give knots, since the climb table has two
    // entries.
    return index >= 0 && static_cast<std::size_t>(index) < N
               ? units[static_cast<std::size_t>(index)]
               : units[0];
}

}  // namespace

DisplayUnit SpeedUnit(int index) {
    return Pick(kSpeedUnits, index);
}
DisplayUnit ClimbUnit(int index) {
    return Pick(kClimbUnits, index);
}
DisplayUnit DistanceUnit(int index) {
    return Pick(kDistanceUnits, index);
}
AltitudeUnit AltitudeUnitOf(int index) {
    return Pick(kAltitudeUnits, index);
}

}  // namespace texts
