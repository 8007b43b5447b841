// The polar in use: scaling for weight and bugs, and the start-up load.
#include "glide/polar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "glide/tests/glide_test_support.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/utf.h"
#include "services/string_table.h"

namespace glide {
namespace {

// Key under which every test here writes and reads the polar settings, so each test's store
// entries land where LoadPolarSettings looks for them.
constexpr const char* kPolars = "Settings\\Polars";

class PolarTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so each test starts with its own store and
    // its own PolarRecord.
    platform::SettingsStore store_{""};
    PolarRecord polar_;
    // Every id is rendered as "<id>", so an expected message shows which string ids surround the
    // file name without needing the real texts.
    const services::StringTable strings_{
        [](unsigned id) { return L"<" + std::to_wstring(id) + L">"; }};

    // The discus polar file is read from the source tree on each call, and StartUp tests copy it
    // into a temporary directory first.
    static std::string Fixture() {
        return testing::ReadBytes(std::filesystem::path(KV_SOURCE_DIR) /
                                  "glide/tests/data/discus.plr");
    }
};

TEST_F(PolarTest, ScalingMultipliesSpeedsByWeightAndSinksByBugs) {
    polar_.Change([](PolarSettings& s) {
        s.a0 = 3.0F;
        s.b0 = -0.1F;
        s.c0 = 0.001F;
        s.minimumSpeedBase = 40.0F;
        s.minimumSpeedSinkBase = 1.6F;
        s.bestGlideSpeedBase = 54.8F;
    });
    polar_.SetWeightFactor(1.2F);  // a weight ratio of 1.44
    polar_.SetBugsFactor(1.25F);   // 20 % bugs
    polar_.ScalePolar();
    const GlidePolar polar = polar_.InUse();
    // With v = W u, the scaled sink (c0 B / W) W² u² + b0 B W u + a0 W B equals W B times the unit
    // sink at u. That is why a is multiplied by W, b is not, and c is divided by W.
    EXPECT_FLOAT_EQ(polar.a, 3.0F * 1.2F * 1.25F);
    EXPECT_FLOAT_EQ(polar.b, -0.1F * 1.25F);
    EXPECT_FLOAT_EQ(polar.c, 0.001F / 1.2F * 1.25F);
    // The minimum speed is multiplied by the weight factor only: 40 × 1.2 = 48.
    EXPECT_FLOAT_EQ(polar.minimumSpeed, 48.0F);
    EXPECT_FLOAT_EQ(polar.minimumSpeedSink, 1.6F * 1.2F * 1.25F);
    EXPECT_FLOAT_EQ(polar.bestGlideSpeed, 54.8F * 1.2F);
    // The scaled polar is the unit polar with speeds times W and sinks times
    // W B: at W times a speed it sinks W B times as fast.
    const PolarSettings s = polar_.Settings();
    // Unit sink at 50 kt. 60 kt is 50 × 1.2, the matching speed on the scaled polar.
    const float unitSink = (s.c0 * 50.0F + s.b0) * 50.0F + s.a0;
    EXPECT_NEAR(polar.Sink(60.0F), unitSink * 1.2F * 1.25F, 1e-5F);
}

TEST(BugsTest, PerCentAndFactorConvertBothWays) {
    EXPECT_FLOAT_EQ(BugsFactorFromPercent(0.0F), 1.0F);
    // At 60 per cent the sinks are two and a half times the clean values.
    EXPECT_FLOAT_EQ(BugsFactorFromPercent(60.0F), 2.5F);
    EXPECT_FLOAT_EQ(BugsPercent(2.5F), 60.0F);
    EXPECT_FLOAT_EQ(BugsPercent(1.0F), 0.0F);
    EXPECT_FLOAT_EQ(BugsPercent(0.5F), 0.0F);  // never a negative per cent
    // Converting each 5 per cent step from 0 to 80 to a factor and back must return the same per
    // cent within 1e-4.
    for (float p = 0.0F; p <= 80.0F; p += 5.0F)
        EXPECT_NEAR(BugsPercent(BugsFactorFromPercent(p)), p, 1e-4F);
}

TEST_F(PolarTest, StartUpFitsTheFileAndReadsTheFactors) {
    const testing::TempDir dir;
    const auto file = dir.Write("discus.plr", Fixture());
    auto& store = store_;
    store.WriteString(kPolars, "Filename", platform::FromUtf8(file.string()));
    store.WriteInt(kPolars, "UsePolar", 1);
    store.WriteInt(kPolars, "UseBallastSetting", 1);
    store.WriteInt(kPolars, "BallastRatio", 30);
    // The stored weight text is 1.44, but the expectation below reads back 1.2, its square root.
    store.WriteString(kPolars, "WeightFactor", std::string_view("1.44"));
    store.WriteString(kPolars, "GlideRatio", std::string_view("35.5"));
    store.WriteInt("Settings\\Vario", "AvgTime", 30);

    EXPECT_TRUE(LoadPolarSettings(polar_, store_, strings_).empty());
    const PolarSettings s = polar_.Settings();
    EXPECT_TRUE(s.inUse.valid);
    EXPECT_TRUE(s.inUse.usePolar);
    EXPECT_EQ(s.useBallastSetting, 1);
    // The integer 30 in the store becomes the ratio 0.3.
    EXPECT_FLOAT_EQ(s.ballastRatio, 0.3F);
    EXPECT_FLOAT_EQ(s.weightFactor, 1.2F);
    EXPECT_FLOAT_EQ(s.inUse.glideRatio, 35.5F);
    // The stored integer is divided by 3600.
    EXPECT_FLOAT_EQ(s.varioAverageTime, 30.0F / 3600.0F);
    // Only the weight factor appears in these expectations, so after loading the bugs factor
    // leaves a and the best-glide speed unchanged.
    EXPECT_FLOAT_EQ(s.inUse.a, s.a0 * 1.2F);
    EXPECT_FLOAT_EQ(s.inUse.bestGlideSpeed, s.bestGlideSpeedBase * 1.2F);
}

TEST_F(PolarTest, StartUpWithAFileThatDoesNotFitSwitchesThePolarOff) {
    const platform::ScopedRecordingSink boxes;
    auto& store = store_;
    // No file exists at this path, so the polar cannot be fitted.
    store.WriteString(kPolars, "Filename", std::wstring_view(L"/nowhere/glider.plr"));
    store.WriteInt(kPolars, "UsePolar", 1);
    const auto told = LoadPolarSettings(polar_, store_, strings_);

    EXPECT_FALSE(polar_.InUse().usePolar);
    // The fallback 7 would come back if the key were absent, so reading 0 shows the load wrote
    // UsePolar back as off.
    EXPECT_EQ(store.GetInt(kPolars, "UsePolar", 7), 0U);
    EXPECT_EQ(told, (std::vector<platform::MessageBoxRequest>{
                        {L"<2050>/nowhere/glider.plr<2051>", L"",
                         platform::mb::kTopmost | platform::mb::kIconExclamation}}));
    EXPECT_TRUE(boxes->Boxes().empty());  // the caller shows them
}

TEST_F(PolarTest, StartUpWithoutAFileUsesNoPolarAndSaysNothing) {
    const platform::ScopedRecordingSink boxes;
    store_.WriteInt(kPolars, "UsePolar", 1);
    // The polar is marked valid beforehand, so the expectation below shows that loading without a
    // file clears it.
    polar_.Change([](PolarSettings& s) { s.inUse.valid = true; });
    EXPECT_TRUE(LoadPolarSettings(polar_, store_, strings_).empty());
    EXPECT_FALSE(polar_.InUse().usePolar);
    EXPECT_FALSE(polar_.InUse().valid);
    EXPECT_TRUE(boxes->Boxes().empty());
}

TEST_F(PolarTest, UnusableFactorTextsFallBackToTheirDefaults) {
    auto& store = store_;
    // A negative, a zero and a non-numeric text each fall back to a weight factor of 1.0. A glide
    // ratio of "0" falls back to 20. The same store and record are reused on every pass.
    for (const char* weight : {"-2", "0", "abc"}) {
        SCOPED_TRACE(weight);
        store.WriteString(kPolars, "WeightFactor", std::string_view(weight));
        store.WriteString(kPolars, "GlideRatio", std::string_view("0"));
        EXPECT_TRUE(LoadPolarSettings(polar_, store_, strings_).empty());
        EXPECT_FLOAT_EQ(polar_.Settings().weightFactor, 1.0F);
        EXPECT_FLOAT_EQ(polar_.InUse().glideRatio, 20.0F);
    }
}

TEST_F(PolarTest, ReadersNeverSeeHalfScaledPolars) {
    polar_.Change([](PolarSettings& s) {
        s.a0 = 3.0F;
        s.b0 = -0.1F;
        s.c0 = 0.001F;
    });
    std::atomic<bool> done{false};
    std::thread ui([this, &done] {
        for (int i = 0; i < 5000; ++i) {
            // The weight factor alternates between 1 and 2 while this thread rescales, which is
            // what a reader racing it could catch half done.
            polar_.SetWeightFactor(i % 2 == 0 ? 1.0F : 2.0F);
            polar_.ScalePolar();
        }
        done = true;
    });
    // a c does not depend on the weight: a torn copy would show it.
    bool whole = true;
    while (!done) {
        const GlidePolar polar = polar_.InUse();
        // With a0 = 3 and c0 = 0.001, a·c is 0.003 for W = 1 (3 × 0.001) and W = 2 (6 × 0.0005). A
        // copy mixing both scalings gives 0.0015 or 0.006. A zero a is let through.
        whole = whole && (polar.a == 0.0F || std::fabs(polar.a * polar.c - 0.003F) < 1e-6F);
    }
    // The writer has already set done when the loop ends, so join only waits for the thread to
    // exit.
    ui.join();
    EXPECT_TRUE(whole);
}

}  // namespace
}  // namespace glide
