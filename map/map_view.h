#pragma once
// The map window: the moving-map pane of the main window's splitter.
//
// One instance exists while the main window does; the frame owns it and
// hands it on (CMainFrame::MapView()), and start-up gives it to those who
// use it (app/map_view_links.h). Other threads reach
// it only through window messages to platform::kMapViewWindow; its members
// belong to the user-interface thread unless they say otherwise.
//
// It is the thin wx side of the map: the map itself (the file, its
// elements, the read and alarm threads, the overlay and the map points) is
// the MapDocument it is handed (map_document.h); what to show and when is
// decided by its MapController (map_controller.h), which owns the display
// mode and the timer's duties; the window forwards its events and messages
// to it, runs the wx timer, and owns the render thread and its child
// controls. Nothing here draws outside the paint handler: the render
// thread draws into a canvas of its own and hands it over; the paint
// composes the last finished one with the overlays, the aircraft and the
// children.

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/region.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_values.h"
#include "fix/fix_path.h"
#include "fix/fix_view.h"
#include "fix/trail_mailbox.h"
#include "glide/reachable_outline.h"
#include "gps/gps_port.h"
#include "gps/nav_fix.h"
#include "map/map_buttons.h"
#include "map/map_child_layout.h"
#include "map/map_command_dialogs.h"
#include "map/map_controller.h"
#include "map/map_document.h"
#include "map/map_input_logic.h"
#include "map/map_lists.h"
#include "map/map_redraw_state.h"
#include "map/map_timer_duties.h"
#include "map/map_view_model.h"
#include "map/map_view_rules.h"
#include "map/map_view_settings.h"
#include "map/redraw_pacer.h"
#include "map/settings_values.h"
#include "map/tap_info.h"
#include "map/task_layer_draw.h"
#include "mapdata/map_element_draw.h"
#include "platform/gui/paint_tally.h"
#include "platform/gui/ui_bridge.h"
#include "services/flarm_library.h"
#include "services/string_table.h"

class wxTextCtrl;
class wxButton;

namespace map {

// lParam of WM_APP_MAPREDRAW when only the wind changed: the wind disc is
// repainted, and the map is not drawn anew.
inline constexpr std::intptr_t kWindIndicatorChanged = -2;

// Plays a sound file through the sound queue (its lock, 3000 ms); a name
// without a folder is taken from `soundFolder` (core::AttachmentPath).
class QueueSoundSink final : public SoundSink {
  public:
    QueueSoundSink(services::SoundQueue& sounds, const core::SharedText& soundFolder)
        : sounds_(sounds), soundFolder_(soundFolder) {}
    void Play(const std::wstring& fileName) override;

  private:
    services::SoundQueue& sounds_;
    const core::SharedText& soundFolder_;
};

struct MapDrawingTables;

class CGPSmapView : public wxWindow, private MapDocumentViewer {
  public:
    // Creates the pane in `parent` showing `document`, reads the map
    // settings, creates the children and starts the timer. `document`,
    // `coreSettings`, `glideSettings`,
    // `mapSettings`, the fix path's objects, the GPS port (whose baud
    // search and link the timer looks at), `flarm`, the FLARM library
    // whose traffic window the map shows (null: none), and `tables`, the
    // pens, symbols, track colours and wind arrows it draws with (null:
    // none), outlive the window. Its captions, tips and boxes take their
    // texts from `strings`.
    CGPSmapView(wxWindow* parent, const wxPoint& position, const wxSize& size,
                MapDocument& document, const core::SettingsValues& coreSettings,
                const glide::SettingsValues& glideSettings, const SettingsValues& mapSettings,
                fix::FixPath fixes, gps::GpsPort& port,
                const services::FlarmLibrary* flarm = nullptr,
                const MapDrawingTables* tables = nullptr, services::StringTable strings = {});
    ~CGPSmapView() override;
    CGPSmapView(const CGPSmapView&) = delete;
    CGPSmapView& operator=(const CGPSmapView&) = delete;

    // The pacer of the drawings that fixes ask for, which the position page
    // shares (map/redraw_pacer.h).
    RedrawPacer& Pacer() { return pacer_; }

    // The drawing tables the window was handed; null when none.
    const MapDrawingTables* DrawingTables() const { return tables_; }

    // The map the window shows.
    MapDocument& Document() const { return document_; }

    // Redraws the whole map at once (unless a partial redraw is pending).
    void RequestMapRedraw() override;

    // Starts reading a map file into the document (`option` 1 at
    // start-up, 0 from the command; an empty name asks with the file
    // dialog) and shows what went wrong; 1 when a read started.
    int LoadMapFile(const std::wstring& fileName, int option);
    // Runs the user interface's events in 10 ms steps until the drawing and
    // the map reader are done.
    void WaitForMapReady(bool waitForElements, bool waitForDrawing);

