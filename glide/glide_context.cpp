#include "glide/glide_context.h"

#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "gps/nav_fix.h"

namespace glide {

AirData AirDataOf(const gps::NavSnapshot& fix) {
    AirData air;
    air.airspeedFactor = fix.densityFactor;
    air.indicatedAirspeed = fix.indicatedAirspeed;
    air.instrumentAirspeed = fix.instrumentAirspeed;
    air.circling = fix.circling;
    return air;
}

GlideContext CurrentGlideContext(const GlideState& state, const GlideSettings& settings,
                                 const gps::NavSnapshot& fix) {
    return CurrentGlideContext(state, settings, AirDataOf(fix));
}

GlideContext CurrentGlideContext(const GlideState& state, const GlideSettings& settings,
                                 const AirData& air) {
    GlideContext context;
    context.polar = state.polar.InUse();
    context.wind = CurrentWind(state.wind);
    context.air = air;
    context.safetyAltitude = settings.patternAltitude;
    context.macCready = state.macCready.load();
    context.useMcrForAlt = settings.useMcrForAlt != 0;
    context.useConstantGlideSpeed = settings.useConstantGlideSpeed != 0;
    context.altTeCompFactor = settings.altTeCompFactor;
    context.driftValid = state.drift.valid != 0;
    return context;
}

}  // namespace glide
