/*
 * Helpers that turn the window's drawing tables, settings and fix data into the small values the
 * map's layers, track drawing and taps consume. All of them only read their arguments except
 * ArrivalFrom. ArrivalFrom builds one reach-glide object per call and captures it, together with
 * copies of the fix, the unit flag and the earth model, in a closure that is then run once per
 * tapped point.
 */
#include "map/map_view_engine.h"

#include <atomic>
#include <memory>

#include "core/waypoint_course.h"
#include "glide/glide_path.h"
#include "map/tap_info.h"
#include "nav/reachable_list.h"
#include "nav/task_model.h"
#include "platform/critical_section.h"

namespace map::view_parts {

MapFixView FixOf(const fix::FixView& view) {
    return {view.position, view.Nav().trackDeg, view.Nav().circling};
}

// A null pointer leaves the context's defaults. The pens are copied, but the symbols are
// referenced by address, so the tables must outlive the returned context.
mapdata::MapDrawContext TablesDrawContext(const MapDrawingTables* tables) {
    mapdata::MapDrawContext context;
    if (tables != nullptr) {
        context.pens = tables->pens;
        context.symbols = &tables->symbols;
    }
    return context;
}

mapdata::MapDrawContext DrawContextFor(const MapDrawingTables* tables, const MapViewModel& model,
                                       int clientHeight, const MapFontSettings& font,
                                       std::wstring_view fontFamily) {
    // Built on TablesDrawContext so that null tables behave the same here. It adds the transform
    // the model last published, not a freshly computed one.
    mapdata::MapDrawContext context = TablesDrawContext(tables);
    context.state = model.Published();
    context.clientHeight = clientHeight;
    context.font = MapLabelFont(font, fontFamily);
    return context;
}

TrackStyle TrackStyleFor(const MapDrawingTables* tables, const MapViewSettings& settings,
                         bool zoomed) {
    TrackStyle style;
    style.dotSize = settings.dotSize;
    style.dotSpacing = settings.dotSpacing;
    style.zoomed = zoomed;
    // The window's settings keep these as ints, and any nonzero value turns the style on.
    style.showLiftInThermalMode = settings.showLiftInThermalMode != 0;
    style.linesInThermalMode = settings.drawLinesInThermalMode != 0;
    if (tables != nullptr) style.colours = tables->trackColours;
    return style;
}

std::function<std::wstring(const core::WaypointRecord&)> ArrivalFrom(
    const glide::GlideState& glideState, const glide::GlideSettings& settings,
    const core::WaypointRecord& fix, bool metres, const gps::NavSnapshot& published,
    const core::EarthModel& earth, const core::ElevationModelSlot& terrain) {
    // The glide is built once for the whole closure, and every copy of the returned function
    // shares it through the shared_ptr.
    std::shared_ptr<nav::ReachGlide> glide =
        nav::MakeCurrentReachGlide(glideState, settings, published, terrain);
    return [glide, fix, metres, earth](const core::WaypointRecord& to) {
        // Without the point's altitude there is nothing to arrive over.
        if (!to.altitudeKnown) return std::wstring();
        core::CourseResult course;
        const float km = earth.CourseAndDistance(fix, to, &course);
        float required = glide->RequiredAltitude(fix, to, km, course.trueCourseDeg);
        // The terrain shortfall is added only when the required altitude is non-negative; a
        // negative result goes to ArrivalText unchanged.
        if (required >= 0.0F)
            required += glide->TerrainShortfall(fix, to, km, course.trueCourseDeg, required);
        return ArrivalText(fix.altitude, required, metres);
    };
}

std::optional<core::WaypointRecord> GlidePathConflictPoint(glide::GlidePathBoard& paths) {
    const std::optional<glide::TerrainConflict> conflict = paths.Conflict();
    if (!conflict) return std::nullopt;
    // The conflict's latitude and west longitude become a record the caller can mark or centre on.
    return core::WaypointRecord(conflict->latitude, conflict->lonWest, false);
}

}  // namespace map::view_parts