    // (Re)starts the timer; a box over the main window when none can be had.
    void StartMapTimer(int intervalMs);
    // Stops the timer.
    void KillMapTimer();
    bool MapTimerRunning() const { return timerId_ != 0; }
    // The timer's period: "CursorBlinkTime", or what StartMapTimer was given.
    int MapTimerIntervalMs() const { return timerIntervalMs_; }

    // The label font from the font settings ("Family", "baseMapSize",
    // "mapBold"); refreshes the window.
    void CreateLabelFont();
    void SetMapMargin(float fraction);
    // Layout class 2 only: the zoom and centre buttons by the navigation
    // display; then the toolbar button at the bottom left.
    void LayoutButtons(bool showToolbarButton);
    // The icons the buttons show from now on (empty entries before).
    void SetIconTable(MapIconTable icons);

    // Display modes 0..3 (1 and 2 refused before the first fix).
    int DisplayMode() const { return controller_.DisplayMode(); }
    void SetMapDisplayMode(int mode) override;
    void ToggleZoomedMap();
    void ZoomMap(bool zoomIn);
    void FlipMap();
    void CenterMapOnFix();
    void ResumeMovingMap();
    // Mode 2 shows the request (MapController::FocusOn); mode 0 follows
    // the aircraft again (the fix thread's zoom near the destination).
    void FocusMapOn(const MapFocusRequest& request, int mode);
    // A track to turn to (track up), or < 0 for the Flip Map button.
    void SetMapRotation(float angle);
    // Shows an object's box with the aircraft (mode 3).
    void ShowObjectOnMap(const core::GeoBox& object);
    // The glide-mode button's picture, one of map_view_rules.h's kGlide...
    // values (replay running, polar in use, not used, constant glide speed).
    int GlideModeImage() const { return controller_.GlideModeImage(); }
    // Makes `image` the glide-mode button's picture and shows it.
    void ShowGlideModeImage(int image);
    // The glide-mode button shows GlideModeImage().
    void RedrawGlideModeButton();
    // Paints the current state at once (replay).
    void PaintNow();
    // Draws the task layer anew for the current transform and repaints.
    void RenderMapToBackBuffer();

    // The end of start-up: the first-fix handler runs from now on.
    void StartupDone() { controller_.StartupDone(); }

    // Lays the children out again for the frame's screen-layout class (0 to
    // 2) and the text buttons' width (64, 68 or 70 by language).
    void LayChildren(int screenLayoutClass, int textButtonWidth);
    // The FLARM traffic window (id 1300), or null without FLARM.
    wxWindow* FlarmWindow() const { return flarmWindow_; }

    // What the window decides with, and what other threads read of it.
    MapController& Controller() { return controller_; }
    std::shared_ptr<MapViewStatus> Status() const { return controller_.Status(); }
    // The window handled the first committed fix.
    bool HaveFix() const { return controller_.HaveFix(); }

    // --- Test and tool hooks.
    void SetSoundSink(SoundSink* sink) {
        controller_.SetSoundSink(sink != nullptr ? sink : &queueSound_);
    }
    MapTimerSources& TimerSources() { return controller_.Sources(); }
    // One tick of the timer's duties.
    void TimerTick();
    // A stylus press and release at client points.
    void PointerDown(wxPoint at);
    void PointerUp(wxPoint at);
    std::intptr_t HandleMessage(const platform::WindowMessage& message) { return OnWindowMessage(message); }
    MapViewModel& Model() { return controller_.Model(); }
    wxWindow* Child(int id) const { return FindWindow(id); }
    // The window's last paint, as pixels (for screenshots).
    bool LastFrame(wxBitmap& bitmap) const;
    // How many times the window was painted (for tests of the pacing).
    int PaintCount() const { return paintCount_; }
    // The paints' counts and pixels (drawn: composed into the frame).
    const platform::gui::PaintTally& Tally() const { return tally_; }
    // Notes what is asked to be repainted: the next paint composes only
    // that (see TakeAskedPart).
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Whether a paint now shows the window's latest state: no render or
    // track drawing runs, nothing waits for a drawing, and the aircraft
    // stands where the map's fix lands (tests wait for it before they read
    // the picture).
    bool DrawingSettled() const;
    // What one paint showed: the window's whole frame, the transform it was
    // composed with, the fix the aircraft is drawn at (none while hidden)
    // and whether the map is zoomed.
    struct PaintedFrame {
        const platform::Image& pixels;
        mapdata::MapDrawState state;
        std::optional<core::WaypointRecord> aircraft;
        bool zoomed = false;
    };
    // Called after every paint that composed a frame (tests); empty: none.
    void WatchPaints(std::function<void(const PaintedFrame&)> watcher) {
        paintWatcher_ = std::move(watcher);
    }

