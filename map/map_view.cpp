/*
 * The map window lays out its button children, turns pointer, button, size and timer events into
 * calls on the controller, and paints the map. A background render fills the map canvas. OnPaint
 * then composes the task layer, the reachable outline, the GOTO line, the wind disc and the
 * sprites over it, but only for the parts Refresh asked for within the update region. The
 * overriding Refresh records each request in repaint_ for that purpose. A second, one-shot timer
 * drives the paced drawings that the position page shares. OnDestroy and the destructor both stop
 * the threads, the traffic library and the map timer.
 */
#include "map/map_view.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <numbers>
#include <utility>

#include "core/settings_values.h"
#include "core/units.h"
#include "core/waypoint_attachments.h"
#include "glide/current_wind.h"
#include "glide/thermal_drift.h"
#include "map/map_view_engine.h"
#include "map/settings_values.h"
#include "map/task_layer_draw.h"
#include "map/track_draw.h"
#include "map/waypoint_layer.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/task_model.h"
#include "platform/gui/canvas_bitmap.h"
#include "platform/gui/wx_rect.h"
#include "platform/thread_role.h"
#include "resources/ids/strings_map.h"
#include "services/flarm_library.h"
#include "services/sound_queue.h"

namespace map {
namespace {

using ids::kIdsAlarmHold;
using ids::kIdsGoBack;
using ids::kIdsInfoClose;
using ids::kIdsPickListClose;
using ids::kIdsTipCenterMap;
using ids::kIdsTipFlipMap;
using ids::kIdsTipReplay;
using ids::kIdsTipToolbar;
using ids::kIdsTipZoomedMap;
using ids::kIdsTipZoomIn;
using ids::kIdsTipZoomOut;
using platform::gui::ToWxRect;

// What the paint lays over the back canvas besides the task layer, the
// outline and the sprites.
ComposeLayers PaintLayers(const MapViewModel& model, wxSize client, int labelBottom,
                          int layoutClass, int navDisplay, const MapViewSettings& settings,
                          const MapFontSettings& font, std::wstring_view fontFamily, bool haveFix,
                          const nav::TaskState& tasks, const core::WaypointRecord& aircraft,
                          const glide::WindState& windState, int distanceUnit,
                          const MapDrawingTables* tables) {
    ComposeLayers layers;
    layers.state = model.Published();
    layers.labelBottom = labelBottom;
    layers.font = MapLabelFont(font, fontFamily);
    layers.rotationDeg = model.rotationDeg;
    layers.windTop = WindDiscTop(layoutClass, navDisplay);
    // The scale text needs a loaded map and a positive scale; otherwise it stays empty.
    if (model.mapLoaded != 0 && model.pixelsPerMile > 0.0F) {
        layers.scaleText = ScaleText(ScaleDistance(client.x, client.y, model.pixelsPerMile,
                                                   core::DistanceUnitFactor(distanceUnit)));
    }
    const glide::Wind wind = glide::CurrentWind(windState);
    // The wind's direction is converted from radians to degrees, so pi / 2 becomes 90. An invalid
    // wind leaves the disc without wind.
    if (wind.valid) layers.wind = WindInput{wind.speed, wind.direction * 180.0 / std::numbers::pi};
    if (tables != nullptr) layers.windArrows = &tables->windArrows;
    if (GotoLineDrawn(settings, haveFix, tasks))
        layers.gotoLine = GotoLineInput{aircraft, nav::CopyDestination(tasks.destination)};
    return layers;
}

}  // namespace

bool GotoLineDrawn(const MapViewSettings& settings, bool haveFix, const nav::TaskState& tasks) {
    // Without a fix there is no aircraft end, so there is no line whatever the settings. A
    // destination counts as on the task only while task navigation is active.
    if (!haveFix) return false;
    const bool targetOnTask =
        tasks.navigationActive.load() != 0 && nav::DestinationIsTaskPoint(tasks.destination);
    return GotoLineShown(settings.showGotoLine != 0, tasks.destination.valid.load() != 0,
                         targetOnTask, settings.allowGotoWithTask != 0);
}

using view_parts::DrawContextFor;
using view_parts::TrackStyleFor;

void QueueSoundSink::Play(const std::wstring& fileName) {
    // The sound folder is read at each call, so a changed folder applies to the next sound. The
    // queue's lock and the 3000 ms limit go with every request.
    const std::filesystem::path path = core::AttachmentPath(soundFolder_.Get(), fileName);
    sounds_.PlaySoundAsync(
        path.wstring(),
        services::SND_FILENAME | services::SND_ASYNC | services::SND_NOSTOP | services::SND_NOWAIT,
        &sounds_.SoundLock(), 3000);
}

CGPSmapView::CGPSmapView(wxWindow* parent, const wxPoint& position, const wxSize& size,
                         MapDocument& document, const core::SettingsValues& coreSettings,
                         const glide::SettingsValues& glideSettings,
                         const SettingsValues& mapSettings, MapViewObjects fixes,
                         gps::GpsPort& port, const services::FlarmLibrary* flarm,
                         const MapDrawingTables* tables, services::StringTable strings)
    : wxWindow(parent, wxID_ANY, position, size, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      coreSettings_(coreSettings),
      units_(coreSettings.units),
      document_(document),
      mapSettings_(mapSettings),
      glideSettings_(glideSettings.glide),
      fixes_(fixes),
      port_(port),
      flarmTraffic_(flarm),
      tables_(tables),
      strings_(std::move(strings)),
      timer_(this, kMapTimerId),
      pacingTimer_(this, kPacingTimerId),
      controller_(document.Model(), document.Redraw(), document.Status(), coreSettings, fixes.texts,
                  fixes.tasks, fixes.nav.waypoints, fixes.glide.drift, strings_),
      reachableOutline_(glideSettings.reachableOutline, glideSettings.glide,
                        coreSettings.navigation, fixes.glide, fixes.terrain, document.Store()),
      queueSound_(fixes.sounds, coreSettings.soundFolder) {
    // The paint covers every pixel itself, so wx erases no background before it; this is also what
    // wxAutoBufferedPaintDC needs.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The position page's paced drawings wait for this timer too.
    pacer_.ShareTimer(
        [this](RedrawPacer::Ms waitMs) {
            // Only the first request starts the one-shot. Later ones leave it running, so the wait
            // asked for first stands.
            if (!pacingTimer_.IsRunning()) pacingTimer_.StartOnce(static_cast<int>(waitMs));
        },
        [this](RedrawPacer::Ms now) {
            // When the pacer draws by itself, the pending one-shot is stopped so that it cannot
            // draw a second time.
            pacingTimer_.Stop();
            DrawPaced(now);
        });
    controller_.SetSoundSink(&queueSound_);
    // Read before the timer interval and the margin, which both come from these settings.
    settings_ = ReadMapViewSettings(document_.Store(), {});
    timerIntervalMs_ = settings_.cursorBlinkMs;
    controller_.Model().marginFraction = settings_.mapMargin;
    controller_.ApplyViewSettings(settings_);

    // StartRender, OnPaint and PlaceAircraftAnew use engine_ without a check, so it exists before
    // the document is attached and before any event is bound.
    engine_ = std::make_unique<Engine>(*this);
    document_.Attach(this);

    CreateChildren();
    flarmTraffic_.Open(*this);
    CreateLabelFont();

    Bind(wxEVT_PAINT, &CGPSmapView::OnPaint, this);
    const auto tick = [this](wxTimerEvent&) { TimerTick(); };
    const auto paced = [this](wxTimerEvent&) { DrawPaced(SteadyNow()); };
    // Both timers send wxEVT_TIMER to this window; their ids keep the map tick apart from the
    // paced drawing.
    Bind(wxEVT_TIMER, tick, kMapTimerId);
    Bind(wxEVT_TIMER, paced, kPacingTimerId);
    Bind(wxEVT_SIZE, &CGPSmapView::OnSize, this);
    Bind(wxEVT_DESTROY, &CGPSmapView::OnDestroy, this);
    // Press and release both call Skip so that other handlers still see the event.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        controller_.PointerDown({event.GetPosition().x, event.GetPosition().y});
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        PointerUp(event.GetPosition());
        event.Skip();
    });
    Bind(wxEVT_BUTTON, &CGPSmapView::OnButton, this);
    registration_ = platform::gui::WindowRegistration(
        platform::kMapViewWindow, *this,
        [this](const platform::WindowMessage& message) { return HandleMessage(message); });
    // The map tick starts last, once every member it uses exists.
    StartMapTimer(timerIntervalMs_);
}

