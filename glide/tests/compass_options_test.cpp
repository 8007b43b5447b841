/*
 * Checks that CompassOptions turns the running compass settings, held in knots, into the values
 * the option page shows in km/h, together with their ranges. It also checks that Apply writes the
 * shown values back to the store and to the shared running settings.
 */
#include "glide/compass_options.h"

#include <gtest/gtest.h>

#include <string>

#include "core/settings_values.h"
#include "glide/wind_state.h"
#include "gps/settings_values.h"
#include "platform/settings_store.h"

namespace glide {
namespace {

constexpr char kCompass[] = "Settings\\Compass";

// 85 kt × 1.852 = 157.42, shown as 157.4, and 3 kt gives 5.556, shown as 5.6. Applying the shown
// values unchanged must keep 85 exactly, even though 157.4 / 1.852 would not. 185.2 km/h then
// gives 100 kt. A shown turn tolerance of 2.5 becomes 9000 in the running settings, while the
// store keeps the text "2.5".
TEST(CompassOptions, KilometresPerHourShowConvertedSpeedsAndTheirRanges) {
    core::SharedValue<gps::CompassSettings> running;  // 85 kt, 3 kt/s, 3 degrees/s
    CompassOptions o = CompassOptions::FromRunning(running.Get(), 2);  // km/h
    EXPECT_FLOAT_EQ(o.speedMaximum, 157.4F);
    EXPECT_FLOAT_EQ(o.speedTolerance, 5.6F);
    EXPECT_FLOAT_EQ(o.SpeedMaximumRange().maximum, 240.0F);
    EXPECT_FLOAT_EQ(o.SpeedToleranceRange().maximum, 10.0F);

    platform::SettingsStore store("");
    WindState wind;
    o.Apply(store, running, wind);  // as shown: nothing moves by rounding
    EXPECT_FLOAT_EQ(running.Get().speedMaximum, 85.0F);
    EXPECT_EQ(store.GetString(kCompass, "SpeedMaximum", std::string_view()), "85.0");
    EXPECT_EQ(store.GetString(kCompass, "SpeedTolerance", std::string_view()), "3.00");

    o.speedMaximum = 185.2F;
    o.turnTolerance = 2.5F;
    o.Apply(store, running, wind);
    const gps::CompassSettings applied = running.Get();
    EXPECT_NEAR(applied.speedMaximum, 100.0F, 1e-3F);
    EXPECT_FLOAT_EQ(applied.turnTolerance, 9000.0F);
    EXPECT_FLOAT_EQ(applied.speedMinimum, 40.0F);  // as shown: kept
    EXPECT_EQ(store.GetString(kCompass, "TurnTolerance", std::string_view()), "2.5");
}

}  // namespace
}  // namespace glide
