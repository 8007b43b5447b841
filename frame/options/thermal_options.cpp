/*
 * Converts the running thermal-mode settings into the values the thermal options page shows, and
 * writes edited values back to the shared settings, the view link and the settings store.
 * FromRunning rounds running values into display units. Apply compares each rounded field with the
 * values the page opened with, so an untouched radius, circling rate or search time keeps its
 * unrounded running value. Apply calls its helpers in a fixed order. Circling goes first, because
 * its result decides the MacCready shown at the end. The map view comes before the keys, because
 * the stored radius is taken from the view.
 */
#include "frame/options/thermal_options.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/settings_values.h"
#include "core/units.h"
#include "glide/settings_values.h"
#include "glide/speed_to_fly_text.h"
#include "glide/thermal_average.h"
#include "gps/settings_values.h"
#include "map/settings_values.h"
#include "platform/numbers.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace frame {
namespace {

constexpr char kThermalMapsSection[] = "Options\\Maps";
constexpr char kThermals[] = "Options\\Thermals";

float CirclingRateShown(float degreesPerHour) {
    return std::floor(degreesPerHour / 3600.0F * 10.0F) / 10.0F;
}

// The circling settings after the page's; without auto MacCready it is not
// set automatically either.
core::CirclingSettings ApplyCircling(const ThermalModeOptions& o, const FrameSettings& settings) {
    core::CirclingSettings circling;
    // The copy is taken inside the update, so the result carries every circling field, including
    // an autoSetMacCready that was cleared here.
    settings.core.circling.Update([&o, &circling](core::CirclingSettings& s) {
        s.initCircles = o.initCircles;
        s.autoZoom = o.autoZoom;
        s.autoMacCready = o.autoMacCready;
        if (o.autoMacCready == 0) s.autoSetMacCready = 0;
        circling = s;
    });
    return circling;
}

// The thermal average settings; the number of thermals averaged, at least
// one.
int ApplyThermalAverage(const ThermalModeOptions& o, const FrameSettings& settings) {
    // An entry of 0 or less becomes 1, and this same clamped count is returned so the store key
    // gets it too.
    const int thermals = std::max(o.averageNthermals, 1);
    settings.glide.thermal.Update([&o, thermals](glide::ThermalSettings& s) {
        s.showAverage = o.showAverage;
        s.averageNthermals = thermals;
    });
    return thermals;
}

// The map's thermal-mode values; the radius only when changed on the page,
// so that an unchanged one keeps its unrounded value.
MapViewValues ApplyThermalMapView(const ThermalModeOptions& o, const ThermalModeOptions& shown,
                                  ViewLink& views, const FrameSettings& settings) {
    // Starts from the link's current values, so view fields the page does not edit stay as they
    // are.
    MapViewValues view = views.Values();
    // The view draws no more of the zoomed track than the cache holds.
    view.zoomedTrackLength =
        std::min(static_cast<int>(o.zoomedTrackLength), settings.core.trackCache.Get().length);
    if (o.zoomedRadius != shown.zoomedRadius) {
        // Feet are divided back to metres and rounded, so 3281 feet gives about 1000 metres;
        // metres are taken as entered.
        view.zoomedRadiusMetres =
            o.metres ? static_cast<float>(o.zoomedRadius)
                     : std::round(static_cast<float>(o.zoomedRadius) / core::f32::kFeetPerMetre);
    }
    view.drawLinesInThermalMode = o.drawLinesInThermalMode;
    // Map-in-thermal-mode belongs to the shared map settings, not to the view values.
    settings.map.map.Update(
        [&o](map::MapSettings& s) { s.showMapInThermalMode = o.showMapInThermalMode; });
    view.showLiftInThermalMode = o.showLiftInThermalMode;
    views.SetValues(view);
    return view;
}

void WriteThermalMapKeys(platform::SettingsStore& store, const ThermalModeOptions& o,
                         const MapViewValues& view) {
    store.WriteSignedInt(kThermals, "showAverage", o.showAverage);
    store.WriteSignedInt(kThermals, "autoZoom", o.autoZoom);

    store.WriteSignedInt(kThermalMapsSection, "ShowLiftInThermalMode", o.showLiftInThermalMode);
    store.WriteSignedInt(kThermalMapsSection, "ShowMapInThermalMode", o.showMapInThermalMode);
    // The store gets the length as entered; only the view's copy is capped at the track cache
    // length.
    store.WriteSignedInt(kThermalMapsSection, "ZoomedTrackCacheLength",
                         static_cast<int>(o.zoomedTrackLength));
    store.WriteSignedInt(kThermalMapsSection, "InitCircles", o.initCircles);
    // The radius is written from the view in metres, so an unchanged radius is stored with its
    // unrounded running value.
    store.WriteString(kThermalMapsSection, "ZoomedMapRadius",
                      platform::FormatC("%f", static_cast<double>(view.zoomedRadiusMetres)));
}

// The minimum circling rate, changed only when changed on the page (the
// page shows it rounded).
void ApplyMinCirclingRate(platform::SettingsStore& store, const ThermalModeOptions& o,
                          const ThermalModeOptions& shown, const FrameSettings& settings) {
    // The running rate is in degrees per hour and the page's rate is per second. An unchanged
    // field keeps a running 8.333 rather than the shown 8.3.
    float rate = settings.gps.fix.Get().minCirclingRate / 3600.0F;
    if (o.minCirclingRate != shown.minCirclingRate) rate = o.minCirclingRate;
    settings.gps.fix.Update([rate](gps::FixSettings& s) { s.minCirclingRate = rate * 3600.0F; });
    // This store key holds degrees per second.
    store.WriteString("Settings\\Winds", "MinCirclingRate",
                      platform::FormatC("%f", static_cast<double>(rate)));
}

// With automatic MacCready on, the thermals' MacCready (not below 0) is
// taken; the MacCready and speed-to-fly texts follow.
void ShowMacCready(ViewLink& views, const FrameSettings& settings,
                   const core::CirclingSettings& circling) {
    // The glide MacCready is replaced by the thermals' value only when autoSetMacCready is on.
    // That value is loaded from the atomic and raised to 0 if it is negative.
    if (circling.autoSetMacCready != 0)
        views.Glide().macCready = std::max(views.Glide().thermals.AutoMacCready.load(), 0.0F);
    const float macCready = views.Glide().macCready;
    const core::UnitSettings units = settings.core.units.Get();
    // The text is the MacCready times the vario unit's climb factor, with one decimal and a
    // leading space.
    views.Texts().MacCreadyText.Set(platform::FormatC(
        L" %0.1f", static_cast<double>(macCready * texts::ClimbUnit(units.vario).factor)));
    glide::SpeedToFlyText(views.Texts(), views.Glide(), macCready, *views.PublishedFix(),
                          settings.core.navigation.Get().windCorrection != 0, units);
}

void ApplyThermalSearchTime(platform::SettingsStore& store, const ThermalModeOptions& o,
                            const ThermalModeOptions& shown, const FrameSettings& settings) {
    // The seconds are written to the store every time. The fix setting is kept in hours and
    // changes only when the field was edited, so 11 s becomes 11/3600 h.
    store.WriteSignedInt(kThermals, "thermalSearchTime", o.thermalSearchTime);
    if (o.thermalSearchTime != shown.thermalSearchTime) {
        const float searchTime = static_cast<float>(o.thermalSearchTime) / 3600.0F;
        settings.gps.fix.Update(
            [searchTime](gps::FixSettings& s) { s.thermalSearchTime = searchTime; });
    }
}

}  // namespace

