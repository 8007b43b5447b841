/*
 * Converts between decimal degrees and the form's hemisphere, degree, minute and second fields,
 * and checks what the form and the thresholds dialog refuse.
 */
#include "tools/quorlin/input_form.h"

#include <cmath>

namespace quorlin {
namespace {

void SplitDegrees(double value, double& degrees, double& minutes, double& seconds) {
    // The small amount added before flooring lifts a value lying just under a whole minute or
    // tenth of a second to it. For example, 10.5 gives 10 degrees, 30 minutes and 0.0 seconds,
    // with the seconds cut to tenths.
    value = std::fabs(value) + 1.37e-5;
    degrees = std::floor(value);
    const double rest = (value - degrees) * 60.0;
    minutes = std::floor(rest);
    seconds = std::floor((rest - minutes) * 600.0) / 10.0;
}

double Join(double degrees, double minutes, double seconds, bool negative) {
    const double value = (seconds / 60.0 + minutes) / 60.0 + degrees;
    return negative ? -value : value;
}

}  // namespace

CoordinateForm SplitCoordinates(core::GeoPoint corner) {
    CoordinateForm f;
    f.south = corner.latitude < 0;
    f.east = corner.longitude > 0;  // a longitude of 0 shows as west
    SplitDegrees(corner.latitude, f.latDegrees, f.latMinutes, f.latSeconds);
    SplitDegrees(corner.longitude, f.lonDegrees, f.lonMinutes, f.lonSeconds);
    return f;
}

std::optional<core::GeoPoint> JoinCoordinates(const CoordinateForm& f) {
    // Any negative part refuses the whole point.
    for (double part : {f.latDegrees, f.latMinutes, f.latSeconds, f.lonDegrees, f.lonMinutes, f.lonSeconds}) {
        if (part < 0) return std::nullopt;
    }
    return core::GeoPoint{Join(f.latDegrees, f.latMinutes, f.latSeconds, f.south),
                          Join(f.lonDegrees, f.lonMinutes, f.lonSeconds, !f.east)};
}

std::string CoordinateFormProblem(const CoordinateForm& f) {
    // A negative part is reported before any range problem.
    if (!JoinCoordinates(f)) return "All numbers must be positive";
    if (f.lonDegrees > 180.0) return "The longitude's degrees must lie between 0 and 180";
    for (double part : {f.latMinutes, f.latSeconds, f.lonMinutes, f.lonSeconds}) {
        if (part > 60.0) return "Minutes and seconds must lie between 0 and 60";
    }
    return {};
}

std::optional<int> FirstLevelOutOfOrder(const Thresholds& levels) {
    for (std::size_t i = 1; i < levels.size(); ++i) {
        // Equal neighbours also count as out of order, so {100, 200, 200} gives 2.
        if (levels[i] <= levels[i - 1]) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace quorlin
