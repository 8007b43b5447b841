/*
 * Turns one committed fix into the next published snapshot: Publish copies the board's current
 * snapshot, lays over it only the values whose bits the fix's value mask holds, and publishes the
 * copy once. The helpers run in Publish's fixed order, and some read what earlier steps left in
 * the copy, such as the flight state, the airspeeds and the density factor. Besides the snapshot,
 * a pass writes the current wind, the polar's factors, the thermal average and the MacCready value
 * into the glide state, and some display texts. The automatic QNH correction keeps its sample
 * count and mean in the publisher from fix to fix.
 */
#include "fix/fix_publication.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/settings_values.h"
#include "glide/current_wind.h"
#include "glide/polar.h"
#include "glide/speed_to_fly_text.h"
#include "glide/thermal_average.h"
#include "glide/thermal_drift.h"
#include "glide/wind_history.h"
#include "gps/settings_values.h"
#include "platform/numbers.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace fix {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// At or below this a GPS altitude counts as none, feet.
constexpr float kNoGpsAltitude = -8000.0F;

// True when any one of `bits` is set in `mask`.
bool Has(std::uint32_t mask, std::uint32_t bits) {
    return (mask & bits) != 0;
}

// Indicated / true airspeed at an altitude in feet.
float DensityFactorAt(float feet) {
    return ((feet * 5.63038e-05F) / 1000.0F - 0.014633F) * feet / 1000.0F + 1.0F;
}

// The true airspeed, and the indicated one (from the true one when the
// instrument sends no indicated airspeed of its own).
void PublishAirspeeds(gps::NavSnapshot& next, const gps::GpsFixRecord& fix,
                      const CommittedInstruments& instruments, std::uint32_t& mask) {
    // When the instrument sends a true airspeed but no indicated one, the indicated airspeed is
    // the true one times the density factor, and its bit is added to the caller's mask so that the
    // texts treat it as delivered. The density factor is the one already in `next` at this point,
    // which is the last snapshot's, because Publish sets this fix's altitudes later.
    bool derived = false;
    if (Has(mask, gps::value_bit::kTrueAirspeed)) {
        next.trueAirspeed = fix.trueAirspeed;
        next.trueAirspeedValid = true;
        if (!instruments.delivered.indicatedAirspeed) {
            next.indicatedAirspeed = fix.trueAirspeed * next.densityFactor;
            mask |= gps::value_bit::kIndicatedAirspeed;
            derived = true;
        }
    }
    // Without an indicated airspeed, from the instrument or derived above, nothing here marks the
    // airspeed as the instrument's. PublishWindCorrection and DeriveIndicatedAirspeed then compute
    // the airspeed themselves.
    if (!Has(mask, gps::value_bit::kIndicatedAirspeed)) return;
    if (!derived) next.indicatedAirspeed = fix.indicatedAirspeed;
    if (!instruments.delivered.trueAirspeed) next.trueAirspeedValid = true;
    next.instrumentAirspeed = true;
}

// The polar in use follows the instrument's ballast and bugs. A factor the
// instrument has not sent (0) is not taken.
void PublishPolarFactors(glide::PolarRecord& polar, gps::NavSnapshot& next,
                         const gps::GpsFixRecord& fix, std::uint32_t mask) {
    // The weight factor is taken only when the ballast setting is in use. The polar is rescaled on
    // every call, even when neither factor was taken.
    if (Has(mask, gps::value_bit::kBallast)) next.ballastFromInstrument = true;
    polar.Change([&fix](glide::PolarSettings& settings) {
        if (settings.useBallastSetting != 0 && fix.ballast > 0.0F)
            settings.weightFactor = fix.ballast;
        if (fix.bugs > 0.0F) settings.bugsFactor = fix.bugs;
    });
    polar.ScalePolar();
}

// The texts read the snapshot published last.
void PublishWind(texts::DisplayTexts& texts, glide::GlideState& glide, const gps::GpsFixRecord& fix,
                 const gps::NavSnapshot& published, bool windCorrection,
                 const core::UnitSettings& units) {
    // The wind state is updated before the wind and speed-to-fly texts are formatted, so both use
    // the wind of this fix.
    const gps::WindRecord& wind = fix.instrumentWind;
    glide::SetCurrentWind(glide.wind, glide::FromWindRecord(wind));
    glide::FormatWindText(glide.wind, texts, published, units);
    glide::SpeedToFlyText(texts, glide, glide.macCready.load(), published, windCorrection, units);
}

void PublishTime(gps::NavSnapshot& next, const gps::GpsFixRecord& fix) {
    next.fixTimeHours = fix.fixTime;
    next.hours = fix.hours;
    next.minutes = fix.minutes;
    next.seconds = fix.seconds;
}

