/*
 * Carries out the map document. The constructor wires the element lists, the map file and its view
 * model into a read thread, an alarm-zone thread and a loader. Each of these gets callbacks that
 * reach back into the document and, through it, the attached viewer. Commands that change the
 * lists or the file stop the viewer's drawing first, work under MapLock, then report the change so
 * the map is drawn anew; ChangeElements is their common path. mapReadDone_ goes false when a load
 * or overlay reload starts, and true on the read's end post or when the read is stopped.
 */
#include "map/map_document.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <mutex>
#include <utility>

#include "map/alarm_zone_check.h"
#include "map/map_export_command.h"
#include "map/map_view_rules.h"
#include "map/map_view_settings.h"
#include "map/overlay_command.h"
#include "mapdata/binary_map.h"
#include "mapdata/map_text_element.h"
#include "nav/waypoint_edit.h"
#include "platform/message_box.h"
#include "platform/thread_role.h"
#include "platform/ui_post.h"
#include "platform/window_messages.h"

namespace map {
namespace {

// The dynamic_cast makes any non-text element a mismatch, whatever its position. A text element
// matches only with the record's kind code and a latitude and longitude each within 1e-8 of the
// record's.
bool SamePoint(const mapdata::CMapElement& element, const MapDocument::PointRecord& record) {
    const auto* text = dynamic_cast<const mapdata::CMapTextElement*>(&element);
    constexpr double kSame = 1e-8;
    return text != nullptr && text->kindCode == record.code &&
           std::abs(text->latitude - record.position.latitude) < kSame &&
           std::abs(text->longitude - record.position.longitude) < kSame;
}

// Progress and end reach the map view window as a WM_APP_MAPREAD post carrying the thread's value
// in lParam. The error lambdas capture `strings` by value, so the hooks hold their own copy of the
// table.
MapReadHooks ReadHooks(const services::StringTable& strings) {
    return {
        .post =
            [](int lParam) {
                platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_APP_MAPREAD, 0,
                                            lParam);
            },
        .reportError = [strings](mapdata::MapReadError error) { ShowMapReadError(strings, error); },
        .clock = {},  // the steady clock
        .reportLinesLeftOut =
            [strings](const std::filesystem::path& file, const MapLinesLeftOut& left) {
                ShowMapLinesLeftOut(strings, file, left);
            }};
}

}  // namespace

// Initialisation follows declaration order: strings_ is moved in before ReadHooks reads it, and
// status_ is built by its default initialiser before alarm_ takes it. mapSettings itself is not
// kept; only its alarmZones reference goes to the alarm thread and the loader.
MapDocument::MapDocument(platform::SettingsStore& store, const core::SettingsValues& coreSettings,
                         const SettingsValues& mapSettings, const gps::NavBoard& board,
                         const fix::PassState& pass, const nav::DestinationState& destination,
                         nav::WaypointStore& waypoints, services::StringTable strings)
    : store_(store),
      coreSettings_(coreSettings),
      pass_(pass),
      destination_(destination),
      waypoints_(waypoints),
      strings_(std::move(strings)),
      model_(mapFile_, coreSettings.earth, &coreSettings.position),
      reader_(lists_, ReadHooks(strings_)),
      alarm_(lists_.zones, AlarmSourcesFor(status_, mapSettings.alarmZones, board, pass)),
      loader_(lists_, mapFile_, model_, alarm_, reader_, store, mapSettings.alarmZones,
              LoaderHooks()) {
    // The stored names are only recorded here; no map is read until LoadMapFile is called. The
    // loader gets the stored overlay path before any load.
    const MapViewSettings stored = ReadMapViewSettings(store, {});
    mapFileName_ = stored.mapFile;
    overlayFile_ = stored.overlayFile;
    loader_.overlayPath = std::filesystem::path(overlayFile_);
}

MapDocument::~MapDocument() {
    // The body runs before any member is destroyed, so the threads stop while the lists and
    // settings they reference still exist.
    StopThreads();
}

// Static, so no lambda captures the document. The status pointer is shared by copy, while the
// settings, board and pass are captured by reference and must outlive the alarm thread. readFix
// reads the board's current fix and the terrain elevation anew at each call.
AlarmSources MapDocument::AlarmSourcesFor(std::shared_ptr<const MapViewStatus> status,
                                          const core::SharedValue<AlarmZoneSettings>& settings,
                                          const gps::NavBoard& board, const fix::PassState& pass) {
    AlarmSources sources;
    sources.haveFix = [status] { return status->haveFix.load(); };
    sources.settings = [&settings] { return settings.Get(); };
    sources.readFix = [&board, &pass](const AlarmZoneSettings& zones) {
        return ReadLiveAlarmFix(zones, *board.Current(), pass.terrainElevation.load());
    };
    return sources;
}

