#pragma once
// The fix commit: after each sentence the parser accepted (and the log
// line it may make), the port reader derives what needs the history of
// fixes (the fix time across midnight, climbs, course and speed averages,
// circling, wind), hands the pending record over to the fix-processing
// thread through its mailbox (fix/fix_mailbox.h) and wakes it. The pending record, the parser state
// and the commit's history are the fix pipeline's (fix/fix_pipeline.h).
//
// The commit runs on the port reader's thread, or on the replay's, which
// stands in for it.

#include "gps/gps_fix_record.h"
#include "gps/nmea_parser_state.h"
#include "services/flight_log.h"

namespace fix {

// What the fix-processing thread needs beside the record, committed with it
// (fix/fix_mailbox.h): the parser's instrument state and the commit's
// flight state.
struct CommittedInstruments {
    gps::InstrumentKind kind = gps::InstrumentKind::kNone;
    gps::InstrumentFlags delivered;
};

struct FlightState {
    bool circling = false;
    bool straight = false;
    bool steady = false;
    unsigned circlingEnds = 0;  // how often circling ended: its thermal climb ends too
};

// The start-up of the fix path's shared side, before the GPS port opens:
// a fix line `log` still holds is written and the receiver's date it keeps
// is forgotten. The port reader's step comes from the program's fix
// pipeline (FixPipeline::Handlers), whose parser reads the board it is
// given and whose log writer starts from its load values.
void InitGpsData(services::FlightLog& log);

}  // namespace fix
