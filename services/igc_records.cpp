/*
 * Builds the text of IGC log records, each returned as one string ending in CR LF through Line.
 * Pilot and settings texts go through IgcValue, which turns each wide character into one byte with
 * core::ToIgcChar. Fixed record texts are joined in unchanged. Positions come in two forms,
 * receiver degrees and minutes for B records and radians for declared task points, and each has
 * its own ToIgcAngle overload that yields whole degrees and thousandths of a minute. Numeric
 * fields are clamped to their printed widths, with NaN read as 0.
 */
#include "services/igc_records.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "core/igc_text.h"
#include "platform/numbers.h"

namespace services {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// Area point names are cut to this many wide characters, and IgcValue gives one byte per
// character, so the AREA suffix follows at most 26 name bytes.
constexpr std::size_t kAreaNameLength = 26;

// Appends CR LF; every record builder below returns through it.
std::string Line(std::string text) {
    text += "\r\n";
    return text;
}

// Whole degrees and thousandths of minutes of an absolute angle; minutes
// that round to 60 carry into the degrees.
struct IgcAngle {
    unsigned degrees;
    unsigned thousandths;
};

// NaN as 0; beyond the limits, the limit.
double Bounded(double value, double low, double high) {
    return std::isnan(value) ? 0.0 : std::clamp(value, low, high);
}

// The angle from the receiver's whole degrees and minutes.
IgcAngle ToIgcAngle(double degrees, double minutes, double maxDegrees) {
    double whole = Bounded(std::floor(degrees), 0.0, maxDegrees);
    // Rounds the minutes to the nearest thousandth: 59.9996 gives 60000, which the carry turns
    // into 0 and one more degree, held at maxDegrees, so 90 degrees 59.9996 minutes prints as 90
    // degrees 0.
    double thousandths = std::floor(Bounded(minutes, 0.0, 60.0) * 1000.0 + 0.5);
    if (thousandths >= 60000.0) {
        thousandths -= 60000.0;
        whole = std::min(whole + 1.0, maxDegrees);
    }
    return {static_cast<unsigned>(whole), static_cast<unsigned>(thousandths)};
}

char Hemisphere(char received, char positive, char negative) {
    // Only the negative letter, in either case, selects it; any other byte, blank or NUL included,
    // gives the positive one.
    return std::toupper(static_cast<unsigned char>(received)) == negative ? negative : positive;
}

// Each part is floored and held to 0..99, so 12.7 hours prints as 12 and a NaN second as 00.
std::string FixTime(double hours, double minutes, double seconds) {
    const auto part = [](double value) {
        return static_cast<int>(Bounded(std::floor(value), 0.0, 99.0));
    };
    return platform::FormatC("%02d%02d%02d", part(hours), part(minutes), part(seconds));
}

IgcAngle ToIgcAngle(double degrees, double maxDegrees) {
    const double value = std::clamp(std::isnan(degrees) ? 0.0 : degrees, 0.0, maxDegrees);
    double whole = std::floor(value);
    // The fraction of a degree in thousandths of a minute: 12.5 gives 12 and 30000, while
    // 12.9999999 rounds to 60000 and becomes 13 and 0. The clamp above keeps the carried degree
    // within maxDegrees.
    double thousandths = std::floor((value - whole) * 60000.0 + 0.5);
    if (thousandths >= 60000.0) {
        thousandths = 0.0;
        whole += 1.0;
    }
    return {static_cast<unsigned>(whole), static_cast<unsigned>(thousandths)};
}

// Bearings of an area point: the whole circle, or the sector's edges.
struct AreaShape {
    double innerRadiusKm;
    double outerRadiusKm;
    double firstBearing;
    double secondBearing;
};

// A plain point is a full circle from bearing 0 to 360 with no inner radius. A sector spans half
// its opening on each side of its direction, wrapped into 0..360: direction 10 with opening 90
// gives 325 and 55, so the first bearing can exceed the second.
AreaShape ShapeOf(const DeclaredPoint& point) {
    if (!point.hasSector) return {0.0, point.cylinderRadiusKm, 0.0, 360.0};
    double first = point.sectorDirectionDeg - point.sectorAngleDeg / 2.0;
    double second = point.sectorDirectionDeg + point.sectorAngleDeg / 2.0;
    if (first < 0.0) first += 360.0;
    if (second > 360.0) second -= 360.0;
    return {point.innerRadiusKm, point.sectorRadiusKm, first, second};
}

std::string PointLine(const DeclaredPoint& point, std::wstring text) {
    // The signed degrees choose the hemisphere letters, with zero as N and W, and their absolute
    // values give the digits.
    const double latitude = point.latitude * kDegreesPerRadian;
    const double lonWest = point.lonWest * kDegreesPerRadian;
    const IgcAngle lat = ToIgcAngle(std::fabs(latitude), 90.0);
    const IgcAngle lon = ToIgcAngle(std::fabs(lonWest), 180.0);
    const std::string position = platform::FormatC(
        "C%02u%05u%c%03u%05u%c", lat.degrees, lat.thousandths, latitude >= 0.0 ? 'N' : 'S',
        lon.degrees, lon.thousandths, lonWest >= 0.0 ? 'W' : 'E');
    if (!point.area) return Line(position + " " + IgcValue(text));
    if (text.size() > kAreaNameLength) text.resize(kAreaNameLength);
    const AreaShape shape = ShapeOf(point);
    const auto bounded = [](double value, double limit) {
        return std::clamp(std::isnan(value) ? 0.0 : value, 0.0, limit);
    };
    // Radii go out in whole metres over seven digits and bearings in thousandths of a degree over
    // six, each rounded by %.0f with NaN as 0: an inner radius of 0.5 km prints 0000500, and
    // bearing 325 prints 325000.
    return Line(position +
                platform::FormatC("%07.0f%07.0f%06.0f%06.0f",
                                  bounded(shape.innerRadiusKm * 1000.0, 9999999.0),
                                  bounded(shape.outerRadiusKm * 1000.0, 9999999.0),
                                  bounded(shape.firstBearing * 1000.0, 999999.0),
                                  bounded(shape.secondBearing * 1000.0, 999999.0)) +
                " " + IgcValue(text) + " AREA");
}

}  // namespace

