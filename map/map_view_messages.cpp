// The map window's message dispatch and its handlers: the window
// messages other threads and panes post, the buttons, the pointer and the
// map keys.
#include "map/map_view_engine.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <any>
#include <atomic>
#include <cassert>
#include <cmath>
#include <filesystem>
#include <optional>

#include "core/settings_values.h"
#include "core/waypoint_attachments.h"
#include "fix/first_fix.h"
#include "gps/gps_port.h"
#include "gps/nav_fix.h"
#include "gps/settings_values.h"
#include "map/alarm_zone_check.h"
#include "map/alarm_zone_thread.h"
#include "map/drawing_tables.h"
#include "map/map_painter.h"
#include "map/map_render.h"
#include "map/settings_values.h"
#include "map/tap_info.h"
#include "map/task_layer_draw.h"
#include "map/track_draw.h"
#include "mapdata/map_file.h"
#include "mapdata/map_text_element.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/settings_values.h"
#include "nav/task_model.h"
#include "platform/gui/wx_rect.h"
#include "platform/settings_store.h"
#include "platform/thread_role.h"
#include "platform/ui_post.h"
#include "platform/window_messages.h"
#include "resources/ids/main_frame.h"

namespace map {

using platform::gui::ToWxRect;
using view_parts::ArrivalFrom;
using view_parts::TrackStyleFor;

// Entry point for posted window messages, on the UI thread only. A picture message returns
// OnPictureMessage's own result. Every other message is offered to the map handlers first and then
// to the control handlers, and 0 is returned even when neither takes it.
std::intptr_t CGPSmapView::HandleMessage(const platform::WindowMessage& message) {
    assert(platform::OnUiThread());
    if (message.message == platform::WM_USER_HIDEPOPUP) return OnPictureMessage(message);
    if (!HandleMapMessage(message)) HandleControlMessage(message);
    return 0;
}

// Returns true when the message was consumed, so HandleMessage does not pass it on to the control
// handlers.
bool CGPSmapView::HandleMapMessage(const platform::WindowMessage& message) {
    switch (message.message) {
        case platform::WM_USER_MAPFIXCOMMIT:
            OnFixCommitted();
            return true;
        case platform::WM_USER_MAPNEWFIX:
            OnNewNavValues(message.wParam, message.lParam);
            return true;
        case platform::WM_APP_MAPFOCUS:
            // Mode 2 shows the request; mode 0 follows the aircraft again
            // (the fix thread's zoom near the destination).
            if (const auto* request = std::any_cast<MapFocusRequest>(&message.payload))
                Redrawn(controller_.FocusOn(*request, static_cast<int>(message.wParam), FixNow()));
            return true;
        case platform::WM_USER_DESTINATION_CHANGED:
            OnDestinationChanged();
            return true;
        case platform::WM_APP_CIRCLING:
            // An lParam of 1 means circling started; any other value means it stopped.
            Redrawn(controller_.CirclingChanged(message.lParam == 1, FixNow()));
            return true;
        case platform::WM_APP_MAPREAD:
            // The document records the finished read before MapChanged, so the new view is laid
            // out from what was read.
            document_.OnMapReadDone(static_cast<int>(message.lParam));
            MapChanged();
            return true;
        case platform::WM_APP_REACH_READY:
            // A ready reach outline repaints only while the outline is shown; otherwise the
            // message is dropped.
            if (reachableOutline_.Shown()) RepaintPaced(nullptr);
            return true;
        case platform::WM_APP_MAPREDRAW:
            OnMapRedrawMessage(message.lParam);
            return true;
        default:
            return false;
    }
}

bool CGPSmapView::HandleControlMessage(const platform::WindowMessage& message) {
    switch (message.message) {
        case platform::WM_USER_MAPKEY:
            OnMapKey(static_cast<int>(message.wParam), message.lParam);
            return true;
        case platform::WM_USER_ICONBUTTON:
            OnIconButton(static_cast<int>(message.wParam), message.lParam != 0);
            return true;
        case platform::WM_APP_MAPHOLD:
            OnAlarmHold(message.wParam);
            return true;
        case platform::WM_USER_PICKROW:
            OnPickRow(static_cast<std::size_t>(message.wParam));
            return true;
        default:
            return false;
    }
}

std::intptr_t CGPSmapView::OnPictureMessage(const platform::WindowMessage& message) {
    // A wParam equal to kPictureId hides the picture. Otherwise the payload must be a wstring
    // naming a file in the sound folder. The result is 1 when there is no name or the load returns
    // 0, and 0 when the picture is shown.
    if (message.wParam == static_cast<std::uintptr_t>(kPictureId)) {
        picture_->Hide();
        return 0;
    }
    const auto* name = std::any_cast<std::wstring>(&message.payload);
    if (name == nullptr) return 1;
    const std::filesystem::path picture =
        core::AttachmentPath(coreSettings_.soundFolder.Get(), *name);
    if (picture_->LoadPicture(picture.wstring()) == 0) return 1;
    picture_->Show();
    return 0;
}

// There are three cases. kRenderReady from the render thread asks for a paced repaint. The wind
// indicator value repaints only that indicator. Any other lParam drops the controller's redraw
// state and asks the render thread for a whole new drawing.
void CGPSmapView::OnMapRedrawMessage(std::intptr_t lParam) {
    if (lParam == kRenderReady) {
        // A new drawing of the map, while the fixes move it.
        RepaintPaced(nullptr);
    } else if (lParam == kWindIndicatorChanged) {
        RepaintWindIndicator();
    } else {
        controller_.Redraw().Invalidate();
        RequestMapRedraw();
    }
}

// The map buttons act when pressed. The toolbar button acts on release instead, and only when the
// frame is a wxFrame that has a toolbar.
void CGPSmapView::OnIconButton(int id, bool pressed) {
    switch (id) {
        case kFlipId:
            if (pressed) FlipMap();
            break;
        case kExpandId:
            if (pressed) ZoomMap(true);
            break;
        case kShrinkId:
            if (pressed) ZoomMap(false);
            break;
        case kCenterId:
            if (pressed) CenterMapOnFix();
            break;
        case kZoomId:
            if (pressed) ToggleZoomedMap();
            break;
        case kReplayId: {
            // The controller decides from the press whether the polar use should be toggled; if
            // so, the main frame gets the command.
            if (controller_.PressGlideModeButton(pressed))
                platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_COMMAND,
                                            xrc::main_frame::kToggleUsePolar);
            break;
        }
        case kToolbarId:
            // Toggling the toolbar's visibility changes the frame's client area, which is why
            // Layout follows.
            if (auto* main = dynamic_cast<wxFrame*>(frame_); !pressed && main != nullptr &&
                                                            main->GetToolBar() != nullptr) {
                main->GetToolBar()->Show(!main->GetToolBar()->IsShown());
                main->Layout();
            }
            break;
        default:
            break;
    }
}

