/*
 * Converts between the Set Bounds dialog's degree-and-minute entries and the float bounds of a
 * GeoBox, and formats bounds and minutes as text. EntryFromBound is the step that From and
 * BoundText both build on, so its rounding decides what the dialog and the labels show.
 */
#include "tools/brisvel/set_bounds.h"

#include <cmath>

#include "platform/numbers.h"

namespace brisvel {

float BoundFromEntry(const BoundEntry& entry) {
    // For example, {45, 30, true} gives 45 + 30/60 = 45.5, which is negated to -45.5.
    const double value = entry.degrees + entry.minutes / 60.0;
    return static_cast<float>(entry.southOrWest ? -value : value);
}

BoundEntry EntryFromBound(float value) {
    // A float holds a bound to about 1e-5 degree: 48' comes back as
    // 47.99995'. The minutes are shown to a ten-thousandth (about 0.2 m).
    constexpr double kMinuteSteps = 1e4;
    const double magnitude = std::fabs(static_cast<double>(value));
    double degrees = std::trunc(magnitude);
    double minutes = std::round((magnitude - degrees) * 60.0 * kMinuteSteps) / kMinuteSteps;
    // Rounding can reach a full 60 minutes. About 0.9999995 gives 59.99997 × 1e4 = 599999.7, which
    // rounds to 600000, so 60 minutes; that is carried into 1 degree 0 minutes.
    if (minutes >= 60.0) {
        degrees += 1.0;
        minutes = 0.0;
    }
    return {degrees, minutes, value < 0.0F};
}

std::string MinutesText(double minutes) {
    std::string text = platform::FormatC("%.3f", minutes);
    // Trailing zeros are cut, and then a bare point: 1.8 gives "1.800", then "1.8"; 30 gives
    // "30.000", then "30.", then "30"; 0 gives "0".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string BoundText(float value, bool latitude) {
    const BoundEntry entry = EntryFromBound(value);
    const char hemisphere =
        latitude ? (entry.southOrWest ? 'S' : 'N') : (entry.southOrWest ? 'W' : 'E');
    return platform::FormatC("%.0f:%.3f %c", entry.degrees, entry.minutes, hemisphere);
}

SetBoundsValues SetBoundsValues::From(const core::GeoBox& b) {
    if (!IsSet(b)) return {};
    return {EntryFromBound(b.north), EntryFromBound(b.south), EntryFromBound(b.east),
            EntryFromBound(b.west)};
}

core::GeoBox SetBoundsValues::ToBounds() const {
    return {BoundFromEntry(minLon), BoundFromEntry(minLat), BoundFromEntry(maxLon),
            BoundFromEntry(maxLat)};
}

}  // namespace brisvel