    wxTextCtrl& NotesWindow() const { return *notes_; }
    // What the next paint has to draw.
    MapRedrawState& Redraw() { return controller_.Redraw(); }
    void SetFrame(wxWindow* frame) { frame_ = frame; }
    wxWindow* Frame() const { return frame_; }

    // --- Settings.
    // What the window was made with ("Options\Maps" and the like), as the
    // options pages changed it since (the document keeps the map and
    // overlay files loaded since).
    const MapViewSettings& Settings() const { return settings_; }
    // The options pages' changes: the window draws with them from its next
    // drawing, its zoom factor and zoomed view included.
    void ApplySettings(const MapViewSettings& changed);

    // --- The reachable outline drawn over the map.
    // Start-up wires its fix source, projector and window to this one.
    glide::CReachableOutline& ReachableOutline() { return reachableOutline_; }
    bool ReachableOutlineShown() const { return reachableOutline_.Shown(); }
    void ShowReachableOutline(bool shown) { reachableOutline_.SetShown(shown); }
    // The glide figures changed: the outline is computed anew.
    void RecomputeReachableOutline() { reachableOutline_.Restart(); }
    // At exit: asks its worker to stop and waits up to timeoutSeconds.
    void StopReachableOutline(int timeoutSeconds) { reachableOutline_.StopThread(timeoutSeconds); }

  private:
    struct Engine;

    // The aircraft's position: the current snapshot's (the start position
    // before the first fix).
    core::WaypointRecord CurrentPosition() const {
        return gps::PositionOf(*fixes_.board.Current());
    }

    std::intptr_t OnWindowMessage(const platform::WindowMessage& message);
    void CreateChildren();
    void CreateFlarmWindow();
    void CloseFlarmWindow();
    // The file dialog "Map File" of the map choice ("extIndex").
    std::optional<std::wstring> ChooseMapFileName();
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnIconButton(int id, bool pressed);
    void OnBackButton();
    void OnFixCommitted();
    // The default map around the aircraft, after the first fix.
    bool OpenDefaultMap();
    void TellDefaultMapRefused(const std::filesystem::path& place, int error);
    void OnNewNavValues(std::uintptr_t wParam, std::intptr_t lParam);
    void OnAlarmHold(std::uintptr_t wParam);
    // A row of the goto list: that object becomes the destination.
    void OnPickRow(std::size_t row);
    void HidePickList();
    // The goto list's rows from the picked objects.
    void FillPickRows();
    // The picked objects' arrivals from `fix`, the present one (while the
    // goto list is shown).
    void RefreshPickArrivals(const fix::FixView& view);
    void OnCirclingChanged(bool zoomIn);
    void RecentreOnAircraft(const core::WaypointRecord& fix);
    void PlaceAircraftAnew();
    // The fix as the controller's calls take it, read once.
    MapFixView FixNow() const;
    // The controller's part of a view the caller took.
    static MapFixView FixOf(const fix::FixView& view);
    // The controller's verdict: the map is drawn anew.
    void Redrawn(bool redraw) {
        if (redraw) MapChanged();
    }
    void OnDestinationChanged();
    void OnMapKey(int key, std::intptr_t lParam);
    // Forwards a tap to the controller and shows what it found.
    void TapAt(wxPoint at);
    void StartRender();
    // What the document asks of the window (MapDocumentViewer).
    void StopDrawing() override;
    void MapChanged() override;
    void WaitForMapRead() override { WaitForMapReady(true, false); }
    void OverlayChanged() override;
    void WaypointsChanged() override;
    mapdata::MapDrawContext ExportDrawContext() const override;
    void StopThreads();
    void UpdateAircraftSprite();
    // A new fix moves the aircraft: its sprites and GOTO line are placed
    // when the paced drawing that shows them is made, for the latest fix;
    // the fixes in between move nothing that is seen.
    void PlaceAircraftWithDrawing();
    // What the fixes change on the map is repainted through the pacer:
    // `area` (the whole map right of the button column when null) now, or with the next paced
    // drawing while fixes come faster than drawings are worth.
    void RepaintPaced(const wxRect* area);
    void RepaintPaced(const std::vector<platform::PixelRect>& parts);
    void AskPacer();
    // Where the GOTO line must be repainted for a fix at `aircraft`: its
    // bands where it was painted and where it now lies; none when it has
    // not moved.
    std::vector<platform::PixelRect> GotoLineRepaint(const mapdata::MapDrawState& state,
                                                     const core::WaypointRecord& aircraft);
    void OnPacingTimer(wxTimerEvent& event);
    // The paced drawing made at `now`: the windows that wait for it, then
    // what waits on the map.
    void DrawPaced(SteadyMs now);
    // What waits for the paced drawing.
    wxRegion PacedRegion() const;
    void RepaintWaiting();
    wxRect PacedMapArea() const;
    void RepaintWindIndicator();
    // A paint that covered what waits for the paced drawing showed it.
    void PaintedPaced(const wxRegion& painted);
    // What a paint with this update region composes anew: the parts asked
    // for within it (the toolkit hands a paint one box around all of them),
    // or the whole region when the toolkit asked on its own or the whole
    // window was asked; forgets what the region covers. Outside these
    // parts the frame already holds what the window shows.
    wxRegion TakeAskedPart(const wxRegion& update);
    // The live track: the newest point of the fix on the finished frame.
    // Draws the live trail on through the positions the fix thread passed
    // since it was last drawn (fix::TrailMailbox), or through the newest
    // fix when none is waiting there and `newest` is given.
    void DrawNewTrackPoints(const fix::FixView* newest);

