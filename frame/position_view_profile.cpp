// The position page's terrain profile: sampled on request and on the fix
// thread's WM_USER+5, drawn on the next paint.
#include "frame/position_view.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <mutex>

#include "core/elevation_model.h"
#include "core/settings_values.h"
#include "core/terrain_sampling.h"
#include "fix/first_fix.h"
#include "frame/position_links.h"
#include "glide/altitude_required.h"
#include "glide/glide_context.h"
#include "glide/glide_path.h"
#include "glide/speed_to_fly.h"
#include "glide/speed_to_fly_text.h"
#include "glide/thermal_drift.h"
#include "gps/nav_fix.h"
#include "nav/current_position.h"
#include "platform/thread_role.h"
#include "texts/display_units.h"

namespace frame {
namespace {

// Where the two glides along the track end (feet): at the constant glide
// speed or the indicated airspeed, and at the ground speed to fly on the
// track. The constant glide speed is the speed to fly (speedToFly), the
// same speed the destination's arrival altitude is computed at. An
// unreachable result draws no line.
std::vector<float> TrackGlideEnds(const glide::GlideContext& context, float speedToFly,
                                  float altitude, float lengthKm, float trackRadians,
                                  bool windCorrection) {
    // groundStf stays 0 without a valid polar; a zero speed chosen from it is skipped below.
    float groundStf = 0.0F;
    if (context.polar.valid)
        groundStf = glide::SpeedToFlyForCourse(context, trackRadians, 0.0F, windCorrection).speed;
    const TrackGlideSpeeds speeds = ChooseTrackGlideSpeeds(
        context.useConstantGlideSpeed, speedToFly, context.air.indicatedAirspeed, groundStf);
    std::vector<float> ends;
    for (const float speed : {speeds.first, speeds.second}) {
        // The !(speed > 0) form also rejects NaN; negative, zero and infinite speeds give no end.
        if (!(speed > 0.0F) || !std::isfinite(speed)) continue;
        const float required =
            glide::AltitudeRequiredAtSpeed(context, lengthKm, 0.0F, speed, trackRadians, true);
        if (required == glide::kUnreachableAtSpeed || !std::isfinite(required)) continue;
        // The end is the altitude minus the requirement without its safety altitude. For example,
        // 3000 ft with 2500 required and a 500 ft safety altitude gives 3000 - 2000 = 1000.
        ends.push_back(altitude - (required - context.safetyAltitude));
    }
    return ends;
}

// GPS altitude when it is valid, otherwise the QNH altitude.
float GliderAltitude(const gps::NavSnapshot& published) {
    return published.gpsAltitudeValid != 0 ? published.gpsAltitude : published.qnhAltitude;
}

}  // namespace

// --- The terrain profile.

void CGPSposView::OnProfileRequest() {
    assert(platform::OnUiThread());
    // Nothing opens while the terrain elevation at the fix is unknown.
    if (objects_.pass.terrainElevation.load() == fix::kUnknownTerrain) return;
    model_.OpenProfile();
    // The status the fix thread reads says the profile is shown before it is drawn.
    status_->showsProfile = true;
    // A valid thermal drift selects the leg profile; the track is taken from the currently
    // published fix.
    const bool leg = objects_.glide.drift.valid.load() != 0;
    const float track = static_cast<float>(objects_.board.Current()->trackRad);
    // The drawing is deferred with CallAfter to a later turn of the event loop, with the same
    // arguments a WM_USER+5 message carries.
    CallAfter([this, leg, track] { DrawTerrainProfile(leg, track); });
}

void CGPSposView::DrawTerrainProfile(bool legProfile, float trackRadians) {
    // The model decides from its mode whether this message draws, and is told whether a profile
    // buffer already exists; otherwise the page is only repainted through the pacer.
    if (!model_.TerrainProfileMessage(!profileBuffer_.empty())) {
        RepaintPaced();
        return;
    }
    // One published fix for the whole profile, and its position.
    const std::shared_ptr<const gps::NavSnapshot> published = objects_.board.Current();
    const core::WaypointRecord position = gps::PositionOf(*published);
    ProfileInput input;
    input.altitude = GliderAltitude(*published);
    input.large = model_.Modes().demProfileSize != 0;
    const glide::GlideContext context =
        glide::CurrentGlideContext(objects_.glide, settings_.glide.glide.Get(), *published);
    std::size_t count = 0;
    if (legProfile) {
        glide::GlidePathBoard& paths = objects_.glide.paths;
        // The leg samples, their extremes and lengths are copied under GlidePathLock, so they all
        // come from one computation.
        const std::scoped_lock lock(paths.GlidePathLock);
        const glide::ProfileCopy& copy = paths.profile;
        count = copy.samples.size();
        // ProfileBufferSize is given the current size and the sample count; the copy needs room
        // for at least count floats.
        profileBuffer_.resize(ProfileBufferSize(profileBuffer_.size(), count));
        std::copy(copy.samples.begin(), copy.samples.end(), profileBuffer_.begin());
        input.lowest = copy.lowest;
        input.highest = copy.highest;
        // A distance of zero or less keeps the input's default length.
        if (copy.distanceKm > 0.0F) input.lengthKm = copy.distanceKm;
        input.glidePaths = LegGlidePaths({input.altitude, input.lengthKm, copy.legKm, copy.margins,
                                          copy.finalGlideMargins, glide::PolarInUse(context.polar)});
        profileLabel_ = L"LEG";
    } else {
        const std::shared_ptr<const core::ElevationModel> model = objects_.terrain.Current();
        const float firstLeg = objects_.glide.paths.queueRouteFirstLegKm.load();
        // A negative first-leg length means no route leg, and ProfileLengthKm gets nullopt.
        input.lengthKm = ProfileLengthKm(firstLeg >= 0.0F ? std::optional(firstLeg) : std::nullopt);
        const core::TerrainProfile sampled = core::SampleAlongCourse(
            model.get(), position.longitude, position.latitude, trackRadians, input.lengthKm);
        // When sampling finds nothing, count stays 0 and the buffer is untouched, but lowest and
        // highest are still taken.
        if (sampled.status != core::SampleStatus::kNone) {
            count = sampled.samples.size();
            profileBuffer_.resize(ProfileBufferSize(profileBuffer_.size(), count));
            std::copy(sampled.samples.begin(), sampled.samples.end(), profileBuffer_.begin());
        }
        input.lowest = sampled.lowest;
        input.highest = sampled.highest;
        profileLabel_ = L"TRK";
        input.glideEnds =
            TrackGlideEnds(context, objects_.glide.speedToFly.StfSpeed.load(), input.altitude,
                           input.lengthKm, trackRadians, TextTarget().windCorrection);
    }
    // The ground span covers only the first count floats, because the buffer may be larger from
    // earlier profiles.
    input.ground = std::span<const float>(profileBuffer_.data(), count);
    const core::UnitSettings shown = settings_.core.units.Get();
    const ProfileUnits units{shown.dist, texts::DistanceUnit(shown.dist).factor, shown.alt};
    // The width passed is at least 1 pixel, even when the client area is empty.
    profile_ = LayOutProfile(input, model_.Layout(), std::max(GetClientSize().x, 1), units);
    if (!profile_) model_.CloseProfile();  // fewer than two samples: no profile
    status_->showsProfile = model_.Mode() == ViewMode::kProfile;
    // With shown_ cleared, the next paint cannot treat the page as already shown and draws it
    // whole.
    shown_.reset();
    RepaintPaced();
}

}  // namespace frame
