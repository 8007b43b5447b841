/*
 * Converts the map page's values to and from the running map view, track cache, map rotation and
 * map scale settings, then writes them to the settings store. Apply runs four helpers in order:
 * view, track and rotation, scale, then the store keys, which use the view and scale results.
 * Fields the page shows rounded or converted are compared with `opened_`, and one left unchanged
 * keeps its unrounded running value rather than the page's rounded one.
 */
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

// The map's radius and line simplification in force: the running values
// unless changed on the page, which shows them rounded in its units.
struct MapScale {
    float radius = 0.0F;
    float simplify = 0.0F;
};

// The map window's values; fields left as they were keep their running
// values.
MapViewValues ApplyMapView(const MapsOptions& o, const MapsOptions& shown, ViewLink& views) {
    // Starts from the running view so fields this page does not own are written back as they were.
    MapViewValues view = views.Values();
    if (o.cursorBlinkTime != shown.cursorBlinkTime)
        view.cursorBlinkMs = static_cast<int>(o.cursorBlinkTime) * 100;
    // The map timer is restarted with the resulting interval even when it did not change.
    views.StartMapTimer(view.cursorBlinkMs);
    view.dotSize = o.dotSize;
    view.dotSpacing = o.dotSpacing;
    if (o.zoomFactor != shown.zoomFactor) view.zoomFactor = o.zoomFactor;
    if (o.mapMargin != shown.mapMargin)
        view.marginFraction = static_cast<float>(o.mapMargin) / 100.0F;
    views.SetMapMargin(view.marginFraction);
    // Orientation is 0 whenever rotation is not allowed; otherwise it depends on the view's
    // trackUp flag.
    view.orientation = o.allowRotationToTog == 0 ? 0 : (view.trackUp != 0 ? 13 : 12);
    // The goto line is compared with the running view, not with `shown`, and the map is only
    // invalidated when it actually flips.
    const bool gotoLineChanged = o.showGotoLine != view.showGotoLine;
    view.showGotoLine = o.showGotoLine;
    views.SetValues(view);
    if (gotoLineChanged) views.InvalidateMap();
    return view;
}

void ApplyTrackAndRotation(const MapsOptions& o, const MapsOptions& shown, ViewLink& views,
                           const FrameSettings& settings) {
    // A longer track needs a larger ring, which only the next start allocates.
    const bool shorter = o.trackCacheLength < views.TrackRingLength();
    settings.core.trackCache.Update([&o, shorter](core::TrackCacheSettings& s) {
        s.saveInterval = o.trackCacheSaveInterval;
        // The store still receives the full requested length in WriteMapsKeys even when the
        // running length is left alone.
        if (shorter) s.length = static_cast<int>(o.trackCacheLength);
    });
    settings.core.mapRotation.Update([&o, &shown](core::MapRotationSettings& s) {
        s.allowToTog = o.allowRotationToTog;
        if (o.minimumMapRotationAngle != shown.minimumMapRotationAngle) {
            s.minimumAngle = static_cast<float>(o.minimumMapRotationAngle);
        }
    });
}

MapScale ApplyMapScale(const MapsOptions& o, const MapsOptions& shown,
                       const FrameSettings& settings) {
    const map::MapSettings running = settings.map.map.Get();
    MapScale scale{running.mapRadius, running.mapSimplifyDistance};
    // The running radius is in miles and the running simplify distance in kilometres; the page
    // shows both in kilometres when `km` is set, else miles, so the two convert back in opposite
    // directions.
    if (o.mapRadius != shown.mapRadius)
        scale.radius = o.km ? o.mapRadius / core::f32::kKmPerMile : o.mapRadius;
    if (o.mapSimplifyDistance != shown.mapSimplifyDistance) {
        scale.simplify =
            o.km ? o.mapSimplifyDistance : o.mapSimplifyDistance * core::f32::kKmPerMile;
    }
    // The other fields belong to other pages.
    settings.map.map.Update([scale](map::MapSettings& s) {
        s.mapRadius = scale.radius;
        s.mapSimplifyDistance = scale.simplify;
    });
    return scale;
}

void WriteMapsKeys(platform::SettingsStore& store, const MapsOptions& o, const MapViewValues& view,
                   MapScale scale) {
    // The blink time is stored in milliseconds from the view, not as the page's tenths.
    store.WriteSignedInt(kMapsOptionsSection, "CursorBlinkTime", view.cursorBlinkMs);
    store.WriteSignedInt(kMapsOptionsSection, "DotSize", o.dotSize);
    store.WriteSignedInt(kMapsOptionsSection, "DotSpacing", o.dotSpacing);
    store.WriteSignedInt(kMapsOptionsSection, "TrackCacheSaveInterval", o.trackCacheSaveInterval);
    store.WriteSignedInt(kMapsOptionsSection, "TrackCacheLength",
                         static_cast<int>(o.trackCacheLength));
    store.WriteSignedInt(kMapsOptionsSection, "AllowRotationToTOG", o.allowRotationToTog);
    store.WriteSignedInt(kMapsOptionsSection, "MinimumMapRotationAngle", o.minimumMapRotationAngle);
    store.WriteString(kMapsOptionsSection, "MapRadius",
                      platform::FormatC("%f", static_cast<double>(scale.radius)));
    store.WriteString(kMapsOptionsSection, "ZoomFactor",
                      platform::FormatC("%f", static_cast<double>(view.zoomFactor)));
    store.WriteString(kMapsOptionsSection, "MapMargin",
                      platform::FormatC("%f", static_cast<double>(view.marginFraction)));
    store.WriteSignedInt("Settings", "ShowGOTOline", o.showGotoLine);
    std::uint8_t bytes[sizeof(float)];
    // The simplify distance is stored as the raw bytes of the float, not as text like the radius.
    std::memcpy(bytes, &scale.simplify, sizeof bytes);
    store.WriteBinary(kMapsOptionsSection, "mapSimplifyDistance", bytes);
}

}  // namespace

MapsOptions MapsOptions::FromRunning(ViewLink& views, const FrameSettings& settings) {
    const MapViewValues view = views.Values();
    MapsOptions o;
    o.km = settings.core.units.Get().dist == 2;
    o.dotSize = view.dotSize;
    o.dotSpacing = view.dotSpacing;
    // Negative blink times count as 0 and the division truncates, e.g. 550 ms shows as 5.
    o.cursorBlinkTime = static_cast<unsigned>(std::max(0, view.cursorBlinkMs) / 100);
    o.zoomFactor = view.zoomFactor;
    const core::TrackCacheSettings cache = settings.core.trackCache.Get();
    o.trackCacheSaveInterval = cache.saveInterval;
    // The added 0.01 keeps a fraction like 0.07 from truncating to 6 when scaled; 0.07 * 100 +
    // 0.01 truncates to 7.
    o.mapMargin = static_cast<int>(view.marginFraction * 100.0F + 0.01F);
    const map::MapSettings running = settings.map.map.Get();
    const float radius = running.mapRadius;
    // The radius is shown to 0.1 and the simplify distance to 0.01 in the page unit.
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
    const MapViewValues view = ApplyMapView(*this, shown, views);
    ApplyTrackAndRotation(*this, shown, views, settings);
    const MapScale scale = ApplyMapScale(*this, shown, settings);
    WriteMapsKeys(store, *this, view, scale);
}

}  // namespace frame