CGPSmapView::~CGPSmapView() {
    // A destroy event sent by the base destructor must not reach this part.
    Unbind(wxEVT_DESTROY, &CGPSmapView::OnDestroy, this);
    // StopThreads detaches the document and stops the render. It runs here whether or not
    // OnDestroy already ran it.
    StopThreads();
    flarmTraffic_.Close();
    registration_.Reset();
    KillMapTimer();
}

void CGPSmapView::CreateChildren() {
    // Laid out with the 64-pixel text width; LayChildren moves the children for other widths and
    // layout classes.
    const MapChildLayout layout = LayMapChildren(layoutClass_, 64);
    const platform::WindowId me = platform::kMapViewWindow;
    // Each icon button is owned by this window as its wx parent. With redraw set, as for the
    // expand, shrink, center and zoom buttons, a press asks for a full map redraw.
    const auto icon = [&](int id, const char* caption, unsigned tip, int index, int debounce,
                          const platform::PixelRect& at, bool redraw) {
        auto* button = new CIconButton(this, icons_, id, caption, index, debounce, me,
                                       [this] { return controller_.Now(); });
        button->SetSize(ToWxRect(at));
        button->SetToolTip(wxString(strings_.Text(tip)));
        if (redraw) {
            button->SetRedrawMapOnPress([this] { controller_.Redraw().RequestFull(); });
        }
        return button;
    };
    constexpr int kDebounce = IconButtonDebounce::kDefaultMs;
    flip_ = icon(kFlipId, "Flip Map", kIdsTipFlipMap, 0, kDebounce, layout.flip, false);
    icon(kExpandId, "Expand Map", kIdsTipZoomIn, 1, kDebounce, layout.expand, true);
    icon(kShrinkId, "Shrink Map", kIdsTipZoomOut, 2, kDebounce, layout.shrink, true);
    center_ = icon(kCenterId, "Center Map", kIdsTipCenterMap, 3, kDebounce, layout.center, true);
    // The zoom button debounces 600 ms, replay 50 ms and the toolbar button 150 ms; the others use
    // the default.
    zoom_ = icon(kZoomId, "Zoom Map", kIdsTipZoomedMap, 4, 600, layout.zoom, true);
    replay_ = icon(kReplayId, "ReplayFile", kIdsTipReplay, 7, 50, layout.replay, false);
    toolbar_ = icon(kToolbarId, "ShowToolBar", kIdsTipToolbar, 9, 150, layout.toolbar, false);
    // Hidden until LayoutButtons shows it.
    toolbar_->Hide();

    // The text buttons all start hidden and are shown as the controller needs them.
    const auto text = [this](int id, const wxString& caption, const platform::PixelRect& at) {
        auto* button =
            new wxButton(this, id, caption, ToWxRect(at).GetPosition(), ToWxRect(at).GetSize());
        button->Hide();
        return button;
    };
    pickList_ = text(kPickListId, strings_.Text(kIdsPickListClose), layout.pickList);
    goto_ = new CWaypointPickButton(this, kGotoId, ToWxRect(layout.gotoList).GetPosition(),
                                    ToWxRect(layout.gotoList).GetSize(), glideSettings_, units_);
    goto_->SetLabel("GoTo");
    goto_->Hide();
    back_ = text(kBackId, strings_.Text(kIdsGoBack), layout.back);
    close_ = text(kCloseId, strings_.Text(kIdsInfoClose), layout.close);
    alarmAck_ = new CHoldButton(this, kAlarmAckId, strings_.Text(kIdsAlarmHold), me,
                                kReportHoldWParam, [this] { return controller_.Now(); });
    alarmAck_->SetSize(ToWxRect(layout.alarmAck));
    alarmAck_->Hide();

    notes_ = new wxTextCtrl(this, kInfoBoxId, wxEmptyString, ToWxRect(layout.infoBox).GetPosition(),
                            ToWxRect(layout.infoBox).GetSize(),
                            wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL | wxBORDER_SIMPLE);
    notes_->Hide();
    picture_ = new CPictureWnd(this, kPictureId, ToWxRect(layout.picture).GetPosition(),
                               ToWxRect(layout.picture).GetSize(), me);
    picture_->SetLabel("Info Image");
    picture_->FitToSize(layout.picture.Width(), layout.pictureFitHeight);
    picture_->Hide();
}