// These hooks capture `this`, so the loader may run them only while the document lives.
// storeMapFileName updates the cached name and also writes it under "Settings"/"MapFile" in the
// store.
MapLoaderHooks MapDocument::LoaderHooks() {
    return {.stopDrawing = [this] { StopDrawing(); },
            .storeMapFileName =
                [this](const std::wstring& name) {
                    mapFileName_ = name;
                    store_.WriteString("Settings", "MapFile", name);
                },
            .requestRedraw =
                [this] {
                    if (viewer_ != nullptr) viewer_->RequestMapRedraw();
                }};
}

void MapDocument::Attach(MapDocumentViewer* viewer) {
    assert(platform::OnUiThread());
    // Null detaches: every viewer call in this file checks viewer_ for null first.
    viewer_ = viewer;
}

void MapDocument::StopDrawing() {
    if (viewer_ != nullptr) viewer_->StopDrawing();
}

void MapDocument::Changed() {
    if (viewer_ != nullptr) viewer_->MapChanged();
}

void MapDocument::StopThreads() {
    reader_.Stop();
    alarm_.Stop();
}

std::uint32_t MapDocument::ZoneFlagsOfAlarm() const {
    // The atomic is read once, so the null test and the flags come from the same zone.
    const mapdata::CMapElement* zone = AlarmedZone();
    return zone != nullptr ? LoadFlags(*zone) : 0;
}

std::optional<bool> MapDocument::HoldAlarmedZone(const AlarmZoneSettings& settings) {
    mapdata::CMapElement* zone = AlarmedZone();
    // No reported zone, or kZoneInside clear: nothing changes and the result is empty.
    if (zone == nullptr || (LoadFlags(*zone) & kZoneInside) == 0) return std::nullopt;
    const HoldFlags flags = AlarmHoldFlags(settings.permanentSuaAlarmOff != 0,
                                           settings.permanentSuaAlarmOffNoDisplay != 0);
    // The reported zone itself takes its flags outside the lock; only the walk over the zone list
    // is locked.
    SetZoneFlags(*zone, flags.zone);
    // A serial of 0 links no zones. With serial 7, for example, every other zone element of serial
    // 7 takes flags.linked, and the reported one is skipped.
    if (flags.linked != 0 && zone->zoneSerial != 0) {
        const std::lock_guard lock(lists_.MapLock);
        for (const auto& element : lists_.zones) {
            if (element.get() != zone && element->zoneSerial == zone->zoneSerial)
                SetZoneFlags(*element, flags.linked);
        }
    }
    return flags.redraw;
}

LoadResult MapDocument::LoadMapFile(std::wstring_view fileName, bool mustExist,
                                    const mapdata::MapFileChoice& choice) {
    assert(platform::OnUiThread());
    const LoadResult result = loader_.LoadMapFile(fileName, mustExist, choice);
    // Both flags change only when the loader reports kStarted. Any other result leaves them as
    // they were, so a failed choice keeps the earlier map's state.
    if (result != LoadResult::kStarted) return result;
    mapReadDone_ = false;
    mapLoaded_ = true;
    return result;
}

void MapDocument::OnMapReadDone(int lParam) {
    assert(platform::OnUiThread());
    loader_.OnMapReadDone(lParam);
    // Progress posts (nonzero) go to the loader but leave the read pending; only 0 marks it done.
    if (lParam == 0) mapReadDone_ = true;
}

void MapDocument::StopMapRead() {
    // A read cut short posts no end, so nothing else would mark it done.
    reader_.Stop();
    mapReadDone_ = true;
}

bool MapDocument::BinaryMapLoaded() const {
    return mapFile_.IsOpen() && mapFile_.IsBinary();
}

bool MapDocument::ChangeElements(const std::function<void(MapLists&)>& change) {
    assert(platform::OnUiThread());
    // Refuses, without running `change`, while the read thread has not finished.
    if (!reader_.Finished()) return false;
    // The drawing walks the lists; it is joined before they change.
    StopDrawing();
    {
        const std::lock_guard lock(lists_.MapLock);
        change(lists_);
    }
    Changed();
    return true;
}

bool MapDocument::SimplifyElements(double tolerance, double maxGap) {
    // Narrowed to float once, outside the lambda. Only symbols17 and general are simplified; zones
    // and the type-27 lists stay as they are.
    const auto tol = static_cast<float>(tolerance);
    const auto gap = static_cast<float>(maxGap);
    return ChangeElements([tol, gap](MapLists& lists) {
        for (const auto& element : lists.symbols17)
            element->Simplify(tol, gap);
        for (const auto& element : lists.general)
            element->Simplify(tol, gap);
    });
}

