/*
 * Connects the main window's map view and position page to the rest of the program. It sets up
 * command and options links that reach the windows through weak references, the sources the map
 * timer calls, links the fix thread uses to zoom the map and repaint the page, and the reachable
 * outline's fix and projection. InstallMapViewLinks sets all of these, using fresh default
 * statuses when there is no frame. RemoveMapViewLinks clears the shared hooks again. The fix
 * thread's zoom requests and the task and waypoint hooks reach the map by posted window messages.
 * ConvertMapRecords and ChooseElevationModel run the dialogs behind two map commands.
 */
#include "app/map_view_links.h"

#include <memory>
#include <optional>
#include <utility>

#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "core/settings_values.h"
#include "fix/display_links.h"
#include "fix/first_fix.h"
#include "frame/frame_commands.h"
#include "frame/main_frame.h"
#include "frame/map_command_dialogs_wx.h"
#include "frame/map_command_target.h"
#include "frame/map_record_conversion.h"
#include "frame/new_waypoint_dialog.h"
#include "frame/position_links.h"
#include "frame/options/view_link.h"
#include "frame/position_view.h"
#include "glide/polar.h"
#include "glide/settings_values.h"
#include "glide/speed_to_fly_text.h"
#include "gps/nav_fix.h"
#include "map/elevation_file.h"
#include "map/map_point_link.h"
#include "map/map_timer_inputs.h"
#include "map/map_view.h"
#include "map/map_view_rules.h"
#include "mapdata/map_draw_state.h"
#include "map/task_layer_draw.h"
#include "map/waypoint_layer.h"
#include "nav/current_position.h"
#include "nav/olc_worker.h"
#include "nav/task_map_elements.h"
#include "platform/gui/file_dialog.h"
#include "platform/ui_post.h"
#include "platform/window_messages.h"
#include "texts/display_texts.h"

namespace app {
namespace {

// The links hold the windows weakly: they outlive them at exit, and do
// nothing once they are gone.
using ViewRef = wxWeakRef<map::CGPSmapView>;
using FrameRef = wxWeakRef<frame::CMainFrame>;

// A null frame gives a null view, so callers test a single pointer.
map::CGPSmapView* MapViewOf(frame::CMainFrame* mainFrame) {
    return mainFrame != nullptr ? mainFrame->MapView() : nullptr;
}

// The frame's map commands: the document's go to it, the view's to the
// window while it exists.
class MapViewCommands final : public frame::MapCommandTarget {
  public:
    // The view and frame are held weakly. The document, settings, board, pass state and terrain
    // slot are references that must outlive this object. The drawing tables pointer is taken once
    // here and is null when the frame has no map view.
    MapViewCommands(frame::CMainFrame& mainFrame, const core::SettingsValues& coreSettings,
                    const gps::NavBoard& board, const fix::PassState& pass,
                    core::ElevationModelSlot& terrain)
        : view_(mainFrame.MapView()),
          frame_(&mainFrame),
          document_(mainFrame.Document()),
          tables_(view_ ? view_->DrawingTables() : nullptr),
          coreSettings_(coreSettings),
          board_(board),
          pass_(pass),
          terrain_(terrain),
          strings_(mainFrame.Settings().strings) {}