void CGPSmapView::LayChildren(int screenLayoutClass, int textButtonWidth) {
    // Layout classes outside 0 to 2 are clamped. A text width other than 68 or 70 falls back to
    // 64, so 66 lays out as 64.
    layoutClass_ = std::clamp(screenLayoutClass, 0, 2);
    const int width = textButtonWidth == 68 || textButtonWidth == 70 ? textButtonWidth : 64;
    const MapChildLayout layout = LayMapChildren(layoutClass_, width);
    // Expand and shrink are not kept as members, so they are found by id. Any window not found is
    // skipped.
    wxWindow* expand = FindWindow(kExpandId);
    wxWindow* shrink = FindWindow(kShrinkId);
    const std::pair<wxWindow*, const platform::PixelRect*> places[] = {
        {flip_, &layout.flip},         {expand, &layout.expand},  {shrink, &layout.shrink},
        {center_, &layout.center},     {zoom_, &layout.zoom},     {replay_, &layout.replay},
        {pickList_, &layout.pickList}, {goto_, &layout.gotoList}, {back_, &layout.back},
        {alarmAck_, &layout.alarmAck}, {close_, &layout.close},   {picture_, &layout.picture}};
    for (const auto& [window, rect] : places) {
        if (window != nullptr) window->SetSize(ToWxRect(*rect));
    }
    picture_->FitToSize(layout.picture.Width(), layout.pictureFitHeight);
}