ThermalModeOptions ThermalModeOptions::FromRunning(ViewLink& views, const FrameSettings& settings) {
    const MapViewValues view = views.Values();
    ThermalModeOptions o;
    // A distance unit of 2 shows the zoomed radius in metres; any other unit shows it in feet.
    o.metres = settings.core.units.Get().dist == 2;
    // A negative track length from the view becomes 0 before the unsigned cast.
    o.zoomedTrackLength = static_cast<unsigned>(std::max(0, view.zoomedTrackLength));
    const float metres = view.zoomedRadiusMetres;
    o.zoomedRadius =
        static_cast<int>(std::lround(o.metres ? metres : metres * core::f32::kFeetPerMetre));
    const core::CirclingSettings circling = settings.core.circling.Get();
    o.initCircles = circling.initCircles;
    const gps::FixSettings fix = settings.gps.fix.Get();
    o.minCirclingRate = CirclingRateShown(fix.minCirclingRate);
    o.showLiftInThermalMode = view.showLiftInThermalMode;
    o.drawLinesInThermalMode = view.drawLinesInThermalMode;
    o.showMapInThermalMode = settings.map.map.Get().showMapInThermalMode;
    // Hours are turned back into seconds and rounded to the nearest second by adding 0.5 before
    // truncating, so 11/3600 h gives 11.
    o.thermalSearchTime = static_cast<int>(fix.thermalSearchTime * 3600.0F + 0.5F);
    const glide::ThermalSettings thermal = settings.glide.thermal.Get();
    o.averageNthermals = thermal.averageNthermals;
    o.showAverage = thermal.showAverage;
    o.autoZoom = circling.autoZoom;
    o.autoMacCready = circling.autoMacCready;
    return o;
}

void ThermalModeOptions::Apply(platform::SettingsStore& store, ViewLink& views,
                               const ThermalModeOptions& opened,
                               const FrameSettings& settings) const {
    const ThermalModeOptions& shown = opened;
    const core::CirclingSettings circling = ApplyCircling(*this, settings);
    const int thermals = ApplyThermalAverage(*this, settings);
    const MapViewValues view = ApplyThermalMapView(*this, shown, views, settings);
    WriteThermalMapKeys(store, *this, view);
    ApplyMinCirclingRate(store, *this, shown, settings);
    store.WriteSignedInt(kThermalMapsSection, "DrawLinesInThermalMode", drawLinesInThermalMode);
    // The clamped count returned by ApplyThermalAverage is stored, not the raw field.
    store.WriteSignedInt(kThermals, "averageNthermals", thermals);
    store.WriteSignedInt("Settings\\Vario", "autoMacCready", autoMacCready);
    store.WriteSignedInt("Settings", "autoSetMacCready", circling.autoSetMacCready);
    ShowMacCready(views, settings, circling);
    ApplyThermalSearchTime(store, *this, shown, settings);
}

}  // namespace frame