void PublishPosition(gps::NavSnapshot& next, const gps::GpsFixRecord& fix) {
    next.lonRad = fix.longitude;
    next.latRad = fix.latitude;
    next.latDegrees = fix.latDegrees;
    next.latMinutes = fix.latMinutes;
    next.lonDegrees = fix.lonDegrees;
    next.lonMinutes = fix.lonMinutes;
    next.latLetter = fix.latLetter;
    next.lonLetter = fix.lonLetter;
}

// The airspeed that flies the course against the current wind (law of
// cosines with the wind from angle w - course) and the angle to steer into
// the wind, positive to the right.
void PublishWindCorrection(const glide::WindState& windState, gps::NavSnapshot& next, float speed,
                           double courseRad, bool useWind) {
    // The defaults are no correction angle and the indicated airspeed. They stay when the wind is
    // not used, is invalid, or gives no positive squared airspeed.
    float angle = 0.0F;
    float shownAirspeed = next.indicatedAirspeed;
    const glide::Wind wind = glide::CurrentWind(windState);
    if (useWind && wind.valid) {
        const double w = wind.speed;
        const double relative = wind.direction - courseRad;
        const double headwind = std::cos(relative) * w;
        // Example: a ground speed of 50 and a wind of 10 with relative 0 give a headwind of 10 and
        // 2500 + 1000 + 100 = 3600, so an airspeed of 60.
        const double airspeedSquared = 2.0 * speed * headwind + double{speed} * speed + w * w;
        if (airspeedSquared > 0.0) {
            const double airspeed = std::sqrt(airspeedSquared);
            // Near zero ground speed the angle stays 0, which avoids the division below. In the
            // example the cosine is (2500 + 3600 - 100) / (2 * 50 * 60) = 1, so the angle is 0.
            if (speed > 0.01F) {
                // The clamp keeps rounding errors from pushing the value outside the range acos
                // accepts.
                const double cosine = std::clamp(
                    (double{speed} * speed + airspeedSquared - w * w) / (2.0 * speed * airspeed),
                    -1.0, 1.0);
                angle = static_cast<float>(std::acos(cosine) * kDegreesPerRadian);
                // The relative angle is reduced into [0, 2π). From π upward the wind comes from
                // the left, so the angle is negated.
                const double turn = std::fmod(relative, 2.0 * std::numbers::pi);
                if ((turn < 0.0 ? turn + 2.0 * std::numbers::pi : turn) >= std::numbers::pi)
                    angle = -angle;
            }
            // An airspeed from the instrument is shown as received. Otherwise the computed
            // airspeed is shown, scaled by the density factor.
            if (!next.instrumentAirspeed)
                shownAirspeed = static_cast<float>(airspeed * next.densityFactor);
        }
    }
    next.windCorrectionAngle = angle;
    next.shownAirspeed = shownAirspeed;
}

void PublishCourse(const glide::WindState& wind, gps::NavSnapshot& next,
                   const gps::GpsFixRecord& fix, bool useWind) {
    next.speedKt = fix.groundSpeed;
    next.smoothedSpeedKt = fix.smoothedGroundSpeed;
    next.magneticCourse = fix.magneticCourse;
    next.trackDeg = fix.trueCourse;
    next.trackRad = fix.trueCourseRad;
    next.courseUpdated = true;
    // The correction is computed from the raw ground speed, not the smoothed one.
    PublishWindCorrection(wind, next, fix.groundSpeed, fix.trueCourseRad, useWind);
}

void PublishGpsAltitude(gps::NavSnapshot& next, const gps::GpsFixRecord& fix) {
    next.gpsAltitude = fix.gpsAltitude;
    next.gpsAltitudeValid = fix.gpsAltitudeValid;
    // The GPS altitude sets the density factor only when no pressure source is reported. A
    // pressure altitude in the same fix then replaces that factor anyway.
    if (fix.pressureSource == 0 && fix.gpsAltitudeValid != 0)
        next.densityFactor = DensityFactorAt(fix.gpsAltitude);
}