// Buttons that are not handled here are skipped so that the event keeps propagating.
void CGPSmapView::OnButton(wxCommandEvent& event) {
    assert(platform::OnUiThread());
    switch (event.GetId()) {
        case kPickListId:
            controller_.HidePopupOf(kObjectInfoPopup);
            HidePickList();
            break;
        case kCloseId:
            controller_.CloseInfo();
            close_->Hide();
            break;
        case kBackId:
            OnBackButton();
            break;
        case kAlarmAckId:
            alarmAck_->Hide();
            // The controller is told whether an alarm is still active after the acknowledgement.
            controller_.AlarmAcknowledged(document_.AlarmActive());
            break;
        default:
            event.Skip();
            break;
    }
}

// With "AutoReset" on, the pilot's Back after the fixes stopped reopens a
// port that has delivered nothing since, and the no-fix mark waits a while
// longer for the receiver to come up. The port is judged once what is
// already queued for the user interface (a fix among it) has been handled:
// the judgement queues behind it.
void CGPSmapView::OnBackButton() {
    back_->Hide();
    if (port_.Settings().autoReset == 0) return;
    // CallAfter runs the lambda after the events already queued, so a fix waiting there is seen
    // first. The board and the port are captured by reference and must still exist when the lambda
    // runs.
    wxTheApp->CallAfter([&board = fixes_.board, &port = port_] {
        if (!port.DataSeen() && port.IsOpen()) {
            platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_COMMAND,
                                        xrc::main_frame::kReopenPort);
        }
        // The fix age is set whether or not the port was reopened.
        board.SetFixAgeHours(kBackButtonAgeHours);
    });
}

void CGPSmapView::OnPickRow(std::size_t row) {
    // Only a successful fly-to runs the destination-change path. The list is hidden in either
    // case.
    if (controller_.FlyToPicked(row, fixes_.mailbox)) OnDestinationChanged();
    HidePickList();
}

void CGPSmapView::HidePickList() {
    // The rows are removed so that the next fill starts empty. ClearPicked empties the
    // controller's picks, which also stops RefreshPickArrivals.
    goto_->Hide();
    goto_->RemoveAllRows();
    pickList_->Hide();
    controller_.ClearPicked();
}

void CGPSmapView::OnDestinationChanged() {
    // The task navigation flag is an atomic and is read once for this change.
    Redrawn(controller_.DestinationChanged(fixes_.tasks.navigationActive.load() != 0, FixNow()));
}

