/*
 * Drives the map window's loading on the UI thread. Every path that clears or rebuilds element
 * lists first stops the read thread, the drawing threads and, for zones, the alarm thread, then
 * edits the lists under MapLock. LoadMapFile resets the view to the new header and starts a full
 * read. ReloadOverlay rereads only the overlay unless a map read was cut short. OnMapReadDone ends
 * each read by logging its time, applying any guard change that arrived meanwhile, and starting
 * the alarm thread only when zones exist.
 */
#include "map/map_loader.h"

#include <algorithm>
#include <utility>

#include "map/alarm_zone_check.h"
#include "map/settings_values.h"

namespace map {

MapLoader::MapLoader(MapLists& lists, mapdata::CMapFile& mapFile, MapViewModel& view,
                     AlarmZoneThread& alarm, MapReadThread& reader,
                     platform::SettingsStore& settings,
                     const core::SharedValue<AlarmZoneSettings>& alarmZones, MapLoaderHooks hooks)
    : lists_(lists),
      mapFile_(mapFile),
      view_(view),
      alarm_(alarm),
      alarmZones_(alarmZones),
      reader_(reader),
      settings_(settings),
      hooks_(std::move(hooks)) {}

LoadResult MapLoader::LoadMapFile(std::wstring_view name, bool mustExist,
                                  const mapdata::MapFileChoice& choice) {
    reader_.Stop();
    if (hooks_.stopDrawing) hooks_.stopDrawing();
    switch (mapFile_.ChooseMapFile(name, mustExist, choice)) {
        case mapdata::ChooseResult::kOpened:
            break;
        case mapdata::ChooseResult::kCancelled:
            return LoadResult::kCancelled;
        case mapdata::ChooseResult::kOpenFailed:
            return LoadResult::kOpenFailed;
        case mapdata::ChooseResult::kEmptyWithoutFix:
            return LoadResult::kEmptyWithoutFix;
    }
    // The new map starts unrotated and not centred on the aircraft, and the earth model and UTM
    // parameters are set before the header is read.
    mapFile_.SetRotation(0.0, true);
    view_.rotationDeg = 0.0F;
    view_.centredOnAircraft = 0;
    mapFile_.SetEarthModel(view_.Earth());
    mapFile_.SetUtmParameters(view_.Utm());
    // An unreadable header returns before the file name is stored or the view is touched.
    if (mapFile_.ReadHeader() != mapdata::HeaderResult::kRead) return LoadResult::kHeaderUnreadable;
    if (hooks_.storeMapFileName) hooks_.storeMapFileName(mapFile_.GetFullPath());
    view_.AdoptMapHeader();
    view_.FitMapScale();
    view_.SaveViewState(kMovingMap);
    view_.mapLoaded = 1;
    view_.SetMapMargin(view_.marginFraction);
    view_.PublishMapTransform();
    ClearMapLists(true);
    StartRead(false);
    return LoadResult::kStarted;
}

void MapLoader::ReloadOverlay() {
    // A map read stopped half-way would leave the map cut short: it is read
    // again whole, its overlay with it.
    const bool mapCut = readingMap_ && !reader_.Finished() && !reader_.ReadEnded();
    reader_.Stop();
    if (hooks_.stopDrawing) hooks_.stopDrawing();
    if (mapCut) {
        ClearMapLists(true);
        StartRead(false);
        return;
    }
    {
        const std::lock_guard lock(lists_.MapLock);
        lists_.overlay.clear();
    }
    StartRead(true);
}

void MapLoader::ClearMapLists(bool includeOverlay) {
    reader_.Stop();
    if (hooks_.stopDrawing) hooks_.stopDrawing();
    alarm_.Stop();
    alarm_.ClearAlarm();
    const std::lock_guard lock(lists_.MapLock);
    lists_.general.clear();
    lists_.symbols17.clear();
    if (includeOverlay) lists_.overlay.clear();
    lists_.symbols27.clear();
    lists_.zones.clear();
}

void MapLoader::StartRead(bool overlayOnly) {
    readStart_ = now();
    {
        const std::lock_guard lock(lists_.MapLock);
        lists_.zoneCounter = 1;
    }
    readingMap_ = !overlayOnly;
    if (!overlayOnly) {
        // The read makes the zones' copies at the guard set now.
        zonesGuardNm_ = alarmZones_.Get().horGuardNm;
        // A pending guard is dropped because this read already enlarges the zones at the current
        // guard.
        pendingGuardNm_.reset();
    }
    reader_.Start({&mapFile_, overlayPath, overlayOnly, zonesGuardNm_});
}

void MapLoader::OnMapReadDone(int lParam) {
    if (lParam < 1 && reader_.ReadEnded()) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now() - readStart_);
        settings_.WriteInt("Performance", "LastMapReadTime_sec",
                           static_cast<std::uint32_t>(std::max<long long>(seconds.count(), 0)));
        bool haveZones = false;
        {
            const std::lock_guard lock(lists_.MapLock);
            haveZones = !lists_.zones.empty();
        }
        // A guard changed during the read is applied now and returns early, since the rebuild
        // restarts the alarm thread and asks for the redraw itself; exchange also clears the
        // pending value.
        if (pendingGuardNm_ && *pendingGuardNm_ != zonesGuardNm_) {
            RebuildEnlargedZones(*std::exchange(pendingGuardNm_, std::nullopt));
            return;
        }
        pendingGuardNm_.reset();
        if (haveZones) {
            alarm_.Start();
        } else {
            alarm_.Stop();
        }
    }
    // Progress posts and end posts alike invalidate the back buffer and ask for a redraw.
    view_.backBufferValid = 0;
    if (hooks_.requestRedraw) hooks_.requestRedraw();
}

void MapLoader::RebuildEnlargedZones(float guardNm) {
    // A read counts as running while it has neither finished nor ended.
    if (!reader_.Finished() && !reader_.ReadEnded()) {
        // The read splices zones still; its end rebuilds them.
        pendingGuardNm_ = guardNm;
        return;
    }
    alarm_.Stop();
    alarm_.ClearAlarm();
    if (hooks_.stopDrawing) hooks_.stopDrawing();
    bool haveZones = false;
    {
        const std::lock_guard lock(lists_.MapLock);
        BuildEnlargedZones(lists_.zones, guardNm, lists_.zoneCounter);
        haveZones = !lists_.zones.empty();
    }
    zonesGuardNm_ = guardNm;
    if (haveZones) alarm_.Start();
    view_.backBufferValid = 0;
    if (hooks_.requestRedraw) hooks_.requestRedraw();
}

}  // namespace map
