// The map window's file and point commands: loading a map, the exports
// and the overlay, and the points the frame adds to or takes off the map.
#include "map/map_view_engine.h"

#include <wx/evtloop.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "core/settings_values.h"
#include "core/text_file.h"
#include "core/waypoint_attachments.h"
#include "fix/first_fix.h"
#include "gps/nav_fix.h"
#include "map/alarm_zone_thread.h"
#include "map/drawing_tables.h"
#include "map/map_export_command.h"
#include "map/map_loader.h"
#include "map/map_painter.h"
#include "map/map_read_thread.h"
#include "map/map_render.h"
#include "map/overlay_command.h"
#include "map/settings_values.h"
#include "mapdata/binary_map.h"
#include "mapdata/map_file.h"
#include "mapdata/map_text_element.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/settings_values.h"
#include "nav/task_model.h"
#include "nav/waypoint_edit.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_list.h"
#include "platform/gui/file_dialog.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/ui_post.h"
#include "platform/window_messages.h"
#include "resources/ids/strings_map.h"
#include "services/module_services.h"

namespace map {
namespace {

using ids::kIdsMapCaption;
using ids::kIdsMapHeaderUnreadable;
using ids::kIdsNewMapWithoutFix;

}  // namespace

using view_parts::TablesDrawContext;

// Asks the loader to open fileName with the current fix, position and map radius, and passes a
// chooser that opens the file dialog when a name must be picked; option 1 is passed to the loader
// as true. Only a started load returns 1, and only then does it clear mapReadDone_ and set
// mapLoaded_, so the view treats the map as being read in the background.
int CGPSmapView::LoadMapFile(const std::wstring& fileName, int option) {
    mapdata::CMapFile& mapFile = controller_.MapFile();
    mapdata::MapFileChoice choice;
    choice.haveFix = controller_.HaveFix();
    choice.position = CurrentPosition();
    choice.mapRadius = mapSettings_.map.Get().mapRadius;
    choice.chooser = [this] { return ChooseMapFileName(); };
    const LoadResult result = engine_->loader.LoadMapFile(fileName, option == 1, choice);
    // Any error the map file recorded is shown first, whatever the load result was.
    if (auto failed = mapFile.TakeErrorBox()) platform::ShowMessageBox(*failed);
    // The new-map-without-fix message is shown only for option 0.
    if (result == LoadResult::kEmptyWithoutFix && option == 0) {
        // A new map is laid out round the aircraft: without a fix the empty
        // file was removed, and the pilot is told why nothing was loaded.
        platform::ShowMessageBox(wxGetTopLevelParent(this), strings_.Text(kIdsNewMapWithoutFix),
                                 strings_.Text(kIdsMapCaption),
                                 platform::mb::kIconHand | platform::mb::kTopmost);
    }
    // An unreadable header is reported with the file's full path in front of the text.
    if (result == LoadResult::kHeaderUnreadable) {
        platform::ShowMessageBox(
            wxGetTopLevelParent(this),
            mapFile.GetFullPath() + L"\n\n" + strings_.Text(kIdsMapHeaderUnreadable),
            strings_.Text(kIdsMapCaption), platform::mb::kIconExclamation | platform::mb::kTopmost);
    }
    // Every result other than kStarted returns 0 and leaves mapReadDone_ and mapLoaded_ unchanged.
    if (result != LoadResult::kStarted) return 0;
    mapReadDone_ = false;
    mapLoaded_ = true;
    return 1;
}

// A file under the default map's name that cannot be read (a pipe or a
// device among the reasons) is left as it is and named once; the next place
// is tried.
void CGPSmapView::TellDefaultMapRefused(const std::filesystem::path& place, int error) {
    // Each refused place is named at most once while the view lives, because defaultMapsRefused_
    // only grows.
    if (std::find(defaultMapsRefused_.begin(), defaultMapsRefused_.end(), place) !=
        defaultMapsRefused_.end()) {
        return;
    }
    defaultMapsRefused_.push_back(place);
    platform::ShowMessageBox(core::FileErrorBox(place.wstring(), error), wxGetTopLevelParent(this));
}

// Returns nullopt when the dialog is cancelled. The filter choice is stored between runs, and the
// dialog starts in the folder of the configured map file. Because mustExist is false, a name that
// is not yet on disk can be given. A name without an extension gets ".map", so "north" becomes
// "north.map".
std::optional<std::wstring> CGPSmapView::ChooseMapFileName() {
    constexpr char kMaps[] = "Options\\Maps";
    platform::SettingsStore& store = platform::AppSettings();
    const int extIndex = static_cast<int>(store.GetInt(kMaps, "extIndex", 1));
    platform::gui::FileDialogRequest dialog;
    dialog.title = "Map File";
    dialog.folder = std::filesystem::path(settings_.mapFile).parent_path();
    dialog.wildcard = wxString(mapdata::kMapFileFilter.data(), mapdata::kMapFileFilter.size());
    // The stored index counts from 1, the dialog's from 0.
    dialog.filterIndex = std::max(extIndex, 1) - 1;
    dialog.mustExist = false;
    const auto answer = platform::gui::ShowFileDialog(wxGetTopLevelParent(this), dialog);
    if (!answer) return std::nullopt;
    // The chosen filter is written back counting from 1, matching the read above.
    store.WriteInt(kMaps, "extIndex", answer->filterIndex + 1);
    std::wstring path = answer->path.wstring();
    if (std::filesystem::path(path).extension().empty()) path += L".map";
    return path;
}

// Polls every 10 ms until the reader (waitForElements) and/or the drawing (waitForDrawing) report
// finished. It returns at once if neither is asked for or both are done.
void CGPSmapView::WaitForMapReady(bool waitForElements, bool waitForDrawing) {
    const auto busy = [&] {
        return (waitForElements && !engine_->reader.Finished()) ||
               (waitForDrawing && !engine_->render.Finished());
    };
    while (busy()) {
        // Non-UI events keep being processed while waiting, so the wait does not stall event
        // delivery, but user input is held back and cannot start another command meanwhile.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_UI);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CGPSmapView::StopMapRead() {
    // A read cut short posts no end, so nothing else would mark it done.
    engine_->reader.Stop();
    mapReadDone_ = true;
}

// Refuses without calling change while the reader is still filling the lists. Otherwise the change
// runs under the lists' lock, and MapChanged follows. It returns true even if change altered
// nothing.
bool CGPSmapView::ChangeElements(const std::function<void(MapLists&)>& change) {
    if (!engine_->reader.Finished()) return false;
    // The drawing walks the lists; it is joined before they change.
    engine_->render.Stop();
    {
        const std::lock_guard lock(engine_->lists.lock);
        change(engine_->lists);
    }
    MapChanged();
    return true;
}

bool CGPSmapView::MapPointsWritable() const {
    const mapdata::CMapFile& mapFile = controller_.MapFile();
    // Writable means the model has a loaded map, the file is open, and the file is not read-only.
    return controller_.Model().mapLoaded != 0 && mapFile.IsOpen() && !mapFile.IsReadOnly();
}

bool CGPSmapView::AppendMapPointLines(std::wstring_view lines) {
    mapdata::CMapFile& mapFile = controller_.MapFile();
    if (!MapPointsWritable()) return false;
    // A binary map keeps the point as an element; the record conversion,
    // the only writer of map points into a binary map, stores the lists.
    if (mapFile.IsBinary()) return true;
    // The drawing reads the map file, so it is stopped before the text lines are appended.
    engine_->render.Stop();
    const bool appended = mapFile.AppendTextLines(lines);
    // A failed append leaves its error box on the file, which is shown here; the result still
    // reports the failure.
    if (auto failed = mapFile.TakeErrorBox()) platform::ShowMessageBox(*failed);
    return appended;
}

void CGPSmapView::AddMapPoint(const core::WaypointRecord& record, int code) {
    // The result of ChangeElements is dropped, so nothing is added while the map is still being
    // read.
    ChangeElements([&record, code](MapLists& lists) {
        lists.general.push_back(std::make_unique<mapdata::CMapTextElement>(
            mapdata::PointMarkerElement(record, code, std::wstring(record.name.View()), 0.0F, 0.0F)));
    });
}

namespace {

// Matches only text elements with the record's kind code whose latitude and longitude each lie
// within 1e-8 of the record's; any other element never matches.
bool SamePoint(const mapdata::CMapElement& element, const CGPSmapView::PointRecord& record) {
    const auto* text = dynamic_cast<const mapdata::CMapTextElement*>(&element);
    constexpr double kSame = 1e-8;
    return text != nullptr && text->kindCode == record.code &&
           std::abs(text->latitude - record.position.latitude) < kSame &&
           std::abs(text->longitude - record.position.longitude) < kSame;
}

}  // namespace

// Lists the map's point records whose code is at most kMarkerCode, or returns an empty list if no
// file is open. For a binary map they come from the element lists and carry no line start. For a
// text map they are read from the file starting at dataStart, and each keeps the offset of its
// line so it can be removed later.
std::vector<CGPSmapView::PointRecord> CGPSmapView::PointRecords() {
    mapdata::CMapFile& mapFile = controller_.MapFile();
    std::vector<PointRecord> records;
    if (!mapFile.IsOpen()) return records;
    if (mapFile.IsBinary()) {
        const std::lock_guard lock(engine_->lists.lock);
        for (const auto& element : engine_->lists.general) {
            const auto* text = dynamic_cast<const mapdata::CMapTextElement*>(element.get());
            if (text == nullptr || text->kindCode > mapdata::kMarkerCode) continue;
            core::WaypointRecord position(text->latitude, text->longitude, false);
            records.push_back({position, text->kindCode, std::nullopt});
        }
        return records;
    }
    // The drawing reads the map file too; it waits while the records are read.
    engine_->render.Stop();
    std::uint64_t offset = mapFile.dataStart;
    while (const std::optional<mapdata::RecordAt> record = mapFile.ReadRecordAt(offset)) {
        if (record->code <= mapdata::kMarkerCode)
            records.push_back({record->record, record->code, record->lineStart});
        // A record whose next offset does not move past the current one ends the walk, so a stuck
        // read cannot loop forever.
        if (record->nextOffset <= offset) break;
        offset = record->nextOffset;
    }
    return records;
}

bool CGPSmapView::HasPointElement(const PointRecord& record) {
    const std::lock_guard lock(engine_->lists.lock);
    return std::any_of(engine_->lists.general.begin(), engine_->lists.general.end(),
                       [&record](const auto& element) { return SamePoint(*element, record); });
}

bool CGPSmapView::RemovePointRecord(const PointRecord& record) {
    engine_->render.Stop();
    // For a record read from a text file, a ';' is written at its line start before the element is
    // touched. If that write fails, the function returns false and the lists are left as they are.
    if (record.lineStart && !controller_.MapFile().PutCharAt(*record.lineStart, ';')) return false;
    bool removed = false;
    ChangeElements([&record, &removed](MapLists& lists) {
        auto& general = lists.general;
        // Only the first matching element is erased. removed stays false if none matches or if
        // ChangeElements refuses while the map is still being read.
        const auto found = std::find_if(general.begin(), general.end(),
                                        [&record](const auto& element) { return SamePoint(*element, record); });
        if (found == general.end()) return;
        general.erase(found);
        removed = true;
    });
    return removed;
}

bool CGPSmapView::RewriteBinaryMap() {
    mapdata::CMapFile& mapFile = controller_.MapFile();
    // Only a binary map whose read has finished can be rewritten.
    if (!BinaryMapLoaded() || !engine_->reader.Finished()) return false;
    engine_->render.Stop();
    bool written = false;
    {
        const std::lock_guard lock(engine_->lists.lock);
        const MapLists& l = engine_->lists;
        // The general, zone and both symbol lists are written under the lock, with the current
        // header text, to the file's own path.
        written = mapdata::WriteBinaryMap({l.general, l.zones, l.symbols17, l.symbols27},
                                          mapFile.HeaderText(), mapFile.GetFullPath());
    }
    // The file was replaced: later appends go to the new one.
    mapFile.SetEarthModel(controller_.Model().Earth());
    mapFile.SetUtmParameters(controller_.Model().Utm());
    // Success needs both the write and the reopen. The view is marked changed in either case.
    const bool reopened = written && mapFile.Reopen();
    if (auto failed = mapFile.TakeErrorBox()) platform::ShowMessageBox(*failed);
    MapChanged();
    return reopened;
}

bool CGPSmapView::SimplifyElements(double tolerance, double maxGap) {
    // The double arguments are narrowed to float. Only symbols17 and general are simplified;
    // zones, symbols27 and overlay are not touched.
    const auto tol = static_cast<float>(tolerance);
    const auto gap = static_cast<float>(maxGap);
    return ChangeElements([tol, gap](MapLists& lists) {
        for (const auto& element : lists.symbols17) element->Simplify(tol, gap);
        for (const auto& element : lists.general) element->Simplify(tol, gap);
    });
}

bool CGPSmapView::BinaryMapLoaded() const {
    const mapdata::CMapFile& mapFile = controller_.MapFile();
    return mapFile.IsOpen() && mapFile.IsBinary();
}

bool CGPSmapView::AppendWaypointToMap(const core::WaypointRecord& record) {
    mapdata::CMapFile& mapFile = controller_.MapFile();
    // Needs a loaded map whose read has finished, because the element lists change below.
    if (controller_.Model().mapLoaded == 0 || !engine_->reader.Finished()) return false;
    // The drawing reads the map file; it waits while the point goes in.
    engine_->render.Stop();
    // If the write fails, the view is still marked changed after the drawing was stopped, and the
    // function returns false.
    if (!mapFile.WritePointRecord(record)) {
        MapChanged();
        return false;
    }
    const std::int32_t code = mapFile.NextPointCode();
    // The point shows at once, as the next read of the file gives it.
    ChangeElements([&record, code](MapLists& lists) {
        // The on-map element has an empty name, unlike AddMapPoint, which uses the record's name.
        lists.general.push_back(std::make_unique<mapdata::CMapTextElement>(
            mapdata::PointMarkerElement(record, code, {}, 0.0F, 0.0F)));
    });
    // When dropped waypoints are to be saved, the point also joins the waypoint list with the
    // current UTC time and a note of whether the terrain elevation was known. The listeners are
    // told only if a waypointsChanged callback is set.
    if (nav::QueueSettings(fixes_.tasks.destination).saveDroppedWpts != 0) {
        const bool terrainKnown = fixes_.pass.terrainElevation.load() != fix::kUnknownTerrain;
        nav::AddWaypoint(fixes_.nav.waypoints,
                         DroppedWaypoint(record, code, UtcNow(), terrainKnown),
                         units_.Get().alt != 0);
        if (TimerSources().waypointsChanged) TimerSources().waypointsChanged();
    }
    return true;
}

void CGPSmapView::RunExport(void (*command)(MapExportSite&, MapCommandDialogs&),
                            MapCommandDialogs& dialogs) {
    // The export site bundles the lists, the file, the model and the drawing tables, a flag saying
    // whether a finished map is available, and a way for the command to stop the drawing.
    MapExportSite site{engine_->lists,
                       controller_.MapFile(),
                       controller_.Model(),
                       TablesDrawContext(tables_),
                       controller_.Model().mapLoaded != 0 && engine_->reader.Finished(),
                       [this] { engine_->render.Stop(); }};
    command(site, dialogs);
    // The view is marked changed after every command, including one the user cancelled.
    MapChanged();
}

void CGPSmapView::ExportBinaryMap(MapCommandDialogs& dialogs) { RunExport(RunExportBinaryMap, dialogs); }

void CGPSmapView::ExportBitmap(MapCommandDialogs& dialogs) { RunExport(RunExportBitmap, dialogs); }

void CGPSmapView::ChooseOverlayFile(MapCommandDialogs& dialogs) {
    OverlaySite site{platform::AppSettings(), settings_.overlayFile, {}, {}, {}, {}, {}, strings_};
    site.displayMode = [this] { return controller_.Model().displayMode; };
    site.setDisplayMode = [this](int mode) { SetMapDisplayMode(mode); };
    site.storePath = [this](const std::wstring& path) { settings_.overlayFile = path; };
    // A reload starts a new read of the elements, so mapReadDone_ is cleared before it begins.
    site.reloadOverlay = [this](const std::wstring& path) {
        // A running read of the main map finishes first: the reload would
        // cut it short.
        WaitForMapReady(true, false);
        mapReadDone_ = false;
        engine_->loader.overlayPath = std::filesystem::path(path);
        engine_->loader.ReloadOverlay();
    };
    // When the command finishes, the contents change is closed and a map redraw is requested.
    site.finish = [this] {
        controller_.Redraw().EndContentsChange();
        RequestMapRedraw();
    };
    RunOverlayFileCommand(site, dialogs);
}

void CGPSmapView::RebuildEnlargedZones() {
    engine_->loader.RebuildEnlargedZones();
}

bool CGPSmapView::OverlayHasElements() const {
    // The overlay counts as present if either the symbols27 list or the overlay list holds an
    // element. Both are read under the lists' lock.
    const std::lock_guard lock(engine_->lists.lock);
    return !engine_->lists.symbols27.empty() || !engine_->lists.overlay.empty();
}

}  // namespace map