    // Answered from the document's model, so it works without the window.
    int DisplayMode() const override { return document_.Model().displayMode; }
    void SetDisplayMode(int mode) override {
        // Each view command does nothing once the map window is gone, because the weak reference
        // then yields null.
        if (View() != nullptr) View()->SetMapDisplayMode(mode);
    }
    bool FileOpen() const override { return document_.MapFileOpen(); }
    void RenderBackBuffer() override {
        if (View() != nullptr) View()->RequestMapRedraw();
    }
    void LayoutButtons(int flag) override {
        if (View() != nullptr) View()->LayoutButtons(flag != 0);
    }
    void RedrawGlideModeButton() override {
        if (View() != nullptr) View()->RedrawGlideModeButton();
    }
    void ZoomMap(int in) override {
        if (View() != nullptr) View()->ZoomMap(in != 0);
    }
    void SetMapRotation(double rotation) override {
        if (View() != nullptr) View()->SetMapRotation(static_cast<float>(rotation));
    }
    void ToggleZoomedMap() override {
        if (View() != nullptr) View()->ToggleZoomedMap();
    }
    void CenterMapOnFix() override {
        if (View() != nullptr) View()->CenterMapOnFix();
    }
    void ExportBinaryMap() override {
        // The dialogs are parented to the frame, or to no window once it is gone. The document
        // runs them.
        frame::WxMapCommandDialogs dialogs(frame_.get());
        document_.ExportBinaryMap(dialogs);
    }
    void ExportBitmap() override {
        frame::WxMapCommandDialogs dialogs(frame_.get());
        document_.ExportBitmap(dialogs);
    }
    void ChooseOverlayFile() override {
        frame::WxMapCommandDialogs dialogs(frame_.get());
        document_.ChooseOverlayFile(dialogs);
    }
    bool OverlayHasElements() const override { return document_.OverlayHasElements(); }
    bool BinaryMapLoaded() const override { return document_.BinaryMapLoaded(); }
    // The mark takes the current published fix's position. A terrain elevation other than the
    // unknown marker replaces its altitude and marks it known; otherwise the fix's own altitude
    // stays.
    void AppendFixMark() override {
        core::WaypointRecord mark = gps::PositionOf(*board_.Current());
        const float terrain = pass_.terrainElevation.load();
        if (terrain != fix::kUnknownTerrain) {
            mark.altitude = terrain;
            mark.altitudeKnown = true;
        }
        document_.AppendWaypointToMap(mark);
    }
    void SimplifyElements(double tolerance, double second) override {
        document_.SimplifyElements(tolerance, second);
    }
    void ChooseElevationModel() override {
        // Runs the file dialog below with the document's store and this object's terrain slot and
        // strings.
        app::ChooseElevationModel(View(), Commands(), document_.Store(), terrain_, strings_);
    }
    void ConvertMapRecords() override {
        // Needs the frame for its store, settings and waypoint objects, so nothing happens once
        // the frame is gone.
        if (frame_)
            app::ConvertMapRecords(View(), coreSettings_.position.Get(), frame_->Store(),
                                   frame_->Settings(), frame_->Objects().waypoints);
    }
    int NewMapPoint() override {
        // The dialog runs only while the frame exists; the result is -1 either way.
        if (frame_)
            frame::RunNewMapPointDialog(frame_.get(), frame_->Store(), frame_->Settings(),
                                        frame_->Objects().waypoints, tables_);
        return -1;  // a map point makes no waypoint list entry
    }

  private:
    map::CGPSmapView* View() const { return view_.get(); }
    frame::FrameCommands* Commands() const {
        return frame_.get() != nullptr ? frame_->Commands() : nullptr;
    }

    ViewRef view_;
    FrameRef frame_;
    map::MapDocument& document_;
    // The map window's drawing tables, which outlive it (null: none).
    const map::MapDrawingTables* tables_;
    const core::SettingsValues& coreSettings_;
    const gps::NavBoard& board_;
    const fix::PassState& pass_;
    // Where the DEM file command installs the model it loads.
    core::ElevationModelSlot& terrain_;
    // A copy of the frame's string table, held by value.
    const services::StringTable strings_;
};

// The options pages' view link over the map window: what the built-in link
// keeps for a map that does not exist, the window shows.
class MapViewLink final : public frame::ViewLink {
  public:
    // The base ViewLink keeps the values and state. Each override adds the window's side when the
    // view or page still exists.
    MapViewLink(frame::CMainFrame& mainFrame, const gps::NavBoard& board,
                texts::DisplayTexts& texts, glide::GlideState& glide,
                const services::TrackCache& track)
        : ViewLink(mainFrame.Store()),
          view_(mainFrame.MapView()),
          frame_(&mainFrame),
          document_(mainFrame.Document()),
          board_(board),
          texts_(texts),
          glide_(glide),
          track_(track) {}

    // Each call returns the board's latest published snapshot.
    std::shared_ptr<const gps::NavSnapshot> PublishedFix() override { return board_.Current(); }
    texts::DisplayTexts& Texts() override { return texts_; }
    glide::GlideState& Glide() override { return glide_; }
    // Reports how many track entries the cache has allocated.
    std::size_t TrackRingLength() override { return track_.AllocatedCount(); }

