/*
 * Implements the map window's small rules as free functions over plain values: the dropped
 * waypoint's name, note and record, the default map's places and how an earlier one is kept aside,
 * the OLC feed's pace, and the colour, flag and button values. KeepEarlierDefaultMap combines
 * three steps. It checks that the path exists, asks the injected probe whether the file holds
 * records, and only then renames the file to a name from KeptMapName. OlcFeed is the one type that
 * keeps state between calls: the tick of its last hand-over.
 */
#include "map/map_view_rules.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/numbers.h"
#include "platform/regular_file.h"

namespace map {

std::wstring DroppedWaypointName(int code) {
    // For example, code -11 gives "Waypoint    1" and code -20 gives "Waypoint    10".
    return platform::FormatC(L"Waypoint    %d", -code - 10);
}

std::wstring DroppedWaypointNote(const UtcStamp& utc, bool withGroundLevel) {
    return platform::FormatC(withGroundLevel ? L"%u/%u/%u  %u:%u:%u  GL\r\n" : L"%u/%u/%u  %u:%u:%u\r\n",
                             utc.year, utc.month, utc.day, utc.hour, utc.minute, utc.second);
}

UtcStamp UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1 here.
    return {static_cast<unsigned>(utc.tm_year + 1900), static_cast<unsigned>(utc.tm_mon + 1),
            static_cast<unsigned>(utc.tm_mday),        static_cast<unsigned>(utc.tm_hour),
            static_cast<unsigned>(utc.tm_min),         static_cast<unsigned>(utc.tm_sec)};
}

core::WaypointRecord DroppedWaypoint(const core::WaypointRecord& point, int code,
                                     const UtcStamp& utc, bool terrainKnown) {
    core::WaypointRecord waypoint;
    waypoint.CopyPosition(point);
    // An unknown altitude becomes kNoAltitude instead of carrying over whatever value the point
    // held.
    waypoint.altitude = point.altitudeKnown ? point.altitude : core::kNoAltitude;
    waypoint.altitudeKnown = point.altitudeKnown;
    waypoint.name.Assign(DroppedWaypointName(code));
    // The GL mark needs both the point's altitude and the terrain to be known.
    waypoint.attachments.SetComment(DroppedWaypointNote(utc, point.altitudeKnown && terrainKnown));
    return waypoint;
}

std::vector<std::filesystem::path> DefaultMapPlaces(const std::filesystem::path& documents,
                                                    const std::filesystem::path& current) {
    // The order is the order of trial, so the program's own folder comes first.
    return {documents / kProgramFolder / kDefaultMapName, documents / kDefaultMapName,
            current / kDefaultMapName};
}

std::filesystem::path KeptMapName(const std::filesystem::path& path) {
    const std::wstring stem = path.stem().wstring();
    const std::wstring extension = path.extension().wstring();
    std::error_code error;
    // n counts up from 1 until a name is free. A filesystem error from exists ends the search with
    // an empty path, which KeepEarlierDefaultMap reads as failure.
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = path.parent_path() / (stem + L"-" + std::to_wstring(n) + extension);
        // exists with an error_code does not throw, and it returns false on error as well, so
        // error must be checked to tell "missing" from "could not check".
        if (!std::filesystem::exists(candidate, error) && !error) return candidate;
        if (error) return {};
    }
}

DefaultMapContent ProbeDefaultMap(const std::filesystem::path& path) {
    const platform::UniqueStream file = platform::OpenRegularStream(path);
    // A failed open hands back errno as the error.
    if (!file) return {.holdsRecords = false, .error = errno};
    int lines = 0;
    bool lineHasText = false;
    char piece[4096];
    // A line counts once, at its first character that is not a space, tab or CR. The second such
    // line returns at once without reading on. Example: "hdr\n \r\nrec" counts hdr as 1, skips the
    // blank line, and "rec" makes 2, so the result is holdsRecords.
    while (const std::size_t got = std::fread(piece, 1, sizeof piece, file.get())) {
        for (std::size_t i = 0; i < got; ++i) {
            const char c = piece[i];
            if (c == '\n') {
                lineHasText = false;
            } else if (!lineHasText && c != ' ' && c != '\t' && c != '\r') {
                lineHasText = true;
                if (++lines > 1) return {.holdsRecords = true, .error = 0};
            }
        }
    }
    // A read error is reported as EIO. Zero or one non-blank line gives the default: no records
    // and no error.
    if (std::ferror(file.get())) return {.holdsRecords = false, .error = EIO};
    return {};
}

