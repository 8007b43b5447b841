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
#include "fix/fix_view.h"
#include "fix/trail_mailbox.h"
#include "glide/reachable_outline.h"
#include "gps/gps_port.h"
#include "gps/nav_fix.h"
#include "map/flarm_traffic_window.h"
#include "map/goto_line_repaint.h"
#include "map/map_buttons.h"
#include "map/map_child_layout.h"
#include "map/map_command_dialogs.h"
#include "map/map_controller.h"
#include "map/map_document.h"
#include "map/map_input_logic.h"
#include "map/map_lists.h"
#include "map/map_redraw_state.h"
#include "map/map_repaint_areas.h"
#include "map/map_timer_duties.h"
#include "map/map_view_model.h"
#include "map/map_view_objects.h"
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
    // `mapSettings`, the program's objects it reads (`fixes`), the GPS port (whose baud
    // search and link the timer looks at), `flarm`, the FLARM library
    // whose traffic window the map shows (null: none), and `tables`, the
    // pens, symbols, track colours and wind arrows it draws with (null:
    // none), outlive the window. Its captions, tips and boxes take their
    // texts from `strings`.
    CGPSmapView(wxWindow* parent, const wxPoint& position, const wxSize& size,
                MapDocument& document, const core::SettingsValues& coreSettings,
                const glide::SettingsValues& glideSettings, const SettingsValues& mapSettings,
                MapViewObjects fixes, gps::GpsPort& port,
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

    // Display modes 0..3 (1 and 2 refused before the first fix); the
    // controller tells the mode shown.
    void SetMapDisplayMode(int mode) override;
    void ToggleZoomedMap();
    void ZoomMap(bool zoomIn);
    void FlipMap();
    void CenterMapOnFix();
    void ResumeMovingMap();
    // A track to turn to (track up), or < 0 for the Flip Map button.
    void SetMapRotation(float angle);
    // Shows an object's box with the aircraft (mode 3).
    void ShowObjectOnMap(const core::GeoBox& object);
    // Makes `image` the glide-mode button's picture and shows it (the
    // document's status keeps it: MapViewStatus::glideModeImage).
    void ShowGlideModeImage(int image);
    // The glide-mode button shows the status's picture.
    void RedrawGlideModeButton();

    // The end of start-up: the first-fix handler runs from now on.
    void StartupDone() { controller_.StartupDone(); }

    // Lays the children out again for the frame's screen-layout class (0 to
    // 2) and the text buttons' width (64, 68 or 70 by language).
    void LayChildren(int screenLayoutClass, int textButtonWidth);
    // The FLARM traffic window (id 1300), or null without FLARM.
    wxWindow* FlarmWindow() const { return flarmTraffic_.Window(); }

    // What the window decides with: its display mode, first fix, timer
    // sources and what the next paint draws.
    MapController& Controller() { return controller_; }

    // --- Test and tool hooks.
    void SetSoundSink(SoundSink* sink) {
        controller_.SetSoundSink(sink != nullptr ? sink : &queueSound_);
    }
    // One tick of the timer's duties.
    void TimerTick();
    // A stylus release at a client point (the press goes to the
    // controller's PointerDown).
    void PointerUp(wxPoint at);
    // A window message, as the UI bridge hands it (platform::kMapViewWindow).
    std::intptr_t HandleMessage(const platform::WindowMessage& message);
    MapViewModel& Model() { return controller_.Model(); }
    // The window's last paint, as pixels (for screenshots).
    bool LastFrame(wxBitmap& bitmap) const;
    // The paints' counts and pixels (drawn: composed into the frame).
    const platform::gui::PaintTally& Tally() const { return tally_; }
    // Notes what is asked to be repainted: the next paint composes only
    // that (MapRepaintAreas::TakeAsked).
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

    // The reachable outline drawn over the map: start-up wires its fix
    // source, projector and window to this one; the glide figures' changes
    // restart it, and the exit stops its worker.
    glide::CReachableOutline& ReachableOutline() { return reachableOutline_; }

  private:
    struct Engine;

    // The aircraft's position: the current snapshot's (the start position
    // before the first fix).
    core::WaypointRecord CurrentPosition() const {
        return gps::PositionOf(*fixes_.board.Current());
    }

    // The messages of the fix path and the map's workers; false for others.
    bool HandleMapMessage(const platform::WindowMessage& message);
    // The messages of the map's own controls and keys; false for others.
    bool HandleControlMessage(const platform::WindowMessage& message);
    // WM_USER_HIDEPOPUP: hides the picture, or shows the one named; 1 when
    // it cannot be shown.
    std::intptr_t OnPictureMessage(const platform::WindowMessage& message);
    void OnMapRedrawMessage(std::intptr_t lParam);
    void CreateChildren();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);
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
    void RecentreOnAircraft(const core::WaypointRecord& fix);
    void PlaceAircraftAnew();
    // The fix as the controller's calls take it, read once.
    MapFixView FixNow() const;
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
    // What the fixes change on the map is repainted through the pacer:
    // `area` (the whole map right of the button column when null) now, or with the next paced
    // drawing while fixes come faster than drawings are worth.
    void RepaintPaced(const wxRect* area);
    // The pacer is asked for what waits in repaint_.
    void AskPacer();
    // Where the GOTO line must be repainted for a fix at `aircraft`
    // (GotoLineRepaint::Moved).
    std::vector<platform::PixelRect> GotoLineBands(const mapdata::MapDrawState& state,
                                                   const core::WaypointRecord& aircraft);
    // The paced drawing made at `now`: the windows that wait for it, then
    // what waits on the map.
    void DrawPaced(SteadyMs now);
    void RepaintWaiting();
    wxRect PacedMapArea() const;
    void RepaintWindIndicator();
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
    const core::SettingsValues& coreSettings_;
    const core::SharedValue<core::UnitSettings>& units_;
    MapDocument& document_;
    const SettingsValues& mapSettings_;
    const core::SharedValue<glide::GlideSettings>& glideSettings_;
    MapViewObjects fixes_;
    gps::GpsPort& port_;
    FlarmTrafficWindow flarmTraffic_;
    const MapDrawingTables* tables_;
    const services::StringTable strings_;
    wxTimer timer_;
    RedrawPacer pacer_;
    wxTimer pacingTimer_;
    MapRepaintAreas repaint_;         // what the paced drawing and the next paint repaint
    bool aircraftWaits_ = false;      // placed with the next paced drawing
    bool placingForDrawing_ = false;  // what it moves joins the drawing being made
    bool trailDrawn_ = false;         // the live trail is drawn (the last fix's step)
    // The fix the aircraft's sprite was last placed for: the GOTO line
    // starts there, so that a band repaint finds the line where it is.
    std::optional<core::WaypointRecord> lineAircraft_;
    // The GOTO lines composed into the frame since their bands were last
    // repainted.
    GotoLineRepaint paintedLines_;
    wxFont labelFont_;
    platform::gui::WindowRegistration registration_;

    MapController controller_;
    std::unique_ptr<Engine> engine_;
    wxBitmap frameBitmap_;
    // The painter's frame the last paint showed (null before the first).
    const platform::Image* lastFrame_ = nullptr;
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
