#include "frame/options/maps_options.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/rounding.h"
#include "core/settings_values.h"
#include "core/units.h"
#include "map/settings_values.h"
#include "platform/numbers.h"

namespace frame {
namespace {

constexpr char kMapsOptionsSection[] = "Options\\Maps";

}  // namespace

MapsOptions MapsOptions::FromRunning(ViewLink& views, const FrameSettings& settings) {
    const MapViewValues view = views.Values();
    MapsOptions o;
    o.km = settings.core.units.Get().dist == 2;
    o.dotSize = view.dotSize;
    o.dotSpacing = view.dotSpacing;
    o.cursorBlinkTime = static_cast<unsigned>(std::max(0, view.cursorBlinkMs) / 100);
    o.zoomFactor = view.zoomFactor;
    const core::TrackCacheSettings cache = settings.core.trackCache.Get();
    o.trackCacheSaveInterval = cache.saveInterval;
    o.mapMargin = static_cast<int>(view.marginFraction * 100.0F + 0.01F);
    const map::MapSettings running = settings.map.map.Get();
    const float radius = running.mapRadius;
    o.mapRadius = core::RoundToStep(o.km ? radius * core::f32::kKmPerMile : radius, 0.1F);
    o.trackCacheLength = static_cast<unsigned>(std::max(0, cache.length));
    const core::MapRotationSettings rotation = settings.core.mapRotation.Get();
    o.allowRotationToTog = rotation.allowToTog;
    o.minimumMapRotationAngle = static_cast<int>(rotation.minimumAngle);
    const float simplify = running.mapSimplifyDistance;
    o.mapSimplifyDistance =
        core::RoundToStep(o.km ? simplify : simplify / core::f32::kKmPerMile, 0.01F);
    o.showGotoLine = view.showGotoLine;
    return o;
}

void MapsOptions::Apply(platform::SettingsStore& store, ViewLink& views, const MapsOptions& opened,
                        const FrameSettings& settings) const {
    const MapsOptions& shown = opened;
    MapViewValues view = views.Values();

    if (cursorBlinkTime != shown.cursorBlinkTime) view.cursorBlinkMs = static_cast<int>(cursorBlinkTime) * 100;
    views.StartMapTimer(view.cursorBlinkMs);
    view.dotSize = dotSize;
    view.dotSpacing = dotSpacing;
    if (zoomFactor != shown.zoomFactor) view.zoomFactor = zoomFactor;
    if (mapMargin != shown.mapMargin) view.marginFraction = static_cast<float>(mapMargin) / 100.0F;
    views.SetMapMargin(view.marginFraction);
    view.orientation = allowRotationToTog == 0 ? 0 : (view.trackUp != 0 ? 13 : 12);
    const bool gotoLineChanged = showGotoLine != view.showGotoLine;
    view.showGotoLine = showGotoLine;
    views.SetValues(view);
    if (gotoLineChanged) views.InvalidateMap();

    // A longer track needs a larger ring, which only the next start allocates.
    const bool shorter = trackCacheLength < views.TrackRingLength();
    settings.core.trackCache.Update([this, shorter](core::TrackCacheSettings& s) {
        s.saveInterval = trackCacheSaveInterval;
        if (shorter) s.length = static_cast<int>(trackCacheLength);
    });
    settings.core.mapRotation.Update([this, &shown](core::MapRotationSettings& s) {
        s.allowToTog = allowRotationToTog;
        if (minimumMapRotationAngle != shown.minimumMapRotationAngle) {
            s.minimumAngle = static_cast<float>(minimumMapRotationAngle);
        }
    });
    const map::MapSettings running = settings.map.map.Get();
    float radius = running.mapRadius;
    if (mapRadius != shown.mapRadius) radius = km ? mapRadius / core::f32::kKmPerMile : mapRadius;
    float simplify = running.mapSimplifyDistance;
    if (mapSimplifyDistance != shown.mapSimplifyDistance) {
        simplify = km ? mapSimplifyDistance : mapSimplifyDistance * core::f32::kKmPerMile;
    }
    // The other fields belong to other pages.
    settings.map.map.Update([radius, simplify](map::MapSettings& s) {
        s.mapRadius = radius;
        s.mapSimplifyDistance = simplify;
    });

    store.WriteSignedInt(kMapsOptionsSection, "CursorBlinkTime", view.cursorBlinkMs);
    store.WriteSignedInt(kMapsOptionsSection, "DotSize", dotSize);
    store.WriteSignedInt(kMapsOptionsSection, "DotSpacing", dotSpacing);
    store.WriteSignedInt(kMapsOptionsSection, "TrackCacheSaveInterval", trackCacheSaveInterval);
    store.WriteSignedInt(kMapsOptionsSection, "TrackCacheLength",
                         static_cast<int>(trackCacheLength));
    store.WriteSignedInt(kMapsOptionsSection, "AllowRotationToTOG", allowRotationToTog);
    store.WriteSignedInt(kMapsOptionsSection, "MinimumMapRotationAngle", minimumMapRotationAngle);
    store.WriteString(kMapsOptionsSection, "MapRadius",
                      platform::FormatC("%f", static_cast<double>(radius)));
    store.WriteString(kMapsOptionsSection, "ZoomFactor",
                      platform::FormatC("%f", static_cast<double>(view.zoomFactor)));
    store.WriteString(kMapsOptionsSection, "MapMargin",
                      platform::FormatC("%f", static_cast<double>(view.marginFraction)));
    store.WriteSignedInt("Settings", "ShowGOTOline", showGotoLine);
    std::uint8_t bytes[sizeof(float)];
    std::memcpy(bytes, &simplify, sizeof bytes);
    store.WriteBinary(kMapsOptionsSection, "mapSimplifyDistance", bytes);
}

}  // namespace frame
