#include "map/alarm_zone_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/settings_values.h"
#include "gps/settings_values.h"
#include "map/settings_values.h"
#include "platform/settings_store.h"

namespace map {
namespace {

constexpr char kSection[] = "Settings\\AlarmZones";

TEST(AlarmZoneOptions, QnhInHectopascalSetsTheCorrectionOnlyWhenChanged) {
    core::g_units.Set({.pressure = 1});
    gps::g_qnhInches = 30.10F;
    platform::SettingsStore store("");
    core::SharedValue<AlarmZoneSettings> settings;
    core::SharedValue<core::AltitudeWarningSettings> altitudes;
    const AlarmZoneOptions shown = AlarmZoneOptions::FromRunning(settings.Get(), altitudes.Get());
    EXPECT_EQ(shown.qnh, 10193);
    shown.Apply(store, shown, settings, altitudes);
    EXPECT_TRUE(std::isnan(gps::g_typedQnhCorrection.load()));
    EXPECT_EQ(gps::g_stopAutoQnh, 0);

    AlarmZoneOptions typed = shown;
    typed.qnh = 10132;
    typed.Apply(store, shown, settings, altitudes);
    EXPECT_NEAR(gps::g_qnhInches, 29.92F, 0.001F);
    EXPECT_NEAR(gps::g_typedQnhCorrection, 0.0F, 0.5F);
    EXPECT_EQ(gps::g_stopAutoQnh, 1);
    gps::g_stopAutoQnh = 0;
    gps::g_typedQnhCorrection = std::nanf("");
    core::g_units.Set({});
}

TEST(AlarmZoneOptions, OnlyAChangedHorizontalGuardRebuildsTheEnlargedZones) {
    core::g_units.Set({.dist = 2, .alt = 1});
    core::SharedValue<AlarmZoneSettings> settings({.horGuardNm = 500.0F / 1852.0F});
    core::SharedValue<core::AltitudeWarningSettings> altitudes;  // 18000 ft
    int builds = 0;
    SetBuildEnlargedZones([&builds] { ++builds; });
    platform::SettingsStore store("");
    const AlarmZoneOptions shown = AlarmZoneOptions::FromRunning(settings.Get(), altitudes.Get());
    EXPECT_FLOAT_EQ(shown.horGuard, 500.0F);
    EXPECT_FLOAT_EQ(shown.transitionAltitude, 5486.0F);
    EXPECT_FLOAT_EQ(shown.TransitionRange().maximum, 10000.0F);
    shown.Apply(store, shown, settings, altitudes);
    EXPECT_EQ(builds, 0);
    EXPECT_FLOAT_EQ(altitudes.Get().transitionAltitude, 18000.0F);
    EXPECT_EQ(store.GetString(kSection, "transitionAltitude", std::string_view()), "18000.0");

    AlarmZoneOptions changed = shown;
    changed.horGuard = 600.0F;
    changed.altGuardAbove = 100.0F;
    changed.Apply(store, shown, settings, altitudes);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(store.GetString(kSection, "HorGuard", std::string_view()), "0.32397");
    const AlarmZoneSettings applied = settings.Get();
    EXPECT_NEAR(applied.altGuardAbove, 328.08F, 0.01F);
    EXPECT_NEAR(applied.horGuardNm, 600.0F / 1852.0F, 1e-6F);
    SetBuildEnlargedZones(nullptr);
    core::g_units.Set({});
}

}  // namespace
}  // namespace map
