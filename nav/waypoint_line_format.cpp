/*
 * Builds the text appended for one record, in the decimal layout the line parser reads back. The
 * record line starts with '\' when the record has a comment or attachment lines, then '^' for a
 * marker. After that come the cleaned name, the position in degrees, the altitude and any map
 * values. The comment line and the ";#i"/";#s" lines follow, each ended with CR LF.
 */
#include "nav/waypoint_line_format.h"

#include <numbers>
#include <string_view>

#include "platform/numbers.h"

namespace nav {
namespace {

constexpr double kFormatDegreesPerRadian = 180.0 / std::numbers::pi;

// Text that must stay on one line: line ends dropped. A name also loses its
// commas (it ends at the first one) and its TABs become blanks (a TAB makes
// a line a tab-layout line).
std::wstring OneFormatLine(std::wstring_view text, bool asName = false) {
    std::wstring line;
    line.reserve(text.size());
    for (const wchar_t c : text) {
        const bool comma = c == L',' || c == 0xFF0C;
        if (c == L'\r' || c == L'\n' || (asName && comma)) continue;
        line += asName && c == L'\t' ? L' ' : c;
    }
    return line;
}

// The comment as one line: a CR LF with more text after it becomes '\',
// other line-end characters are dropped.
std::wstring CommentLine(std::wstring_view comment) {
    std::wstring line;
    for (std::size_t i = 0; i < comment.size(); ++i) {
        const wchar_t c = comment[i];
        // A CR LF becomes '\' only when at least one more character follows it, so a closing CR LF
        // is simply dropped: "a\r\nb" gives "a\b", and "a\r\n" gives "a".
        if (c == L'\r' && i + 2 < comment.size() && comment[i + 1] == L'\n') {
            line += L'\\';
            ++i;
        } else if (c != L'\r' && c != L'\n') {
            line += c;
        }
    }
    return line;
}

std::wstring PositionAndAltitude(const core::WaypointRecord& record,
                                 const core::MapExtension* extension, bool altitudeInMetres,
                                 bool fileInMetres) {
    const double lat = record.latitude * kFormatDegreesPerRadian;
    const double lon = record.longitude * kFormatDegreesPerRadian;
    const bool withMap = extension != nullptr && (*extension)[0] > 0.0F;
    const core::MapExtension e = withMap ? *extension : core::MapExtension{};
    // An element 3 of exactly 1 writes '^' as the separator after the symbol code; the parser sets
    // it to 1 when it reads '^'.
    const wchar_t separator = e[3] == 1.0F ? L'^' : L',';

    if (!record.altitudeKnown) {
        // With no known altitude, the map form writes "-1", which the parser reads as no altitude.
        // It always uses ',' after the symbol code, so element 3 is not carried over.
        if (!withMap) return platform::FormatC(L",%09.7lf,0,0,%09.7lf,0,0\r\n", lat, lon);
        return platform::FormatC(L",%09.7lf,0,0,%09.7lf,0,0,-1, %0.0f,%0.1f,%0.1f,%0.1f,%0.1f\r\n",
                                 lat, lon, double{e[0]}, double{e[1]}, double{e[2]}, double{e[4]},
                                 double{e[5]});
    }
    // The record holds feet, so metres are feet divided by kFeetPerMetre: an altitude of 1000 ×
    // kFeetPerMetre feet is written as "1000M".
    const double altitude =
        altitudeInMetres ? record.altitude / core::kFeetPerMetre : record.altitude;
    // A bare number is written only for feet in a file without the "ALT[M]" header, where a bare
    // number already reads as feet.
    const wchar_t* unit = altitudeInMetres ? L"M" : (fileInMetres ? L"F" : L"");
    if (!withMap) {
        return platform::FormatC(L",%09.7lf,0,0,%09.7lf,0,0,%01.0f%ls\r\n", lat, lon, altitude,
                                 unit);
    }
    return platform::FormatC(
        L",%09.7lf,0,0,%09.7lf,0,0,%01.0f%ls, %0.0f%lc%0.1f,%0.1f,%0.1f,%0.1f\r\n", lat, lon,
        altitude, unit, double{e[0]}, separator, double{e[1]}, double{e[2]}, double{e[4]},
        double{e[5]});
}

}  // namespace

std::wstring FormatWaypointLines(const core::WaypointRecord& record,
                                 const core::MapExtension* extension, bool altitudeInMetres,
                                 bool fileInMetres) {
    const core::WaypointAttachments& attachments = record.attachments;
    std::wstring text;
    // The '\' tells the reader that the next line is the comment or an attachment line. Without
    // it, that line would be parsed as a record line of its own.
    if (attachments.HasStrings()) text += L'\\';
    if (record.HasMarker() && record.altitudeKnown) text += L'^';
    text += OneFormatLine(record.name.View(), true);
    text += PositionAndAltitude(record, extension, altitudeInMetres, fileInMetres);
    if (!attachments.comment.empty()) {
        text += CommentLine(attachments.comment);
        text += L"\r\n";
    }
    if (!attachments.image.empty()) text += L";#i" + OneFormatLine(attachments.image) + L"\r\n";
    if (!attachments.sound.empty()) text += L";#s" + OneFormatLine(attachments.sound) + L"\r\n";
    return text;
}

}  // namespace nav
