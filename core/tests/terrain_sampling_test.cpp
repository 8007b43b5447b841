// Terrain profiles along a course and along a route: sample count and
// spacing, the end point through the direct geodesic, missing samples, and
// the lowest and highest sample.
#include "core/terrain_sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "core/geodesy.h"

namespace core {
namespace {

// Radians per degree. Positions in these tests are radians, and longitude is counted positive to
// the west.
constexpr double kDegree = std::numbers::pi / 180.0;

// Answers with a function of the position and remembers where it was asked.
class FakeModel final : public ElevationModel {
  public:
    using Terrain = std::optional<float> (*)(double lonWest, double latitude);
    // step is what SampleStepKm reports as the sample spacing; terrain gives the elevation at each
    // position asked.
    FakeModel(double step, Terrain terrain) : step_(step), terrain_(terrain) {}

    std::optional<float> GetElevationAt(double lonWest, double latitude) const override {
        // GetElevationAt is const, so asked_ is mutable and the mutex keeps recording and Asked
        // from overlapping when calls come from more than one thread.
        const std::lock_guard lock(mutex_);
        asked_.emplace_back(lonWest, latitude);
        return terrain_(lonWest, latitude);
    }
    double SampleStepKm() const override { return step_; }
    std::vector<std::pair<double, double>> Asked() const {
        const std::lock_guard lock(mutex_);
        return asked_;
    }

