#pragma once
// What the sentence parser reads from outside the sentence stream: the
// values the fix-processing thread publishes and the clocks. The parser
// reads the environment its input names (gps::FixInput): the fix pipeline
// points it at one over the board it publishes on; until then the built-in
// one answers with the values published at program load and the system
// clocks. Tests give fakes.

#include "platform/clock.h"

namespace gps {

class NmeaEnvironment {
  public:
    virtual ~NmeaEnvironment() = default;

    // The magnetic variation in use, degrees east.
    virtual double VariationInUse() const { return 0.0; }
    // The published true course, degrees.
    virtual double TrueCourse() const { return 0.0; }
    // The published fix time, hours.
    virtual double FixTime() const { return 0.0; }
    // The published GPS altitude, feet (kNoValue at load).
    virtual double GpsAltitude() const;
    // The current wind: speed in knots and the direction it comes from in
    // degrees.
    virtual double WindSpeed() const { return 0.0; }
    virtual double WindDirection() const { return 0.0; }
    // The wind correction angle, degrees.
    virtual double WindCorrectionAngle() const { return 0.0; }
    // The airspeed density factor (1 at sea level).
    virtual double DensityFactor() const { return 1.0; }
    // The QNH correction found by the automatic calibration, feet.
    virtual double AutomaticQnhCorrection() const { return 0.0; }
    // The geoid separation in force, feet ("GeoidSeparation", or the
    // receiver's own once a GGA brought one).
    virtual double GeoidSeparation() const { return 0.0; }

    // The calendar clock as UTC and as local time.
    virtual platform::SystemTime UtcNow() const { return platform::SystemTimeUtc(); }
    virtual platform::SystemTime LocalNow() const { return platform::SystemTimeLocal(); }
};

// The built-in environment: the load values and the system clocks.
const NmeaEnvironment& BuiltInNmeaEnvironment();

}  // namespace gps