void CGPSmapView::RequestMapRedraw() {
    assert(platform::OnUiThread());
    // The controller marks the back canvas for a full redraw. Refresh then records the whole
    // window as asked, and Update paints at once rather than when the event loop gets to it.
    controller_.RequestFullRedraw();
    Refresh(false);
    Update();
}

void CGPSmapView::CreateLabelFont() {
    // The face name is cut to 31 characters. wxSize(0, size) gives the height in pixels and leaves
    // the width to the font.
    const wxString face(coreSettings_.fontFamily.Get().substr(0, 31));
    const MapFontSettings settings = mapSettings_.font.Get();
    labelFont_ = wxFont(wxFontInfo(wxSize(0, settings.baseMapSize))
                            .FaceName(face)
                            .Family(wxFONTFAMILY_SWISS)
                            .Bold(settings.mapBold != 0));
    // Labels are composed at paint time, so the whole window is repainted with the new font.
    Refresh(false);
}

void CGPSmapView::SetMapMargin(float fraction) {
    controller_.Model().SetMapMargin(fraction);
    MapChanged();
}

MapFixView CGPSmapView::FixNow() const {
    return view_parts::FixOf(fix::TakeFixView(fixes_.board));
}

void CGPSmapView::LayoutButtons(bool showToolbarButton) {
    // Only layout class 2 shows these by navDisplay: zoom is hidden in display 1, and center shows
    // only in display 0.
    if (layoutClass_ == 2) {
        zoom_->Show(navDisplay_ != 1);
        center_->Show(navDisplay_ == 0);
    }
    const wxSize client = GetClientSize();
    // An 18 x 18 button 3 pixels from the left, its bottom edge 1 pixel above the client's bottom.
    toolbar_->SetSize(3, client.y - 19, 18, 18);
    toolbar_->Show(showToolbarButton);
}

// --- Display modes and view operations.

