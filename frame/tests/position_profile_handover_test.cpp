// What the per-fix pass hands the position page for its profile and its
// cycling field: the leg's profile with the glides planned over it, the
// first leg's length for the track profile, and the destination's distance.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fix/tests/nav_texts_support.h"
#include "glide/glide_context.h"
#include "glide/glide_path.h"
#include "nav/tests/task_test_support.h"
#include "texts/display_units.h"

namespace frame::testing {
namespace {

class FlatModel final : public core::ElevationModel {
  public:
    std::optional<float> GetElevationAt(double, double) const override { return 200.0F; }
    double SampleStepKm() const override { return 0.3; }
};

// The position page with its profile open.
class ProfileOpenLinks final : public fix::DisplayLinks {
  public:
    bool ProfileModeOn() const override { return true; }
};

class ProfileHandoverTest : public ::testing::Test {
  protected:
    // The pass starts its work with the third fix; the last one is at
    // `latitude`, 4000 ft, flying north.
    static void FlyTo(double latitude) {
        fix::FixPassSettings kilometres;
        kilometres.units.dist = 2;
        for (const double back : {0.02, 0.01, 0.0}) {
            fix::testing::PublishAndRun({.latitude = latitude - back, .altitude = 4000.0F}, false,
                                        kilometres);
        }
    }

    void SetUp() override {
        previous_ = fix::testing::Pass().links.Set(std::make_shared<ProfileOpenLinks>());
        fix::testing::UseStandardClassPolar();
        fix::testing::Terrain().Set(std::make_shared<FlatModel>());
        core::WaypointRecord first = nav::testing::At(47.05, 8.0, L"First");
        first.altitude = 1000.0F;
        first.altitudeKnown = true;
        const platform::CriticalSectionLock lock(fix::testing::Destination().taskLock);
        fix::testing::Destination().destination = first;
        fix::testing::Destination().valid = 1;
    }
    void TearDown() override {
        fix::testing::Pass().links.Set(previous_);
        glide::GlidePathBoard& paths = fix::testing::Glide().paths;
        paths.queueRouteFirstLegKm = -1.0F;
        const platform::CriticalSectionLock lock(paths.GlidePathLock);
        paths.profile = {};
    }

    fix::testing::NavTextsScope scope_;
    std::shared_ptr<fix::DisplayLinks> previous_;
};

TEST_F(ProfileHandoverTest, TheLegProfileCarriesItsPlannedGlides) {
    fix::testing::Glide().drift.valid = 1;  // the leg's profile is handed over only then
    FlyTo(46.98);

    glide::GlidePathBoard& paths = fix::testing::Glide().paths;
    const float legKm = 0.07F * 111.2F;
    EXPECT_NEAR(paths.queueRouteFirstLegKm.load(), legKm, 0.1F);
    EXPECT_EQ(fix::testing::Texts().DestinationDistanceText.Get(),
              platform::FormatC(L"%03.1fkm", double{paths.queueRouteFirstLegKm.load()}));
    {
        const platform::CriticalSectionLock lock(paths.GlidePathLock);
        const glide::ProfileCopy& copy = paths.profile;
        ASSERT_TRUE(copy.ready);
        EXPECT_GE(copy.samples.size(), 2U);
        EXPECT_NEAR(copy.legKm, legKm, 0.1F);
        EXPECT_FLOAT_EQ(copy.distanceKm, copy.legKm);
        // Some hundreds of feet for 8 km at any sensible glide, nothing on a
        // second leg.
        EXPECT_GT(copy.margins[0], 100.0F);
        EXPECT_LT(copy.margins[0], 2000.0F);
        EXPECT_FLOAT_EQ(copy.margins[1], 0.0F);
    }
    bool posted = false;
    for (const auto& record : scope_.Posts().Records()) {
        posted = posted || (record.window == platform::kPosViewWindow &&
                            record.message == platform::WM_USER_MAPNEWFIX && record.wParam == 1);
    }
    EXPECT_TRUE(posted);
}

TEST_F(ProfileHandoverTest, WithoutADestinationThereIsNoFirstLeg) {
    FlyTo(46.98);
    EXPECT_GT(fix::testing::Glide().paths.queueRouteFirstLegKm.load(), 0.0F);
    {
        const platform::CriticalSectionLock lock(fix::testing::Destination().taskLock);
        fix::testing::Destination().valid = 0;
    }
    fix::testing::PublishAndRun({.latitude = 46.99, .altitude = 4000.0F});
    EXPECT_LT(fix::testing::Glide().paths.queueRouteFirstLegKm.load(), 0.0F);
}

}  // namespace
}  // namespace frame::testing
