/*
 * Holds one committed fix and a word of redraw requests under a re-entrant critical section, with
 * an auto-reset event to wake the fix thread. Put merges a commit into the record that has not yet
 * been taken, and Take or TakeWork hands it out and clears the masks. SignalNewGpsData ORs in
 * requests, which TakeRequests drains. Each method locks only for its copy, and the event is set
 * after the lock is released.
 */
#include "fix/fix_mailbox.h"

#include <utility>

namespace fix {

// This is the load value used by the member initialiser and by Reset: a default record whose
// densityBase is set to 1.0.
CommittedFix FixMailbox::Loaded() {
    CommittedFix loaded;
    loaded.fix.densityBase = 1.0F;
    return loaded;
}

void FixMailbox::Put(const gps::GpsFixRecord& fix, const CommittedInstruments& instruments,
                     const FlightState& flight, WakeThread wake) {
    {
        const platform::CriticalSectionLock lock(FixLock);
        // The untaken masks are saved before the record is overwritten. For example, an old
        // valueMask of 0b0101 merged with a new 0b0011 gives 0b0111, while the values themselves
        // come from the new record.
        const std::uint32_t values = CurrentFix.fix.valueMask;
        const std::uint32_t sources = CurrentFix.fix.sourceMask;
        CurrentFix.fix = fix;
        CurrentFix.fix.valueMask |= values;
        CurrentFix.fix.sourceMask |= sources;
        CurrentFix.instruments = instruments;
        CurrentFix.flight = flight;
    }
    // The event is set outside the lock, so the woken thread does not find the lock held.
    if (wake == WakeThread::kNow) DataAvailableEvent.Set();
}

std::optional<CommittedFix> FixMailbox::Take(gps::WindMethod method) {
    const platform::CriticalSectionLock lock(FixLock);
    gps::GpsFixRecord& fix = CurrentFix.fix;
    // With no wind method, only the instrument-wind bit survives the take. A record holding just
    // that bit and no sources counts as empty and yields nullopt.
    const std::uint32_t kept =
        method == gps::WindMethod::kNone ? fix.valueMask & gps::value_bit::kInstrumentWind : 0;
    if ((fix.valueMask & ~kept) == 0 && fix.sourceMask == 0) return std::nullopt;
    CommittedFix taken = CurrentFix;
    fix.sourceMask = 0;
    fix.valueMask = kept;
    return taken;
}

// Both the requests and the fix are taken in one hold, which relies on FixLock being re-entrant.
FixMailbox::Work FixMailbox::TakeWork(gps::WindMethod method) {
    const platform::CriticalSectionLock lock(FixLock);
    Work work;
    work.requests = TakeRequests();
    work.committed = Take(method);
    return work;
}

CommittedInstruments FixMailbox::Instruments() const {
    const platform::CriticalSectionLock lock(FixLock);
    return CurrentFix.instruments;
}

std::optional<gps::WindRecord> FixMailbox::UntakenWind() const {
    const platform::CriticalSectionLock lock(FixLock);
    if ((CurrentFix.fix.valueMask & gps::value_bit::kInstrumentWind) == 0) return std::nullopt;
    return CurrentFix.fix.instrumentWind;
}

void FixMailbox::ResetFlight() {
    const platform::CriticalSectionLock lock(FixLock);
    CurrentFix.flight = FlightState{};
}

void FixMailbox::Reset() {
    const platform::CriticalSectionLock lock(FixLock);
    CurrentFix = Loaded();
    pendingData = 0;
    DataAvailableEvent.Reset();
}

// Adding 1 lets reason 0 still leave a non-zero bit. For example, reasons 0 and 2 give 1 | 3 = 3.
void FixMailbox::SignalNewGpsData(int reason) {
    bool wasIdle = false;
    {
        const platform::CriticalSectionLock lock(FixLock);
        wasIdle = pendingData == 0;
        pendingData |= static_cast<std::uint32_t>(reason + 1);
    }
    // Only a transition from idle sets the event, so a burst of requests wakes the thread once.
    if (wasIdle) DataAvailableEvent.Set();
}

std::uint32_t FixMailbox::TakeRequests() {
    const platform::CriticalSectionLock lock(FixLock);
    return std::exchange(pendingData, 0U);
}

}  // namespace fix