bool MapDocument::AppendWaypointToMap(const core::WaypointRecord& record) {
    assert(platform::OnUiThread());
    // Needs a loaded map whose read has finished; the later ChangeElements call then cannot
    // refuse.
    if (model_.mapLoaded == 0 || !reader_.Finished()) return false;
    // The drawing reads the map file; it waits while the point goes in.
    StopDrawing();
    // A failed write still calls Changed, because the drawing was already stopped. Nothing reaches
    // the map lists or the waypoint list in that case.
    if (!mapFile_.WritePointRecord(record)) {
        Changed();
        return false;
    }
    // The code is taken only after a successful write. The map element and the dropped waypoint
    // share it.
    const std::int32_t code = mapFile_.NextPointCode();
    // The point shows at once, as the next read of the file gives it.
    ChangeElements([&record, code](MapLists& lists) {
        // Unlike AddMapPoint, the dropped point's element carries an empty name.
        lists.general.push_back(std::make_unique<mapdata::CMapTextElement>(
            mapdata::PointMarkerElement(record, code, {}, 0.0F, 0.0F)));
    });
    KeepDroppedWaypoint(record, code);
    return true;
}

void MapDocument::KeepDroppedWaypoint(const core::WaypointRecord& record, std::int32_t code) {
    // With saveDroppedWpts at 0 the point stays only on the map. The altitude flag comes from
    // whether the core units' alt setting is nonzero.
    if (nav::QueueSettings(destination_).saveDroppedWpts == 0) return;
    const bool terrainKnown = pass_.terrainElevation.load() != fix::kUnknownTerrain;
    nav::AddWaypoint(waypoints_, DroppedWaypoint(record, code, UtcNow(), terrainKnown),
                     coreSettings_.units.Get().alt != 0);
    if (viewer_ != nullptr) viewer_->WaypointsChanged();
}

// --- Map points.

bool MapDocument::MapPointsWritable() const {
    // A map not yet loaded, a closed file or a read-only one takes no map points.
    return model_.mapLoaded != 0 && mapFile_.IsOpen() && !mapFile_.IsReadOnly();
}

bool MapDocument::AppendMapPointLines(std::wstring_view lines) {
    assert(platform::OnUiThread());
    if (!MapPointsWritable()) return false;
    // A binary map keeps the point as an element; the record conversion,
    // the only writer of map points into a binary map, stores the lists.
    if (mapFile_.IsBinary()) return true;
    StopDrawing();
    const bool appended = mapFile_.AppendTextLines(lines);
    // A queued error box is shown whether or not the append succeeded.
    if (auto failed = mapFile_.TakeErrorBox()) platform::ShowMessageBox(*failed);
    return appended;
}

void MapDocument::AddMapPoint(const core::WaypointRecord& record, int code) {
    ChangeElements([&record, code](MapLists& lists) {
        // Unlike a dropped point, this element carries the record's name as its text.
        lists.general.push_back(
            std::make_unique<mapdata::CMapTextElement>(mapdata::PointMarkerElement(
                record, code, std::wstring(record.name.View()), 0.0F, 0.0F)));
    });
}

std::vector<MapDocument::PointRecord> MapDocument::PointRecords() {
    assert(platform::OnUiThread());
    std::vector<PointRecord> records;
    if (!mapFile_.IsOpen()) return records;
    // Binary maps are read from the general list under the lock only. Each text element with
    // kindCode at or below kMarkerCode becomes a record with no lineStart.
    if (mapFile_.IsBinary()) {
        const std::lock_guard lock(lists_.MapLock);
        for (const auto& element : lists_.general) {
            const auto* text = dynamic_cast<const mapdata::CMapTextElement*>(element.get());
            if (text == nullptr || text->kindCode > mapdata::kMarkerCode) continue;
            core::WaypointRecord position(text->latitude, text->longitude, false);
            records.push_back({position, text->kindCode, std::nullopt});
        }
        return records;
    }
    // The drawing reads the map file too; it waits while the records are read.
    StopDrawing();
    // Text maps are walked record by record from dataStart.
    std::uint64_t offset = mapFile_.dataStart;
    while (const std::optional<mapdata::RecordAt> record = mapFile_.ReadRecordAt(offset)) {
        if (record->code <= mapdata::kMarkerCode)
            records.push_back({record->record, record->code, record->lineStart});
        // A next offset that does not move forward ends the walk, so a record pointing back to
        // itself cannot loop forever.
        if (record->nextOffset <= offset) break;
        offset = record->nextOffset;
    }
    return records;
}

bool MapDocument::HasPointElement(const PointRecord& record) {
    assert(platform::OnUiThread());
    const std::lock_guard lock(lists_.MapLock);
    return std::any_of(lists_.general.begin(), lists_.general.end(),
                       [&record](const auto& element) { return SamePoint(*element, record); });
}