std::string IgcValue(std::wstring_view value) {
    // Everything from the first NUL on is dropped, so an embedded terminator ends the value.
    value = value.substr(0, value.find(L'\0'));
    std::string bytes;
    bytes.reserve(value.size());
    for (const wchar_t c : value)
        bytes += core::ToIgcChar(c, 0);
    return bytes;
}

std::string IgcTextLine(std::wstring_view line) {
    // Strips any run of trailing CR and LF so that Line adds exactly one line end, whether the
    // input had none, one or several.
    while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r'))
        line.remove_suffix(1);
    return Line(IgcValue(line));
}

std::string IgcARecord(std::wstring_view loggerId) {
    // Only the first three characters of loggerId are used; a shorter id is taken whole.
    return Line("AXKV" + IgcValue(loggerId.substr(0, 3)) + " KOR_VAN_WinCE");
}

std::string IgcDateHeader(int day, int month, int year) {
    // Day and month are only held to two digits, not to calendar ranges. The year keeps its last
    // two digits even when negative: -1 gives 99, and 123 gives 23.
    return Line(platform::FormatC("HFDTE%02d%02d%02d", std::clamp(day, 0, 99),
                                  std::clamp(month, 0, 99), ((year % 100) + 100) % 100));
}

std::vector<std::string> IgcHeaderBlock(const IgcHeaderValues& values) {
    return {
        Line(platform::FormatC("HFFXA%03d", std::clamp(values.fxa, 0, 999))),
        Line("HFPLTPILOT: " + IgcValue(values.pilot)),
        Line("HFGTYGLIDERTYPE: " + IgcValue(values.gliderType)),
        Line("HFGIDGLIDERID: " + IgcValue(values.gliderId)),
        Line(platform::FormatC("HFDTM%03dGPSDATUM: ", std::clamp(values.datumValue, 0, 999)) +
             IgcValue(values.datumName)),
        Line("HFRFWFIRMWARE VERSION: KOR_VAN WinCE " + IgcValue(values.programVersion)),
        Line("HFRHWHARDWARE VERSION: WinCE PC"),
        Line("HFFTYFRTYPE: TarnwellAvionics,KOR_VAN WinCE"),
        Line("HFGPS: " + IgcValue(values.gpsText)),
        Line("HFPRSPRESSALTSENSOR: " + IgcValue(values.pressureSensor)),
    };
}

