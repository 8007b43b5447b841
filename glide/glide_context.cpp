/*
 * Builds the glide context that the glide computations read: the current polar, the wind and drift
 * flag of the glide state, the air data of a fix and the glide settings. The fix overload reads
 * the shared settings itself. The other takes a settings copy, so a caller that reads more
 * settings gets all of them from one write.
 */
#include "glide/glide_context.h"

#include "core/settings_values.h"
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

GlideContext CurrentGlideContext(const GlideState& glide, const gps::NavSnapshot& fix) {
    return CurrentGlideContext(glide, g_glideSettings.Get(), AirDataOf(fix));
}

GlideContext CurrentGlideContext(const GlideState& glide, const GlideSettings& settings,
                                 const AirData& air) {
    GlideContext context;
    context.polar = CurrentPolar();
    context.wind = CurrentWind(glide.wind);
    context.air = air;
    context.safetyAltitude = settings.patternAltitude;
    // The MacCready value comes from core::g_macCready, not from the settings copy.
    context.macCready = core::g_macCready;
    // Each of these settings counts as set for any nonzero value.
    context.useMcrForAlt = settings.useMcrForAlt != 0;
    context.useConstantGlideSpeed = settings.useConstantGlideSpeed != 0;
    context.altTeCompFactor = settings.altTeCompFactor;
    context.driftValid = glide.drift.valid != 0;
    return context;
}

}  // namespace glide
