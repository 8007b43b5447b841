/*
 * Draws the GOTO line and the task layer, and makes the map elements the task code asks for.
 * Project turns a record's unit vector into clamped screen pixels for both the line and the legs.
 * DrawCurrentTaskLayer holds the task lock and fills a TaskLayerSource. DrawTaskLayer then draws
 * the FAI area, the legs from TaskLegPoints, and the zone elements. MakeTaskZoneElement turns a
 * task shape into a polyline or circle element; it is used for the zones and for the touch marker.
 */
#include "map/task_layer_draw.h"

#include <cmath>
#include <cstdlib>

#include "core/angles.h"
#include "mapdata/map_circle_element.h"
#include "mapdata/map_poly_element.h"
#include "nav/destination_queue.h"
#include "nav/fai_triangle.h"
#include "platform/critical_section.h"

namespace map {
namespace {

platform::Point Project(const mapdata::MapDrawState& state, const core::WaypointRecord& r) {
    const mapdata::ScreenPoint p = mapdata::ProjectToScreen(
        state, {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)});
    // Clamping keeps the int cast in range: a projected x of 1e9 becomes 30000, and NaN or
    // infinity becomes 0.
    const auto pixel = [](float v) {
        return std::isfinite(v) ? static_cast<int>(std::fmax(-30000.0F, std::fmin(v, 30000.0F))) : 0;
    };
    return {pixel(p.x), pixel(p.y)};
}

}  // namespace

void DrawGotoLine(platform::Canvas& canvas, const mapdata::MapDrawState& state,
                  const core::WaypointRecord& aircraft, const core::WaypointRecord& target,
                  const platform::PixelRect& client) {
    const platform::Canvas::StateGuard saved(canvas);
    canvas.ClipTo(client);
    canvas.SetPen(kGotoPen);
    const LineEnds ends = GotoLineEnds(state, aircraft, target);
    canvas.MoveTo(ends.from);
    canvas.LineTo(ends.to);
}

LineEnds GotoLineEnds(const mapdata::MapDrawState& state, const core::WaypointRecord& aircraft,
                      const core::WaypointRecord& target) {
    return {Project(state, aircraft), Project(state, target)};
}

void DrawTaskLegs(platform::Canvas& canvas, const mapdata::MapDrawState& state,
                  std::span<const core::WaypointRecord> points, int lineWidth) {
    if (points.size() < 2) return;
    canvas.SetPen(kTaskPen);
    platform::Point previous = Project(state, points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const platform::Point at = Project(state, points[i]);
        canvas.MoveTo(previous);
        canvas.LineTo(at);
        // The second line is offset from the first. Flat leg dx=100, dy=10: 20 < 100 gives ox=0,
        // and 200 < 10 fails so oy=1, one pixel below. Steep leg dx=10, dy=100: ox=1, oy=0.
        // Diagonal leg dx=dy=50: both offsets are 1.
        if (lineWidth > 1) {
            const int dx = std::abs(at.x - previous.x);
            const int dy = std::abs(at.y - previous.y);
            const int ox = dy * 2 < dx ? 0 : 1;  // not for flat legs
            const int oy = dx * 2 < dy ? 0 : 1;  // not for steep legs
            canvas.MoveTo({previous.x + ox, previous.y + oy});
            canvas.LineTo({at.x + ox, at.y + oy});
        }
        // Each point is projected once and carried over as the start of the next leg.
        previous = at;
    }
}

}  // namespace map

