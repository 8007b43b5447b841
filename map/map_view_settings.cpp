/*
 * Reads the map window's settings from the store key by key. Each value falls back to the matching
 * field of defaults when its key is absent. Most keys sit under "Options\Maps", while the map
 * file, overlay file and GOTO line flag come from "Settings". Float values are stored as text and
 * parsed by ReadFloatText.
 */
#include "map/map_view_settings.h"

#include "platform/numbers.h"

namespace map {
namespace {

constexpr const char* kMaps = "Options\\Maps";

float ReadFloatText(const platform::SettingsStore& store, const char* name, float fallback) {
    // The fallback is offered as "%f" text (1.5 becomes "1.500000"), so a missing key parses back
    // to about the fallback. Text that does not parse returns the fallback itself.
    const std::string text = store.GetString(kMaps, name, platform::FormatC("%f", static_cast<double>(fallback)));
    const auto value = platform::ScanFloat(text);
    return value ? value->value : fallback;
}

}  // namespace

MapViewSettings ReadMapViewSettings(const platform::SettingsStore& store,
                                    const MapViewSettings& defaults) {
    MapViewSettings s;
    s.allowGotoWithTask =
        store.GetSignedInt(kMaps, "allowGOTOwithTask", defaults.allowGotoWithTask);
    s.showLiftInThermalMode =
        store.GetSignedInt(kMaps, "ShowLiftInThermalMode", defaults.showLiftInThermalMode);
    s.cursorBlinkMs = store.GetSignedInt(kMaps, "CursorBlinkTime", defaults.cursorBlinkMs);
    s.dotSize = store.GetSignedInt(kMaps, "DotSize", defaults.dotSize);
    s.dotSpacing = store.GetSignedInt(kMaps, "DotSpacing", defaults.dotSpacing);
    s.zoomedTrackCacheLength =
        store.GetSignedInt(kMaps, "ZoomedTrackCacheLength", defaults.zoomedTrackCacheLength);
    s.zoomedMapRadius = ReadFloatText(store, "ZoomedMapRadius", defaults.zoomedMapRadius);
    s.zoomFactor = ReadFloatText(store, "ZoomFactor", defaults.zoomFactor);
    s.mapMargin = ReadFloatText(store, "MapMargin", defaults.mapMargin);
    s.mapFile = store.GetString("Settings", "MapFile", defaults.mapFile);
    s.drawLinesInThermalMode =
        store.GetSignedInt(kMaps, "DrawLinesInThermalMode", defaults.drawLinesInThermalMode);
    s.overlayFile = store.GetString("Settings", "OverlayFile", defaults.overlayFile);
    s.showGotoLine = store.GetSignedInt("Settings", "ShowGOTOline", defaults.showGotoLine);
    return s;
}

}  // namespace map
