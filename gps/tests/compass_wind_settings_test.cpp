/*
 * Checks how compass and wind settings are read from a settings store: with nothing stored, the
 * compass reader keeps the fields it was handed and the wind reader returns its defaults. Stored
 * strings and integers are parsed when they can be. Both tolerances come back multiplied by 3600.
 * For the wind settings, the trigger mask depends on the method and ComputeOn pair, and the
 * ComputeOn value is written back to the store as it was held after reading.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "gps/compass_settings.h"
#include "gps/settings_values.h"
#include "gps/wind_settings.h"
#include "platform/settings_store.h"

namespace {

// Each test reads a fresh in-memory store.
class CompassWindSettingsTest : public ::testing::Test {
  protected:
    platform::SettingsStore store_{std::filesystem::path()};
};

// With an empty store, speedMaximum and correction keep the held 77 and 3. The other compass
// fields take defaults, so the default tolerance of 3 comes back as 10800.
TEST_F(CompassWindSettingsTest, NothingStoredKeepsTheHeldValues) {
    gps::CompassSettings held;
    held.speedMaximum = 77.0F;
    held.correction = 3.0F;
    const gps::CompassSettings compass = gps::ReadCompassSettings(store_, held);
    EXPECT_EQ(compass.speedMaximum, 77.0F);
    EXPECT_EQ(compass.speedMinimum, 40.0F);
    EXPECT_EQ(compass.speedTolerance, 3.0F * 3600.0F);
    EXPECT_EQ(compass.turnTolerance, 3.0F * 3600.0F);
    EXPECT_EQ(compass.correction, 3.0F);
    EXPECT_EQ(compass.hcHdgTrue, 1);

    const gps::WindSettings wind = gps::ReadWindSettings(store_);
    EXPECT_EQ(wind.minimumSpeed, 10.0F);
    EXPECT_EQ(wind.minimumTurn, 20.0F);
    EXPECT_EQ(wind.method, static_cast<gps::WindMethod>(1));
    EXPECT_EQ(wind.computeOn, 1);
    // The default method 1 with ComputeOn 1 gives a mask of 512, the same as the matching row in
    // the table further down.
    EXPECT_EQ(wind.TriggerMask(), 512);
}

TEST_F(CompassWindSettingsTest, StoredValuesAreReadAndTolerancesHeldPerHour) {
    store_.WriteString("Settings\\Compass", "SpeedMaximum", "90.5");
    store_.WriteString("Settings\\Compass", "TurnTolerance", "2.0");
    store_.WriteString("Settings\\Compass", "SpeedTolerance", "no number");
    store_.WriteString("Settings\\Compass", "Correction", "-4.0");
    store_.WriteInt("Settings\\Compass", "HCHDGtrue", 0);
    store_.WriteInt("Settings\\Winds", "MinimumSOG", 12);
    store_.WriteInt("Settings\\Winds", "MinimumTurn", 200);
    const gps::CompassSettings compass = gps::ReadCompassSettings(store_);
    EXPECT_EQ(compass.speedMaximum, 90.5F);
    EXPECT_EQ(compass.turnTolerance, 2.0F * 3600.0F);
    EXPECT_EQ(compass.speedTolerance, 3.0F * 3600.0F);
    EXPECT_EQ(compass.correction, -4.0F);
    EXPECT_EQ(compass.hcHdgTrue, 0);
    const gps::WindSettings wind = gps::ReadWindSettings(store_);
    EXPECT_EQ(wind.minimumSpeed, 12.0F);  // the older integer form
    EXPECT_EQ(wind.minimumTurn, 90.0F);
}

TEST_F(CompassWindSettingsTest, TriggerMaskFollowsMethodAndComputeOn) {
    struct Case {
        int method;
        int computeOn;
        int mask;
        int computeOnAfter;  // as held and as stored afterwards
    };
    // Method 1 with an out-of-range ComputeOn of 7 is treated like ComputeOn 0: the mask is 3 and
    // 0 is stored. Method 5 keeps 7 untouched, with a mask of -1.
    const Case cases[] = {{1, -1, -1, -1}, {1, 0, 3, 0}, {1, 1, 512, 1}, {4, 2, 256, 2},
                          {5, 1, -1, 1},   {1, 7, 3, 0}, {5, 7, -1, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << c.method << " on " << c.computeOn);
        // The signed write is needed because some rows store -1.
        store_.WriteSignedInt("Settings\\Winds", "Method", c.method);
        store_.WriteSignedInt("Settings\\Winds", "ComputeOn", c.computeOn);
        const gps::WindSettings wind = gps::ReadWindSettings(store_);
        EXPECT_EQ(wind.TriggerMask(), c.mask);
        EXPECT_EQ(wind.computeOn, c.computeOnAfter);
        // The default of 99 only appears if the key is missing, so this checks that the reader
        // rewrote ComputeOn in the store.
        EXPECT_EQ(static_cast<int>(store_.GetInt("Settings\\Winds", "ComputeOn", 99)),
                  c.computeOnAfter);
    }
}

}  // namespace
