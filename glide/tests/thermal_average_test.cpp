// The thermal climb average and the automatic MacCready value.
#include "glide/thermal_average.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/settings_values.h"
#include "glide/glide_state.h"
#include "glide/speed_to_fly_text.h"
#include "glide/tests/glide_test_support.h"
#include "texts/display_texts.h"

namespace glide {
namespace {

// Fixture whose state survives between Commit calls in one test, so a series of commits builds the
// decay-weighted running average one thermal at a time.
class ThermalAverageTest : public ::testing::Test {
  protected:
    void Thermals(int count) { thermals_ = count; }
    // Puts the climb where the committer reads it, as the last thermal's climb, and returns the
    // average that the commit produces.
    float Commit(float climb) {
        glide_.thermals.LastThermalClimb = climb;
        return CommitThermalClimb(texts_, glide_, thermals_, autoSetMacCready_, gps::NavSnapshot{},
                                  false, units_);
    }

  private:
    // Thermal count given to every commit; only Thermals() changes it.
    int thermals_ = 3;  // "averageNthermals"

  protected:
    bool autoSetMacCready_ = false;
    core::UnitSettings units_;
    texts::DisplayTexts texts_;
    GlideState glide_;
};

// Counts of 0 and 1 give 0, so earlier thermals keep no weight; 2 gives exp(-1) and 3 gives
// exp(-0.5).
TEST(ThermalAverageDecay, OneThermalKeepsNothingMoreFadeSlower) {
    EXPECT_EQ(ThermalAverageDecay(0), 0.0F);
    EXPECT_EQ(ThermalAverageDecay(1), 0.0F);
    EXPECT_FLOAT_EQ(ThermalAverageDecay(2), static_cast<float>(std::exp(-1.0)));
    EXPECT_FLOAT_EQ(ThermalAverageDecay(3), static_cast<float>(std::exp(-0.5)));
}

TEST_F(ThermalAverageTest, EarlierThermalsFadeByTheDecay) {
    Thermals(3);
    EXPECT_FLOAT_EQ(Commit(2.0F), 2.0F);
    const float decay = std::exp(-0.5F);
    // With a decay of about 0.607, (0.607 * 2 + 4) / 1.607 is about 3.25, which shows below as
    // T:3.2.
    EXPECT_NEAR(Commit(4.0F), (decay * 2.0F + 4.0F) / (1.0F + decay), 1e-5);
    EXPECT_NEAR(glide_.thermals.ThermalWeight, 1.0F + decay, 1e-6);
    EXPECT_EQ(texts_.ThermalClimbText.Get(), L"T:3.2");
}

TEST_F(ThermalAverageTest, OneThermalReplacesTheAverage) {
    Thermals(1);
    Commit(2.0F);
    EXPECT_FLOAT_EQ(Commit(5.0F), 5.0F);
    // A sinking "thermal": the average goes below 0, the MacCready not.
    EXPECT_FLOAT_EQ(Commit(-1.0F), -1.0F);
    // The automatic value and the shown climb are clipped at 0, while the returned average stays
    // -1.
    EXPECT_FLOAT_EQ(glide_.thermals.AutoMacCready, 0.0F);
    EXPECT_EQ(texts_.ThermalClimbText.Get(), L"T:0.0");
}

TEST_F(ThermalAverageTest, AutomaticMacCreadySetsTheValueInUse) {
    Thermals(1);
    autoSetMacCready_ = true;
    units_.vario = 1;  // m/s
    const GlidePolar polar = testing::StandardClassPolar();
    glide_.polar.Change([&polar](PolarSettings& s) { s.inUse = polar; });
    SetSpeedToFlyCourseSource(glide_, [] { return SpeedToFlyCourses{}; });
    Commit(4.0F);
    EXPECT_FLOAT_EQ(glide_.macCready, 4.0F);
    // 4 kt times 0.514 is 2.06 m/s, which rounds to 2.1 with the vario unit set to m/s.
    EXPECT_EQ(texts_.MacCreadyText.Get(), L" 2.1");  // 4 kt in m/s
    EXPECT_EQ(texts_.ThermalClimbText.Get(), L"T:2.1");
    // The speed to fly follows the polar as sqrt((a + MacCready) / c), so it moves with the new
    // MacCready.
    EXPECT_NEAR(glide_.speedToFly.StfSpeed, std::sqrt((polar.a + 4.0F) / polar.c), 1e-3);
}

}  // namespace
}  // namespace glide