void CGPSmapView::MapChanged() {
    assert(platform::OnUiThread());
    // The controller takes the new transform first, the aircraft is then placed with it, and one
    // Refresh repaints both.
    controller_.MapChanged();
    PlaceAircraftAnew();
    Refresh(false);
}

// The aircraft shown goes where the transform now puts it (a zoom into the
// thermal, a new scale, a turn), in the same repaint as the map: it was
// placed with the transform before.
void CGPSmapView::PlaceAircraftAnew() {
    MapViewModel& model = controller_.Model();
    // Nothing to place without a loaded map or before the painter has an aircraft fix.
    if (model.mapLoaded == 0 || !engine_->painter.AircraftFix()) return;
    engine_->painter.PlaceSprites(model.PublishMapTransform(), CurrentPosition(),
                                  fixes_.board.Current()->trackDeg, model.rotationDeg,
                                  view_parts::GlidePathConflictPoint(fixes_.glide.paths));
}

void CGPSmapView::SetMapDisplayMode(int mode) {
    Redrawn(controller_.SetDisplayMode(mode, FixNow()));
}

void CGPSmapView::ToggleZoomedMap() {
    Redrawn(controller_.ToggleZoomed(FixNow()));
}

void CGPSmapView::ZoomMap(bool zoomIn) {
    Redrawn(controller_.Zoom(zoomIn));
}

void CGPSmapView::FlipMap() {
    // The flip comes first, so FlipIconIndex gives the icon of the new orientation.
    const bool redraw = controller_.Flip(FixNow());
    flip_->SetIconIndex(controller_.FlipIconIndex());
    Redrawn(redraw);
}

void CGPSmapView::CenterMapOnFix() {
    Redrawn(controller_.CenterOnFix(FixNow()));
}

void CGPSmapView::SetMapRotation(float angle) {
    // A negative angle means a flip rather than a rotation.
    if (angle < 0.0F) {
        FlipMap();
        return;
    }
    Redrawn(controller_.SetRotation(angle, FixNow()));
}

void CGPSmapView::ShowObjectOnMap(const core::GeoBox& object) {
    Redrawn(controller_.ShowObject(object, FixNow()));
}

void CGPSmapView::ApplySettings(const MapViewSettings& changed) {
    settings_ = changed;
    controller_.ApplyViewSettings(changed);
}

void CGPSmapView::ShowGlideModeImage(int image) {
    controller_.SetGlideModeImage(image);
    RedrawGlideModeButton();
}

void CGPSmapView::SetIconTable(MapIconTable icons) {
    icons_ = std::move(icons);
    for (wxWindow* child : GetChildren()) {
        // Only icon buttons draw from the table, so only they are repainted.
        if (auto* button = dynamic_cast<CIconButton*>(child)) button->Refresh(false);
    }
}

void CGPSmapView::RedrawGlideModeButton() {
    const int image = controller_.GlideModeImage();
    // This runs at every paint, so the index is set only when it changed.
    if (replay_->IconIndex() != image) replay_->SetIconIndex(image);
}

void CGPSmapView::ResumeMovingMap() {
    Redrawn(controller_.ResumeMovingMap(FixNow()));
}

// --- Size, paint, destroy.

void CGPSmapView::OnSize(wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    controller_.Resized({client.x, client.y});
    // Labels end 3 pixels above the bottom; the notes box sits 65 pixels above it, 5 pixels from
    // the left.
    labelBottom_ = client.y - 3;
    if (notes_ != nullptr) notes_->Move(5, client.y - 65);
    flarmTraffic_.Fit(client);
    // MapChanged hands the new size to the transform and repaints the whole window.
    MapChanged();
    event.Skip();
}