    // On a call while Loaded() is false, the cursor blink period is replaced with the map timer's
    // interval. It is stored through the base SetValues, so this class's override does not reapply
    // the view's settings. Later calls return the stored values.
    frame::MapViewValues Values() override {
        const bool first = !Loaded();
        frame::MapViewValues values = ViewLink::Values();
        if (first && View() != nullptr) {
            values.cursorBlinkMs = View()->MapTimerIntervalMs();
            ViewLink::SetValues(values);
        }
        return values;
    }
    void StartMapTimer(int intervalMs) override {
        if (View() != nullptr) View()->StartMapTimer(intervalMs);
    }
    void InvalidateMap() override {
        if (View() != nullptr) View()->Refresh();
    }
    // Read from the document's shared status, not from the window.
    int GlideModeIndicator() override { return document_.Status()->glideModeImage.load(); }
    // The base keeps the image and the view then shows it. Refresh(true) followed by Update erases
    // and paints at once rather than at the next paint.
    void SetGlideModeIndicator(int image) override {
        ViewLink::SetGlideModeIndicator(image);
        if (View() == nullptr) return;
        View()->ShowGlideModeImage(image);
        View()->Refresh(true);
        View()->Update();
    }
    bool OutlineShown() override {
        // The view's outline answers while the view exists, and the base's stored flag answers
        // after.
        return View() != nullptr ? View()->ReachableOutline().Shown() : ViewLink::OutlineShown();
    }
    void SetOutlineShown(bool shown) override {
        ViewLink::SetOutlineShown(shown);
        if (View() != nullptr) View()->ReachableOutline().SetShown(shown);
    }
    // Only a live view's outline restarts; nothing is kept for later.
    void RequestOutlineRecompute() override {
        if (View() != nullptr) View()->ReachableOutline().Restart();
    }
    // Goes to the document, which outlives the window.
    void RebuildEnlargedZones() override { document_.RebuildEnlargedZones(); }
    void CreateMapFont() override {
        if (View() != nullptr) View()->CreateLabelFont();
    }
    void CreateViewFonts(int baseSize, std::wstring_view family) override {
        ViewLink::CreateViewFonts(baseSize, family);
        // After the base makes the fonts, the position page is repainted without erasing so it
        // picks them up.
        if (frame::CGPSposView* page = Page()) page->Refresh(false);
    }
    void SetNotesFont(bool bold) override {
        ViewLink::SetNotesFont(bold);
        // Both notes windows, the page's and the map's, get the new weight.
        if (frame::CGPSposView* page = Page()) frame::SetNotesWeight(page->NotesWindow(), bold);
        if (View() != nullptr) frame::SetNotesWeight(View()->NotesWindow(), bold);
    }
    void SetMapMargin(float fraction) override {
        if (View() != nullptr) View()->SetMapMargin(fraction);
    }
    // The base stores the values first. The view's current settings are then copied, the nine
    // fields the options own are overwritten, and the whole set is applied. Settings the options
    // do not hold keep their value.
    void SetValues(const frame::MapViewValues& values) override {
        ViewLink::SetValues(values);
        map::CGPSmapView* view = View();
        if (view == nullptr) return;
        map::MapViewSettings settings = view->Settings();
        settings.dotSize = values.dotSize;
        settings.dotSpacing = values.dotSpacing;
        settings.zoomFactor = values.zoomFactor;
        settings.zoomedMapRadius = values.zoomedRadiusMetres;
        settings.zoomedTrackCacheLength = values.zoomedTrackLength;
        settings.showLiftInThermalMode = values.showLiftInThermalMode;
        settings.drawLinesInThermalMode = values.drawLinesInThermalMode;
        settings.allowGotoWithTask = values.allowGotoWithTask;
        settings.showGotoLine = values.showGotoLine;
        view->ApplySettings(settings);
    }

  private:
    map::CGPSmapView* View() const { return view_.get(); }
    // Null when the frame or its position page is gone.
    frame::CGPSposView* Page() const {
        return frame_.get() != nullptr ? frame_->PositionView() : nullptr;
    }

