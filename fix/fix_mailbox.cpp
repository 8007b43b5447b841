#include "fix/fix_mailbox.h"

#include <utility>

namespace fix {

CommittedFix FixMailbox::Loaded() {
    CommittedFix loaded;
    loaded.fix.densityBase = 1.0F;
    return loaded;
}

void FixMailbox::Put(const gps::GpsFixRecord& fix, const CommittedInstruments& instruments,
                     const FlightState& flight, WakeThread wake) {
    {
        const platform::CriticalSectionLock lock(lock_);
        const std::uint32_t values = committed_.fix.valueMask;
        const std::uint32_t sources = committed_.fix.sourceMask;
        committed_.fix = fix;
        committed_.fix.valueMask |= values;
        committed_.fix.sourceMask |= sources;
        committed_.instruments = instruments;
        committed_.flight = flight;
    }
    if (wake == WakeThread::kNow) wake_.Set();
}

std::optional<CommittedFix> FixMailbox::Take(gps::WindMethod method) {
    const platform::CriticalSectionLock lock(lock_);
    gps::GpsFixRecord& fix = committed_.fix;
    const std::uint32_t kept =
        method == gps::WindMethod::kNone ? fix.valueMask & gps::value_bit::kInstrumentWind : 0;
    if ((fix.valueMask & ~kept) == 0 && fix.sourceMask == 0) return std::nullopt;
    CommittedFix taken = committed_;
    fix.sourceMask = 0;
    fix.valueMask = kept;
    return taken;
}

FixMailbox::Work FixMailbox::TakeWork(gps::WindMethod method) {
    const platform::CriticalSectionLock lock(lock_);
    Work work;
    work.requests = TakeRequests();
    work.committed = Take(method);
    return work;
}

CommittedInstruments FixMailbox::Instruments() const {
    const platform::CriticalSectionLock lock(lock_);
    return committed_.instruments;
}

std::optional<gps::WindRecord> FixMailbox::UntakenWind() const {
    const platform::CriticalSectionLock lock(lock_);
    if ((committed_.fix.valueMask & gps::value_bit::kInstrumentWind) == 0) return std::nullopt;
    return committed_.fix.instrumentWind;
}

void FixMailbox::ResetFlight() {
    const platform::CriticalSectionLock lock(lock_);
    committed_.flight = FlightState{};
}

void FixMailbox::Reset() {
    const platform::CriticalSectionLock lock(lock_);
    committed_ = Loaded();
    requests_ = 0;
    wake_.Reset();
}

void FixMailbox::RequestTexts(int reason) {
    bool wasIdle = false;
    {
        const platform::CriticalSectionLock lock(lock_);
        wasIdle = requests_ == 0;
        requests_ |= static_cast<std::uint32_t>(reason + 1);
    }
    if (wasIdle) wake_.Set();
}

std::uint32_t FixMailbox::TakeRequests() {
    const platform::CriticalSectionLock lock(lock_);
    return std::exchange(requests_, 0U);
}

}  // namespace fix
