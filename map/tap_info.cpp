/*
 * Builds what a tap on the map shows: the named points near the tap and the zones over it.
 * BuildTapInfo hands the general list's text elements, then the given waypoint points, to
 * PickPoint. PickPoint skips points that are hidden, unnamed or out of reach, and adds a "** name"
 * line with its arrival text to one shared TapInfo. Its false return ends the whole walk once
 * kMaxPicked points are picked. After the points, every drawn zone containing the tapped position
 * adds its altitude label and note.
 */
#include "map/tap_info.h"

#include <cmath>

#include "map/alarm_zone_check.h"
#include "mapdata/map_text_element.h"
#include "platform/numbers.h"

namespace map {
namespace {

namespace flag = mapdata::element_flag;

// A line break goes only between entries, so the text never starts with one.
void Separate(std::wstring& text) {
    if (!text.empty()) text += L"\r\n";
}

// The point a map element stands for: its position, and its elevation when
// it gives one.
core::WaypointRecord ElementPoint(const mapdata::CMapTextElement& point) {
    core::WaypointRecord position(point.latitude, point.longitude, false);
    position.name.Assign(point.text);
    if (point.elevationGiven) {
        position.altitude = point.elevation;
        position.altitudeKnown = true;
    }
    return position;
}

// False once kMaxPicked objects were picked.
bool PickPoint(const mapdata::CMapTextElement& point, const core::WaypointRecord* waypoint,
               const mapdata::MapDrawState& state, const TapQuery& query, TapInfo& info) {
    // Skipped points return true so the walk goes on; a point needs text or a note to be picked.
    if (!point.IsVisibleAtScale(query.scale)) return true;
    if (point.text.empty() && point.note.empty()) return true;
    const mapdata::ScreenPoint at = mapdata::ProjectToScreen(state, point.position);
    // The reach is a square: a point 16 px off in both x and y (about 22.6 px away) still counts.
    if (std::fabs(at.x - query.tapX) > kTapReach || std::fabs(at.y - query.tapY) > kTapReach) return true;
    // Only the shown line is cut to 20 characters; the picked entry keeps the full text.
    const std::wstring name = point.text.substr(0, 20);
    if (!name.empty()) {
        Separate(info.text);
        info.text += L"** " + name;
    }
    const core::WaypointRecord position = waypoint != nullptr ? *waypoint : ElementPoint(point);
    std::wstring arrival = query.arrival ? query.arrival(position) : std::wstring();
    if (!arrival.empty()) info.text += L"  " + arrival;
    info.picked.push_back({point.text, point.note, position, std::move(arrival)});
    // Picking the fourth point makes the size 4, and 4 < 4 is false, so the caller stops walking.
    return static_cast<int>(info.picked.size()) < kMaxPicked;
}

}  // namespace

// Example: 2000 ft with 1488 ft needed gives "+512ft"; "%+.0f" always prints the sign and rounds
// to whole units.
std::wstring ArrivalText(float currentFt, float requiredFt, bool metres) {
    if (requiredFt < 0.0F) return L"NOGO";
    const float arrival = currentFt - requiredFt;
    const double shown = metres ? arrival / core::kFeetPerMetre : arrival;
    return platform::FormatC(L"%+.0f%ls", shown, metres ? L"m" : L"ft");
}

TapInfo BuildTapInfo(const MapLists& lists, std::span<const TapPoint> waypoints,
                     const mapdata::MapDrawState& state, const TapQuery& query) {
    TapInfo info;
    for (const auto& element : lists.general) {
        if (element->Kind() != mapdata::ElementKind::kText) continue;
        const auto& point = static_cast<const mapdata::CMapTextElement&>(*element);
        // A full list returns at once, so neither the waypoints nor the zones are searched.
        if (!PickPoint(point, nullptr, state, query, info)) return info;
    }
    for (const TapPoint& point : waypoints) {
        if (point.element != nullptr && !PickPoint(*point.element, point.waypoint, state, query, info))
            return info;
    }
    const core::WaypointRecord tapped(query.latitude, query.lonWest, false);
    bool firstZone = true;
    for (const auto& zone : lists.zones) {
        const std::uint32_t flags = LoadFlags(*zone);
        if ((flags & (flag::kNotesHidden | flag::kNotDrawn)) != 0) continue;
        if (!mapdata::ShouldDrawZone(*zone, query.showEnlarged)) continue;
        if (!zone->ContainsPoint(core::FromRadiansWest(query.latitude, query.lonWest))) continue;
        core::WaypointRecord probe = tapped;
        // The probe is at -1000 ft, with zero guards; with exactSuaCheck a zone is listed only if
        // ZoneTest accepts that probe.
        probe.altitude = -1000.0F;
        if (query.exactSuaCheck && !zone->ZoneTest(probe, 0.0F, 0.0F, -1.0F)) continue;
        // The first zone gets no "** " prefix only when nothing was written before it.
        if (!firstZone || !info.text.empty()) {
            Separate(info.text);
            info.text += L"** ";
        }
        firstZone = false;
        info.text += mapdata::MapAltitudeLabel(*zone, query.altitudeInMetres, false);
        if (!zone->note.empty()) info.text += L"\r\n" + zone->note;
    }
    return info;
}

}  // namespace map
