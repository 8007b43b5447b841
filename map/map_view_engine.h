#pragma once
// What the map window's source files share (map_view.cpp,
// map_view_messages.cpp, map_view_load.cpp and map_view_timer.cpp): the
// render thread and the painter, and the small helpers they all use. Only
// those files include it.

#include <wx/gdicmn.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/elevation_model.h"
#include "core/waypoint_course.h"
#include "core/waypoint_record.h"
#include "glide/glide_path.h"
#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "map/drawing_tables.h"
#include "map/map_painter.h"
#include "map/map_render.h"
#include "map/map_view.h"
#include "map/settings_values.h"
#include "nav/task_state.h"
#include "platform/ui_post.h"
#include "platform/window_messages.h"

namespace map {

inline constexpr int kMapTimerId = 1;
// The one-shot timer of the paced drawing.
inline constexpr int kPacingTimerId = 2;
// The alarm button's hold report.
inline constexpr int kReportHoldWParam = 1;
// lParam of WM_APP_MAPREDRAW when the render thread only tells that its
// canvas is ready. Any other value asks for a new drawing: the frame's
// overlay switch posts 1, the task hook 0.
inline constexpr std::intptr_t kRenderReady = -1;

// The window's drawing: the render thread over the document's lists and
// the painter that composes its canvas. Stop joins the render thread before
// anything goes.
struct CGPSmapView::Engine {
    explicit Engine(CGPSmapView& view)
        : render(view.document_.Lists(), view.fixes_.pass.track), painter(view.tables_) {
        render.onFinished = [] {
            platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_APP_MAPREDRAW, 0,
                                        kRenderReady);
        };
        render.SetTrackProgress([] {
            platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_APP_MAPREDRAW, 0,
                                        kRenderReady);
        });
    }

    MapRenderThread render;
    MapPainter painter;
};

// The GOTO line is drawn now: after the first fix, by the settings, the
// destination and whether it is a point of the task `tasks` navigates
// (reads the destination under the task lock).
bool GotoLineDrawn(const MapViewSettings& settings, bool haveFix, const nav::TaskState& tasks);

namespace view_parts {

// The controller's part of a fix view the caller took.
MapFixView FixOf(const fix::FixView& view);
// What the map's layers draw with: the pens and symbols of `tables` (the
// built-in pens and no symbols when null).
mapdata::MapDrawContext TablesDrawContext(const MapDrawingTables* tables);
// The tables with the published transform and the label font.
mapdata::MapDrawContext DrawContextFor(const MapDrawingTables* tables, const MapViewModel& model,
                                       int clientHeight, const MapFontSettings& font,
                                       std::wstring_view fontFamily);
// The track's look from the window's settings and the drawing tables.
TrackStyle TrackStyleFor(const MapDrawingTables* tables, const MapViewSettings& settings,
                         bool zoomed);
// The arrival over a tapped point for the glider at `fix`: the glide
// computer in force (the MacCready in use of `glide`, the wind, the glide
// settings `settings`, the air data of `published`, and the terrain of the
// model in `terrain` while it is used), the distance on `earth`; nothing for
// a point without an altitude.
std::function<std::wstring(const core::WaypointRecord&)> ArrivalFrom(
    const glide::GlideState& glide, const glide::GlideSettings& settings,
    const core::WaypointRecord& fix, bool metres, const gps::NavSnapshot& published,
    const core::EarthModel& earth, const core::ElevationModelSlot& terrain);
// The glide path's first meeting with the terrain, when one was found.
std::optional<core::WaypointRecord> GlidePathConflictPoint(glide::GlidePathBoard& paths);

}  // namespace view_parts
}  // namespace map
