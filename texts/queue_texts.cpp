/*
 * Builds the three destination texts from a copy of the input. Non-finite values are first turned
 * into their no-value markers, and then the bearing text is written. After that, the mode and
 * reachability choose among the terrain, MacCready, altitude and NOGO forms. Each helper scales an
 * internal value by the factor of the chosen unit from the display_units tables and prints it with
 * that unit's name.
 */
#include "texts/queue_texts.h"

#include <cmath>
#include <string>

#include "platform/numbers.h"
#include "texts/display_units.h"

namespace texts {
namespace {

// From this need on, AltitudeTexts shows NOGO even when the target counts as reachable.
constexpr float kNeedShownAsNogo = 100000.0F;

bool Finite(double value) {
    return std::isfinite(value);
}

// "%3.0lf%c": the magnetic bearing and the course letter, or the relative
// bearing's size and 'R' or 'L'.
std::wstring Bearing(const QueueTextInput& in) {
    // Example: a relative bearing of -35.4 gives " 35L"; a bearing of 0 counts as a right turn.
    if (in.relative) {
        return platform::FormatC(L"%3.0lf%lc", std::fabs(in.relativeBearing),
                                 in.relativeBearing >= 0.0 ? in.turnRight : in.turnLeft);
    }
    return platform::FormatC(L"%3.0lf%lc", in.magneticBearing, CourseLetter(in.altitudeUnit));
}

std::wstring Altitude(const QueueTextInput& in, float feet, bool asDifference) {
    const AltitudeUnit unit = AltitudeUnitOf(in.altitudeUnit);
    // Copied so that %ls gets a zero-terminated string. Example: 2500 ft in kF gives "2.5kF", or
    // "+2.5kF" as a difference.
    const std::wstring name(unit.name);
    return platform::FormatC(asDifference ? unit.signedFormat : unit.format, feet * unit.factor,
                             name.c_str());
}

std::wstring Distance(const QueueTextInput& in) {
    const DisplayUnit unit = DistanceUnit(in.distanceUnit);
    // Example: 10 km in statute miles is 6.215, written "6.2M ".
    return platform::FormatC(L"%03.1f%ls", in.distanceKm * unit.factor,
                             std::wstring(unit.name).c_str());
}

std::wstring Speed(const QueueTextInput& in, float knots) {
    const DisplayUnit unit = SpeedUnit(in.speedUnit);
    return platform::FormatC(L"%3.0f%ls", knots * unit.factor, std::wstring(unit.name).c_str());
}

std::wstring Mc(float knots, float factor) {
    return platform::FormatC(L"%03.1fMc", knots * factor);
}

void TerrainTexts(const QueueTextInput& in, QueueTexts& out) {
    const std::wstring prefix = in.glidePrefix.substr(0, 2);
    // When no clearance search ran, the bare prefix and the unknown form are shown.
    if (!in.clearanceKnown) {
        out.requiredGlide = prefix;
        out.destinationLine = L"  ???   ";
        return;
    }
    const DisplayUnit unit = DistanceUnit(in.distanceUnit);
    const std::wstring name(unit.name);
    const double conflict = in.conflictDistanceKm * unit.factor;
    // A negative distance means no conflict, so the prefix stands alone. Otherwise 12.34 gives "G:
    // 12.3", and from 100 on the decimal is dropped.
    if (in.conflictDistanceKm < 0.0F || !Finite(conflict)) {
        out.requiredGlide = prefix;
    } else {
        out.requiredGlide = platform::FormatC(conflict >= 100.0 ? L"%ls %4.0f" : L"%ls %4.1f",
                                              prefix.c_str(), conflict);
    }
    // Kilometres are shown like thousands of feet here.
    AltitudeUnit altitude = AltitudeUnitOf(in.altitudeUnit);
    if (in.altitudeUnit == 1) altitude.format = L"%03.1f%ls";
    const double lowest = in.lowestDistanceKm * unit.factor;
    // A non-finite altitude or distance gives the unknown form instead of a NaN text.
    if (!Finite(in.lowestAltitude) || !Finite(lowest)) {
        out.destinationLine = L"  ???   ";
        return;
    }
    out.destinationLine =
        platform::FormatC(altitude.format, in.lowestAltitude * altitude.factor,
                          std::wstring(altitude.name).c_str()) +
        platform::FormatC(lowest >= 99.5 ? L" %5.0f%ls" : L" %5.1f%ls", lowest, name.c_str());
}

void MacCreadyTexts(const QueueTextInput& in, QueueTexts& out) {
    const float climb = ClimbUnit(in.climbUnit).factor;
    const bool haveFinalGlide = in.finalGlideMc >= 0.0F;
    if (!in.targetAltitudeKnown && !in.autoDetect) {
        if (haveFinalGlide) {
            out.destinationLine = Speed(in, in.finalGlideSpeed) + L"  ?? ";
            out.requiredGlide = Mc(in.finalGlideMc, 1.0F);
        } else {
            out.destinationLine = Bearing(in) + L"   ?? ";
        }
        return;
    }
    if (!haveFinalGlide) {
        out.destinationLine = L"      ????";
        out.requiredGlide = L" ??Mc";
        return;
    }
    // A final glide that arrives at or below zero shows NOGO with its speed when finalGlideSpeed2
    // is not negative, and the no-final-glide form otherwise.
    if (!(in.finalGlideArrival > 0.0F)) {
        if (in.finalGlideSpeed2 >= 0.0F) {
            out.destinationLine = Speed(in, in.finalGlideSpeed) + L"  NOGO";
            out.requiredGlide = Mc(in.finalGlideMc, climb);
        } else {
            out.destinationLine = L"      ????";
            out.requiredGlide = L" ??Mc";
        }
        return;
    }
    // This is the arrival height less the energy height. With the difference shown, the text uses
    // the GPS altitude minus that value, in the signed format.
    const float arrival = in.finalGlideArrival - in.energyHeight;
    out.destinationLine =
        Speed(in, in.finalGlideSpeed) + L"  " +
        Altitude(in, in.showDifference ? in.gpsAltitude - arrival : arrival, in.showDifference);
    out.requiredGlide = Mc(in.finalGlideMc, climb);
}

void AltitudeTexts(const QueueTextInput& in, QueueTexts& out) {
    if (!in.targetAltitudeKnown && !in.autoDetect) {
        out.destinationLine = Bearing(in) + L"   ?? ";
    } else if (in.need >= kNeedShownAsNogo) {
        out.destinationLine = Bearing(in) + L"   NOGO";
    } else {
        out.destinationLine =
            Bearing(in) + L"  " +
            Altitude(in, in.showDifference ? in.gpsAltitude - in.need : in.need, in.showDifference);
    }
}

}  // namespace

wchar_t CourseLetter(int altitudeUnit) {
    return altitudeUnit == 2 ? L'g' : L'm';
}

QueueTexts FormatQueueTexts(const QueueTextInput& input) {
    QueueTextInput in = input;
    // Normalised on the copy: a non-finite need makes the target unreachable, and any non-finite
    // final glide value drops the final glide by setting its MacCready to -1.
    if (!Finite(in.need)) in.reachable = false;
    if (!Finite(in.finalGlideMc) || !Finite(in.finalGlideSpeed) || !Finite(in.finalGlideArrival))
        in.finalGlideMc = -1.0F;
    if (!Finite(in.magneticBearing)) in.magneticBearing = 0.0;
    if (!Finite(in.relativeBearing)) in.relativeBearing = 0.0;

    QueueTexts out;
    // Relative form: ">" and, e.g., " 35L". Magnetic form: ":", e.g. " 48m", then two spaces.
    out.bearing = in.relative ? L">" + Bearing(in) : L":" + Bearing(in) + L"  ";
    if (in.mode == kGlideModeTerrain) TerrainTexts(in, out);
    // The MacCready mode with a final glide takes the reachable path even when the target is out
    // of reach.
    const bool macCreadyShown = in.mode == kGlideModeMacCready && in.finalGlideMc >= 0.0F;
    if (in.reachable || macCreadyShown) {
        // The distance is written first; MacCreadyTexts may replace it with the MacCready value,
        // while AltitudeTexts keeps it.
        if (in.mode != kGlideModeTerrain) out.requiredGlide = Distance(in);
        if (in.mode == kGlideModeMacCready) {
            MacCreadyTexts(in, out);
        } else if (in.mode == kGlideModeAltitude) {
            AltitudeTexts(in, out);
        }
    } else if (in.mode == kGlideModeTerrain) {
        out.destinationLine = L"       NOGO";
        out.requiredGlide = in.glidePrefix.substr(0, 2);
    } else {
        out.destinationLine = Bearing(in) + L"  NOGO";
        out.requiredGlide = Distance(in);
    }
    return out;
}

}  // namespace texts