bool MapDocument::RemovePointRecord(const PointRecord& record) {
    assert(platform::OnUiThread());
    StopDrawing();
    // A text map's line gets ';' at its start before the element is looked for, and a failed write
    // stops everything. If the line was commented but ChangeElements refuses or finds no element,
    // the result is false with the line already changed.
    if (record.lineStart && !mapFile_.PutCharAt(*record.lineStart, ';')) return false;
    bool removed = false;
    ChangeElements([&record, &removed](MapLists& lists) {
        auto& general = lists.general;
        const auto found =
            std::find_if(general.begin(), general.end(),
                         [&record](const auto& element) { return SamePoint(*element, record); });
        if (found == general.end()) return;
        // Only the first matching element goes.
        general.erase(found);
        removed = true;
    });
    return removed;
}

bool MapDocument::RewriteBinaryMap() {
    assert(platform::OnUiThread());
    // Needs a binary map whose read has finished.
    if (!BinaryMapLoaded() || !reader_.Finished()) return false;
    StopDrawing();
    bool written = false;
    {
        const std::lock_guard lock(lists_.MapLock);
        const MapLists& l = lists_;
        // The four lists and the file's header text are written to the file's own path.
        written = mapdata::WriteBinaryMap({l.general, l.zones, l.symbols17, l.symbols27},
                                          mapFile_.HeaderText(), mapFile_.GetFullPath());
    }
    // The file was replaced: later appends go to the new one.
    mapFile_.SetEarthModel(model_.Earth());
    mapFile_.SetUtmParameters(model_.Utm());
    // The reopen is skipped when writing failed; true only when both succeed.
    const bool reopened = written && mapFile_.Reopen();
    if (auto failed = mapFile_.TakeErrorBox()) platform::ShowMessageBox(*failed);
    Changed();
    return reopened;
}

// --- Exports and the overlay.

void MapDocument::RunExport(void (*command)(MapExportSite&, MapCommandDialogs&),
                            MapCommandDialogs& dialogs) {
    assert(platform::OnUiThread());
    // Built before the site: GCC 12 at -O3 takes the ternary's two
    // temporaries for a font read uninitialized.
    mapdata::MapDrawContext drawBase;
    // Without a viewer the context stays default-built.
    if (viewer_ != nullptr) drawBase = viewer_->ExportDrawContext();
    MapExportSite site{.lists = lists_,
                       .mapFile = mapFile_,
                       .view = model_,
                       .drawBase = std::move(drawBase),
                       .mapReady = model_.mapLoaded != 0 && reader_.Finished(),
                       .stopDrawing = [this] { StopDrawing(); }};
    command(site, dialogs);
    // Runs after the command, whatever it did.
    Changed();
}

void MapDocument::ExportBinaryMap(MapCommandDialogs& dialogs) {
    RunExport(RunExportBinaryMap, dialogs);
}

void MapDocument::ExportBitmap(MapCommandDialogs& dialogs) {
    RunExport(RunExportBitmap, dialogs);
}

void MapDocument::ChooseOverlayFile(MapCommandDialogs& dialogs) {
    assert(platform::OnUiThread());
    OverlaySite site{store_, overlayFile_, {}, {}, {}, {}, {}, strings_};
    site.displayMode = [this] { return model_.displayMode; };
    // The mode change goes through the viewer, so with no viewer attached it is dropped.
    site.setDisplayMode = [this](int mode) {
        if (viewer_ != nullptr) viewer_->SetMapDisplayMode(mode);
    };
    site.storePath = [this](const std::wstring& path) { overlayFile_ = path; };
    site.reloadOverlay = [this](const std::wstring& path) {
        // A running read of the main map finishes first: the reload would
        // cut it short.
        if (viewer_ != nullptr) viewer_->WaitForMapRead();
        // Cleared before the reload starts, so MapReady stays false until the read's end post
        // arrives.
        mapReadDone_ = false;
        loader_.overlayPath = std::filesystem::path(path);
        loader_.ReloadOverlay();
    };
    site.finish = [this] {
        if (viewer_ != nullptr) viewer_->OverlayChanged();
    };
    RunOverlayFileCommand(site, dialogs);
}

void MapDocument::RebuildEnlargedZones() {
    loader_.RebuildEnlargedZones();
}

bool MapDocument::OverlayHasElements() {
    assert(platform::OnUiThread());
    const std::lock_guard lock(lists_.MapLock);
    // Only the type-27 and overlay lists are checked; the main map's lists do not count.
    return !lists_.symbols27.empty() || !lists_.overlay.empty();
}

}  // namespace map
