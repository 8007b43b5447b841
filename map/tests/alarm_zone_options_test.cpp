/*
 * Tests the round trip of the alarm-zone option page. FromRunning builds the page values from the
 * running settings, the QNH hand-over and the unit settings. Apply, given the values first shown,
 * writes back only what changed. One test covers QNH typed in tenths of hectopascals and the
 * correction handed to the fix thread. The other covers guard and transition-altitude unit
 * conversion, the stored strings, and when the enlarged zones are rebuilt.
 */
#include "map/alarm_zone_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/settings_values.h"
#include "gps/qnh_hand_over.h"
#include "map/settings_values.h"
#include "platform/settings_store.h"

namespace map {
namespace {

constexpr char kSection[] = "Settings\\AlarmZones";

TEST(AlarmZoneOptions, QnhInHectopascalSetsTheCorrectionOnlyWhenChanged) {
    // With pressure unit 1 the page holds QNH in tenths of a hectopascal: 10132 for standard
    // pressure.
    const core::UnitSettings units{.pressure = 1};
    gps::QnhHandOver qnh;  // standard pressure, nothing typed
    platform::SettingsStore store("");
    core::SharedValue<AlarmZoneSettings> settings;
    core::SharedValue<core::AltitudeWarningSettings> altitudes;
    const AlarmZoneOptions shown =
        AlarmZoneOptions::FromRunning(settings.Get(), altitudes.Get(), qnh, units);
    EXPECT_EQ(shown.qnh, 10132);
    // Applying the values as shown hands over no correction and leaves the automatic QNH running.
    shown.Apply(store, shown, settings, altitudes, qnh, {});
    EXPECT_FALSE(qnh.Take().typedCorrection);
    EXPECT_FALSE(qnh.Take().automaticStopped);

    AlarmZoneOptions typed = shown;
    // 1019.3 hPa is about 30.10 inHg, the value the hand-over keeps.
    typed.qnh = 10193;
    typed.Apply(store, shown, settings, altitudes, qnh, {});
    EXPECT_NEAR(qnh.Inches(), 30.10F, 0.001F);
    const gps::QnhHandOver::Taken taken = qnh.Take();
    ASSERT_TRUE(taken.typedCorrection);
    EXPECT_NEAR(*taken.typedCorrection, QnhCorrectionFeet(30.10F), 0.5F);
    EXPECT_TRUE(taken.automaticStopped);
    EXPECT_FALSE(qnh.Take().typedCorrection) << "the fix thread takes it once";
    EXPECT_EQ(AlarmZoneOptions::FromRunning(settings.Get(), altitudes.Get(), qnh, units).qnh,
              10193);
}

TEST(AlarmZoneOptions, OnlyAChangedHorizontalGuardRebuildsTheEnlargedZones) {
    // With these units the page shows the horizontal guard in metres (500/1852 NM is 500 m) and
    // the transition altitude in metres (18000 ft is 5486 m).
    const core::UnitSettings units{.dist = 2, .alt = 1};
    core::SharedValue<AlarmZoneSettings> settings({.horGuardNm = 500.0F / 1852.0F});
    core::SharedValue<core::AltitudeWarningSettings> altitudes;  // 18000 ft
    int builds = 0;
    const std::function<void()> rebuild = [&builds] { ++builds; };
    platform::SettingsStore store("");
    gps::QnhHandOver qnh;
    const AlarmZoneOptions shown =
        AlarmZoneOptions::FromRunning(settings.Get(), altitudes.Get(), qnh, units);
    EXPECT_FLOAT_EQ(shown.horGuard, 500.0F);
    EXPECT_FLOAT_EQ(shown.transitionAltitude, 5486.0F);
    EXPECT_FLOAT_EQ(shown.TransitionRange().maximum, 10000.0F);
    shown.Apply(store, shown, settings, altitudes, qnh, rebuild);
    EXPECT_EQ(builds, 0);
    EXPECT_FLOAT_EQ(altitudes.Get().transitionAltitude, 18000.0F);
    // The store keeps feet whatever the page shows.
    EXPECT_EQ(store.GetString(kSection, "transitionAltitude", std::string_view()), "18000.0");

    AlarmZoneOptions changed = shown;
    changed.horGuard = 600.0F;
    changed.altGuardAbove = 100.0F;
    // 100 m above becomes 328.08 ft and 600 m becomes 0.32397 NM. Only the guard change calls
    // rebuild, once.
    changed.Apply(store, shown, settings, altitudes, qnh, rebuild);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(store.GetString(kSection, "HorGuard", std::string_view()), "0.32397");
    const AlarmZoneSettings applied = settings.Get();
    EXPECT_NEAR(applied.altGuardAbove, 328.08F, 0.01F);
    EXPECT_NEAR(applied.horGuardNm, 600.0F / 1852.0F, 1e-6F);
}

}  // namespace
}  // namespace map
