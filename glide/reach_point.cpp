/*
 * Works out where a straight glide from a start point ends in a given direction: the range that
 * the altitude above the safety altitude and base offset allows at the glide ratio over the
 * ground, shortened by the terrain profile when the terrain is used, then carried along the
 * ellipsoid. ComputeOutline does this for evenly spread directions and turns each end point into
 * an outline point with a unit vector. A direction without a usable end empties the pass, and the
 * pacer may abandon it after each point.
 */
#include "glide/reach_point.h"

#include <cmath>

#include "core/geodesy.h"
#include "core/settings_values.h"
#include "core/terrain_sampling.h"
#include "core/units.h"
#include "glide/settings_values.h"
#include "glide/speed_to_fly.h"

namespace glide {
namespace {

constexpr double kShortestReachKm = 0.05;
// The turn the outline's directions are spread over, as it always was.
constexpr double kFullTurn = 6.283;

// The distance along the terrain profile that the glide clears: the walk
// stops at the first sample within "GroundClearAltitude" of the glide line,
// and the reach is the last sample still below the line at the safety
// altitude.
double TerrainCutRange(const std::vector<float>& samples, double range, double glideRatio,
                       double altitude, const GlideContext& context,
                       const ReachSettings& settings) {
    // Each sample stands for one step of the range, and drop is the feet of altitude the glide
    // loses over that step.
    const double step = range / static_cast<double>(samples.size());
    const double drop = step / glideRatio * core::kFeetPerKm;
    double clearLine = altitude - settings.groundClearAltitude;
    double safeLine = altitude - context.safetyAltitude;
    double distance = 0.0;
    double reach = 0.0;
    for (const float sample : samples) {
        // The walk ends at the first sample at or above the clear line; reach keeps the last
        // distance whose sample lay at or below the safe line, so it can fall short of the
        // distance walked.
        if (sample >= clearLine) break;
        distance += step;
        if (safeLine >= sample) reach = distance;
        clearLine -= drop;
        safeLine -= drop;
    }
    return reach;
}

}  // namespace

ReachSettings CurrentReachSettings(const ReachableOutlineSettings& outline,
                                   const GlideSettings& glideSettings, float macCready,
                                   float baseOffset, bool useWind) {
    ReachSettings settings;
    // A nonzero useDefaultMc takes the outline's own MacCready value instead of the one in use.
    settings.macCready = outline.useDefaultMc != 0 ? outline.defaultMc : macCready;
    settings.useWind = useWind;
    settings.useDem = glideSettings.useDemInfo != 0;
    settings.groundClearAltitude = glideSettings.groundClearAltitude;
    settings.baseOffset = baseOffset;
    return settings;
}

ReachPoint ComputeReachPoint(const GlideContext& context, const ReachSettings& settings,
                             const core::ElevationModel* model, const GlidePoint& start,
                             float altitude, double direction) {
    ReachPoint point;
    const double glideRatio =
        GroundGlideRatio(context, direction, settings.useWind, settings.macCready);
    // Written as a negated test so that a NaN ratio also yields kNoReach.
    if (!(glideRatio > 0.0)) return point;
    // Example: 3000 ft altitude, 1000 ft safety altitude, no offset and a ratio of 30 give 60000
    // ft, about 18.3 km.
    double range = (static_cast<double>(altitude) - context.safetyAltitude - settings.baseOffset) *
                   glideRatio / core::kFeetPerKm;
    if (!(range > kShortestReachKm)) return point;

    point.result = ReachResult::kOk;
    if (settings.useDem) {
        const core::TerrainProfile profile = core::SampleAlongCourse(
            model, start.lonWest, start.latitude, direction, static_cast<float>(range));
        // An incomplete profile keeps the full range but reports kNoTerrain, which ComputeOutline
        // treats as a failed pass.
        if (profile.status != core::SampleStatus::kComplete) {
            point.result = ReachResult::kNoTerrain;
        } else {
            range =
                TerrainCutRange(profile.samples, range, glideRatio, altitude, context, settings);
        }
    }
    // The geodesy call takes east-positive longitude and nautical miles, hence the negation and
    // the km to NM conversion.
    const core::GeodesicDirectResult end = core::ellipsoid.GeodesicDirect(
        start.latitude, -start.lonWest, direction, range / core::kKmPerNm, true);
    point.latitude = end.latitude;
    point.lonWest = -end.lonEast;
    return point;
}

OutlinePoint MakeOutlinePoint(double latitude, double lonWest) {
    const double cosLatitude = std::cos(latitude);
    return {latitude, lonWest, static_cast<float>(cosLatitude * std::cos(lonWest)),
            static_cast<float>(-cosLatitude * std::sin(lonWest)),
            static_cast<float>(std::sin(latitude))};
}

OutlinePass ComputeOutline(const GlideContext& context, const ReachSettings& settings,
                           const core::ElevationModel* model, const GlidePoint& start,
                           float altitude, int count, const OutlinePacer& pacer) {
    OutlinePass pass;
    if (count < 1) return pass;
    pass.points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Example: with count 48, i = 12 gives 1.57075 radians.
        const double direction = kFullTurn * i / count;
        const ReachPoint point =
            ComputeReachPoint(context, settings, model, start, altitude, direction);
        // Status stays kFailed here, so the caller sees a failed pass with no points.
        if (point.result != ReachResult::kOk) {
            pass.points.clear();
            return pass;
        }
        pass.points.push_back(MakeOutlinePoint(point.latitude, point.lonWest));
        // The pacer runs only after a point has been added, so an abandoned pass still computed at
        // least one point.
        if (pacer && !pacer()) {
            pass.status = OutlinePass::Status::kAbandoned;
            pass.points.clear();
            return pass;
        }
    }
    pass.status = OutlinePass::Status::kComplete;
    return pass;
}

}  // namespace glide
