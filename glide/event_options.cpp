/*
 * Reads and writes the events page. FromStore takes the four line settings from the store and the
 * inversion from the port services. Apply logs a change record first, then updates the inversion,
 * the store and the reader's labels, in that order.
 */
#include "glide/event_options.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "glide/modem_event_labels.h"
#include "gps/port_modem_lines.h"
#include "platform/numbers.h"

namespace glide {
namespace {

constexpr char kEvents[] = "Options\\Events";
// The order matches lines: CTS, DSR, RING, RLSD.
constexpr std::array<const char*, 4> kNames{"CTSevent", "DSRevent", "RINGevent", "RLSDevent"};

}  // namespace

EventOptions EventOptions::FromStore(const platform::SettingsStore& store,
                                     const gps::PortReaderServices& services) {
    EventOptions o;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // A missing key reads as 0.
        o.lines[i] = static_cast<std::int32_t>(store.GetInt(kEvents, kNames[i], 0));
    }
    o.invert = services.InvertEvents();
    return o;
}

bool EventOptions::HasConflict() const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            // Indices 0 and 1 may repeat; only equal indices above 1 conflict. So {2, 0, 2, 1}
            // conflicts and {1, 1, 0, 0} does not.
            if (lines[i] > 1 && lines[i] == lines[j]) return true;
        }
    }
    return false;
}

std::string EventChangeRecord(const gps::FixClock& time, const EventOptions& before,
                              const EventOptions& after) {
    const auto& b = before.lines;
    const auto& a = after.lines;
    return platform::FormatC("E%02d%02d%02dPEV Events %d%d%d%d-%d to %d%d%d%d-%d\r\n", time.hours,
                             time.minutes, time.seconds, b[0], b[1], b[2], b[3], before.invert,
                             a[0], a[1], a[2], a[3], after.invert);
}

void EventOptions::Apply(platform::SettingsStore& store, const EventOptions& before,
                         gps::PortReaderServices& services) const {
    // A record is logged only for a real change, with IGC logging on and a fix to time-stamp it.
    if (!(*this == before) && services.LogSettings().Igc() && services.HaveFix()) {
        const std::string record = EventChangeRecord(services.CurrentFixClock(), before, *this);
        const std::string_view line = record;
        services.AppendLogRecords({&line, 1});
    }
    services.SetInvertEvents(invert);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        store.WriteSignedInt(kEvents, kNames[i], lines[i]);
    }
    // Stored even though FromStore reads the inversion from services, not from the store.
    store.WriteSignedInt(kEvents, "InvertEvents", invert);
    services.SetEventTexts(ModemEventTextsFor(lines));
}

}  // namespace glide
