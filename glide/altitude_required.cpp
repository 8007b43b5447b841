/*
 * Computes the altitude, in feet, needed to glide a distance: at the MacCready speed to fly from
 * SpeedToFlyForCourse, at a given indicated speed, or at the present air speed. AltitudeRequired
 * chooses between the MacCready path and PresentAirSpeeds feeding AltitudeAtAirSpeed and
 * EnergyHeightAt. Each required altitude adds the safety altitude to the base altitude, and a
 * glide that cannot be made returns an unreachable marker instead of a height.
 */
#include "glide/altitude_required.h"

#include <cmath>

#include "core/units.h"
#include "glide/speed_to_fly.h"

namespace glide {
namespace {

// v^2 / 2g in feet for v in knots.
constexpr double kFeetPerKnotSquared = 0.044;

// The air speed (true and indicated) behind the present flight.
struct AirSpeeds {
    double trueSpeed;
    double indicated;
};

// The air speed comes from the instrument when there is one (true = indicated / airspeedFactor).
// Otherwise it is the ground vector plus the wind's from-vector, by the law of cosines. Example:
// 80 kt over the ground with a 20 kt wind from the track gives 100 kt true. Without the wind the
// true speed is 0 and only the stored indicated value is carried.
std::optional<AirSpeeds> PresentAirSpeeds(const GlideContext& context, float groundSpeed,
                                          double track, bool useWind) {
    const double factor = context.air.airspeedFactor;
    if (context.air.instrumentAirspeed) {
        return AirSpeeds{context.air.indicatedAirspeed / factor, context.air.indicatedAirspeed};
    }
    if (useWind && context.wind.valid) {
        const double w = context.wind.speed;
        const double gs = groundSpeed;
        const double square =
            gs * gs + w * w + 2.0 * gs * w * std::cos(context.wind.direction - track);
        // Zero means the wind exactly cancels the ground speed, so no air speed is known.
        if (square <= 0.0) return std::nullopt;
        const double trueSpeed = std::sqrt(square);
        return AirSpeeds{trueSpeed, trueSpeed * factor};
    }
    return AirSpeeds{0.0, context.air.indicatedAirspeed};
}

float EnergyHeightAt(const GlideContext& context, double indicated) {
    const GlidePolar& polar = context.polar;
    const double factor = context.air.airspeedFactor;
    double height = 0.0;
    // Only speed above the polar's minimum counts, and dividing by factor squared works in true
    // speeds. Example: 60 kt, minimum 40, factor and compensation 1: (3600 - 1600) x 0.044 = 88
    // ft.
    if (PolarInUse(polar) && indicated > polar.minimumSpeed) {
        const double vMin = polar.minimumSpeed;
        height = (indicated * indicated - vMin * vMin) / (factor * factor) * kFeetPerKnotSquared *
                 context.altTeCompFactor;
    }
    return static_cast<float>(height);
}

}  // namespace

LegAltitude AltitudeRequiredAtMacCready(const GlideContext& context, float distanceKm,
                                        float baseAltitude, double course, int slot,
                                        float macCready) {
    // Any nonzero slot counts as slot 1, the one that allows for the wind.
    const int index = slot != 0 ? 1 : 0;
    const bool useWind = index == 1;
    const double base = baseAltitude + context.safetyAltitude;
    const SpeedToFly stf = SpeedToFlyForCourse(context, course, macCready, useWind);

    LegAltitude result;
    result.speed = stf.speed;
    result.legBestSpeed =
        macCready == 0.0F ? stf.speed : SpeedToFlyForCourse(context, course, 0.0F, useWind).speed;
    // The !(x > 0) form also catches NaN; the result keeps the kUnreachable altitude but still
    // carries its speeds.
    if (!(stf.groundRatio > 0.0F) || !(stf.speed > 0.0F)) return result;  // no headway

    const double sink = PolarInUse(context.polar) ? context.polar.Sink(stf.speed)
                                                  : stf.speed / context.polar.glideRatio;
    // The time is in hours: nautical miles over the ground speed, which is speed x groundRatio.
    // Example: 20 nm at 60 kt with ratio 1 takes 1/3 h; a 2 kt sink over that time loses 2/3 nm of
    // height, which the next line turns into feet.
    const double legTime = distanceKm / stf.groundRatio / core::kKmPerNm / stf.speed;
    result.legTime = static_cast<float>(legTime);
    result.altitude = static_cast<float>(legTime * core::kFeetPerNm * sink + base);
    return result;
}

float AltitudeRequiredAtSpeed(const GlideContext& context, float distanceKm, float baseAltitude,
                              float speed, double course, bool useWind) {
    const GlidePolar& polar = context.polar;
    const double base = baseAltitude + context.safetyAltitude;
    double sinkRatio = 1.0 / polar.glideRatio;
    if (PolarInUse(polar)) {
        if (speed < 1.0F || speed > 1000.0F) return kUnreachableAtSpeed;
        sinkRatio = polar.Sink(speed) / speed;
    }
    double groundRatio = 1.0;
    // Here h is the tail-wind component (negative into the wind) and q is the squared air speed
    // left after the cross wind, so sqrt(q) + h is the ground speed. Example: 50 kt true into a 10
    // kt head wind gives q = 2500, a ground speed of 40 kt and a ratio of 0.8.
    if (useWind && context.wind.valid) {
        const double vt = speed / context.air.airspeedFactor;
        const double w = context.wind.speed;
        const double h = -std::cos(course - context.wind.direction) * w;
        const double q = h * h + vt * vt - w * w;
        if (q < 0.0 || !(vt > 0.0)) return kUnreachableAtSpeed;
        groundRatio = (std::sqrt(q) + h) / vt;
        // A head wind at least as strong as the air speed: no headway.
        if (!(groundRatio > 0.0)) return kUnreachableAtSpeed;
    }
    return static_cast<float>(distanceKm / groundRatio * core::kFeetPerKm * sinkRatio + base);
}

namespace {

// The present-air-speed path of AltitudeRequired.
RequiredAltitude AltitudeAtAirSpeed(const GlideContext& context, float distanceKm,
                                    float baseAltitude, double course, const AirSpeeds& speeds,
                                    bool useWind, float constantSpeed) {
    const GlidePolar& polar = context.polar;
    const double base = baseAltitude + context.safetyAltitude;
    double trueSpeed = speeds.trueSpeed;
    double indicated = speeds.indicated;

    double glideRatio = polar.glideRatio;
    if (PolarInUse(polar)) {
        // A constant glide speed replaces both speeds before the polar and the wind are used.
        if (context.useConstantGlideSpeed && constantSpeed > 0.0F) {
            indicated = constantSpeed;
            trueSpeed = constantSpeed / context.air.airspeedFactor;
        }
        if (indicated < polar.minimumSpeedFloor) return {};
        glideRatio = indicated / polar.Sink(static_cast<float>(indicated));
    }
    if (useWind && context.wind.valid) {
        const double w = context.wind.speed;
        // Here h is positive into the wind, and (sqrt(q) - h) / trueSpeed scales the still-air
        // glide ratio by ground speed over air speed.
        const double h = std::cos(context.wind.direction - course) * w;
        if (h >= 0.0 && trueSpeed <= w) return {};
        const double q = trueSpeed * trueSpeed - w * w + h * h;
        if (q <= 0.0) return {};
        glideRatio *= (std::sqrt(q) - h) / trueSpeed;
        if (glideRatio <= 0.0) return {};
    }
    return {static_cast<float>(distanceKm * core::kFeetPerKm / glideRatio + base), std::nullopt,
            std::nullopt};
}

}  // namespace

RequiredAltitude AltitudeRequired(const GlideContext& context, float distanceKm, float baseAltitude,
                                  double course, float groundSpeed, double track, bool useWind,
                                  int mode, float constantSpeed) {
    const GlidePolar& polar = context.polar;
    // Circling or any nonzero mode takes the speed-to-fly path only when the polar is valid;
    // otherwise the present air speed is used.
    if ((context.air.circling || mode != 0) && polar.valid) {
        const int slot = useWind ? 1 : 0;
        // Mode 2 and above always glide at MacCready 0.
        const bool atMacCready = context.useMcrForAlt && mode < 2;
        const LegAltitude leg =
            AltitudeRequiredAtMacCready(context, distanceKm, baseAltitude, course, slot,
                                        atMacCready ? context.macCready : 0.0F);
        RequiredAltitude result{leg.altitude, std::nullopt, std::nullopt};
        if (mode < 2 && context.driftValid) result.speed = leg.speed;
        return result;
    }

    const auto speeds = PresentAirSpeeds(context, groundSpeed, track, useWind);
    if (!speeds) return {};
    RequiredAltitude result = AltitudeAtAirSpeed(context, distanceKm, baseAltitude, course, *speeds,
                                                 useWind, constantSpeed);
    // The energy height is given even when the altitude is kUnreachable.
    result.energyHeight = EnergyHeightAt(context, speeds->indicated);
    return result;
}

}  // namespace glide