    ViewRef view_;
    FrameRef frame_;
    map::MapDocument& document_;
    const gps::NavBoard& board_;
    texts::DisplayTexts& texts_;
    glide::GlideState& glide_;
    const services::TrackCache& track_;
};

// What the map timer reads of the fix, the glide computer and the task.
void BindMapTimerSources(map::MapTimerSources& sources, const ProgramSettings& settings,
                         frame::CMainFrame& mainFrame, fix::FixPath fixes) {
    // The sources capture references to these objects, not copies, so each call sees the current
    // fix, settings and texts. The objects must outlive the map view's controller.
    const gps::NavBoard& board = fixes.board;
    const nav::TaskState& tasks = fixes.tasks;
    texts::DisplayTexts& texts = fixes.texts;
    glide::GlideState& glide = fixes.glide;
    nav::OlcState& olcState = fixes.nav.olc;
    const core::SharedValue<core::NavigationSettings>& navigation = settings.core.navigation;
    const core::SharedValue<core::UnitSettings>& units = settings.core.units;
    // Each source reads the board's snapshot at the moment it is called.
    sources.circling = [&board] { return board.Current()->circling; };
    // Combines the speed director settings, the current fix, the speed to fly value and whether
    // the polar in use is valid.
    sources.speedDirector = [&director = settings.core.speedDirector, &board, &glide] {
        return map::SpeedDirectorNow(director.Get(), *board.Current(),
                                     glide.speedToFly.StfSpeed.load(), glide.polar.InUse().valid);
    };
    sources.task = [&limits = settings.nav.taskLimits, &board, &tasks] {
        return map::TaskWarningNow(tasks, limits.Get(), *board.Current());
    };
    // Each point the timer hands over is added to the OLC state.
    sources.olcPoint = [&olcState](const core::WaypointRecord& fix) {
        nav::AddOlcPoint(olcState, &fix);
    };
    // On the first fix, the speed to fly text is built from the current MacCready value and wind
    // correction setting. The OLC thread is then started with the OLC settings.
    sources.firstFix = [&olc = settings.nav.olc, &board, &texts, &glide, &navigation, &units,
                        &olcState] {
        glide::SpeedToFlyText(texts, glide, glide.macCready.load(), *board.Current(),
                              navigation.Get().windCorrection != 0, units.Get());
        nav::StartOlcThread(olcState, olc.Get());
    };
    sources.destinationChanged = [&board, &texts, &glide, &navigation, &units, &olcState] {
        glide::SpeedToFlyText(texts, glide, glide.macCready.load(), *board.Current(),
                              navigation.Get().windCorrection != 0, units.Get());
        // The search starts over toward the new destination. (The abandon
        // flag is the stop's: a block that sees it takes no more points.)
        const auto olc = nav::CurrentOlcControl(olcState);
        // With no OLC control, or one whose thread is not running, there is nothing to wake.
        if (olc == nullptr || olc->notRunning.load()) return;
        {
            // The count is raised under the control's lock and the waiters are woken after the
            // lock is released. A woken thread sees the new count when it takes the lock.
            const platform::CriticalSectionLock lock(olc->lock);
            ++olc->settingsChanges;
        }
        olc->wake.notify_all();
    };
    // The no-fix mark is the "*" of the position page's blank tag beside
    // the position; the page shows it at its next paint.
    sources.setNoFixMark = [&texts](bool set) {
        // An empty blank text clears the mark. The page is invalidated either way.
        texts.BlankText.Set(set ? L"*" : L"");
        frame::InvalidatePositionPage();
    };
    // True when the blank text begins with '*'.
    sources.noFixMarkSet = [&texts] { return texts.BlankText.Get().starts_with(L'*'); };
    // Each frame lambda holds its own weak reference and does nothing once the frame is gone.
    sources.repaintPositionPage = [main = FrameRef(&mainFrame)] {
        if (main.get() != nullptr && main->PositionView() != nullptr)
            main->PositionView()->Refresh(false);
    };
    // A change to the waypoints redraws the map's back buffer through the frame's map commands.
    sources.waypointsChanged = [main = FrameRef(&mainFrame)] {
        if (main.get() != nullptr) main->MapCommands().RenderBackBuffer();
    };
}

// The map timer's popups are the main window's pop-up notes window.
void BindMapPopup(map::MapTimerSources& sources, frame::CMainFrame& mainFrame) {
    sources.popup = [main = FrameRef(&mainFrame)] {
        // A missing frame or popup window reads as an empty PopupState. Otherwise the state says
        // whether the window is shown and which kind of content it holds.
        if (main.get() == nullptr || main->PopupText() == nullptr) return map::PopupState{};
        return map::PopupState{main->PopupText()->IsShown(), main->popupContentKind};
    };
    sources.showPopup = [main = FrameRef(&mainFrame)](const std::wstring& text, int kind) {
        if (main.get() != nullptr) main->ShowPopup(text, kind);
    };
    sources.hidePopup = [main = FrameRef(&mainFrame)] {
        if (main.get() != nullptr) main->HidePopup();
    };
}

// What the fix-processing thread asks of the position page and the map:
// without it the page would be repainted only by the messages of straight
// flight (its fields would freeze while circling), and the map would never
// zoom onto a destination the glider approaches.
class FixDisplayLinks final : public fix::DisplayLinks {
  public:
    // The shared statuses are owned here, so the links stay valid after the windows that published
    // them are destroyed.
    FixDisplayLinks(std::shared_ptr<const map::MapViewStatus> map,
                    std::shared_ptr<const frame::PositionPageStatus> page,
                    services::SoundQueue& sounds)
        : DisplayLinks(&sounds), map_(std::move(map)), page_(std::move(page)) {}
    // The zoom counts as fixed while the map is in focus-object mode.
    bool MapZoomFixed() const override { return map_->displayMode.load() == map::kFocusObject; }
    // The request is posted to the map view window rather than applied here. It carries the step's
    // mode, the target, the radius in km and the object, and the window acts on it when it handles
    // the message.
    void ZoomMap(const core::WaypointRecord& target, const fix::MapZoomStep& step) override {
        platform::PostWindowMessage({platform::kMapViewWindow, platform::WM_APP_MAPFOCUS,
                                     static_cast<std::uintptr_t>(step.mode), 0,
                                     map::MapFocusRequest{target, step.radiusKm, step.object}});
    }
    // Read from the position page's shared status flag.
    bool ProfileModeOn() const override { return page_->showsProfile.load(); }
    void InvalidatePositionPage() override { frame::InvalidatePositionPage(); }

