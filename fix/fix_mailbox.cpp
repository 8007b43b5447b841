#include "fix/fix_mailbox.h"

#include "gps/nav_fix.h"

namespace fix {

CommittedFix FixMailbox::Loaded() {
    CommittedFix loaded;
    loaded.fix.densityBase = 1.0F;
    return loaded;
}

void FixMailbox::Put(const gps::GpsFixRecord& fix, const CommittedInstruments& instruments,
                     const FlightState& flight) {
    {
        const platform::CriticalSectionLock lock(gps::FixLock);
        const std::uint32_t values = committed_.fix.valueMask;
        const std::uint32_t sources = committed_.fix.sourceMask;
        committed_.fix = fix;
        committed_.fix.valueMask |= values;
        committed_.fix.sourceMask |= sources;
        committed_.instruments = instruments;
        committed_.flight = flight;
    }
    gps::DataAvailableEvent.Set();
}

std::optional<CommittedFix> FixMailbox::Take(gps::WindMethod method) {
    const platform::CriticalSectionLock lock(gps::FixLock);
    gps::GpsFixRecord& fix = committed_.fix;
    const std::uint32_t kept =
        method == gps::WindMethod::kNone ? fix.valueMask & gps::value_bit::kInstrumentWind : 0;
    if ((fix.valueMask & ~kept) == 0 && fix.sourceMask == 0) return std::nullopt;
    CommittedFix taken = committed_;
    fix.sourceMask = 0;
    fix.valueMask = kept;
    return taken;
}

CommittedInstruments FixMailbox::Instruments() const {
    const platform::CriticalSectionLock lock(gps::FixLock);
    return committed_.instruments;
}

std::optional<gps::WindRecord> FixMailbox::UntakenWind() const {
    const platform::CriticalSectionLock lock(gps::FixLock);
    if ((committed_.fix.valueMask & gps::value_bit::kInstrumentWind) == 0) return std::nullopt;
    return committed_.fix.instrumentWind;
}

void FixMailbox::ResetFlight() {
    const platform::CriticalSectionLock lock(gps::FixLock);
    committed_.flight = FlightState{};
}

void FixMailbox::Reset() {
    const platform::CriticalSectionLock lock(gps::FixLock);
    committed_ = Loaded();
}

}  // namespace fix
