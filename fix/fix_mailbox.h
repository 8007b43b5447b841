#pragma once
// What reaches the fix-processing thread: from the fix commit (port
// reader's or replay's thread) the committed record with the parser's
// instrument state and the commit's flight state, and from any thread the
// requests to rebuild the navigation texts without a new fix; and the
// event that wakes the thread for either. The program owns one (app/) and
// gives it to the pipeline that puts into it, the thread that takes from
// it, and the windows that read its instruments or ask for texts. Every
// call takes the mailbox's own lock for its copy only; it is held with no
// other lock.

#include <cstdint>
#include <optional>

#include "fix/fix_commit.h"
#include "gps/gps_fix_record.h"
#include "gps/qnh_hand_over.h"
#include "gps/settings_values.h"
#include "platform/critical_section.h"
#include "platform/events.h"

namespace fix {

struct CommittedFix {
    gps::GpsFixRecord fix;
    CommittedInstruments instruments;
    FlightState flight;
};

class FixMailbox {
  public:
    // When a commit wakes the thread: at once, or later through Wake(), so
    // that the commits of the sentences of one read cost it one pass.
    enum class WakeThread { kNow, kLater };

    // The commit's hand-over: the record's values, its value and source
    // masks ORed into those not yet taken (so a commit the thread has not
    // taken loses nothing), the instruments and the flight state; then
    // the thread is woken unless `wake` says later.
    void Put(const gps::GpsFixRecord& fix, const CommittedInstruments& instruments,
             const FlightState& flight, WakeThread wake = WakeThread::kNow);

    // The thread's take: the committed fix when it brought anything since
    // the last take, the masks then cleared. With no wind method the
    // instrument wind's bit stays, so that choosing a method later shows
    // the last wind; it alone is nothing new.
    std::optional<CommittedFix> Take(gps::WindMethod method);

    // The thread's take of one pass: the requests (see TakeRequests) and
    // the committed fix (see Take), both under one hold of the lock.
    struct Work {
        std::uint32_t requests = 0;
        std::optional<CommittedFix> committed;
    };
    Work TakeWork(gps::WindMethod method);

    // What the position page reads: the instruments that delivered, and the
    // wind a commit left that no pass took (a calm as well), if any.
    CommittedInstruments Instruments() const;
    std::optional<gps::WindRecord> UntakenWind() const;

    // The committed flight state back to the load values (a replay starts).
    void ResetFlight();

    // Everything back to the load values (tests).
    void Reset();

    // Asks the thread to rebuild the navigation texts without a new fix
    // (any thread): (reason + 1) is ORed into the requests not yet served.
    // The thread is woken only when no request was pending, so a burst of
    // requests wakes it once.
    void SignalNewGpsData(int reason);

    // The thread's take of the requests: their OR, 0 when none.
    std::uint32_t TakeRequests();

    // "KOR_VAN_WinCE_data_available": the thread's wait, and its wake (a
    // commit, a request, a stop). Several wakes before it waits give one.
    void WaitForWork() { DataAvailableEvent.Wait(); }
    bool WorkPending(std::uint32_t timeoutMs = 0) {
        return DataAvailableEvent.Wait(timeoutMs) == platform::WaitResult::kSignalled;
    }
    void Wake() { DataAvailableEvent.Set(); }

    // The QNH the pilot types on the alarm-zone page (any thread).
    gps::QnhHandOver& Qnh() { return qnh_; }

  private:
    // Guards the committed record and the redraw requests. Held only for
    // their copies and the mask clearing; never together with another lock.
    // Re-entrant (TakeWork holds it over Take and TakeRequests).
    mutable platform::CriticalSection FixLock;
    // The masks say what was committed and not yet taken. Under FixLock.
    CommittedFix CurrentFix = Loaded();
    // The redraw requests: the OR of (reason + 1). Under FixLock.
    std::uint32_t pendingData = 0;
    // Wakes the thread (see WaitForWork).
    platform::AutoResetEvent DataAvailableEvent;
    gps::QnhHandOver qnh_;

    static CommittedFix Loaded();
};

}  // namespace fix