void CGPSmapView::OnAlarmHold(std::uintptr_t wParam) {
    // Only the hold report is acted on. HoldAlarmedZone returns nothing when there is nothing to
    // hold, and then neither the redraw nor the popup changes.
    if (wParam != kReportHoldWParam) return;
    const std::optional<bool> redraw = document_.HoldAlarmedZone(mapSettings_.alarmZones.Get());
    if (!redraw) return;
    Redrawn(*redraw);
    controller_.HidePopupOf(1);
}

void CGPSmapView::OnFixCommitted() {
    // The fix is read once, so the controller and the zoomed slot see the same position.
    const MapFixView fix = FixNow();
    const FirstFixStep step = controller_.FixCommitted(fix);
    // While the first fix is still starting nothing else happens. After that, the reach outline
    // restarts, kRedraw redraws the map, and only kOpenDefaultMap goes on to the default map. When
    // that opens, the zoomed slot is prepared around the fix and the map is redrawn again.
    if (step == FirstFixStep::kStarting) return;
    reachableOutline_.Restart();
    if (step == FirstFixStep::kRedraw) MapChanged();
    if (step != FirstFixStep::kOpenDefaultMap || !OpenDefaultMap()) return;
    controller_.PrepareZoomedSlot(fix);
    MapChanged();
}

bool CGPSmapView::OpenDefaultMap() {
    // Without a fix nothing is opened. The error_code overloads keep filesystem failures from
    // throwing: a failed current_path yields an empty path, and a failed directory creation is
    // ignored.
    if (!controller_.HaveFix()) return false;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    for (const auto& place : DefaultMapPlaces(coreSettings_.documentsFolder.Get(), current)) {
        std::filesystem::create_directories(place.parent_path(), error);
        // A refusal is reported once per place. Places that are not ok are skipped, and the next
        // one is tried.
        const KeepResult kept = KeepEarlierDefaultMap(place, ProbeDefaultMap);
        if (kept.error != 0) TellDefaultMapRefused(place, kept.error);
        if (!kept.ok) continue;
        std::filesystem::remove(place, error);  // an empty one is made anew here
        // Option 0 is the new-map load, so its box about a missing fix can show. A load that
        // started centres the map on the published fix, forcing the centre even before the first
        // fix.
        if (LoadMapFile(place.wstring(), 0) == 1) {
            controller_.Model().CenterMapOn(gps::PositionOf(*fixes_.board.Current()), true);
            return true;
        }
    }
    return false;
}

void CGPSmapView::OnNewNavValues(std::uintptr_t wParam, std::intptr_t lParam) {
    // A wParam of 0 is a plain new fix and tells the reach outline one arrived. A wParam of 1
    // carries a track angle in lParam for a track-up turn.
    if (wParam == 0) reachableOutline_.FixArrived();
    // One fix for the whole message.
    const fix::FixView view = fix::TakeFixView(fixes_.board);
    const MapFixView fix = view_parts::FixOf(view);
    const NewFixResult step = controller_.NewFix(fix);
    if (wParam == 0) {
        // Trail points that are not drawn are still taken, so they do not pile up for the next
        // drawing.
        trailDrawn_ = step.drawTrackPoint;
        if (trailDrawn_) {
            DrawNewTrackPoints(&view);
        } else {
            fixes_.pass.trail.Take();
        }
    }
    if (step.refreshPickArrivals) RefreshPickArrivals(view);
    // The turn is applied before the aircraft is placed, so the sprite is drawn with the new
    // rotation.
    if (wParam == 1) Redrawn(controller_.TurnWithTrack(static_cast<float>(lParam), fix));
    if (!step.placeAircraft) return;
    // A turned map shows the aircraft where the turn puts it at once.
    if (wParam == 1) {
        UpdateAircraftSprite();
    } else {
        // Placed when the paced drawing that shows it is made, for the
        // latest fix: the fixes in between move nothing that is seen.
        aircraftWaits_ = true;
        AskPacer();
    }
}