    wxWindow* frame_ = nullptr;
    wxTextCtrl* notes_ = nullptr;  // owned by the window (infoBox, 122)
    MapIconTable icons_;           // the icon buttons draw from it
    CIconButton* flip_ = nullptr;
    CIconButton* zoom_ = nullptr;
    CIconButton* center_ = nullptr;
    CIconButton* replay_ = nullptr;
    CIconButton* toolbar_ = nullptr;
    CHoldButton* alarmAck_ = nullptr;
    wxButton* pickList_ = nullptr;
    CWaypointPickButton* goto_ = nullptr;
    wxButton* back_ = nullptr;
    wxButton* close_ = nullptr;
    CPictureWnd* picture_ = nullptr;
    wxWindow* flarmWindow_ = nullptr;  // the FLARM library's, a child of this
    const core::SettingsValues& coreSettings_;
    const core::SharedValue<core::UnitSettings>& units_;
    MapDocument& document_;
    const SettingsValues& mapSettings_;
    const core::SharedValue<glide::GlideSettings>& glideSettings_;
    fix::FixPath fixes_;
    gps::GpsPort& port_;
    const services::FlarmLibrary* flarm_;
    const MapDrawingTables* tables_;
    const services::StringTable strings_;
    wxTimer timer_;
    RedrawPacer pacer_;
    wxTimer pacingTimer_;
    wxRegion pacedArea_;  // what the paced drawing repaints
    bool pacedWhole_ = false;
    wxRegion askedArea_;  // asked to be repainted since the last paint
    bool askedWhole_ = false;
    bool aircraftWaits_ = false;      // placed with the next paced drawing
    bool placingForDrawing_ = false;  // what it moves joins the drawing being made
    bool trailDrawn_ = false;         // the live trail is drawn (the last fix's step)
    // The fix the aircraft's sprite was last placed for: the GOTO line
    // starts there, so that a band repaint finds the line where it is.
    std::optional<core::WaypointRecord> lineAircraft_;
    // The GOTO lines composed into the frame since their bands were last
    // repainted.
    std::vector<LineEnds> paintedLines_;
    wxFont labelFont_;
    platform::gui::WindowRegistration registration_;

    MapController controller_;
    std::unique_ptr<Engine> engine_;
    wxBitmap frameBitmap_;
    // The painter's frame the last paint showed (null before the first).
    const platform::Image* lastFrame_ = nullptr;
    int paintCount_ = 0;
    platform::gui::PaintTally tally_;
    std::function<void(const PaintedFrame&)> paintWatcher_;
    bool destroyed_ = false;
    glide::CReachableOutline reachableOutline_;
    MapViewSettings settings_;
    // Places of the default map already named as unreadable.
    std::vector<std::filesystem::path> defaultMapsRefused_;
    int timerId_ = 0;         // 0: no timer
    int timerIntervalMs_ = 400;
    int layoutClass_ = 0;  // the frame's screen-layout class, 0..2 (LayChildren)
    // The frame's navigation display (0 full, 1 and 2 the alternates), which
    // places the zoom and centre buttons and the wind disc in layout class
    // 2. Nothing hands the frame's state on yet, so it stays 0.
    int navDisplay_ = 0;
    int labelBottom_ = 190;  // the scale text's bottom line

    QueueSoundSink queueSound_;
};

}  // namespace map
