#pragma once
// What the glide computations read: the polar, the wind, the air data of
// the published fix and the settings that steer them, taken together as one
// consistent copy. Threads take a fresh copy for each computation (or each
// pass of a worker); tests build one directly.

#include "glide/current_wind.h"
#include "glide/polar.h"
#include "glide/settings_values.h"
#include "gps/nav_fix.h"

namespace glide {

struct GlideState;

// Air data of a published fix (a gps::NavSnapshot).
struct AirData {
    // Indicated airspeed = true airspeed x this factor (air density); the
    // polar is in indicated terms.
    float airspeedFactor = 1.0F;
    float indicatedAirspeed = 0.0F;   // knots
    bool instrumentAirspeed = false;  // an instrument supplies the airspeed
    bool circling = false;
};

AirData AirDataOf(const gps::NavSnapshot& fix);

struct GlideContext {
    GlidePolar polar;
    Wind wind;
    AirData air;
    float safetyAltitude = 1000.0F;  // feet ("PatternAltitude")
    float macCready = 1.0F;          // the MacCready value in use, knots
    bool useMcrForAlt = false;       // arrival altitudes at the MacCready in use
    bool useConstantGlideSpeed = false;
    float altTeCompFactor = 0.0F;  // energy-height factor
    bool driftValid = false;       // a drift estimate exists for this thermal
};

// The current values of all of the above, the wind and the drift flag those
// of `glide`, with the air data of `fix` (the snapshot the caller took for
// its pass); a pass that reads more of the glide settings passes the copy
// it took, so both come from one write.
GlideContext CurrentGlideContext(const GlideState& glide, const gps::NavSnapshot& fix);
GlideContext CurrentGlideContext(const GlideState& glide, const GlideSettings& settings,
                                 const AirData& air);

}  // namespace glide
