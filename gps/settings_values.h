#pragma once
// Settings of the GPS input, one struct per subject: the serial port
// ("NMEA", with the sentence option of "Options\NMEA"), the fix processing,
// the compass ("Settings\Compass") and the wind ("Settings\Winds"). The
// member initialisers are the built-in defaults; each member's comment names
// the stored value. Each struct is published as one core::SharedValue: the
// pages replace or Update it, and the port reader and the fix-processing
// thread take one copy per pass, so a pass never mixes two writes. The port
// settings are also written off the UI thread (the baud search), so every
// change after start-up goes through Update; the others are written on the
// UI thread only (the loader and the option pages). Units, variation,
// logging and geoid values that other subsystems share are in
// core/settings_values.h.

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>

#include "core/settings_values.h"
#include "core/shared_value.h"

namespace gps {

// --- Serial port ("NMEA").
struct SerialPortSettings {
    std::wstring portName{L"COM1:"};  // "Port"
    // "Baud_RateStr" / "Baud_Rate"; the automatic baud search changes it
    // too.
    std::uint32_t baudRate = 4800;
    int autoReset = 0;       // "AutoReset": receiver auto-reset
    int autoBaud = 0;        // "AutoBaud": follows "AutoReset"
    int noEventsRS232 = 0;   // "noEventsRS232": set again whenever a reader starts
    int nmeaCode = 0;        // "NMEA_code": input mode 0..3
    int checkMsgLength = 1;  // "CheckMsgLength"
    int useRxFlag = 0;       // "UseRxFlag"
    // "Sirf_GGA" ("Options\NMEA"): GGA altitudes are above the ellipsoid.
    int sirfGga = 0;
};

// --- Fix processing.
struct FixSettings {
    float timeOffset = 0.0F;  // "TimeOffset" + "TimeOffset1" / 10, hours
    int timeInMinutes = 0;    // "timeInMinutes": flight time as h and min
    // "MinCirclingRate": turn rate that starts circling, degrees per hour.
    float minCirclingRate = 8.0F * 3600.0F;
    // "thermalSearchTime": straighter flight that ends circling, hours.
    float thermalSearchTime = 11.0F / 3600.0F;
};

// --- Compass ("Settings\Compass"): heading input and the limits of steady,
// straight flight under which heading samples are used. Rates are per hour,
// because fix times are in hours.
struct CompassSettings {
    // "TurnTolerance": course change of straight flight, degrees per hour.
    float turnTolerance = 3.0F * 3600.0F;
    // "SpeedTolerance": speed change of steady flight, knots per hour.
    float speedTolerance = 3.0F * 3600.0F;
    // "SpeedMinimum" / "SpeedMaximum": steady flight lies between them, knots.
    float speedMinimum = 40.0F;
    float speedMaximum = 85.0F;
    float correction = 0.0F;  // "Correction": degrees added to every received heading
    int hcHdgTrue = 1;        // "HCHDGtrue": HDG sentences carry the true heading
};

// --- Wind ("Settings\Winds").
// "Method": how the wind is found (index of the wind page's choices).
enum class WindMethod : int {
    kNone = 0,
    kHeading = 2,          // heading and ground velocity at two tracks
    kAirspeedFit = 3,      // fit of true airspeed and ground velocity
    kHeadingAirspeed = 4,  // heading, true airspeed and ground velocity
    kInstrument = 5,       // the instrument's own wind
};

// The wind-trigger mask that takes the wind from the instrument.
inline constexpr int kInstrumentWindMask = -1;

struct WindSettings {
    WindMethod method = WindMethod::kNone;  // "Method"
    // "ComputeOn": which arrival triggers a wind computation (-1, 0, 1, 2).
    int computeOn = 1;
    // "MinimumTurn": degrees of turn between the tracks of the heading method.
    float minimumTurn = 20.0F;
    // "MinimumSOGstr" (knots): a drift fit whose mean air speed is lower is
    // shown but not used as wind.
    float minimumSpeed = 10.0F;

    // The wind-trigger mask from the method and ComputeOn:
    // kInstrumentWindMask for the instrument's own wind (method 5, or
    // ComputeOn -1); otherwise the value-mask bits whose arrival starts a
    // wind computation: each position (ComputeOn 0, and any value out of
    // range), each heading (1), each airspeed (2).
    int TriggerMask() const {
        if (method == WindMethod::kInstrument) return kInstrumentWindMask;
        switch (computeOn) {
            case -1:
                return kInstrumentWindMask;
            case 1:
                return 512;
            case 2:
                return 256;
            default:
                return 3;
        }
    }
};

// --- Magnetic variation ("Options\Miscellaneous"), as the pilot set it. A
// receiver that sends no variation turns the GPS one off for the rest of
// the run in the parser's state (NmeaParserState), not here.
struct VariationSettings {
    double variation = -999.0;  // "Variation": the manual value, -180..180 once loaded
    int useGpsVariation = 1;    // "UseGPSvariation"
};

// gps's settings as the program owns them (app::ProgramSettings): the
// loader fills them, the option pages rewrite them, and the port reader
// (through its services) and the fix-processing thread take a copy each
// pass.
struct SettingsValues {
    // The stored port settings; the port is given a copy at each open (and
    // on apply), and what it changes (the rate of the baud search) is
    // stored back here by its caller.
    core::SharedValue<SerialPortSettings> port;
    core::SharedValue<FixSettings> fix;
    core::SharedValue<CompassSettings> compass;
    core::SharedValue<WindSettings> wind;
    core::SharedValue<VariationSettings> variation;
};

// What the port reader's thread works with, taken once per pass: the
// parser, the fix log and the commit all read this copy.
struct GpsInputSettings {
    SerialPortSettings port{};
    FixSettings fix{};
    CompassSettings compass{};
    WindSettings wind{};
    VariationSettings variation{};
    // Run-time, not stored: the map shows its thermal view, so the commit
    // runs the drift update on every fix with a course, circling or not.
    bool driftEveryFix = false;
};
// One pass's copy of the values the reader was handed.
inline GpsInputSettings CurrentGpsInputSettings(const SettingsValues& values) {
    return {values.port.Get(), values.fix.Get(), values.compass.Get(), values.wind.Get(),
            values.variation.Get()};
}

}  // namespace gps
