/*
 * Turns the typed team code into a waypoint through a TeamCoder built from the dialog's settings
 * on every call, and formats the show-button line from the own position to that waypoint. ShowText
 * calls Result, runs the geodesic inverse with both longitudes negated to east-positive, converts
 * distance and course into the display units and appends the terrain elevation when the installed
 * model gives one. Every unit table is read through Pick, so a unit setting outside a table falls
 * back to its first entry.
 */
#include "nav/team_dialog_model.h"

#include <array>
#include <cmath>
#include <numbers>

#include "core/elevation_model.h"
#include "core/geodesy.h"
#include "core/settings_values.h"
#include "nav/team_code.h"
#include "platform/numbers.h"

namespace nav {
namespace {

// ShowText divides the geodesic distance by this to get km, so that distance is taken as nautical
// miles before the unit factor applies.
constexpr double kNmPerKm = 0.53996;

// Distance units: factor from km ("M ", "N ", "km", and the fourth as
// nautical miles).
constexpr std::array<double, 4> kDistanceFactors{0.6215, 0.53996, 1.0, 0.53996};

struct AltitudeFormat {
    const wchar_t* format;
    const wchar_t* name;
    double factor;  // from feet
};
// Format, unit name and factor from feet per altitude unit; for example 2000 ft in unit 2 gives
// 2000 * 0.304735 = 609.47, printed "609m".
constexpr std::array<AltitudeFormat, 3> kAltitudeFormats{{{L"%03.1f%ls", L"kF", 0.001},
                                                          {L"%04.2f%ls", L"km", 0.000304735},
                                                          {L"%01.0f%ls", L"m", 0.304735}}};
// The course mark by the altitude unit.
constexpr std::array<wchar_t, 3> kCourseMarks{L'm', L'm', L'g'};

// Any index below 0 or at N or beyond gives the first entry, e.g. index -1 or 5 on a three-entry
// table gives table[0].
template <typename T, std::size_t N>
const T& Pick(const std::array<T, N>& table, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)]
                                                             : table[0];
}

}  // namespace

void TeamDialogModel::Append(wchar_t c) {
    // Lower-case letters are dropped, not upper-cased, since TeamDigitValue gives -999 for them.
    if (TeamDigitValue(c) >= 0) code += c;
}

void TeamDialogModel::Backspace() {
    if (!code.empty()) code.pop_back();
}

std::wstring TeamDialogModel::ShowText() const {
    if (!ownKnown || code.empty()) return {};
    const std::optional<CWaypointEntry> result = Result();
    if (!result) return L"???";
    const core::WaypointRecord& target = result->record;
    const core::GeodesicInverseResult way =
        core::ellipsoid.GeodesicInverse(ownLat, -ownLon, target.latitude, -target.longitude, true);
    const int distanceUnit = units.dist;
    const double distance = way.distance / kNmPerKm * Pick(kDistanceFactors, distanceUnit);
    const std::wstring unitName(core::DistanceUnitName(distanceUnit));
    // Subtracting the east variation gives the magnetic course; fmod then adding 360 keeps it in
    // [0, 360), e.g. a course of 10 with variation 15 gives -5, then 355.
    double course = way.course12 * 180.0 / std::numbers::pi - variation;
    course = std::fmod(course, 360.0);
    if (course < 0.0) course += 360.0;
    const int altitudeUnit = units.alt;
    // The course mark follows the altitude unit, not the distance unit.
    const wchar_t mark = Pick(kCourseMarks, altitudeUnit);
    const std::optional<float> elevation =
        terrain != nullptr ? TerrainElevation(*terrain, target.longitude, target.latitude)
                           : std::nullopt;
    // Without a terrain slot, a model or an elevation at the target, the shorter line with wider
    // fields is used.
    if (!elevation) {
        return platform::FormatC(L"%6.1f%ls %5.0f%lc", distance, unitName.c_str(), course, mark);
    }
    const AltitudeFormat& format = Pick(kAltitudeFormats, altitudeUnit);
    const std::wstring height = platform::FormatC(format.format, *elevation * format.factor,
                                                  format.name);
    return platform::FormatC(L"%5.1f%ls %4.0f%lc  %ls", distance, unitName.c_str(), course, mark,
                             height.c_str());
}

std::optional<CWaypointEntry> TeamDialogModel::Result() const {
    if (code.empty()) return std::nullopt;
    // The coder is rebuilt each call, so a change to team takes effect on the next result.
    return TeamCodeToPosition(TeamCoder(team), code);
}

std::optional<float> TerrainElevation(const core::ElevationModelSlot& terrain, double lonWest,
                                      double latitude) {
    // The shared_ptr keeps the model alive for the lookup even if another one is installed
    // meanwhile.
    const std::shared_ptr<const core::ElevationModel> model = terrain.Current();
    if (!model) return std::nullopt;
    return model->GetElevationAt(lonWest, latitude);
}

}  // namespace nav