KeepResult KeepEarlierDefaultMap(
    const std::filesystem::path& path,
    const std::function<DefaultMapContent(const std::filesystem::path&)>& probe) {
    std::error_code error;
    // A missing path, or one whose existence cannot be checked, needs nothing kept: ok, with no
    // keptAs.
    if (!std::filesystem::exists(path, error)) return {};
    const DefaultMapContent content = probe(path);
    // On a probe error the file is left untouched and the probe's error is passed on.
    if (content.error != 0) return {.ok = false, .keptAs = std::nullopt, .error = content.error};
    if (!content.holdsRecords) return {};
    std::filesystem::path kept = KeptMapName(path);
    // No free name or a failed rename gives not ok with error left at 0.
    if (kept.empty()) return {.ok = false, .keptAs = std::nullopt};
    std::filesystem::rename(path, kept, error);
    if (error) return {.ok = false, .keptAs = std::nullopt};
    return {.ok = true, .keptAs = kept};
}

bool OlcFeed::HandOver(bool circling, std::uint32_t nowTicks) {
    // Outside circling, nothing is handed over before a first circling hand-over has set last_.
    // After that, a fix goes only when more than 300000 ms have passed. Example: last 1000 and now
    // 301000 gives false, while 301001 gives true. The unsigned subtraction keeps the elapsed time
    // right across a tick wrap-around.
    if (!circling && (!last_ || nowTicks - *last_ <= kStraightIntervalMs)) return false;
    last_ = nowTicks;
    return true;
}

int LiftColourIndex(float climb, float firstClimb, float secondClimb) {
    // floor(climb + 0.5) rounds to the nearest step, and +10 moves -10..10 onto 0..20. Example:
    // climb 2.4 gives 2, then 12, so the index is 24, or 25 when the second climb is higher. A
    // climb of -15 clamps to 0.
    const int step = std::clamp(static_cast<int>(std::floor(climb + 0.5F)) + 10, 0, 20);
    return 2 * step + (secondClimb > firstClimb ? 1 : 0);
}

std::wstring ZoneAlarmText(const mapdata::CMapElement& zone, bool altitudeInMetres) {
    return mapdata::MapAltitudeLabel(zone, altitudeInMetres, true) + zone.note;
}

HoldFlags AlarmHoldFlags(bool permanentOff, bool permanentOffNoDisplay) {
    // Without permanent off, the zone is only acknowledged. Permanent off turns it off, and the
    // no-display variant also hides the zone and its linked element, asking for a redraw.
    if (!permanentOff) return {.zone = kZoneAcknowledged, .linked = 0, .redraw = false};
    if (!permanentOffNoDisplay) return {.zone = kZoneOff, .linked = 0, .redraw = false};
    return {.zone = kZoneOff | kZoneHidden, .linked = kZoneHidden, .redraw = true};
}

GlideButtonAction GlideModeButton(int iconIndex, bool pressed) {
    GlideButtonAction action;
    // While a replay runs, press and release set the replay hold. Otherwise the polar toggle is
    // posted only on release.
    if (iconIndex == kGlideReplayRunning)
        action.replayHold = pressed;
    else
        action.postPolarToggle = !pressed;
    return action;
}

int GlideModePicture(bool usePolar, bool constantGlideSpeed) {
    if (!usePolar) return kGlideNoPolar;
    return constantGlideSpeed ? kGlideConstantSpeed : kGlidePolar;
}

std::string InitCoordinateText(double degrees) {
    return platform::FormatC("%.6lf", degrees);
}

}  // namespace map
