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

}  // namespace

ThermalModeOptions ThermalModeOptions::FromRunning(ViewLink& views, const FrameSettings& settings) {
    const MapViewValues view = views.Values();
    ThermalModeOptions o;
    o.metres = settings.core.units.Get().dist == 2;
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
    MapViewValues view = views.Values();

    // The view draws no more of the zoomed track than the cache holds.
    view.zoomedTrackLength =
        std::min(static_cast<int>(zoomedTrackLength), settings.core.trackCache.Get().length);
    core::CirclingSettings circling;
    settings.core.circling.Update([this, &circling](core::CirclingSettings& s) {
        s.initCircles = initCircles;
        s.autoZoom = autoZoom;
        s.autoMacCready = autoMacCready;
        if (autoMacCready == 0) s.autoSetMacCready = 0;
        circling = s;
    });
    if (zoomedRadius != shown.zoomedRadius) {
        view.zoomedRadiusMetres =
            metres ? static_cast<float>(zoomedRadius)
                   : std::round(static_cast<float>(zoomedRadius) / core::f32::kFeetPerMetre);
    }
    const int thermals = std::max(averageNthermals, 1);
    settings.glide.thermal.Update([&](glide::ThermalSettings& s) {
        s.showAverage = showAverage;
        s.averageNthermals = thermals;
    });
    view.drawLinesInThermalMode = drawLinesInThermalMode;
    settings.map.map.Update(
        [this](map::MapSettings& s) { s.showMapInThermalMode = showMapInThermalMode; });
    view.showLiftInThermalMode = showLiftInThermalMode;
    views.SetValues(view);
    store.WriteSignedInt(kThermals, "showAverage", showAverage);
    store.WriteSignedInt(kThermals, "autoZoom", autoZoom);

    store.WriteSignedInt(kThermalMapsSection, "ShowLiftInThermalMode", showLiftInThermalMode);
    store.WriteSignedInt(kThermalMapsSection, "ShowMapInThermalMode", showMapInThermalMode);
    store.WriteSignedInt(kThermalMapsSection, "ZoomedTrackCacheLength",
                         static_cast<int>(zoomedTrackLength));
    store.WriteSignedInt(kThermalMapsSection, "InitCircles", initCircles);
    store.WriteString(kThermalMapsSection, "ZoomedMapRadius",
                      platform::FormatC("%f", static_cast<double>(view.zoomedRadiusMetres)));

    float rate = settings.gps.fix.Get().minCirclingRate / 3600.0F;
    if (minCirclingRate != shown.minCirclingRate) rate = minCirclingRate;
    settings.gps.fix.Update([rate](gps::FixSettings& s) { s.minCirclingRate = rate * 3600.0F; });
    store.WriteString("Settings\\Winds", "MinCirclingRate", platform::FormatC("%f", static_cast<double>(rate)));
    store.WriteSignedInt(kThermalMapsSection, "DrawLinesInThermalMode", drawLinesInThermalMode);

    store.WriteSignedInt(kThermals, "averageNthermals", thermals);

    store.WriteSignedInt("Settings\\Vario", "autoMacCready", autoMacCready);
    store.WriteSignedInt("Settings", "autoSetMacCready", circling.autoSetMacCready);

    if (circling.autoSetMacCready != 0)
        views.Glide().macCready = std::max(views.Glide().thermals.AutoMacCready.load(), 0.0F);
    const float macCready = views.Glide().macCready;
    const core::UnitSettings units = settings.core.units.Get();
    views.Texts().MacCreadyText.Set(platform::FormatC(
        L" %0.1f", static_cast<double>(macCready * texts::ClimbUnit(units.vario).factor)));
    glide::SpeedToFlyText(views.Texts(), views.Glide(), macCready, *views.PublishedFix(),
                          settings.core.navigation.Get().windCorrection != 0, units);

    store.WriteSignedInt(kThermals, "thermalSearchTime", thermalSearchTime);
    if (thermalSearchTime != shown.thermalSearchTime) {
        const float searchTime = static_cast<float>(thermalSearchTime) / 3600.0F;
        settings.gps.fix.Update(
            [searchTime](gps::FixSettings& s) { s.thermalSearchTime = searchTime; });
    }
}

}  // namespace frame