void PublishThermalClimb(texts::DisplayTexts& texts, glide::GlideState& glide,
                         gps::NavSnapshot& next, const gps::GpsFixRecord& fix, bool autoMacCready,
                         int climbUnit) {
    // The thermal climb is stored on every call. The average below is formed only once a thermal
    // is established; otherwise the snapshot keeps the last thermalAverage.
    glide::ThermalAverages& thermals = glide.thermals;
    next.thermalClimb = fix.thermalClimb;
    next.thermalClimbKnown = true;
    thermals.LastThermalClimb = fix.thermalClimb;
    if (glide.drift.thermalEstablished.load() == 0) return;
    float weight = 0.0F;
    float average = 0.0F;
    {
        // The lock is held only while the stored weight and average are read.
        const platform::CriticalSectionLock lock(texts.DisplayTextLock);
        weight = thermals.ThermalWeight.load();
        average = thermals.ThermalAverage.load();
    }
    // The new climb counts with weight 1 against the stored weight. Example: weight 3, average 2,
    // climb 4 give (6 + 4) / 4 = 2.5. A negative result is shown as 0.
    const float shown = std::max(0.0F, (weight * average + fix.thermalClimb) / (weight + 1.0F));
    next.thermalAverage = shown;
    if (!autoMacCready) return;
    // With automatic MacCready, the thermal average becomes the MacCready value in use and its
    // text, in the climb unit.
    glide.macCready = shown;
    const texts::DisplayUnit climb = texts::ClimbUnit(climbUnit);
    texts.MacCreadyText.Set(platform::FormatC(L" %0.1f", shown * climb.factor));
}

// Whether the instrument shows its ballast and bugs as the instrument text.
bool ShowsInstrumentText(gps::InstrumentKind kind) {
    return kind == gps::InstrumentKind::kLx || kind == gps::InstrumentKind::kB50 ||
           kind == gps::InstrumentKind::kBangW;
}

// Without an instrument's airspeed the indicated airspeed is the ground
// speed at the density of the altitude.
void DeriveIndicatedAirspeed(gps::NavSnapshot& next) {
    // This step is skipped when the airspeed comes from the instrument.
    if (next.instrumentAirspeed) return;
    // At or below the no-altitude mark the ground speed is used unscaled. A result that is not
    // finite leaves the last indicated airspeed as it was.
    const float indicated =
        next.gpsAltitude <= kNoGpsAltitude ? next.speedKt : next.speedKt * next.densityFactor;
    if (std::isfinite(indicated)) next.indicatedAirspeed = indicated;
}

// The commit's flight state. A thermal climb is known only until the
// circling it was climbed in ends.
void PublishFlightState(gps::NavSnapshot& next, const FlightState& flight) {
    // The new circlingEnds is compared with the last snapshot's value before it is overwritten.
    // Publish runs this first, so a thermal climb in this same fix sets thermalClimbKnown back to
    // true.
    if (flight.circlingEnds != next.circlingEnds) next.thermalClimbKnown = false;
    next.circling = flight.circling;
    next.straightFlight = flight.straight;
    next.steadyFlight = flight.steady;
    next.circlingEnds = flight.circlingEnds;
}

}  // namespace

void FixPublisher::CalibrateQnh(gps::NavSnapshot& next, float pressureAltitude) {
    // The typed correction is taken before the stop is looked at: the page
    // sets the stop first, so a correction taken here always comes with it,
    // and no estimate of this pass overwrites it.
    const gps::QnhHandOver::Taken typed = typedQnh_.Take();
    // A stopped automatic QNH puts the counter above 50. Because the counter only grows from here,
    // the sampling never resumes.
    if (typed.automaticStopped) qnh_.counter = 51;
    if (typed.typedCorrection) next.autoQnhCorrection = *typed.typedCorrection;
    // The first ten calls after start only count up from -10 to 0.
    if (qnh_.counter < 0) {
        ++qnh_.counter;
        return;
    }
    const float speed = next.speedKt;
    // Above 10 knots the sampling ends for good. Between 4 and 10 knots, or without a valid GPS
    // altitude, a sample is only skipped.
    if (speed > 10.0F) qnh_.counter = 50;
    if (qnh_.counter >= 50 || speed >= 4.0F || next.gpsAltitudeValid != 1) return;
    const double sample = double{pressureAltitude} - next.gpsAltitude;
    // Running mean over the samples taken so far. Example: counter 2, mean 30, sample 60 give (60
    // + 60) / 3 = 40.
    qnh_.meanDifference = (qnh_.meanDifference * qnh_.counter + sample) / (qnh_.counter + 1);
    const double x = qnh_.meanDifference * 62.7712 + 852881.8;
    // When the value under the root is negative, no correction is computed and the counter is not
    // advanced. The updated mean is still kept.
    if (x < 0.0) return;
    ++qnh_.counter;
    const double aboveStandard = (923.516 - std::sqrt(x)) / 31.3856;  // inches of mercury
    next.autoQnhCorrection =
        static_cast<float>(aboveStandard * (aboveStandard * 15.6928 - 923.516));
}

