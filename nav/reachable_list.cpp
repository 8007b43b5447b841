/*
 * Ranks waypoints by the altitude needed to glide to them from a position, and formats both the
 * ranked list and one waypoint's information text. RankReachable asks a ReachGlide for each
 * waypoint's glide altitude, then for any terrain shortfall on the way. It inserts each entry in
 * sorted order, trims the list and formats each entry. CurrentReachGlide is the ReachGlide built
 * from the current glide context and elevation model. WaypointInfoText formats one waypoint's
 * altitude, distance and magnetic course.
 */
#include "nav/reachable_list.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/elevation_model.h"
#include "core/settings_values.h"
#include "core/terrain_sampling.h"
#include "core/waypoint_course.h"
#include "glide/altitude_required.h"
#include "glide/glide_context.h"
#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "platform/numbers.h"

namespace nav {
namespace {

using core::kRadiansPerDegree;

// Altitudes are held in feet; metres come from dividing by feet per metre.
float Shown(float feet, bool metres) {
    return metres ? feet / static_cast<float>(core::kFeetPerMetre) : feet;
}

class CurrentReachGlide final : public ReachGlide {
  public:
    // The glide context and the elevation model are taken once, at construction, so every waypoint
    // in one ranking is measured against the same ones.
    CurrentReachGlide(const glide::GlideState& glide, const glide::GlideSettings& settings,
                      const gps::NavSnapshot& fix, const core::ElevationModelSlot& terrain)
        : settings_(settings),
          context_(glide::CurrentGlideContext(glide, settings, fix)),
          model_(terrain.Current()) {}
    // The course arrives in degrees and is converted to radians; the MacCready value is the
    // context's own.
    float RequiredAltitude(const core::WaypointRecord& /*from*/, const core::WaypointRecord& to,
                           float distanceKm, double courseDeg) override {
        const glide::LegAltitude leg = glide::AltitudeRequiredAtMacCready(
            context_, distanceKm, to.altitude, courseDeg * kRadiansPerDegree, 1,
            context_.macCready);
        return leg.altitude;
    }

    float TerrainShortfall(const core::WaypointRecord& from, const core::WaypointRecord& to,
                           float distanceKm, double courseDeg, float required) override {
        // With terrain use switched off, no model, or no samples, the shortfall is 0.
        if (settings_.useDemInfo == 0 || model_ == nullptr) return 0.0F;
        const core::TerrainProfile profile =
            core::SampleAlongCourse(model_.get(), from.longitude, from.latitude,
                                    courseDeg * kRadiansPerDegree, distanceKm);
        const std::size_t count = profile.samples.size();
        if (profile.status == core::SampleStatus::kNone || count == 0) return 0.0F;
        const float margin = settings_.groundClearAltitude;
        float shortfall = 0.0F;
        for (std::size_t j = 0; j < count; ++j) {
            const float sample = profile.samples[j];
            if (sample == core::kMissingSample) continue;
            // The glide line runs straight from required at the start to the waypoint's altitude
            // at the end, and sample j sits at j/count of the way. Example: required 3000,
            // waypoint 1000, four samples; j 2 gives a line of 2000, so a sample of 1800 with a
            // 500 margin is 300 short. Missing samples are skipped, and the result never falls
            // below 0.
            const float along = static_cast<float>(j) / static_cast<float>(count);
            const float line = required + (to.altitude - required) * along;
            shortfall = std::max(shortfall, sample + margin - line);
        }
        return shortfall;
    }

