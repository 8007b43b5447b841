/*
 * Turns the four stored event indices into on and off labels for the modem lines and installs
 * them, with the inversion flag, in the port reader services. LabelsOf is the table, and
 * ModemEventTextsFor applies it to each line in the order of kEventNames.
 */
#include "glide/modem_event_labels.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace glide {
namespace {

struct EventLabels {
    const char* on;
    const char* off;
};

// Indices 0, 1 and every unknown value fall to the default of two empty labels. Events with no off
// form get an empty off label.
EventLabels LabelsOf(int index) {
    switch (index) {
        case 2:
            return {"PEV", ""};
        case 3:
            return {"EON", "EOF"};
        case 4:
            return {"EUP", "EDN"};
        case 5:
            return {"STA", ""};
        case 6:
            return {"FIN", ""};
        case 7:
            return {"ONT", ""};
        default:
            return {"", ""};
    }
}

constexpr std::array<const char*, 4> kEventNames{"CTSevent", "DSRevent", "RINGevent",
                                                 "RLSDevent"};
constexpr const char* kEventsSection = "Options\\Events";

}  // namespace

gps::ModemEventTexts ModemEventTextsFor(const std::array<int, 4>& indices) {
    gps::ModemEventTexts texts;
    // Entry i of indices and of both label arrays belongs to the line named kEventNames[i].
    for (std::size_t line = 0; line < indices.size(); ++line) {
        const EventLabels labels = LabelsOf(indices[line]);
        texts.high[line] = labels.on;
        texts.low[line] = labels.off;
    }
    return texts;
}

void LoadModemEventLabels(const platform::SettingsStore& store, gps::PortReaderServices& services) {
    std::array<int, 4> indices{};
    for (std::size_t line = 0; line < indices.size(); ++line)
        indices[line] = store.GetSignedInt(kEventsSection, kEventNames[line], 0);
    services.SetEventTexts(ModemEventTextsFor(indices));
    // The current inversion is the default, so a missing key leaves it unchanged.
    services.SetInvertEvents(
        store.GetSignedInt(kEventsSection, "InvertEvents", services.InvertEvents()));
}

}  // namespace glide
