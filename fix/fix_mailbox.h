#pragma once
// The hand-over from the fix commit (port reader's or replay's thread) to
// the fix-processing thread, which owns it: the committed record with the
// parser's instrument state and the commit's flight state. Every call
// takes FixLock for its copy only (the lock is re-entrant: the thread takes
// it around its take and the request word together).

#include <optional>

#include "fix/fix_commit.h"
#include "gps/gps_fix_record.h"
#include "gps/settings_values.h"

namespace fix {

struct CommittedFix {
    gps::GpsFixRecord fix;
    CommittedInstruments instruments;
    FlightState flight;
};

class FixMailbox {
  public:
    // The commit's hand-over: the record's values, its value and source
    // masks ORed into those not yet taken (so a commit the thread has not
    // taken loses nothing), the instruments and the flight state; then
    // DataAvailableEvent wakes the thread.
    void Put(const gps::GpsFixRecord& fix, const CommittedInstruments& instruments,
             const FlightState& flight);

    // The thread's take: the committed fix when it brought anything since
    // the last take, the masks then cleared. With no wind method the
    // instrument wind's bit stays, so that choosing a method later shows
    // the last wind; it alone is nothing new.
    std::optional<CommittedFix> Take(gps::WindMethod method);

    // What the position page reads: the instruments that delivered, and the
    // wind a commit left that no pass took (a calm as well), if any.
    CommittedInstruments Instruments() const;
    std::optional<gps::WindRecord> UntakenWind() const;

    // The committed flight state back to the load values (a replay starts).
    void ResetFlight();

    // Everything back to the load values (start-up, tests).
    void Reset();

  private:
    // The masks say what was committed and not yet taken. Under FixLock.
    CommittedFix committed_ = Loaded();

    static CommittedFix Loaded();
};

// The fix-processing thread's mailbox, which the program's fix pipeline
// puts into.
FixMailbox& FixThreadMailbox();

}  // namespace fix
