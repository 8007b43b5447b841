#pragma once
// Settings of the moving map and its airspace alarm ("Options\Fonts",
// "Options\Maps", "Settings\AlarmZones"), one struct per subject with the
// built-in defaults as member initialisers. The loader sets them, the
// option pages change them whole or through Update; every reader takes one
// copy (Get) for what it does at once, so it never mixes two writes. The
// alarm thread takes one copy per pass.

#include "core/shared_value.h"

namespace map {

// The map's label font ("Options\Fonts").
struct MapFontSettings {
    int mapBold = 0;       // "mapBold"
    int baseMapSize = 10;  // "baseMapSize": font height
};

// The map's settings beside the map window's own (MapViewSettings).
struct MapSettings {
    int showMapInThermalMode = 0;       // "ShowMapInThermalMode"
    float mapRadius = 16.0F;            // "MapRadius", statute miles
    float mapSimplifyDistance = 0.75F;  // "mapSimplifyDistance" (4 bytes), kilometres
    // "LoadMapAtStartup" ("Options\Miscellaneous"): the map file is read at
    // start-up.
    int loadMapAtStartup = 1;
};

// The airspace alarm ("Settings\AlarmZones").
struct AlarmZoneSettings {
    int exactSuaCheck = 0;                  // "exactSuaCheck"
    int pressureAltForZones = 0;            // "PressureAltForZones"
    int showEnlarged = 0;                   // "ShowEnlarged"
    float altGuardAbove = 0.0F;             // "AltGuardAbove", feet
    float altGuardBelow = 0.0F;             // "AltGuardBelow", feet
    float horGuardNm = 0.0F;                // "HorGuard", nautical miles; 0 = none
    int permanentSuaAlarmOff = 0;           // "PermanentSUAalarmOff"
    int permanentSuaAlarmOffNoDisplay = 0;  // "PermanentSUAalarmOffnoDisplay"
};

// map's settings as the program owns them (app::ProgramSettings): the
// loader fills them, the option pages rewrite them, and the map window is
// handed them when it is made.
struct SettingsValues {
    core::SharedValue<MapFontSettings> font;
    core::SharedValue<MapSettings> map;
    core::SharedValue<AlarmZoneSettings> alarmZones;
};

}  // namespace map