  private:
    // One copy of the settings for the whole ranking.
    glide::GlideSettings settings_;
    glide::GlideContext context_;
    std::shared_ptr<const core::ElevationModel> model_;
};

}  // namespace

std::unique_ptr<ReachGlide> MakeCurrentReachGlide(const glide::GlideState& glide,
                                                  const glide::GlideSettings& settings,
                                                  const gps::NavSnapshot& fix,
                                                  const core::ElevationModelSlot& terrain) {
    return std::make_unique<CurrentReachGlide>(glide, settings, fix, terrain);
}

std::vector<ReachableEntry> RankReachable(const WaypointList& list,
                                          const core::WaypointRecord& position, ReachGlide& glide,
                                          const ReachableOptions& options) {
    std::vector<ReachableEntry> ranked;
    for (int i = 0; i < list.Count(); ++i) {
        const core::WaypointRecord& waypoint = list.At(i)->record;
        // A negative required altitude means the waypoint cannot be glided to, so it is skipped.
        if (!waypoint.altitudeKnown || !waypoint.HasMarker()) continue;
        core::CourseResult course;
        const float km = options.earth.CourseAndDistance(position, waypoint, &course);
        float required = glide.RequiredAltitude(position, waypoint, km, course.trueCourseDeg);
        if (required < 0.0F) continue;
        // Terrain first: the ranking must see the altitude really needed.
        required += glide.TerrainShortfall(position, waypoint, km, course.trueCourseDeg, required);
        ReachableEntry entry{i, required, {}};
        // upper_bound keeps the list ascending and places an equal value after those already
        // there. An entry that would land at position 16 or later is skipped, and an insert that
        // grows the list to 17 drops the last entry.
        const auto at = std::upper_bound(
            ranked.begin(), ranked.end(), required,
            [](float value, const ReachableEntry& other) { return value < other.required; });
        if (at - ranked.begin() >= static_cast<std::ptrdiff_t>(kReachableMaxEntries)) continue;
        ranked.insert(at, std::move(entry));
        if (ranked.size() > kReachableMaxEntries) ranked.pop_back();
    }
    // The first eight entries stay regardless. Of the rest, only those needing no more than the
    // current altitude remain, still in order.
    if (ranked.size() > kReachableKeptEntries) {
        const auto tail = std::remove_if(
            ranked.begin() + static_cast<std::ptrdiff_t>(kReachableKeptEntries), ranked.end(),
            [&](const ReachableEntry& e) { return e.required > options.currentAltitude; });
        ranked.erase(tail, ranked.end());
    }
    for (ReachableEntry& entry : ranked) {
        const std::wstring name(list.At(entry.index)->record.name.View());
        // Precision 0 prints whole units. With 4000 ft current and 3200 ft required, the entry
        // reads "+800 - name" in feet.
        if (options.showDifference) {
            const float difference =
                Shown(options.currentAltitude - entry.required, options.metres);
            entry.text = platform::FormatC(L"%+4.*f - %ls", 0, static_cast<double>(difference),
                                           name.c_str());
        } else {
            entry.text = platform::FormatC(
                L"%4.*f - %ls", 0, static_cast<double>(Shown(entry.required, options.metres)),
                name.c_str());
        }
    }
    return ranked;
}

std::wstring WaypointInfoText(const core::WaypointRecord& waypoint,
                              const core::WaypointRecord& position,
                              const WaypointInfoOptions& options) {
    const bool metres = options.metres;
    const int distanceUnit = options.distanceUnit;
    core::CourseResult course;
    // The distance is converted from km by the unit factor, and the true course is made magnetic
    // with the variation.
    const float km = options.earth.CourseAndDistance(position, waypoint, &course);
    const double magnetic = course.MagneticDeg(options.variation);
    const double distance = km * core::DistanceUnitFactor(distanceUnit);
    const std::wstring unit(core::DistanceUnitName(distanceUnit));
    const std::wstring name(waypoint.name.View());
    std::wstring text;
    if (waypoint.altitudeKnown) {
        text = platform::FormatC(L" %-20ls\r\n %4.*f%ls  %5.1f%ls %4.0f%lc\r\n", name.c_str(), 0,
                                 static_cast<double>(Shown(waypoint.altitude, metres)),
                                 metres ? L"m" : L"ft", distance, unit.c_str(), magnetic,
                                 static_cast<wint_t>(L'm'));
    } else {
        text = platform::FormatC(L" %-20ls\r\n  ---  %5.1f%ls %4.0f%lc\r\n", name.c_str(), distance,
                                 unit.c_str(), magnetic, static_cast<wint_t>(L'm'));
    }
    // The comment is appended directly after the final line break of the formatted text.
    return text + waypoint.attachments.comment;
}

}  // namespace nav