namespace map {

// Example: a target on the task with allowWithTask off gives false; a target off the task gives
// true when the line is on and a target is set.
bool GotoLineShown(bool showGotoLine, bool targetSet, bool targetOnTask, bool allowWithTask) {
    return showGotoLine && targetSet && (!targetOnTask || allowWithTask);
}

std::unique_ptr<TaskZoneElement> MakeTaskZoneElement(const nav::ZoneShape& shape) {
    if (shape.kind == nav::ZoneShapeKind::kPolyline) {
        if (shape.points.size() < 2) return nullptr;
        auto line = std::make_unique<mapdata::CMapPolyElement>();
        for (const core::GeoPoint& p : shape.points) {
            // AddPoint takes west longitude and then latitude, in radians as floats. A failed add
            // discards the partly built line and returns null.
            if (!line->AddPoint(static_cast<float>(core::LonWestRadians(p)),
                                static_cast<float>(core::LatitudeRadians(p)), kTaskZonePenNumber,
                                1)) {
                return nullptr;
            }
        }
        line->ComputeBounds();
        return std::make_unique<TaskZoneElement>(std::move(line));
    }
    // The negated comparison also rejects NaN, since NaN > 0 is false; a zero or negative radius
    // is rejected too.
    if (!(shape.radiusKm > 0.0F) || !std::isfinite(shape.radiusKm)) return nullptr;
    auto circle = std::make_unique<mapdata::CMapCircleElement>();
    circle->centre = mapdata::ToUnitVector(core::LonWestRadians(shape.centre),
                                           core::LatitudeRadians(shape.centre));
    circle->radiusKm = shape.radiusKm;
    circle->penNumber = kTaskZonePenNumber;
    // Only arcs get bearings, converted from degrees to radians and normalised; a full circle
    // keeps the element's own.
    if (shape.kind == nav::ZoneShapeKind::kArc) {
        circle->startBearing = mapdata::NormaliseBearing(
            static_cast<float>(shape.fromBearingDeg * core::kRadiansPerDegree));
        circle->endBearing = mapdata::NormaliseBearing(
            static_cast<float>(shape.toBearingDeg * core::kRadiansPerDegree));
        circle->counterClockwise = false;
    }
    circle->ComputeBounds();
    return std::make_unique<TaskZoneElement>(std::move(circle));
}

void MapFaiArea::BuildOutline(const core::WaypointRecord& a, const core::WaypointRecord& b,
                              const core::WaypointRecord& c) {
    area_.BuildOutline(a, b, c);
}

int MapFaiArea::ClassifyTriangleWith(const core::WaypointRecord& position) {
    return area_.ClassifyTriangleWith(position, nav::ClassifyFaiTriangle);
}

bool MapTaskHook::PlaceTouchMarker(std::unique_ptr<nav::TaskMapElement>& marker,
                                   const core::WaypointRecord& at) {
    // A 0.3 km circle at the point; if the element cannot be made, marker is left as it was and
    // false is returned.
    constexpr float kMarkerRadiusKm = 0.3F;
    nav::ZoneShape shape;
    shape.kind = nav::ZoneShapeKind::kCircle;
    shape.centre = {at.latitude, at.longitude};
    shape.radiusKm = kMarkerRadiusKm;
    auto made = MakeTaskZoneElement(shape);
    if (!made) return false;
    marker = std::move(made);
    return true;
}

std::vector<core::WaypointRecord> TaskLegPoints(const nav::CTask& task) {
    // Example: five points with both an extra start and an extra finish give indices 1 to 3.
    std::size_t first = task.extraStart != 0 ? 1 : 0;
    std::size_t end = task.points.size();
    if (task.extraFinish != 0 && end > 0) --end;
    std::vector<core::WaypointRecord> points;
    for (std::size_t i = first; i < end; ++i) {
        const nav::CTaskPoint& p = *task.points[i];
        // A marked point (flag 0x80 on its working record) is drawn where it was reached, not at
        // its own position.
        points.push_back((p.working.flags & nav::kMarkedFlag) != 0 ? p.working : p.PositionRecord());
    }
    return points;
}

void DrawTaskLayer(platform::Canvas& canvas, const mapdata::MapDrawContext& context,
                   const TaskLayerSource& source) {
    if (source.task == nullptr) return;
    mapdata::MapDrawContext c = context;
    c.canvas = &canvas;
    if (source.drawZones) {
        // Only the map's own MapFaiArea is drawn. It comes before the legs, so the legs lie over
        // it, and it is drawn even when the task has fewer than 2 leg points.
        if (const auto* fai = dynamic_cast<const MapFaiArea*>(source.faiArea)) {
            mapdata::DrawFaiArea(fai->Area(), c);
        }
    }
    const std::vector<core::WaypointRecord> points = TaskLegPoints(*source.task);
    // Returning here also skips the zones, which are drawn only when there are legs.
    if (points.size() < 2) return;
    DrawTaskLegs(canvas, c.state, points, source.lineWidth);
    if (!source.drawZones || source.zones == nullptr) return;
    for (const auto& element : *source.zones) {
        // Entries that are not TaskZoneElement are passed over.
        if (const auto* zone = dynamic_cast<const TaskZoneElement*>(element.get())) {
            mapdata::DrawMapElement(zone->Element(), c);
        }
    }
}

void DrawCurrentTaskLayer(platform::Canvas& canvas, const nav::TaskState& tasks,
                          const mapdata::MapDrawContext& context, int lineWidth, bool drawZones) {
    // The lock is held for the whole draw, because the task, zones and FAI area pointers are only
    // read under it.
    const platform::CriticalSectionLock lock(tasks.TaskLock);
    if (tasks.navigationActive.load() == 0) return;
    TaskLayerSource source;
    source.task = tasks.current.load();
    source.zones = &tasks.zoneElements;
    if (const nav::CTaskPoint* corner = tasks.faiAreaPoint.load()) source.faiArea = corner->faiArea;
    source.lineWidth = lineWidth;
    source.drawZones = drawZones;
    DrawTaskLayer(canvas, context, source);
}

}  // namespace map
