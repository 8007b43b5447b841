#pragma once
// What a map window under a display is made over: a scratch folder as its
// documents folder, the UI bridge, the settings it reads, the fix pass and
// the navigation (writing to a store in memory), a port, and the program's
// settings store, a file in the scratch folder, that the map document
// reads and writes.

#include <memory>
#include <string_view>

#include "core/elevation_model.h"
#include "core/settings_values.h"
#include "fix/fix_path.h"
#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "gps/gps_port.h"
#include "map/map_document.h"
#include "map/map_view_objects.h"
#include "map/settings_values.h"
#include "nav/nav_objects.h"
#include "nav/task_state.h"
#include "platform/gui/ui_bridge.h"
#include "platform/settings_store.h"
#include "services/flight_log.h"
#include "services/sound_queue.h"
#include "services/string_table.h"
#include "testing/scratch_folder.h"
#include "texts/display_texts.h"

namespace map::testing {

struct MapWindowFixture {
    explicit MapWindowFixture(std::string_view scratchName) : scratch(scratchName) {
        coreSettings.documentsFolder.Set(scratch.Path().wstring());
    }

    // The map over the program's store, made before the window.
    std::unique_ptr<MapDocument> MakeDocument() {
        return std::make_unique<MapDocument>(programStore, coreSettings, mapSettings, fixes.board,
                                             fixes.pass, tasks.destination, navObjects.waypoints,
                                             services::StringTable());
    }

    // What the window is handed.
    ::map::MapViewObjects ViewObjects() {
        return {fixes.board, fixes.mailbox, texts,  tasks,  glide,
                navObjects,  fixes.pass,    sounds, terrain};
    }

    test_support::ScratchFolder scratch;
    platform::gui::ScopedUiBridge bridge;
    glide::SettingsValues glideSettings;
    SettingsValues mapSettings;
    core::SettingsValues coreSettings;
    texts::DisplayTexts texts;
    services::FlightLog flightLog{coreSettings.log};
    nav::TaskState tasks;
    glide::GlideState glide;
    services::SoundQueue sounds;
    core::ElevationModelSlot terrain;
    platform::SettingsStore store{""};  // what the fix pass and the navigation write, in memory
    fix::FixObjects fixes{coreSettings, glideSettings, texts,   flightLog, tasks,
                          glide,        sounds,        terrain, store};
    nav::NavObjects navObjects{store,
                               fixes.board,
                               tasks.destination,
                               coreSettings.earth,
                               coreSettings.soundFolder,
                               coreSettings.position,
                               terrain};
    gps::GpsPort port;
    platform::SettingsStore programStore{scratch / "settings.ini"};
};

}  // namespace map::testing
