#pragma once
// The program's waypoints in one place: the open waypoint file and its
// name, the list read from it with the map elements of its records,
// whether a load has published, and the background loader that fills them.
//
// The program owns one store (app/) for as long as it runs and hands it to
// its readers and writers (the dialogs, the map's layer, the navigation);
// a test owns a store of its own. The members are declared so that they
// are destroyed in the reverse order: the loader (which stops its thread)
// first, the list it publishes into last.

#include <atomic>
#include <utility>

#include "core/elevation_model.h"
#include "core/settings_values.h"
#include "nav/waypoint_file.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_list.h"
#include "nav/waypoint_loader.h"
#include "nav/waypoint_map_elements.h"
#include "platform/critical_section.h"
#include "platform/settings_store.h"
#include "services/string_table.h"

namespace nav {

struct WaypointStore {
    // `attachmentFolder` (the settings' sound folder), where the records'
    // attachment names are looked up, `terrainSlot`, whose elevation model
    // gives records without an altitude theirs, and `positionSettings` (the
    // settings' position values; null: the built-in UTM parameters), whose
    // UTM parameters a UTM record is read with, outlive the store, as does
    // `settingsStore`, where an opened file's name is kept. The loader's
    // reports take their texts from `stringTable`.
    WaypointStore(platform::SettingsStore& settingsStore, const core::SharedText& attachmentFolder,
                  const core::ElevationModelSlot& terrainSlot,
                  const core::SharedValue<core::PositionSettings>* positionSettings = nullptr,
                  services::StringTable stringTable = {})
        : settings(settingsStore),
          strings(std::move(stringTable)),
          soundFolder(attachmentFolder),
          position(positionSettings),
          terrain(terrainSlot),
          file(&attachmentFolder, positionSettings, &terrainSlot),
          loader(*this) {}
    WaypointStore(const WaypointStore&) = delete;
    WaypointStore& operator=(const WaypointStore&) = delete;

    // The waypoint list lock: guards list and mapElements. The map and the
    // navigation threads read them while the user interface changes single
    // entries and the loader publishes a newly read file.
    mutable platform::CriticalSection listLock;
    // The waypoints of the open waypoint file. Only under listLock.
    WaypointList list;
    // The elements of the waypoints in list. Only under listLock.
    WaypointMapElements mapElements;

    platform::SettingsStore& settings;
    const services::StringTable strings;
    const core::SharedText& soundFolder;
    const core::SharedValue<core::PositionSettings>* position;
    const core::ElevationModelSlot& terrain;

    // The open waypoint file and its full path ("WaypointFile" in
    // "Settings").
    CWaypointFile file;
    core::SharedText fileName;
    // 0 while a load runs, 1 once its list is published.
    std::atomic<int> loaded{0};
    // Asks the pilot for a waypoint file (OpenWaypointFile); the user
    // interface installs it. Its lock is a leaf: the chooser is copied out
    // and called outside it.
    core::SharedValue<WaypointFileChooser> fileChooser;
    // Makes the map elements of the records (nav/waypoint_map_elements.h);
    // the map installs it, null: no elements. Its lock is a leaf: the hook
    // is copied out and called outside it. Before the loader, which uses it.
    core::SharedValue<std::shared_ptr<WaypointMapHook>> mapHook;

    // Last: destroyed first, so its thread ends before what it publishes
    // into goes.
    WaypointLoader loader;
};

}  // namespace nav