// An empty trail draws nothing when no fix is given. When a fix is given, it becomes the single
// point, coloured from its average and current vario.
void CGPSmapView::DrawNewTrackPoints(const fix::FixView* newest) {
    fix::TrailPoints trail = fixes_.pass.trail.Take();
    if (trail.empty()) {
        if (newest == nullptr) return;
        const gps::NavSnapshot& published = newest->Nav();
        trail.push_back({newest->position.x, newest->position.y, newest->position.z,
                         services::TrackColourIndex(published.averageVario, published.vario)});
    }
    const MapViewModel& model = controller_.Model();
    const TrackStyle style = TrackStyleFor(tables_, settings_, model.zoomed != 0);
    // On the canvas where its own transform puts each point: the canvas may
    // have been drawn before the map last moved, and the paint moves it
    // with what was drawn on it. The box drawn is repainted where the
    // frame's transform shows it.
    std::optional<platform::PixelRect> drawn;
    platform::Point shift{0, 0};
    engine_->render.handover.Draw([&](platform::Canvas& canvas, platform::Point& lastDot,
                                      const mapdata::MapDrawState& drawnFor) {
        core::WaypointRecord position;
        platform::Point onCanvas;
        for (const fix::TrailPoint& point : trail) {
            position.x = point.x;
            position.y = point.y;
            position.z = point.z;
            onCanvas = ProjectToScreenPoint(drawnFor, position);
            const auto box = DrawLiveTrackPoint(canvas, lastDot, onCanvas, point.colourIndex, style);
            // Boxes are merged into one union. A point whose dot draws nothing adds no box.
            if (box) drawn = drawn ? platform::Union(*drawn, *box) : *box;
        }
        // The newest point's place in the frame gives the shift.
        const platform::Point inFrame = ProjectToScreenPoint(model.Published(), position);
        // For example, if the last point sits at (100,50) on the canvas and at (110,45) in the
        // frame, the shift is (10,-5), and the drawn box is moved by that much before the repaint.
        shift = {inFrame.x - onCanvas.x, inFrame.y - onCanvas.y};
    });
    // When nothing was drawn there is nothing to repaint.
    if (!drawn) return;
    const wxRect area = ToWxRect({drawn->left + shift.x, drawn->top + shift.y,
                                  drawn->right + shift.x, drawn->bottom + shift.y});
    RepaintPaced(&area);
}

void CGPSmapView::OnMapKey(int key, std::intptr_t lParam) {
    const wxSize client = GetClientSize();
    // The client size goes to the controller with the key, so that the key's handling can use the
    // window's extent.
    Redrawn(controller_.MapKey(key, lParam, {client.x, client.y}));
}

void CGPSmapView::PointerUp(wxPoint at) {
    // One release can give both a tap and a pan. The tap is handled first, and the pan then
    // follows as a drag key carrying the pan value.
    const PointerRelease release = controller_.PointerUp({at.x, at.y});
    if (release.tap) TapAt(at);
    if (release.pan) OnMapKey(kKeyDrag, *release.pan);
}

void CGPSmapView::TapAt(wxPoint at) {
    assert(platform::OnUiThread());
    TapRequest tap;
    tap.at = {at.x, at.y};
    tap.altitudeInMetres = units_.Get().alt != 0;
    const AlarmZoneSettings settings = mapSettings_.alarmZones.Get();
    tap.showEnlarged = settings.showEnlarged != 0;
    tap.exactSuaCheck = settings.exactSuaCheck != 0;
    const std::shared_ptr<const gps::NavSnapshot> published = fixes_.board.Current();
    // Arrivals are computed from the published position and air data at the moment of the tap, in
    // the units the altitude setting selects.
    tap.arrival =
        ArrivalFrom(fixes_.glide, glideSettings_.Get(), gps::PositionOf(*published),
                    tap.altitudeInMetres, *published, controller_.Model().Earth(), fixes_.terrain);
    const TapResult result = controller_.Tap(tap, document_.Lists());
    if (result.terrainFeet) {
        // The terrain height is sent, not posted, to the position view, so that view has it before
        // this handler goes on.
        platform::SendWindowMessage(
            {platform::kPosViewWindow, platform::WM_APP_SHOWALTITUDE, 0, 0, *result.terrainFeet});
    }
    Redrawn(result.redraw);
    if (!result.showPickList) return;
    FillPickRows();
    goto_->Show();
    pickList_->Show();
}

void CGPSmapView::FillPickRows() {
    goto_->RemoveAllRows();
    // The rows are rebuilt from the controller's picks each time, with the arrival text the
    // controller holds for each one.
    for (const PickRow& row : controller_.PickRows())
        goto_->AddRow(row.record, row.arrival);
    goto_->Refresh();
}

// The arrivals the goto list shows are the glider's from where it is now,
// not from where it was at the tap.
void CGPSmapView::RefreshPickArrivals(const fix::FixView& view) {
    // Nothing is done without picks or while the list is hidden. The rows are refilled only when
    // the controller reports that the arrivals changed.
    if (controller_.Picked().empty() || !goto_->IsShown()) return;
    if (controller_.RefreshArrivals(ArrivalFrom(fixes_.glide, glideSettings_.Get(), view.position,
                                                units_.Get().alt != 0, view.Nav(),
                                                controller_.Model().Earth(), fixes_.terrain)))
        FillPickRows();
}

}  // namespace map
