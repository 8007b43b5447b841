/*
 * Backs the new-waypoint dialog, which works in one of two modes: a waypoint for the waypoint
 * file, or a point for the map's text file. The model's fields are filled from a position
 * (StartAt) or from an existing record (FillFrom). The free functions split the typed name into a
 * name and map extension values, split the comment into text and attachment names, and format the
 * map-file lines. The dialog asks StartupPositionQuestion and calls ConfirmAltitude before Accept,
 * because ConfirmAltitude sets the flag that makes Accept store the start-up position instead of a
 * waypoint. Accept checks the fields, then either appends a map point or adds or rewrites a
 * waypoint through the waypoint store.
 */
#include "nav/new_waypoint_model.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <utility>
#include <vector>

#include "core/angles.h"
#include "core/elevation_model.h"
#include "nav/waypoint_edit.h"
#include "nav/waypoint_list.h"
#include "nav/waypoint_store.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/trim.h"
#include "resources/ids/strings_task_dialogs.h"
#include "services/string_table.h"

namespace nav {
namespace {

using core::kRadiansPerDegree;
// The style of the confirmation boxes: Yes and No buttons with the question icon, kept on top.
constexpr unsigned kQuestion =
    platform::mb::kYesNo | platform::mb::kIconQuestion | platform::mb::kTopmost;
// The style of the refusal boxes: a single OK button with the stop icon, kept on top.
constexpr unsigned kStop = platform::mb::kOk | platform::mb::kIconHand | platform::mb::kTopmost;
// The waypoint file refused the new or changed waypoint.

platform::MessageBoxRequest Box(const services::StringTable& strings, unsigned captionId,
                                unsigned textId, unsigned style) {
    // Both texts come from the string table; the request takes the text first and the caption
    // second.
    return {strings.Text(textId), strings.Text(captionId), style};
}

// A refusal: the control to focus and the box that says why.
NewWaypointResult Refusal(const services::StringTable& strings, int focus, unsigned captionId,
                          unsigned textId) {
    // The -1 fills the result's waypoint index, so a refusal names no waypoint.
    return {NewWaypointOutcome::kRefused, focus, -1, Box(strings, captionId, textId, kStop)};
}

bool IsComma(wchar_t c) {
    // Accepts the ASCII comma and the full-width comma U+FF0C, so a name typed with either splits
    // the same way.
    return c == L',' || c == L'\xFF0C';
}

std::wstring_view SkipBlanks(std::wstring_view text) {
    return platform::TrimLeft(text, L" \t");
}

// "%f" at pos: the value, pos moved past it; nothing when none is there.
std::optional<float> ScanFloatAt(std::wstring_view text, std::size_t& pos) {
    const auto scanned = platform::ScanFloat(text.substr(pos));
    // A failed scan leaves pos where it was.
    if (!scanned) return std::nullopt;
    pos += scanned->length;
    return scanned->value;
}

std::vector<std::wstring_view> SplitLines(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    std::size_t start = 0;
    // The loop runs while start <= size, so a text that ends in a newline yields a final empty
    // line and an empty text yields one empty line; for example "a\r\nb\n" gives "a", "b" and "".
    while (start <= text.size()) {
        const auto end = text.find(L'\n', start);
        std::wstring_view line = text.substr(
            start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
        // Strips the carriage return, so CRLF and LF texts split alike.
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::wstring_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

// Splits "name,extension" at the first comma of either kind. The name is cut to the entered-name
// length, and the text after the comma is scanned like the scanf format below.
NameAndExtension ParseNameField(std::wstring_view text) {
    NameAndExtension result;
    const auto comma = std::find_if(text.begin(), text.end(), IsComma);
    const std::wstring_view name = text.substr(0, static_cast<std::size_t>(comma - text.begin()));
    result.name = std::wstring(name.substr(0, core::kEnteredNameLength));
    if (comma == text.end()) return result;
    const std::wstring_view rest = text.substr(static_cast<std::size_t>(comma - text.begin()) + 1);
    // "%f%c%f%*c%f%*c%f%*c%f": e0, separator, e1, e2, e4, e5.
    std::array<float, 5> values{};
    wchar_t separator = 0;
    int assigned = 0;
    std::size_t pos = 0;
    // Trace for "AB,5^3,4": field 0 reads 5; field 1 takes '^' as the separator and reads 3; field
    // 2 skips ',' and reads 4; field 3 finds the text ended and stops. assigned is then 4, so
    // e0=5, e1=3, e2=4 and e3=1.
    for (int field = 0; field < 5; ++field) {
        if (field >= 1) {
            // A text that ends where a separator is due stops the scan; the separator may be any
            // character.
            if (pos >= rest.size()) break;
            if (field == 1) {
                separator = rest[pos];
                ++assigned;
            }
            // Fields 2 to 4 skip one character unread, as %*c does.
            ++pos;
        }
        const auto value = ScanFloatAt(rest, pos);
        if (!value) break;
        values[static_cast<std::size_t>(field)] = *value;
        ++assigned;
    }
    core::MapExtension& e = result.extension;
    e[0] = values[0];
    // As with a scanf count, assigned includes the separator. A count of 4 means e0, the
    // separator, e1 and e2 were read, and a count of 6 means all five numbers were read, so e1 and
    // e2 are set only as a pair, and so are e4 and e5.
    if (assigned >= 4) {
        e[1] = values[1];
        e[2] = values[2];
    }
    if (assigned >= 6) {
        e[4] = values[3];
        e[5] = values[4];
    }
    // The separator sets e3 even when no number follows it.
    if (assigned >= 2 && separator == L'^') e[3] = 1.0F;
    return result;
}

std::wstring ExtensionText(const core::MapExtension& e) {
    // Writes back the first three values as whole numbers, with '^' between e0 and e1 when e3 is
    // set; for example {5, 3, 4, 1} gives ", 5^3,4".
    if (e[3] != 0.0F) {
        return platform::FormatC(L", %0.0f^%0.0f,%0.0f", static_cast<double>(e[0]),
                                 static_cast<double>(e[1]), static_cast<double>(e[2]));
    }
    return platform::FormatC(L", %0.0f,%0.0f,%0.0f", static_cast<double>(e[0]),
                             static_cast<double>(e[1]), static_cast<double>(e[2]));
}

// A line starting with "#i" or "#s" (either case) gives the image or the sound name, and a later
// such line overrides an earlier one. Every other line is kept, trailing empty lines are dropped,
// and the rest is rejoined with CRLF.
CommentAndAttachments ParseCommentField(std::wstring_view text) {
    CommentAndAttachments result;
    std::vector<std::wstring_view> kept;
    // Blanks are skipped only at the start of the whole text, so only the first line loses its
    // indentation.
    for (std::wstring_view line : SplitLines(SkipBlanks(text))) {
        if (line.size() >= 2 && line[0] == L'#' && (line[1] == L'i' || line[1] == L'I')) {
            result.image = std::wstring(SkipBlanks(line.substr(2)));
        } else if (line.size() >= 2 && line[0] == L'#' && (line[1] == L's' || line[1] == L'S')) {
            result.sound = std::wstring(SkipBlanks(line.substr(2)));
        } else {
            kept.push_back(line);
        }
    }
    while (!kept.empty() && kept.back().empty())
        kept.pop_back();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) result.comment += L"\r\n";
        result.comment += kept[i];
    }
    // Only one trailing backslash goes, after the empty lines are trimmed, so "x\" followed by
    // empty lines yields "x".
    if (!result.comment.empty() && result.comment.back() == L'\\') result.comment.pop_back();
    return result;
}

// Coordinates are written zero-padded with seven decimals, the longitude positive west. Codes
// below 1, apart from -4..-7, carry no name: the line ends with the code, plus the pen when it is
// nonzero. Every other code carries the name; with a comment the name starts with a backslash, and
// the comment follows on its own lines, closed by an empty line.
std::wstring FormatMapPointLines(double latDeg, double lonWestDeg, int code, int pen,
                                 std::wstring_view name, std::wstring_view comment) {
    if (code < 1 && !(code <= -4 && code >= -7)) {
        return pen != 0 ? platform::FormatC(L"%09.7lf,0,0,%09.7lf,0,0,%0d,%0d\r\n", latDeg,
                                            lonWestDeg, code, pen)
                        : platform::FormatC(L"%09.7lf,0,0,%09.7lf,0,0,%0d\r\n", latDeg, lonWestDeg,
                                            code);
    }
    const std::wstring nameText(name);
    if (comment.empty()) {
        return platform::FormatC(L"%09.7lf,0,0,%09.7lf,0,0,%0d,%ls\r\n", latDeg, lonWestDeg, code,
                                 nameText.c_str());
    }
    return platform::FormatC(L"%09.7lf,0,0,%09.7lf,0,0,%0d,\\%ls\r\n", latDeg, lonWestDeg, code,
                             nameText.c_str()) +
           std::wstring(comment) + L"\r\n\r\n";
}

DmsFields SplitDegrees(double degrees) {
    // Whole tenths of a second first, so the seconds never show 60 and an
    // unchanged position reads back as it was.
    const long long tenths = std::llround(degrees * 36000.0);
    // Example: 10.99999 degrees is 395999.64 tenths of a second, rounded to 396000, so it reads 11
    // degrees 0 minutes 0.0 seconds, never 10 59 60.
    const long long minutes = tenths % 36000;
    return {static_cast<double>(tenths / 36000), static_cast<double>(minutes / 600),
            static_cast<double>(minutes % 600) / 10.0};
}

MapCodeControls ControlsForMapCode(int code) {
    // The pen control is enabled for codes -3..-1 and the symbol control for codes 1 and up; every
    // other code enables neither.
    return {.pen = code >= -3 && code <= -1, .symbol = code >= 1};
}

std::wstring_view PresetNameForMapCode(int code) {
    // Codes -4 and -6 preset the arcs name and -7 the zone-limits name; every other code has no
    // preset.
    switch (code) {
        case -4:
        case -6:
            return kArcsPreset;
        case -7:
            return kZoneLimitsPreset;
        default:
            return {};
    }
}

// Moves one code up or down by the sign of step, skipping 0 and -8..-10, then clamps to
// -7..symbols (at least 1). From -1 up gives 1; from -7 down reaches -8, the loop carries it to
// -11, and the clamp returns -7.
int StepMapCode(int code, int step, int symbols) {
    int next = code + (step >= 0 ? 1 : -1);
    while (next == 0 || (next <= -8 && next >= -10))
        next += step >= 0 ? 1 : -1;
    return std::clamp(next, -7, std::max(symbols, 1));
}

NewWaypointModel::NewWaypointModel(bool metres, bool mapPointMode, services::StringTable strings)
    : metres_(metres), mapPointMode_(mapPointMode), strings_(std::move(strings)) {}

// The longitude is positive west. eastWest becomes 0 when it is negative and northSouth becomes 1
// when the latitude is negative, and EnteredDegrees restores the signs from these two fields. The
// degree fields hold only magnitudes.
void NewWaypointModel::FillPosition(const core::WaypointRecord& record) {
    const double lat = record.latitude / kRadiansPerDegree;
    const double lon = record.longitude / kRadiansPerDegree;  // positive west
    fields.northSouth = lat < 0.0 ? 1 : 0;
    fields.eastWest = lon < 0.0 ? 0 : 1;
    const DmsFields la = SplitDegrees(std::fabs(lat));
    const DmsFields lo = SplitDegrees(std::fabs(lon));
    fields.latDegrees = la.degrees;
    fields.latMinutes = la.minutes;
    fields.latSeconds = la.seconds;
    fields.lonDegrees = lo.degrees;
    fields.lonMinutes = lo.minutes;
    fields.lonSeconds = lo.seconds;
}

float NewWaypointModel::AltitudeField(const core::WaypointRecord& record) const {
    if (!record.altitudeKnown) return -1.0F;
    // Records hold feet; with metres_ the field shows the altitude divided by kFeetPerMetre,
    // rounded. An unknown altitude shows -1, which AcceptWaypoint reads as unknown.
    return metres_ ? std::round(record.altitude / static_cast<float>(core::kFeetPerMetre))
                   : std::round(record.altitude);
}

void NewWaypointModel::StartAt(const core::WaypointRecord& position) {
    FillPosition(position);
    // Map points have no altitude field, so map mode leaves fields.altitude as it is.
    if (!mapPointMode_) fields.altitude = AltitudeField(position);
}

void NewWaypointModel::FillFrom(const core::WaypointRecord& record,
                                const core::MapExtension* extension) {
    FillPosition(record);
    const std::wstring name(record.name.View());
    if (mapPointMode_) {
        // The altitude travels in the name: "^<alt>M^" or "^<alt>^".
        if (record.altitudeKnown) {
            fields.name = metres_
                              ? platform::FormatC(L"^%.0fM^", record.altitude / core::kFeetPerMetre)
                              : platform::FormatC(L"^%.0f^", static_cast<double>(record.altitude));
        }
        fields.name += name;
    } else {
        fields.altitude = AltitudeField(record);
        fields.name = name;
        // The extension is shown only when its first value is positive.
        if (extension != nullptr && (*extension)[0] > 0.0F)
            fields.name += ExtensionText(*extension);
        fields.marker = record.HasMarker() ? 1 : 0;
    }
    fields.comment = record.attachments.comment;
    // The attachments are appended as "#i" and "#s" lines, so ParseCommentField separates them
    // again on Accept.
    if (!record.attachments.image.empty()) fields.comment += L"\r\n#i" + record.attachments.image;
    if (!record.attachments.sound.empty()) fields.comment += L"\r\n#s" + record.attachments.sound;
}

// Replaces the name with the code's preset only while the name is empty or still a preset, so a
// typed name survives code changes; returns whether the name changed. With an empty name, code -7
// sets the zone-limits preset and returns true; a later code 1, whose preset is empty, clears the
// name and returns true.
bool NewWaypointModel::SetMapCode(int code) {
    fields.mapCode = code;
    const bool untouched =
        fields.name.empty() || fields.name == kArcsPreset || fields.name == kZoneLimitsPreset;
    if (!untouched) return false;
    const std::wstring_view preset = PresetNameForMapCode(code);
    if (fields.name == preset) return false;
    fields.name = preset;
    return true;
}

std::optional<platform::MessageBoxRequest> NewWaypointModel::StartupPositionQuestion() const {
    // Applies only to waypoints whose altitude field is at most -1000.
    if (mapPointMode_ || fields.altitude > -1000.0F) return std::nullopt;
    return Box(strings_, ids::kIdsStartupPositionCaption, ids::kIdsStartupPositionQuestion,
               kQuestion);
}

bool NewWaypointModel::ConfirmAltitude(bool yes) {
    // The flag is cleared first, so a model reused after a "no", or with an ordinary altitude,
    // writes a waypoint again; the result is false only when the question applies and the answer
    // is no.
    initialPosition_ = false;
    if (!StartupPositionQuestion()) return true;
    if (!yes) return false;
    initialPosition_ = true;
    return true;
}

// Adds minutes and seconds into decimal degrees, then applies the hemisphere signs; for example
// 12° 30' 36" is 12 + (30 + 36/60)/60 = 12.51. Only an exact 180 or 90 is moved just inside the
// range; larger sums pass through for CheckPosition to refuse.
EnteredPosition EnteredDegrees(const NewWaypointFields& f) {
    double latitude = f.latDegrees + (f.latMinutes + f.latSeconds / 60.0) / 60.0;
    double lonWest = f.lonDegrees + (f.lonMinutes + f.lonSeconds / 60.0) / 60.0;
    if (lonWest == 180.0) lonWest = 179.99999999;
    if (latitude == 90.0) latitude = 89.99999999;
    if (f.eastWest == 0) lonWest = -lonWest;
    if (f.northSouth == 1) latitude = -latitude;
    return {latitude, lonWest};
}

std::optional<NewWaypointResult> NewWaypointModel::CheckPosition(double& latitude,
                                                                 double& lonWest) const {
    // The degrees are handed out through the references even when the position is refused.
    const EnteredPosition entered = EnteredDegrees(fields);
    latitude = entered.latitude;
    lonWest = entered.lonWest;
    if (std::fabs(latitude) > 90.0)
        return Refusal(strings_, kLatitudeDegreesEdit, ids::kIdsLatitudeCaption,
                       ids::kIdsLatitudeRange);
    if (std::fabs(lonWest) > 180.0)
        return Refusal(strings_, kLongitudeDegreesEdit, ids::kIdsLongitudeCaption,
                       ids::kIdsLongitudeRange);
    if (mapPointMode_ && fields.mapCode == 0)
        return Refusal(strings_, kAltitudeEdit, ids::kIdsMapCodeCaption, ids::kIdsMapCodeZero);
    return std::nullopt;
}

// An edited map record of a line or area code closes without a write.
bool NewWaypointModel::NothingToWrite() const {
    const std::wstring_view typed = SkipBlanks(fields.name);
    const bool commentedOut = !typed.empty() && typed.front() == L';';
    // Code -5 is written even when edited; a name that starts with ';' after blanks also goes on
    // to be handled by Accept.
    return editingMapRecord && fields.mapCode < 0 && fields.mapCode != -5 && !commentedOut;
}

std::optional<platform::MessageBoxRequest> NewWaypointModel::NoAltitudeQuestion() const {
    // Asked for a waypoint whose altitude field is exactly -1, the unknown value; AcceptWaypoint
    // then tries the elevation model.
    if (NothingToWrite() || mapPointMode_ || fields.altitude != -1.0F) return std::nullopt;
    return Box(strings_, ids::kIdsNoAltitudeCaption, ids::kIdsNoAltitudeQuestion, kQuestion);
}

NewWaypointResult NewWaypointModel::Accept(WaypointStore& waypoints, platform::SettingsStore& store,
                                           MapPointFile* mapFile) {
    const std::wstring_view typed = SkipBlanks(fields.name);
    const bool commentedOut = !typed.empty() && typed.front() == L';';
    if (NothingToWrite()) return {NewWaypointOutcome::kNothingWritten};

    double latitude = 0.0;
    double lonWest = 0.0;
    if (auto refusal = CheckPosition(latitude, lonWest)) return std::move(*refusal);
    // The hemisphere choices are stored before the name checks, so they are kept even when the
    // name is refused below.
    store.WriteSignedInt("Settings", "NorthSouth", fields.northSouth);
    store.WriteSignedInt("Settings", "EastWest", fields.eastWest);

    // A name made only of blanks, tabs and commas counts as no name; in map mode codes -10..0 may
    // be nameless.
    const auto named = std::find_if_not(fields.name.begin(), fields.name.end(), [](wchar_t c) {
        return c == L' ' || c == L'\t' || IsComma(c);
    });
    const bool nameless = named == fields.name.end();
    const bool codeWithoutName = mapPointMode_ && fields.mapCode >= -10 && fields.mapCode <= 0;
    if (nameless && !codeWithoutName)
        return Refusal(strings_, kNameEdit, ids::kIdsNameCaption, ids::kIdsNameMissing);
    // In map mode codes below -10 are refused unless the name is commented out.
    if (mapPointMode_ && !commentedOut && fields.mapCode < -10)
        return Refusal(strings_, kNameEdit, ids::kIdsNameCaption, ids::kIdsMapCodeName);

    // After a yes to the start-up question nothing is written to a file; the position becomes the
    // initial position, printed with six decimals, the longitude positive west.
    if (initialPosition_) {
        store.WriteString("Options\\Miscellaneous", "InitLatitude",
                          platform::FormatC("%.6lf", latitude));
        store.WriteString("Options\\Miscellaneous", "InitLongitude",
                          platform::FormatC("%.6lf", lonWest));
        return {NewWaypointOutcome::kInitialPosition};
    }
    return mapPointMode_ ? AcceptMapPoint(latitude, lonWest, mapFile)
                         : AcceptWaypoint(waypoints, latitude, lonWest);
}

NewWaypointResult NewWaypointModel::AcceptMapPoint(double latitude, double lonWest,
                                                   MapPointFile* map) {
    const CommentAndAttachments comment = ParseCommentField(fields.comment);
    // A missing or unwritable map file ends as nothing written, not as a refusal with a box.
    if (map == nullptr || !map->Writable()) return {NewWaypointOutcome::kNothingWritten};
    const std::wstring name(SkipBlanks(fields.name));
    if (!map->Append(FormatMapPointLines(latitude, lonWest, fields.mapCode, fields.pen, name,
                                         comment.comment))) {
        // A failed append is a refusal that focuses the name and carries no message box.
        return {NewWaypointOutcome::kRefused, kNameEdit};
    }
    // Only symbol codes and -5 are also shown on the map at once; every other code is only
    // appended to the file.
    if (fields.mapCode >= 1 || fields.mapCode == -5) {
        core::WaypointRecord record(latitude, lonWest, true);
        record.name.Assign(name, core::kEnteredNameLength);
        map->MakeElement(record, fields.mapCode, fields.pen);
    }
    return {NewWaypointOutcome::kMapPoint};
}

NewWaypointResult NewWaypointModel::AcceptWaypoint(WaypointStore& waypoints, double latitude,
                                                   double lonWest) {
    const NameAndExtension named = ParseNameField(fields.name);
    // The semicolon test runs on the name part only, after the extension has been split off.
    if (!named.name.empty() && named.name.front() == L';') {
        // A name commented out is neither written nor listed; an edited
        // waypoint renamed so is taken out of the file and the list.
        if (editIndex >= 0 && !DeleteWaypointEntry(waypoints, editIndex))
            return {NewWaypointOutcome::kRefused, kNameEdit};
        return {NewWaypointOutcome::kNothingWritten};
    }
    core::WaypointRecord record(latitude, lonWest, true);
    record.name.Assign(named.name, core::kEnteredNameLength);
    const CommentAndAttachments comment = ParseCommentField(fields.comment);
    record.attachments.comment = comment.comment;
    record.attachments.image = comment.image;
    record.attachments.sound = comment.sound;
    record.altitudeKnown = fields.altitude != -1.0F;
    if (record.altitudeKnown) {
        // An altitude typed in metres is converted to feet for the record.
        record.altitude =
            metres_ ? static_cast<float>(fields.altitude * core::kFeetPerMetre) : fields.altitude;
    } else {
        record.altitude = core::kNoAltitude;
        // Without an installed elevation model, or when it has no value at the point, the altitude
        // stays unknown.
        const auto model = waypoints.terrain.Current();
        if (const auto elevation =
                model ? model->GetElevationAt(record.longitude, record.latitude) : std::nullopt) {
            record.altitude = *elevation;
            record.altitudeKnown = true;
            std::wstring& text = record.attachments.comment;
            // The comment notes where the altitude came from: " DEM Alt." alone, or appended after
            // "; ".
            text = text.empty() ? std::wstring(L" DEM Alt.") : text + L"; DEM Alt.";
        }
    }
    // A marker is set only on a record whose altitude is known.
    if (fields.marker != 0 && record.altitudeKnown) record.flags |= core::kMarkerFlag;

    // With editIndex >= 0 that entry is rewritten, otherwise a new one is added; both take the
    // extension parsed from the name. An empty result means the waypoint file refused the record.
    const std::optional<int> index =
        editIndex >= 0 ? EditWaypoint(waypoints, editIndex, record, metres_, &named.extension)
                       : AddWaypoint(waypoints, record, metres_, &named.extension);
    if (!index)
        return Refusal(strings_, kNameEdit, ids::kIdsNameCaption, ids::kIdsWaypointNotWritten);
    // Focus 0, and the index where the waypoint was written.
    return {NewWaypointOutcome::kAdded, 0, *index};
}

}  // namespace nav
