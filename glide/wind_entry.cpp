/*
 * Connects the wind dialog's fields to the wind state. It fills the dialog from the current wind
 * and reads history lines and a typed heading. On OK it either stores a typed wind or derives one
 * from a magnetic heading and the published ground velocity. Directions are shown in degrees and
 * kept in radians. Speeds are scaled between the display unit and the stored unit by the unit's
 * factor. Either OK path is followed by FinishWindEntry, which rebuilds the wind and speed-to-fly
 * texts.
 */
#include "glide/wind_entry.h"

#include <cmath>
#include <string>

#include "core/angles.h"
#include "core/settings_values.h"
#include "glide/current_wind.h"
#include "glide/glide_state.h"
#include "glide/heading_wind.h"
#include "glide/speed_to_fly_text.h"
#include "glide/wind_history.h"
#include "gps/nav_fix.h"
#include "platform/ddx_text.h"
#include "platform/numbers.h"
#include "resources/ids/strings_wind.h"
#include "texts/display_units.h"

namespace glide {
namespace {

using core::kRadiansPerDegree;
// The largest heading ReadHeadingText accepts, so 360 itself is refused.
constexpr float kHeadingMax = 359.999F;

// Truncates toward zero rather than rounding, so 12.37 and 12.39 both give 12.3.
float WindTenths(double value) {
    return static_cast<float>(std::trunc(value * 10.0) / 10.0);
}

// True for an empty view as well, so a number with nothing after it passes.
bool OnlyBlanks(std::wstring_view text) {
    return text.find_first_not_of(L" \t\n\v\f\r") == std::wstring_view::npos;
}

}  // namespace

WindDialogValues InitialWindDialogValues(const WindState& state, int speedUnit) {
    const Wind wind = CurrentWind(state);
    // Radians to degrees by dividing by kRadiansPerDegree, and the stored speed multiplied by the
    // unit factor; ApplyWindEntry divides by the same factor.
    return {WindTenths(wind.direction / kRadiansPerDegree),
            WindTenths(double{wind.speed} * texts::SpeedUnit(speedUnit).factor)};
}

std::optional<texts::WindLineValues> WindValuesOfLine(std::wstring_view line) {
    std::optional<texts::WindLineValues> values = texts::ParseWindHistoryLine(line);
    // Only one subtraction, so a printed 360 becomes 0 and 365 becomes 5.
    if (values && values->direction >= 360.0F) values->direction -= 360.0F;
    return values;
}

HeadingEntry ReadHeadingText(std::wstring_view typed) {
    std::wstring text(typed);
    // Folding comes first, so the emptiness test, the scan and the trailing-blank check all see
    // the folded text.
    platform::FoldFullWidth(text);
    // Empty text gives the default entry: heading -1 and refusal 0, meaning no heading and no
    // message.
    if (text.empty()) return {};
    const auto number = platform::ScanFloat(std::wstring_view(text));
    // Anything but whitespace after the scanned characters refuses the text, so "90 deg" is not a
    // number.
    if (!number || !OnlyBlanks(std::wstring_view(text).substr(number->length)))
        return {-1.0F, ids::kIdsWindHeadingNotNumber};
    if (number->value < 0.0F || number->value > kHeadingMax)
        return {-1.0F, ids::kIdsWindHeadingRange};
    return {number->value, 0};
}

int ApplyWindHeading(WindState& state, float magneticHeading, const gps::NavSnapshot& published,
                     double variation) {
    // std::fmod keeps the sign of its first operand, so a negative sum is lifted: heading 5 with
    // variation -10 gives -5, then 355; 355 with variation 10 gives 5.
    double trueHeading = std::fmod(magneticHeading + variation, 360.0);
    if (trueHeading < 0.0) trueHeading += 360.0;
    const double heading = trueHeading * kRadiansPerDegree;
    const double track = published.trackRad;
    const double speed = published.speedKt;
    // The ground velocity becomes components along the track (speed·cos, speed·sin), and the true
    // heading becomes a unit vector.
    const HeadingWindInput input{static_cast<float>(speed * std::cos(track)),
                                 static_cast<float>(speed * std::sin(track)),
                                 static_cast<float>(std::cos(heading)),
                                 static_cast<float>(std::sin(heading)),
                                 track,
                                 published.gpsAltitude,
                                 published.fixTimeHours};
    gps::WindRecord record;
    const int result = ComputeHeadingWind(state, input, record);
    // Only a good result replaces the current wind; every result is still returned so the caller
    // can report it.
    if (result == kHeadingWindGood) SetCurrentWind(state, FromWindRecord(record));
    return result;
}

void ApplyWindEntry(WindState& state, float direction, float displaySpeed, int speedUnit,
                    const gps::NavSnapshot& published) {
    Wind wind;
    wind.direction = direction * kRadiansPerDegree;
    wind.speed = displaySpeed / texts::SpeedUnit(speedUnit).factor;
    wind.valid = true;
    wind.altitude = published.gpsAltitude;
    wind.time = published.fixTimeHours;
    SetCurrentWind(state, wind);
}

void FinishWindEntry(texts::DisplayTexts& texts, GlideState& glide,
                     const gps::NavSnapshot& published, bool windCorrection,
                     const core::UnitSettings& units) {
    FormatWindText(glide.wind, texts, published, units);
    // The speed-to-fly text uses glide's own MacCready value.
    SpeedToFlyText(texts, glide, glide.macCready.load(), published, windCorrection, units);
}

}  // namespace glide