std::string IgcBRecord(const IgcFix& fix) {
    const IgcAngle lat = ToIgcAngle(fix.latDegrees, fix.latMinutes, 90.0);
    const IgcAngle lon = ToIgcAngle(fix.lonDegrees, fix.lonMinutes, 180.0);
    std::string line =
        "B" + FixTime(fix.hours, fix.minutes, fix.seconds) +
        platform::FormatC("%02u%05u%c%03u%05u%c", lat.degrees, lat.thousandths,
                          Hemisphere(fix.latLetter, 'N', 'S'), lon.degrees, lon.thousandths,
                          Hemisphere(fix.lonLetter, 'E', 'W')) +
        platform::FormatC("A%05.0f%05.0f%03.0f", Bounded(fix.pressureMetres, -9999.0, 99999.0),
                          Bounded(fix.gnssMetres, -9999.0, 99999.0), Bounded(fix.fxa, 1.0, 999.0));
    // The engine-noise level is appended only when present, matching the extra field that
    // IgcIRecord(true) announces.
    if (fix.engineNoise) line += platform::FormatC("%03d", std::clamp(*fix.engineNoise, 0, 999));
    return Line(std::move(line));
}

std::string IgcFRecord(double hours, double minutes, double seconds, std::string_view satellites) {
    return Line("F" + FixTime(hours, minutes, seconds) + std::string(satellites));
}

std::string IgcIRecord(bool engineNoise) {
    return Line(engineNoise ? "I023638FXA3941ENL" : "I013638FXA");
}

// Each sum of table entries adds one character to each line: its quotient by 32 goes to the first
// line, from base 58 for the first sum and 64 after, and its remainder goes to the second line
// from 58. The first loop reads t[0] to t[5], so the table holds at least six entries.
std::array<std::string, 2> IgcSecurityLines(const services::IgcDigest& digest) {
    const auto& t = digest.Table();
    const unsigned seed = digest.Seed();
    std::string a = "G17";
    std::string b = "G";
    b += static_cast<char>(64 + (seed >> 4));
    b += static_cast<char>(65 + (seed & 15));
    const auto add = [&](unsigned v, int aBase) {
        a += static_cast<char>(aBase + static_cast<int>(v / 32));
        b += static_cast<char>(58 + static_cast<int>(v % 32));
    };
    add(seed + t[0] + t[1] + t[2], 58);
    for (std::size_t i = 0; i < 4; ++i)
        add(static_cast<unsigned>(t[i]) + t[i + 1] + t[i + 2], 64);
    for (std::size_t i = 4; i < t.size(); ++i)
        add(static_cast<unsigned>(t[i]) + t[i - 1] + t[i - 2], 64);
    return {Line(std::move(a)), Line(std::move(b))};
}

std::vector<std::string> IgcCRecords(const std::vector<DeclaredPoint>& points,
                                     const platform::SystemTime& utc, int declarationNumber) {
    // Fewer than four points cannot make a declaration; skipped points can bring the written count
    // below four, which is checked again after the loop.
    if (points.size() < 4) return {};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DeclaredPoint& point = points[i];
        if (point.notDeclared) continue;
        std::wstring text = point.name;
        // The suffixes go by position in points, not among declared points, so a skipped first or
        // last point loses its suffix.
        if (i == 0) text += L" - takeoff site";
        if (i + 1 == points.size()) text += L" - landing site";
        lines.push_back(PointLine(point, std::move(text)));
    }
    if (lines.size() < 4) return {};
    const int turnpoints = static_cast<int>(lines.size()) - 4;
    // The header is inserted at the front once the point lines are counted: six point lines give a
    // turnpoint count of 02. The utc fields are printed as given, with only the year cut to two
    // digits; the declaration number is held to four digits and the count to 99.
    lines.insert(
        lines.begin(),
        Line(platform::FormatC("C%02d%02d%02d%02d%02d%02d000000%04d%02d", utc.day, utc.month,
                               utc.year % 100, utc.hour, utc.minute, utc.second,
                               std::clamp(declarationNumber, 0, 9999), std::min(turnpoints, 99))));
    return lines;
}

}  // namespace services