void CGPSmapView::StartRender() {
    assert(platform::OnUiThread());
    const wxSize client = GetClientSize();
    // With a zero or negative client size nothing starts, and backBufferValid stays as it was.
    if (client.x <= 0 || client.y <= 0) return;
    MapViewModel& model = controller_.Model();
    model.PublishMapTransform();
    const mapdata::MapDrawContext draw = DrawContextFor(
        tables_, model, client.y, mapSettings_.font.Get(), coreSettings_.fontFamily.Get());
    // The task layer follows the transform at once, even while the render before this one still
    // draws (the paint moves that render's canvas to the transform meanwhile).
    engine_->painter.RenderTaskLayer(fixes_.tasks, client.x, client.y, draw);
    // Only one render runs at a time. While the previous one still draws, only the task layer
    // follows and this call returns. backBufferValid is then left unset, so a later paint tries
    // again.
    if (!engine_->render.Finished()) return;
    MapRenderInput input;
    input.width = client.x;
    input.height = client.y;
    input.mapLoaded = model.mapLoaded != 0;
    input.draw = draw;
    input.labelBottom = labelBottom_;
    // Map elements are drawn out of the circling zoom, and in it only when showMapInThermalMode is
    // on.
    input.drawElements = model.zoomed == 0 || mapSettings_.map.Get().showMapInThermalMode != 0;
    input.overlayShown = document_.Status()->overlayShown.load();
    input.drawWaypoints = [&waypoints = fixes_.nav.waypoints](const mapdata::MapDrawContext& c) {
        DrawWaypointElements(waypoints, c);
    };
    const bool zoomed = model.zoomed != 0;
    // Out of the circling zoom, as much of the track as the ring holds.
    const int ringLength = static_cast<int>(fixes_.pass.track.AllocatedCount());
    // In the zoom, the model's zoomedTrackPoints limits the track instead of the ring's length.
    input.track = TrackDrawInput{input.draw.state, TrackStyleFor(tables_, settings_, zoomed),
                                 zoomed ? model.zoomedTrackPoints : ringLength};
    // Set before Start, so paints during this render do not start another.
    model.backBufferValid = 1;
    engine_->render.Start(std::move(input));
}

void CGPSmapView::OnPaint(wxPaintEvent& /*event*/) {
    assert(platform::OnUiThread());
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    // The glide mode button is brought up to date at each paint.
    RedrawGlideModeButton();
    if (controller_.Model().backBufferValid == 0) StartRender();
    controller_.Redraw().Painted();
    // This comes before TakeAsked. It checks the whole update region against what waits for the
    // paced drawing, and drops the paced parts when this paint covers them all.
    repaint_.Painted(GetUpdateRegion(), PacedMapArea());
    // Only what the paint shows is composed and copied anew: a moving
    // aircraft repaints a few pixels, and its GOTO line a band along it.
    ComposeLayers layers =
        PaintLayers(controller_.Model(), client, labelBottom_, layoutClass_, navDisplay_, settings_,
                    mapSettings_.font.Get(), coreSettings_.fontFamily.Get(), controller_.HaveFix(),
                    fixes_.tasks, lineAircraft_.value_or(CurrentPosition()), fixes_.glide.wind,
                    units_.Get().dist, tables_);
    // The asked parts within the update region; each of their rectangles becomes one composed
    // area.
    const wxRegion composed = repaint_.TakeAsked(GetUpdateRegion());
    for (wxRegionIterator part(composed); part; ++part)
        layers.area.push_back(platform::gui::ToPixelRect(part.GetRect()));
    if (layers.gotoLine) {
        // paintedLines_ gets the screen ends of the GOTO line this paint draws.
        paintedLines_.Painted(
            GotoLineEnds(layers.state, layers.gotoLine->aircraft, layers.gotoLine->target));
    }
    const mapdata::MapDrawState state = layers.state;
    // After the map moved, the frame is composed whole; what the update
    // region leaves out still shows the map where it was, and is repainted
    // at once rather than with the paced drawing.
    const bool moved = !engine_->painter.FrameShows(state);
    // shown counts the update region's pixels. drawn counts the whole client after a move,
    // otherwise only the composed parts: an 800 x 480 client adds 384000 per moved paint.
    ++tally_.paints;
    const long long shown = platform::gui::RegionArea(GetUpdateRegion());
    tally_.shownPixels += shown;
    tally_.drawnPixels +=
        moved ? static_cast<long long>(client.x) * client.y : platform::gui::RegionArea(composed);
    const platform::Image* frame = engine_->painter.Compose(
        client.x, client.y, engine_->render.handover, &reachableOutline_, std::move(layers));
    lastFrame_ = frame;
    // If the update region does not hold the whole paced map area, that area is asked for at once.
    // RefreshRect goes through the overriding Refresh, so repaint_ records it.
    if (moved && GetUpdateRegion().Contains(PacedMapArea()) != wxInRegion)
        RefreshRect(PacedMapArea(), false);
    // paintWatcher_ sees each composed frame before it reaches the screen.
    if (paintWatcher_ && frame != nullptr)
        paintWatcher_(
            {*frame, state, engine_->painter.AircraftFix(), controller_.Model().zoomed != 0});
    // PaintPixels draws the frame straight to the dc. When it cannot, the frame is copied into
    // frameBitmap_, which LastFrame also falls back to. Without a frame, or when the copy fails,
    // the window is cleared to the button-face colour.
    if (frame != nullptr && platform::gui::PaintPixels(dc, *frame)) return;
    if (frame != nullptr && platform::gui::CopyToBitmap(*frame, frameBitmap_)) {
        dc.DrawBitmap(frameBitmap_, 0, 0);
    } else {
        dc.SetBackground(wxBrush(wxColour(kButtonFace.red, kButtonFace.green, kButtonFace.blue)));
        dc.Clear();
    }
}