// The shown altitude is the QNH altitude below the transition altitude and
// the pressure altitude above it, with a hysteresis: it changes sides only
// when both agree.
void FixPublisher::PublishPressureAltitude(gps::NavSnapshot& next, const gps::GpsFixRecord& fix,
                                           float transition) {
    const float pressure = fix.pressureAltitude;
    next.pressureAltitude = pressure;
    CalibrateQnh(next, pressure);
    const float automatic = next.autoQnhCorrection;
    // A correction at or below -9000 counts as none, so the pressure altitude is used uncorrected.
    const float corrected = pressure - (automatic > -9000.0F ? automatic : 0.0F);
    bool above = next.aboveTransition;
    float shown = 0.0F;
    if (!above) {
        shown = corrected;
        // Example with a transition of 18000: corrected 18100 and pressure 17950 keep the side
        // below and show 18000. Only when the pressure also reaches 18000 does the side switch to
        // above.
        if (corrected > transition) {
            above = pressure >= transition;
            shown = above ? pressure : transition;
        }
    } else {
        shown = pressure;
        if (pressure < transition) {
            above = corrected > transition;
            shown = above ? transition : corrected;
        }
    }
    next.qnhAltitude = shown;
    next.aboveTransition = above;
    // A known pressure source sets the density factor from the pressure altitude. Otherwise the
    // fix's densityBase is used, replacing any factor set from the GPS altitude.
    const bool known = fix.pressureSource != 0;
    next.pressureKnown = known;
    next.densityFactor = known ? DensityFactorAt(pressure) : fix.densityBase;
}

Publication FixPublisher::Publish(const gps::GpsFixRecord& fix,
                                  const CommittedInstruments& instruments,
                                  const FlightState& flight, const FixPassSettings& settings) {
    // Every value the mask does not name carries over from the current snapshot. `mask` is a local
    // copy that PublishAirspeeds may extend.
    gps::NavSnapshot next = *board_.Current();
    std::uint32_t mask = fix.valueMask;
    PublishFlightState(next, flight);
    if (Has(mask, gps::value_bit::kHeading)) {
        next.magneticHeading = fix.magneticHeading;
        next.trueHeading = fix.trueHeading;
        next.headingValid = true;
    }
    PublishAirspeeds(next, fix, instruments, mask);
    if (Has(mask, gps::value_bit::kMacCready)) {
        next.instrumentMacCready = fix.macCready;
        next.instrumentMacCreadyKnown = true;
    }
    if (Has(mask, gps::value_bit::kBallast | gps::value_bit::kBugs)) {
        PublishPolarFactors(glide_.polar, next, fix, mask);
        if (ShowsInstrumentText(instruments.kind)) next.instrumentTextShown = true;
    }
    if (Has(mask, gps::value_bit::kTemperature)) {
        next.temperature = fix.temperature;
        texts_.TemperatureText.Set(platform::FormatC(L"%4.0fC", double{fix.temperature}));
    }
    // The wind texts read the board's current snapshot, not `next`, so they show this pass's wind
    // against the last published values.
    if (Has(mask, gps::value_bit::kInstrumentWind) && settings.windMethod != gps::WindMethod::kNone)
        PublishWind(texts_, glide_, fix, *board_.Current(), settings.navigation.windCorrection != 0,
                    settings.units);
    if (Has(mask, gps::value_bit::kFixTime)) PublishTime(next, fix);
    if (Has(mask, gps::value_bit::kPosition)) {
        // A new position resets the fix age on the board directly, not in the snapshot.
        board_.SetFixAgeHours(0.0);
        PublishPosition(next, fix);
    }
    if (Has(mask, gps::value_bit::kCourseAndSpeed))
        PublishCourse(glide_.wind, next, fix, settings.navigation.windCorrection != 0);
    if (Has(mask, gps::value_bit::kGpsAltitude)) PublishGpsAltitude(next, fix);
    if (Has(mask, gps::value_bit::kPressureAltitude))
        PublishPressureAltitude(next, fix, settings.altitudes.transitionAltitude);
    if (Has(mask, gps::value_bit::kVariation) && settings.variation.useGpsVariation != 0)
        board_.SetVariation(fix.variation);
    if (Has(mask, gps::value_bit::kVario)) next.vario = fix.vario;
    if (Has(mask, gps::value_bit::kAverageVario)) next.averageVario = fix.averageVario;
    if (Has(mask, gps::value_bit::kSecondVario)) next.secondVario = fix.secondVario;
    if (Has(mask, gps::value_bit::kThermalClimb))
        PublishThermalClimb(texts_, glide_, next, fix, settings.circling.autoMacCready != 0,
                            settings.units.vario);
    next.lastSourceMask = fix.sourceMask;
    if (Has(mask, gps::value_bit::kGpsAltitude)) {
        next.gpsClimb = fix.gpsClimb;
        next.averagedGpsClimb = fix.averagedGpsClimb;
    }
    // This runs last, so a speed without an instrument airspeed is scaled by this fix's density
    // factor.
    if (Has(mask, gps::value_bit::kCourseAndSpeed)) DeriveIndicatedAirspeed(next);
    return {mask, board_.Publish(std::move(next))};
}

}  // namespace fix
