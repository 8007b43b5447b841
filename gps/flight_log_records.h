#pragma once
// The per-fix lines of the flight log: after every sentence the parser
// accepted, the port reader (or the replay) decides whether this fix is
// logged and writes its line: an IGC F record when the satellites changed
// and a B record, or a line of the text log. Once the receiver knows the
// date, the IGC log's placeholder date header is overwritten and the digest
// rebuilt. The fix is committed afterwards (fix/).
//
// A line is due when a log is open, the new data since the last line
// includes what "LogDataOn" asks for, "LogInterval" is above 0, a position
// has been seen and the sentence count since the last line has reached the
// interval (1 while the glider is inside a turnpoint zone). The first two
// position sentences are never logged.
//
// A line's time, position and altitudes belong to one epoch, whatever order
// the receiver sends the epoch's sentences in. Once a receiver has given a
// GGA altitude, a line that falls due before its epoch's GGA is held (its F
// record already written) until that GGA comes. The barometric altitude
// (PGRMZ and the instruments' sentences) carries no time, so the side of
// the position it comes on is learnt from the receiver's first one: where
// the receiver sends it before the position, a line takes the one that
// came since the position before; where after, the line is held until the
// first one after its position. A held line is written once it has what it
// waits for, or, with the altitudes known before, as soon as a sentence of
// another epoch brings a position or a GPS altitude, or the log closes.
// A receiver that sends it between one epoch's sentences and the next's
// shows no side in the stream itself: the side is then the one where the
// stream began (a barometric altitude first: before).
//
// Every field has a bounded width: an absurd value (from a replay, or
// anything the sentences carried) cuts or clamps its own field and never
// runs past the line.

#include <functional>
#include <memory>

#include "gps/fix_input.h"
#include "gps/nav_fix.h"
#include "services/flight_log.h"

namespace gps {

// The current wind as the text log's airspeed columns show it.
struct LoggedWind {
    float speed = 0.0F;             // knots
    float directionDegrees = 0.0F;  // where it comes from
    bool valid = false;
};
using LoggedWindSource = std::function<LoggedWind()>;

// The writer of the fix lines of one flight log, and what it keeps from
// one sentence to the next: what arrived since the last line, the interval
// count, the line held for its altitude. The fix pipeline owns one (the
// port reader's or the replay's thread writes through it); a test owns its
// own. It attaches itself to its log as the log's held-line writer while
// it lives; the log's satellite-record request and receiver date
// (services::FlightLog) are what it shares with the recorder.
class FixLineWriter final : public services::HeldLineWriter {
  public:
    // Writes to `log`, which outlives the writer; a text log's wind
    // columns show what `wind` gives (the glide computer's current wind;
    // null: the columns are left out).
    explicit FixLineWriter(services::FlightLog& log, LoggedWindSource wind = nullptr);
    ~FixLineWriter();
    FixLineWriter(const FixLineWriter&) = delete;
    FixLineWriter& operator=(const FixLineWriter&) = delete;

    // Logs the pending fix of `input` (port reader's thread), with the
    // parser's satellites, date and dilution; `published` is the last
    // published fix (its time and QNH correction). While no receiver has
    // delivered a GPS altitude, a pressure altitude first becomes the GPS
    // altitude (less the automatic QNH correction once there is one). The
    // lines go to the log as `log` (the pass's copy of the logging
    // settings) asks; a text log's lines show the position as `position`
    // chooses (UTM or not). While `inTurnpointZone` (the glider is inside
    // the zone of the current turnpoint) every qualifying fix is logged.
    void WriteFixRecords(FixInput& input, const NavSnapshot& published,
                         const core::LogSettings& log, const core::PositionSettings& position,
                         bool inTurnpointZone);

    // Writes a line still waiting for its altitude, with the altitude
    // known when it fell due; nothing when none waits. Any thread: the held
    // line is kept under the log's LogFileLock, which this takes. The
    // recorder has the log call it before it seals and closes a log.
    void WriteHeldLine(services::FlightLog& log) override;

    // Back to the load values: no position seen, interval counter -2, the
    // receiver's date not known (replay start, tests). A held line is
    // written first.
    void Reset();

  private:
    struct State;
    services::FlightLog& log_;
    const LoggedWindSource wind_;
    std::unique_ptr<State> state_;
};

}  // namespace gps
