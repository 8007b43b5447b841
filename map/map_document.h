#pragma once
// MapDocument: the map the program shows, free of wx. It owns the map file
// with the view model that projects it, the element lists, the read thread
// and the loader, the alarm-zone thread, the overlay, the enlarged zones
// and their simplification, the map points and the binary rewrite, and the
// binary export. Start-up makes one (app::ProgramState owns it) before the
// main window; the map window (map_view.h) is handed it, draws its lists
// and attaches itself as its viewer; the frame's map commands call it
// directly.
//
// The read thread and the alarm thread read the lists under their lock
// (MapLists::MapLock); whatever changes or deletes elements stops the
// viewer's drawing first (MapDocumentViewer::StopDrawing). Members belong
// to the UI thread unless they say otherwise.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings_values.h"
#include "core/waypoint_record.h"
#include "fix/pass_state.h"
#include "gps/nav_fix.h"
#include "map/alarm_zone_thread.h"
#include "map/map_command_dialogs.h"
#include "map/map_lists.h"
#include "map/map_loader.h"
#include "map/map_read_thread.h"
#include "map/map_redraw_state.h"
#include "map/map_view_model.h"
#include "map/map_view_status.h"
#include "map/settings_values.h"
#include "mapdata/map_element_draw.h"
#include "mapdata/map_file.h"
#include "nav/destination_queue.h"
#include "nav/waypoint_store.h"
#include "platform/settings_store.h"
#include "services/string_table.h"

namespace map {

struct MapExportSite;

// What the document asks of the window that shows it. UI thread.
class MapDocumentViewer {
  public:
    virtual ~MapDocumentViewer() = default;
    // Stops the render and track drawings, which read the lists and the
    // file, and waits for them.
    virtual void StopDrawing() = 0;
    // The elements or the view changed: the map is drawn anew.
    virtual void MapChanged() = 0;
    // A redraw of the whole map at once.
    virtual void RequestMapRedraw() = 0;
    // Handles the user interface's events until the map read has finished.
    virtual void WaitForMapRead() = 0;
    // The display mode (0..3), as the window's mode buttons set it.
    virtual void SetMapDisplayMode(int mode) = 0;
    // The overlay changed: the contents' re-layout ends and the whole map
    // is drawn anew.
    virtual void OverlayChanged() = 0;
    // A dropped point joined the waypoint list.
    virtual void WaypointsChanged() = 0;
    // The pens and symbols an export draws with.
    virtual mapdata::MapDrawContext ExportDrawContext() const = 0;
};

class MapDocument {
  public:
    // Reads the map and overlay file names from `store`, which it writes
    // them back to as they change. The alarm thread reads the zone settings
    // of `mapSettings`, the fix of `board` and the terrain of `pass`; a
    // dropped point goes into `waypoints` when the queue settings of
    // `destination` say so, its altitude in the units of `coreSettings`.
    // All outlive the document. Its boxes take their texts from `strings`.
    MapDocument(platform::SettingsStore& store, const core::SettingsValues& coreSettings,
                const SettingsValues& mapSettings, const gps::NavBoard& board,
                const fix::PassState& pass, const nav::DestinationState& destination,
                nav::WaypointStore& waypoints, services::StringTable strings);
    // Stops the read and alarm threads.
    ~MapDocument();
    MapDocument(const MapDocument&) = delete;
    MapDocument& operator=(const MapDocument&) = delete;

    // The window that shows the document from now on; null when it goes.
    void Attach(MapDocumentViewer* viewer);
    // The settings store the map reads and writes (the map window's
    // settings among them).
    platform::SettingsStore& Store() const { return store_; }

    // --- What the window shows and reads.
    mapdata::CMapFile& MapFile() { return mapFile_; }
    const mapdata::CMapFile& MapFile() const { return mapFile_; }
    MapViewModel& Model() { return model_; }
    const MapViewModel& Model() const { return model_; }
    // What the window's next paint has to draw; the frame's commands mark
    // their changes of the contents here.
    MapRedrawState& Redraw() { return redraw_; }
    MapLists& Lists() { return lists_; }
    // What other threads and panes read of the map. Any thread.
    std::shared_ptr<MapViewStatus> Status() const { return status_; }
    // The alarm thread's report: its zone (null without one) and whether
    // its alarm is active. Any thread.
    mapdata::CMapElement* AlarmedZone() const { return alarm_.alarmedZone.load(); }
    bool AlarmActive() const { return alarm_.alarmActive.load() != 0; }
    // The flags of the zone the alarm thread reports (0 without one).
    std::uint32_t ZoneFlagsOfAlarm() const;
    // The pilot held the alarm's button: the zone the alarm thread reports,
    // when the aircraft is inside it, and the zones of the same serial take
    // the hold's flags by `settings` ("permanentSuaAlarmOff..."). Nothing
    // without such a zone; else whether the map is to be drawn anew.
    std::optional<bool> HoldAlarmedZone(const AlarmZoneSettings& settings);