  private:
    std::shared_ptr<const map::MapViewStatus> map_;
    std::shared_ptr<const frame::PositionPageStatus> page_;
};

// The reachable outline is computed from the map's position and the GPS
// altitude once the map has its first fix, and drawn at the map's
// projection (on the UI thread, which publishes it).
void BindReachableOutline(map::CGPSmapView& view, const gps::NavBoard& board) {
    // Outline notifications go to the map view window by its id.
    glide::CReachableOutline& outline = view.ReachableOutline();
    outline.SetNotifyWindow(platform::kMapViewWindow);
    outline.SetFixSource([map = view.Document().Status(),
                          &board]() -> std::optional<glide::OutlineFix> {
        // The fix source gives nothing until the map status has its first fix. After that,
        // latitude, longitude, GPS altitude with its validity, and the air data all come from one
        // published snapshot.
        if (!map->haveFix.load()) return std::nullopt;
        const std::shared_ptr<const gps::NavSnapshot> published = board.Current();
        const core::WaypointRecord fix = gps::PositionOf(*published);
        return glide::OutlineFix{fix.latitude, fix.longitude, published->gpsAltitude,
                                 published->gpsAltitudeValid != 0, glide::AirDataOf(*published)};
    });
    outline.SetProjector(
        [&view](const glide::OutlinePoint& point) -> std::optional<std::pair<double, double>> {
            // Each outline point is projected with the model the view last published, so the
            // projector always gives a point.
            const mapdata::ScreenPoint at =
                mapdata::ProjectToScreen(view.Model().Published(), {point.x, point.y, point.z});
            return std::pair<double, double>{at.x, at.y};
        });
    // The bitmap takes the client size the view has at binding time.
    const wxSize size = view.GetClientSize();
    outline.CreateBitmap(size.x, size.y);
    // The thread starts only after the notify window, fix source, projector and bitmap are set.
    outline.StartThread();
}

}  // namespace

// Offers each convertible point record of the open map in the new-waypoint dialog and removes the
// records that are converted. It then rewrites the binary map and redraws.
void ConvertMapRecords(map::CGPSmapView* view, const core::PositionSettings& position,
                       platform::SettingsStore& store, const frame::FrameSettings& settings,
                       frame::WaypointObjects waypoints) {
    // With no view or no open map file there is nothing to convert.
    if (view == nullptr || !view->Document().MapFileOpen()) return;
    map::MapDocument& document = view->Document();
    // The contents change is opened before the view is waited for and closed after the loop, so it
    // brackets every record removal.
    document.Redraw().BeginContentsChange();
    view->WaitForMapReady(true, true);
    // One dialog serves every record.
    frame::CNewWaypointDialog dialog(view->Frame(), store, settings, waypoints, true,
                                     view->DrawingTables());
    // The dialog is set to edit a map record, with hemispheres preset, before it is first shown.
    dialog.presetHemispheres = true;
    dialog.Model().editingMapRecord = true;
    const bool decimalMinutes = position.decimalMinutes != 0;
    int converted = 0;
    // Records whose code is not offered are skipped without a dialog.
    for (const map::MapDocument::PointRecord& record : document.PointRecords()) {
        if (!frame::MapRecordOffered(record.code)) continue;
        const frame::MapRecordPrefill prefill =
            frame::PrefillFor(record.position.latitude, record.position.longitude, decimalMinutes);
        nav::NewWaypointFields& f = dialog.Model().fields;
        // Name and comment are cleared each time so one record's entries do not carry over to the
        // next.
        f.name.clear();
        f.comment.clear();
        // A north or east prefill selects choice 0, and south or west selects choice 1.
        f.northSouth = prefill.north != 0 ? 0 : 1;
        f.eastWest = prefill.east != 0 ? 0 : 1;
        f.latDegrees = prefill.latitude.degrees;
        f.latMinutes = prefill.latitude.minutes;
        f.latSeconds = prefill.latitude.seconds;
        f.lonDegrees = prefill.longitude.degrees;
        f.lonMinutes = prefill.longitude.minutes;
        f.lonSeconds = prefill.longitude.seconds;
        f.mapCode = record.code;
        // Any result other than OK counts as cancelled.
        const bool cancelled = dialog.DoModal() != wxID_OK;
        // ConvertsRecord decides from the answer, the name, the code and whether the map holds a
        // point element for the record. A record is counted only when its removal also succeeds.
        if (frame::ConvertsRecord(cancelled, f.name, f.mapCode, document.HasPointElement(record)) &&
            document.RemovePointRecord(record)) {
            ++converted;
        }
    }
    // The binary map is rewritten only when at least one record was removed and a binary map is
    // loaded.
    if (converted > 0 && document.BinaryMapLoaded()) document.RewriteBinaryMap();
    document.Redraw().EndContentsChange();
    // Once the change is closed, the redraw is invalidated and the view is asked to redraw.
    document.Redraw().Invalidate();
    view->RequestMapRedraw();
}

void ChooseElevationModel(map::CGPSmapView* view, frame::FrameCommands* commands,
                          platform::SettingsStore& store, core::ElevationModelSlot& terrain,
                          const services::StringTable& strings) {
    // Title, folder, file name and filter come from the terrain slot's current source.
    const map::DemFileDialog d = map::DemFileDialogFor(terrain.Source());
    std::optional<std::wstring> chosen;
    // The frame commands are set modal while the dialog is up and reset afterwards. Without a
    // commands object this is skipped.
    if (commands != nullptr) commands->SetModal(1);
    {
        platform::gui::FileDialogRequest dialog;
        dialog.title = d.title;
        dialog.folder = d.folder;
        dialog.name = d.fileName;
        dialog.wildcard = d.wildcard;
        dialog.mustExist = false;
        if (const auto answer = platform::gui::ShowFileDialog(view->Frame(), dialog))
            chosen = answer->path.wstring();
    }
    if (commands != nullptr) commands->SetModal(0);
    // The map is drawn anew whatever was chosen, also after Cancel.
    const auto redraw = [ref = ViewRef(view)] {
        if (ref.get() == nullptr) return;
        ref->Document().Redraw().RequestFull();
        ref->RequestMapRedraw();
    };
    // An empty choice stands for Cancel and is handed on as such, together with the redraw.
    map::ApplyDemFileChoice(store, strings, chosen, terrain, redraw);
}

void ShowGlideModeButton(map::CGPSmapView* view, bool replaying,
                         const core::SharedValue<glide::GlideSettings>& glideSettings,
                         const glide::PolarRecord& polar) {
    if (view == nullptr) return;
    const bool constantSpeed = glideSettings.Get().useConstantGlideSpeed != 0;
    // A replay shows its own picture. Otherwise the picture follows whether the polar is used and
    // whether constant glide speed is set.
    view->ShowGlideModeImage(replaying
                                 ? map::kGlideReplayRunning
                                 : map::GlideModePicture(polar.InUse().usePolar, constantSpeed));
}

// The fix display links, the task hook and the waypoint hook are always set; the other links need
// a frame or a view.
void InstallMapViewLinks(frame::CMainFrame* mainFrame, const ProgramSettings& settings,
                         fix::FixPath fixes) {
    const gps::NavBoard& board = fixes.board;
    map::CGPSmapView* view = MapViewOf(mainFrame);
    frame::CGPSposView* page = mainFrame != nullptr ? mainFrame->PositionView() : nullptr;
    // Without a frame or page, newly made default statuses are used, so FixDisplayLinks always has
    // statuses to read.
    fixes.pass.links.Set(std::make_shared<FixDisplayLinks>(
        mainFrame != nullptr ? mainFrame->Document().Status()
                             : std::make_shared<const map::MapViewStatus>(),
        page != nullptr ? page->Status() : std::make_shared<const frame::PositionPageStatus>(),
        fixes.sounds));
    // The command and options links need the frame itself.
    if (mainFrame != nullptr) {
        mainFrame->SetMapCommands(std::make_unique<MapViewCommands>(
            *mainFrame, settings.core, board, fixes.pass, fixes.terrain));
        mainFrame->SetViews(std::make_unique<MapViewLink>(*mainFrame, board, fixes.texts,
                                                          fixes.glide, fixes.pass.track));
    }
    // The map point file link is set only when there is a view.
    if (view != nullptr)
        fixes.nav.mapPointFile.Set(map::MakeMapPointLink(view->Document(), view->DrawingTables()));
    // The task code changes its zones under the task lock, sometimes on the
    // fix thread: the window is told by a post and draws them on its own.
    fixes.tasks.mapHook.Set(std::make_shared<map::MapTaskHook>([] {
        // The hook only posts a redraw message to the map view window; the window draws the zones
        // when it handles the message.
        platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_APP_MAPREDRAW, 0, 0);
    }));
    // Waypoints with a map symbol are drawn by the map; a newly loaded file
    // is drawn at once.
    fixes.nav.waypoints.mapHook.Set(std::make_shared<map::WaypointElementMaker>([] {
        // Waypoint changes reach the map the same way, by a posted redraw.
        platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_APP_MAPREDRAW, 0, 0);
    }));
    if (view != nullptr) {
        // The view gets the frame first, then its controller's sources are bound, and the outline
        // thread is started last.
        view->SetFrame(mainFrame);
        BindMapPopup(view->Controller().Sources(), *mainFrame);
        BindMapTimerSources(view->Controller().Sources(), settings, *mainFrame, fixes);
        BindReachableOutline(*view, board);
    }
}

// Clears the four shared hooks InstallMapViewLinks set; the frame's own command and view links are
// left as they are.
void RemoveMapViewLinks(fix::PassState& pass, nav::TaskState& tasks, nav::NavObjects& nav) {
    pass.links.Set(nullptr);
    nav.mapPointFile.Set(nullptr);
    tasks.mapHook.Set(nullptr);
    nav.waypoints.mapHook.Set(nullptr);
}

}  // namespace app
