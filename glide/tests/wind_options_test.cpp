/*
 * Tests how WindOptions turns the running wind settings into page values for a speed unit, and how
 * Apply writes them back to the settings store, the running settings and the heading method's
 * WindState. It covers the minimum speed in km/h and its bounds, which methods clear the heading
 * method's lines, the instrument method's missing trigger, and which triggers TriggerChoicesFor
 * allows for each method. Every test starts from the heading method running, with a fresh store.
 */
#include "glide/wind_options.h"

#include <gtest/gtest.h>

#include <string>

#include "core/settings_values.h"
#include "glide/wind_state.h"
#include "gps/settings_values.h"
#include "platform/settings_store.h"

namespace glide {
namespace {

constexpr char kWinds[] = "Settings\\Winds";

class WindOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override { running_.Set({.method = gps::WindMethod::kHeading}); }
    platform::SettingsStore store_{""};
    core::SharedValue<gps::WindSettings> running_;
    WindState wind_;
};

TEST_F(WindOptionsTest, KilometresPerHourShowTheMinimumSpeedAndItsBounds) {
    // The running 10 kt shows as 18.5 km/h (10 × 1.852 = 18.52, to one decimal).
    WindOptions o = WindOptions::FromRunning(running_.Get(), 2);  // km/h
    EXPECT_FLOAT_EQ(o.minimumSpeed, 18.5F);
    EXPECT_FLOAT_EQ(o.SpeedMinimum(), 9.2F);
    EXPECT_FLOAT_EQ(o.SpeedMaximum(), 92.6F);
    // Converting the shown 18.5 back would give 18.5 / 1.852 ≈ 9.99 kt. An unchanged value keeps
    // the running 10.0 kt instead, and the store's text is "10.0".
    o.Apply(store_, running_, wind_);  // as shown: the running knots stay
    EXPECT_FLOAT_EQ(running_.Get().minimumSpeed, 10.0F);
    EXPECT_EQ(store_.GetString(kWinds, "MinimumSOGstr", std::string_view()), "10.0");
    o.minimumSpeed = 37.0F;
    o.Apply(store_, running_, wind_);
    // 37 km/h / 1.852 ≈ 19.98 kt is kept unrounded while running, but the stored text has one
    // decimal: "20.0".
    EXPECT_NEAR(running_.Get().minimumSpeed, 19.98F, 0.01F);
    EXPECT_EQ(store_.GetString(kWinds, "MinimumSOGstr", std::string_view()), "20.0");
}

// Choosing the heading method or the airspeed fit forgets the heading
// method's lines; the other methods keep them.
TEST_F(WindOptionsTest, TheHeadingMethodsStartTheirLinesAnew) {
    const HeadingWindInput north{50.0F, 0.0F, 1.0F, 0.0F, 0.0, 0.0F, 0.0F};
    struct Case {
        int method;
        bool forgets;
    };
    for (const auto& [method, forgets] :
         {Case{2, true}, Case{3, true}, Case{1, false}, Case{4, false}}) {
        SCOPED_TRACE(method);
        WindState wind;
        gps::WindRecord record;
        // A fresh WindState takes the first line. The same line again after Apply is a first line
        // only if Apply cleared the state; otherwise it is a second line on the same heading.
        ASSERT_EQ(ComputeHeadingWind(wind, north, record), kHeadingWindFirstLine);
        WindOptions o = WindOptions::FromRunning(running_.Get(), 0);
        o.method = method;
        o.Apply(store_, running_, wind);
        EXPECT_EQ(ComputeHeadingWind(wind, north, record) == kHeadingWindFirstLine, forgets);
    }
}

TEST_F(WindOptionsTest, TheInstrumentMethodTakesNoTrigger) {
    WindOptions o = WindOptions::FromRunning(running_.Get(), 0);
    o.method = 5;
    o.Apply(store_, running_, wind_);
    EXPECT_EQ(running_.Get().computeOn, -1);
    EXPECT_EQ(running_.Get().TriggerMask(), gps::kInstrumentWindMask);
    EXPECT_EQ(store_.GetInt(kWinds, "Method", 0), 5U);

    o.method = 4;
    // For a method that has triggers, "no trigger" (-1) becomes computeOn 0.
    o.computeOn = -1;  // no trigger chosen: each position
    o.Apply(store_, running_, wind_);
    EXPECT_EQ(running_.Get().computeOn, 0);
    EXPECT_EQ(running_.Get().TriggerMask(), 3);
}

TEST_F(WindOptionsTest, EachMethodAllowsItsTriggers) {
    struct Case {
        int method;
        int current;
        bool position, heading, airspeed;
        int selected;
    };
    // Each case's selected value comes from its current one. A current trigger the method allows
    // stays selected (method 2 keeps 2 and 0). A disallowed one moves (method 3 goes from 2 to 1,
    // method 0 from 2 to 0), and -1 becomes 0. Method 5 allows no trigger but keeps its selection.
    for (const Case c : {Case{0, 2, true, false, false, 0}, Case{2, 1, true, false, true, 2},
                         Case{2, 0, true, false, true, 0}, Case{3, 2, true, true, false, 1},
                         Case{4, -1, true, true, true, 0}, Case{4, 2, true, true, true, 2},
                         Case{5, 1, false, false, false, 1}}) {
        const TriggerChoices t = TriggerChoicesFor(c.method, c.current);
        EXPECT_EQ(t.enabled[0], c.position) << c.method;
        EXPECT_EQ(t.enabled[1], c.heading) << c.method;
        EXPECT_EQ(t.enabled[2], c.airspeed) << c.method;
        EXPECT_EQ(t.selected, c.selected) << c.method << " " << c.current;
    }
}

}  // namespace
}  // namespace glide