    // --- Loading.
    // The map file loaded last, or the one stored at start.
    const std::wstring& MapFileName() const { return mapFileName_; }
    // Chooses the map (the name, or the choice's chooser when it is empty),
    // reads its header and starts the read.
    LoadResult LoadMapFile(std::wstring_view fileName, bool mustExist,
                           const mapdata::MapFileChoice& choice);
    // The read thread's post (lParam 0: the read ended; 1: progress).
    void OnMapReadDone(int lParam);
    // No map read runs, nor waits for its end to be handled. Any thread.
    bool MapReadDone() const { return mapReadDone_.load(); }
    // A map was loaded and its read has finished: the map may be used.
    bool MapReady() const { return mapLoaded_ && MapReadDone(); }
    // The read thread has ended. Any thread.
    bool ReadFinished() const { return reader_.Finished(); }
    // At exit: cuts a running map read short and waits for it to end (the
    // lists keep what was read); the read counts as done.
    void StopMapRead();
    // Stops the read and the alarm threads and waits for them.
    void StopThreads();
    bool MapFileOpen() const { return mapFile_.IsOpen(); }
    // The map file is a binary map.
    bool BinaryMapLoaded() const;

    // --- The frame's map commands.
    // The two exports (a loaded map whose read has finished) and the
    // overlay file, with the dialogs the frame gives.
    void ExportBinaryMap(MapCommandDialogs& dialogs);
    void ExportBitmap(MapCommandDialogs& dialogs);
    void ChooseOverlayFile(MapCommandDialogs& dialogs);
    // The overlay's lists (type-27 layer and overlay) hold an element.
    bool OverlayHasElements();
    // The airspace zones enlarged anew by the horizontal guard set now.
    void RebuildEnlargedZones();
    // Simplifies the type-17 and the general elements (rescale): with the
    // drawing stopped, under the map's lock, and only when the read
    // finished. False when the read is still running.
    bool SimplifyElements(double tolerance, double maxGap);
    // The drop-waypoint command: the point is written to the map file and
    // the map drawn again; false without a loaded, writable map.
    bool AppendWaypointToMap(const core::WaypointRecord& record);
    // Runs `change` on the element lists under the map's lock with the
    // drawing stopped (the read must have finished); then draws the map
    // anew.
    bool ChangeElements(const std::function<void(MapLists&)>& change);

    // --- Map points.
    // The new-waypoint dialog's map points: a text map that may be written
    // takes their lines; the point (a symbol of code 1 and up, a label of
    // -5) is drawn at once.
    bool MapPointsWritable() const;
    bool AppendMapPointLines(std::wstring_view lines);
    void AddMapPoint(const core::WaypointRecord& record, int code);
    // The point records of the map (dropped points and markers, codes -11
    // and below) for their conversion to map points: a text map's records
    // in file order, a binary map's marker elements in list order.
    struct PointRecord {
        core::WaypointRecord position;
        std::int32_t code = 0;
        std::optional<std::uint64_t> lineStart;  // text maps
    };
    std::vector<PointRecord> PointRecords();
    // The record's element is on the map (same code, position within 1e-8).
    bool HasPointElement(const PointRecord& record);
    // Takes the record off the map: its element is removed and a text
    // map's line commented out. False when either could not be done.
    bool RemovePointRecord(const PointRecord& record);
    // A binary map written again from the lists (after a conversion).
    bool RewriteBinaryMap();

  private:
    static AlarmSources AlarmSourcesFor(std::shared_ptr<const MapViewStatus> status,
                                        const core::SharedValue<AlarmZoneSettings>& settings,
                                        const gps::NavBoard& board, const fix::PassState& pass);
    MapLoaderHooks LoaderHooks();
    void StopDrawing();
    void Changed();
    // Runs an export command on the finished map, then redraws.
    void RunExport(void (*command)(MapExportSite&, MapCommandDialogs&), MapCommandDialogs& dialogs);
    // A dropped point joins the waypoint list when the settings say so.
    void KeepDroppedWaypoint(const core::WaypointRecord& record, std::int32_t code);

    platform::SettingsStore& store_;
    const core::SettingsValues& coreSettings_;
    const fix::PassState& pass_;
    const nav::DestinationState& destination_;
    nav::WaypointStore& waypoints_;
    const services::StringTable strings_;
    MapDocumentViewer* viewer_ = nullptr;
    std::wstring mapFileName_;
    std::wstring overlayFile_;
    std::shared_ptr<MapViewStatus> status_ = std::make_shared<MapViewStatus>();
    mapdata::CMapFile mapFile_;
    MapViewModel model_;
    MapRedrawState redraw_;
    // The threads are declared after what they use, and StopThreads joins
    // them before anything goes.
    MapLists lists_;
    MapReadThread reader_;
    AlarmZoneThread alarm_;
    MapLoader loader_;
    std::atomic<bool> mapReadDone_{true};
    bool mapLoaded_ = false;  // a map read was started
};

}  // namespace map
