#pragma once
// What the sentence parser writes as sentences arrive: the pending fix
// record and the parser's memory between sentences. The port reader's
// thread owns it (a replay, which stands in for the reader, takes it over
// while it runs); the flight-log writer and the commit, which run on that
// thread too, read it.

#include <atomic>

#include "core/settings_values.h"
#include "gps/gps_fix_record.h"
#include "gps/nmea_environment.h"
#include "gps/nmea_parser_state.h"
#include "services/flarm_library.h"

namespace gps {

struct FixInput {
    // The load values: empty masks, the density base 1.0, the
    // pressure-altitude time "not set", and the parser's start state.
    FixInput();

    GpsFixRecord PendingFix;
    NmeaParserState parser;
    // What the parser reads of the published values and the clocks; the
    // owner's, which outlives the input (the fix pipeline's), or the
    // built-in one.
    const NmeaEnvironment* environment = &BuiltInNmeaEnvironment();
    // Where FLARM's sentences go while FLARM is present: the program's
    // library, which outlives the input; null: nowhere.
    const services::FlarmLibrary* flarm = nullptr;
    // Set while a replay feeds the fixes instead of the port reader: the
    // program's replay's flag (recorder::Replay), which outlives the input;
    // null: no replay ever runs.
    const std::atomic<bool>* replayRunning = nullptr;
};

// A replay runs: it owns the pending record.
inline bool ReplayRunning(const FixInput& input) {
    return input.replayRunning != nullptr && input.replayRunning->load();
}

// A geoid separation a GGA brought (parser.geoidToStore) becomes the one
// in force in `log`, the settings the environment reads it from.
void StoreReceivedGeoid(FixInput& input, core::SharedValue<core::LogSettings>& log);

}  // namespace gps