void CGPSmapView::Refresh(bool eraseBackground, const wxRect* rect) {
    assert(platform::OnUiThread());
    // Every refresh, including RefreshRect from wx, is recorded before wx queues the paint; a null
    // rect records the whole window.
    repaint_.Ask(rect);
    wxWindow::Refresh(eraseBackground, rect);
}

void CGPSmapView::StopDrawing() {
    assert(platform::OnUiThread());
    engine_->render.Stop();
}

void CGPSmapView::OverlayChanged() {
    // The contents change ends before the full redraw is asked for.
    controller_.Redraw().EndContentsChange();
    RequestMapRedraw();
}

void CGPSmapView::WaypointsChanged() {
    // The callback may be unset, in which case nothing happens.
    if (controller_.Sources().waypointsChanged) controller_.Sources().waypointsChanged();
}

mapdata::MapDrawContext CGPSmapView::ExportDrawContext() const {
    return view_parts::TablesDrawContext(tables_);
}

bool CGPSmapView::LastFrame(wxBitmap& bitmap) const {
    // The last composed frame comes first, then the bitmap of the last fallback paint; false when
    // there is neither.
    if (lastFrame_ != nullptr) return platform::gui::CopyToBitmap(*lastFrame_, bitmap);
    if (!frameBitmap_.IsOk()) return false;
    bitmap = frameBitmap_;
    return true;
}

void CGPSmapView::StopThreads() {
    // Without an engine nothing was started. The document is detached first, so it no longer
    // reaches this view while the threads stop.
    if (!engine_) return;
    document_.Attach(nullptr);
    engine_->render.Stop();
    document_.StopThreads();
}

void CGPSmapView::OnDestroy(wxWindowDestroyEvent& event) {
    event.Skip();
    // Only this window's own destroy event counts, and only the first time; Skip still lets other
    // handlers see it.
    if (event.GetWindow() != this || destroyed_) return;
    destroyed_ = true;
    StopThreads();
    flarmTraffic_.Close();
    KillMapTimer();
    pacingTimer_.Stop();
    if (controller_.HaveFix()) {
        const core::WaypointRecord fix = CurrentPosition();
        // The position is stored in radians and saved as degrees: 0.8 rad becomes about 45.84.
        constexpr double kDegrees = 180.0 / 3.14159265358979323846;
        platform::SettingsStore& store = document_.Store();
        // Saved only with a fix, under InitLatitude and InitLongitude of "Options\Miscellaneous".
        store.WriteString("Options\\Miscellaneous", "InitLatitude", InitCoordinateText(fix.latitude * kDegrees));
        store.WriteString("Options\\Miscellaneous", "InitLongitude", InitCoordinateText(fix.longitude * kDegrees));
    }
}

}  // namespace map