  private:
    double step_;
    Terrain terrain_;
    mutable std::mutex mutex_;
    mutable std::vector<std::pair<double, double>> asked_;
};

// The same elevation everywhere, so only the count and the positions of the samples matter.
std::optional<float> Flat(double, double) {
    return 100.0F;
}
// Rises northwards: 1000 ft per degree of latitude above 45 N.
std::optional<float> RisingNorth(double, double latitude) {
    // Returns 0 at 45° N, so in a course or route going north the lowest sample comes first and
    // the highest last.
    return static_cast<float>((latitude / kDegree - 45.0) * 1000.0);
}
// No data west of 7.5 E.
std::optional<float> HoleInTheWest(double lonWest, double) {
    // Longitude is negated back to east degrees; positions west of 7.5° E get no elevation.
    if (-lonWest / kDegree < 7.5) return std::nullopt;
    return 50.0F;
}

// A 10 km course due north, course 0, with a 0.3 km step.
TEST(TerrainSamplingTest, CourseSamplesAreEvenlySpacedAndStopShortOfTheEnd) {
    const FakeModel model(0.3, RisingNorth);
    const double lonWest = -7.0 * kDegree;
    const double latitude = 45.0 * kDegree;
    // floor(10 / 0.3) = 33, plus 1 gives 34 samples; the step is 10/34 km, so the last sample
    // falls one step short of the end.
    const TerrainProfile profile = SampleAlongCourse(&model, lonWest, latitude, 0.0, 10.0F);
    // floor(10 / 0.3) + 1 samples, 10 / 34 km apart.
    ASSERT_EQ(profile.samples.size(), 34U);
    // Every sample had data, and there are at least two of them.
    EXPECT_EQ(profile.status, SampleStatus::kComplete);
    EXPECT_FLOAT_EQ(profile.distanceKm, 10.0F);

    // Asked holds the positions in call order, one for each sample.
    const auto asked = model.Asked();
    EXPECT_EQ(asked.front(), std::make_pair(lonWest, latitude));
    // The end point is recomputed as SampleAlongCourse does it: 10 km / 1.852 gives nautical
    // miles, and the latitude is rounded to float before the step is taken.
    const auto end = ellipsoid.GeodesicDirect(latitude, -lonWest, 0.0, 10.0 / 1.852, true);
    // The latitude step per sample, the end's latitude change divided by 34.
    const double step = (static_cast<float>(end.latitude) - latitude) / 34.0;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_NEAR(asked[i].second, latitude + step * static_cast<double>(i), 1e-12);
    }
    // One more step from the last sample reaches the end within 1e-7 radian.
    EXPECT_NEAR(asked.back().second + step, end.latitude, 1e-7);
    // RisingNorth puts the lowest sample first and the highest last along a northward course.
    EXPECT_FLOAT_EQ(profile.lowest, profile.samples.front());
    EXPECT_FLOAT_EQ(profile.highest, profile.samples.back());
}

TEST(TerrainSamplingTest, ShortCoursesMissingDataAndNoModel) {
    const FakeModel flat(0.3, Flat);
    // 0.2 km with a 0.3 km step gives floor(0.67) + 1 = 1 sample.
    const TerrainProfile one = SampleAlongCourse(&flat, 0.0, 0.5, 1.0, 0.2F);
    EXPECT_EQ(one.samples.size(), 1U);
    // Fewer than two samples gives kNone, even though one sample is present.
    EXPECT_EQ(one.status, SampleStatus::kNone);

    // Eastward from 7.4 E: the first samples have no data.
    const FakeModel holed(0.3, HoleInTheWest);
    // 20 km east from 7.4° E; the stretch up to 7.5° E lies in the hole.
    const TerrainProfile holes =
        SampleAlongCourse(&holed, -7.4 * kDegree, 45.0 * kDegree, 90.0 * kDegree, 20.0F);
    EXPECT_EQ(holes.status, SampleStatus::kMissing);
    EXPECT_EQ(holes.samples.front(), kMissingSample);
    EXPECT_FLOAT_EQ(holes.samples.back(), 50.0F);
    // Missing samples are stored as kMissingSample but never become lowest or highest.
    EXPECT_FLOAT_EQ(holes.lowest, 50.0F);  // missing samples do not count
    EXPECT_FLOAT_EQ(holes.highest, 50.0F);

    // With no model the profile is left empty with status kNone.
    EXPECT_EQ(SampleAlongCourse(nullptr, 0.0, 0.5, 1.0, 10.0F).status, SampleStatus::kNone);
    // A negative distance is refused before any sample is taken.
    EXPECT_TRUE(SampleAlongCourse(&flat, 0.0, 0.5, 1.0, -1.0F).samples.empty());
}

TEST(TerrainSamplingTest, CourseAcrossTheDateLineTakesTheShortWay) {
    const FakeModel flat(0.3, Flat);
    // From 179.9 E eastwards for 40 km.
    SampleAlongCourse(&flat, -179.9 * kDegree, 0.0, 90.0 * kDegree, 40.0F);
    // 40 km east along the equator is about 0.36°, so the end lies near 180.26° E.
    for (const auto& [lonWest, latitude] : flat.Asked()) {
        const double lonEast = -lonWest / kDegree;
        // Positions carry on past 180 rather than wrapping to −180, and none swings back west
        // round the Earth.
        EXPECT_TRUE(lonEast >= 179.9 - 1e-9 && lonEast < 180.3) << lonEast;
    }
}

// Three stops make two legs, each sampled from its own start stop.
TEST(TerrainSamplingTest, RouteLegsFollowEachOther) {
    const FakeModel model(0.5, RisingNorth);
    const double lon = -7.0 * kDegree;
    // Each stop holds latitude, longitude west, whether its elevation is known and the length of
    // the leg that starts there. The last stop's length is not used.
    const std::vector<RouteStop> stops{
        {45.0 * kDegree, lon, true, 2.2F},
        {45.02 * kDegree, lon, true, 1.0F},
        {45.03 * kDegree, lon, true, 0.0F},
    };
    // Leg counts: floor(2.2 / 0.5) + 1 = 5 and floor(1.0 / 0.5) + 1 = 3, 8 samples in all.
    const TerrainProfile profile = SampleAlongRoute(&model, stops);
    EXPECT_EQ(profile.status, SampleStatus::kComplete);
    // legCounts holds one count per leg, in leg order.
    ASSERT_EQ(profile.legCounts, (std::vector<int>{5, 3}));
    ASSERT_EQ(profile.samples.size(), 8U);
    const auto asked = model.Asked();
    // Leg 0 in steps of a fifth of the way, leg 1 from its own start point.
    EXPECT_NEAR(asked[1].second, 45.004 * kDegree, 1e-12);
    // Sample 5 is the first of leg 1 and sits exactly on the second stop.
    EXPECT_NEAR(asked[5].second, 45.02 * kDegree, 1e-12);
    // Sample 7 is the third of leg 1: two steps of a third of its 0.01° latitude change.
    EXPECT_NEAR(asked[7].second, (45.02 + 2.0 * 0.01 / 3.0) * kDegree, 1e-12);
    // The highest sample is the last one: 1000 ft per degree over 0.02 + 0.02/3 degrees above 45°
    // N.
    EXPECT_NEAR(profile.highest, 1000.0 * (0.02 + 2.0 * 0.01 / 3.0), 1e-2);
}

TEST(TerrainSamplingTest, RouteNeedsEveryElevation) {
    const FakeModel model(0.5, Flat);
    // The second stop's elevation is not known, which refuses the whole route.
    const std::vector<RouteStop> stops{{0.0, 0.0, true, 5.0F}, {0.001, 0.0, false, 0.0F}};
    const TerrainProfile profile = SampleAlongRoute(&model, stops);
    EXPECT_EQ(profile.status, SampleStatus::kNone);
    EXPECT_TRUE(profile.samples.empty());
    // The refusal comes before the model is asked anything.
    EXPECT_TRUE(model.Asked().empty());
}

}  // namespace
}  // namespace core
