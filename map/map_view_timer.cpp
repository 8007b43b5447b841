// The map window's timer: each tick hands the controller what it needs of
// the port, the fix and the alarm thread, and shows what it answers; and
// the aircraft's sprites, which follow the fix between map drawings.
#include "map/map_view_engine.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "core/settings_values.h"
#include "gps/gps_port.h"
#include "gps/nav_fix.h"
#include "map/drawing_tables.h"
#include "map/map_compose.h"
#include "map/map_sprite.h"
#include "nav/current_position.h"
#include "platform/gui/wx_rect.h"
#include "platform/message_box.h"
#include "platform/thread_role.h"
#include "resources/ids/strings.h"
#include "resources/ids/strings_map.h"

namespace map {
namespace {

using ids::kIdsNoTimer;
using ids::kIdsOtherTimer;
using ids::kIdsTimerCaption;

}  // namespace

using platform::gui::ToWxRect;
using view_parts::GlidePathConflictPoint;

void CGPSmapView::TimerTick() {
    assert(platform::OnUiThread());
    // 1. The port's baud search.
    port_.PollAutoBaud();

    TimerTickInput in;
    in.now = controller_.Now();
    in.periodMs = timerIntervalMs_;
    in.fixAgeHours = fixes_.board.FixAgeHours();
    in.gpsLinkLost = port_.Link() == gps::GpsLink::kLost;
    in.circling = fixes_.board.Current()->circling;
    mapdata::CMapElement* zone = document_.AlarmedZone();
    if (document_.AlarmActive()) in.alarmedZone = zone;
    in.altitudeInMetres = units_.Get().alt != 0;
    const TimerTickResult step = controller_.TimerTick(in);

    fixes_.board.AgeFix(in.fixAgeHours, step.fixAgeHours);
    if (step.clearPortDataSeen) port_.ClearDataSeen();
    if (step.backButtonShown) back_->Show(*step.backButtonShown);
    if (step.alarmButtonShown) alarmAck_->Show(*step.alarmButtonShown);
    if (step.placeAircraft) UpdateAircraftSprite();
    if (step.refresh) Refresh(false);
}

bool CGPSmapView::DrawingSettled() const {
    if (!engine_ || !engine_->render.Finished() || !engine_->render.TrackFinished()) return false;
    const MapViewModel& model = controller_.Model();
    if (model.backBufferValid == 0 || pacer_.Waiting() || aircraftWaits_) return false;
    if (model.mapLoaded == 0) return true;
    const MapSprite& aircraft = engine_->painter.Aircraft();
    return aircraft.Shown() &&
           aircraft.Position() == ProjectToScreenPoint(model.Published(), CurrentPosition());
}

void CGPSmapView::UpdateAircraftSprite() {
    aircraftWaits_ = false;
    const MapViewModel& model = controller_.Model();
    if (model.mapLoaded == 0) return;
    const core::WaypointRecord fix = CurrentPosition();
    lineAircraft_ = fix;
    mapdata::MapDrawState state = model.Published();
    platform::Point at = ProjectToScreenPoint(state, fix);
    // The FLARM traffic window covers its corner of the map: an aircraft
    // under it is not seen.
    std::optional<platform::PixelRect> traffic;
    if (wxWindow* window = flarmTraffic_.Window(); window != nullptr && window->IsShown()) {
        traffic = platform::gui::ToPixelRect(window->GetRect());
    }
    const auto seen = [&] {
        return IsInsideDrawArea(model.drawRect, traffic ? &*traffic : nullptr, at.x, at.y);
    };
    const bool recentre = !seen();
    if (recentre) {
        // The map recentres, and the aircraft is drawn where the new centre
        // puts it in the very frame that shows the move: no frame is
        // painted without it while the map's new picture is drawn.
        RecentreOnAircraft(fix);
        state = model.Published();
        at = ProjectToScreenPoint(state, fix);
        if (!seen()) {
            for (const platform::PixelRect& r : engine_->painter.HideSprites())
                RefreshRect(ToWxRect(r), false);
            return;
        }
    }
    // The sprites move: repaint their old and new places, and the GOTO
    // line, which starts at the aircraft, along where it was and where it
    // now lies. Nothing is repainted for a fix that moves nothing by a
    // pixel.
    std::vector<platform::PixelRect> repaint = engine_->painter.PlaceSprites(
        state, fix, fixes_.board.Current()->trackDeg, model.rotationDeg,
        GlidePathConflictPoint(fixes_.glide.paths));
    if (recentre) return;  // the whole window is repainted
    const std::vector<platform::PixelRect> line = GotoLineBands(state, fix);
    repaint.insert(repaint.end(), line.begin(), line.end());
    if (repaint.empty()) return;
    repaint_.Pace(repaint);
    AskPacer();
}

std::vector<platform::PixelRect> CGPSmapView::GotoLineBands(const mapdata::MapDrawState& state,
                                                            const core::WaypointRecord& aircraft) {
    std::optional<LineEnds> now;
    if (GotoLineDrawn(settings_, controller_.HaveFix(), fixes_.tasks))
        now = GotoLineEnds(state, aircraft, nav::CopyDestination(fixes_.tasks.destination));
    // Repainted now: the paint notes the line it draws anew.
    return paintedLines_.Moved(now, platform::gui::ToPixelRect(PacedMapArea()));
}

void CGPSmapView::RecentreOnAircraft(const core::WaypointRecord& fix) {
    if (!controller_.RecentreOn(fix)) return;
    // Drawn anew with the next paced drawing, whose paint starts the render.
    controller_.MapChanged();
    RepaintPaced(nullptr);
}

void CGPSmapView::RepaintPaced(const wxRect* area) {
    repaint_.Pace(area);
    AskPacer();
}

void CGPSmapView::AskPacer() {
    // The drawing being made repaints it.
    if (placingForDrawing_) return;
    const RedrawPacer::Step step = pacer_.Ask(SteadyNow());
    if (step.waitMs && !pacingTimer_.IsRunning())
        pacingTimer_.StartOnce(static_cast<int>(*step.waitMs));
    if (step.drawNow) RepaintWaiting();
}

void CGPSmapView::DrawPaced(SteadyMs now) {
    // The position page's part first, so that both are painted together.
    pacer_.TimerFired(now);
    RepaintWaiting();
}

// What a fix moves across the map lies right of the button column: the
// column's buttons, which a repaint of the whole window would repaint too,
// are left alone.
wxRect CGPSmapView::PacedMapArea() const {
    const wxSize client = GetClientSize();
    return {kButtonColumn, 0, std::max(client.x - kButtonColumn, 0), client.y};
}

void CGPSmapView::RepaintWindIndicator() {
    const std::optional<int> top = WindDiscTop(layoutClass_, navDisplay_);
    if (!top) return;
    // The disc, and its arrow, which is drawn from 4 pixels left of and 5
    // above the disc's corner.
    wxRect area(0, *top, kButtonColumn, 22);
    if (tables_ != nullptr) {
        for (const platform::Image& arrow : tables_->windArrows)
            area.Union(wxRect(-4, *top - 5, arrow.Width(), arrow.Height()));
    }
    // With the paced drawing: the wind comes with a fix, and is shown with
    // the aircraft that fix moved, never in a frame of its own that leaves
    // the aircraft where the fix before put it.
    RepaintPaced(&area);
}

void CGPSmapView::RepaintWaiting() {
    placingForDrawing_ = true;
    // The trail reaches the fix the aircraft is placed at, whatever notice
    // the fix thread still holds.
    if (trailDrawn_) DrawNewTrackPoints(nullptr);
    if (aircraftWaits_) UpdateAircraftSprite();
    placingForDrawing_ = false;
    const wxRegion waiting = repaint_.Paced(PacedMapArea());
    for (wxRegionIterator part(waiting); part; ++part)
        RefreshRect(part.GetRect(), false);
    repaint_.ClearPaced();
}

void CGPSmapView::StartMapTimer(int intervalMs) {
    if (!timer_.Start(intervalMs)) {
        timerId_ = 0;
        platform::ShowMessageBox(wxGetTopLevelParent(this), strings_.Text(kIdsNoTimer),
                                 strings_.Text(kIdsTimerCaption),
                                 platform::mb::kIconHand | platform::mb::kTopmost);
        return;
    }
    if (timer_.GetId() != kMapTimerId) {
        platform::ShowMessageBox(wxGetTopLevelParent(this), strings_.Text(kIdsOtherTimer),
                                 strings_.Text(kIdsTimerCaption),
                                 platform::mb::kIconHand | platform::mb::kTopmost);
    }
    timerId_ = kMapTimerId;
    timerIntervalMs_ = intervalMs;
}

void CGPSmapView::KillMapTimer() {
    timer_.Stop();
    timerId_ = 0;
}

}  // namespace map
