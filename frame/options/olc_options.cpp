/*
 * Moves the OLC page's leg weights and the destination flag between the running settings, the
 * store and the optimiser. FromRunning copies the first legs' weights. Apply merges the edited
 * weights into the full running set, so later legs keep theirs, and writes every leg to the store.
 * Only when something differs does it set the shared value and pass the settings to the worker.
 */
#include "frame/options/olc_options.h"

#include <string>

#include "nav/olc_worker.h"

namespace frame {

OlcOptions OlcOptions::FromRunning(const nav::OlcSettings& running) {
    OlcOptions o;
    for (std::size_t leg = 0; leg < o.weights.size(); ++leg) o.weights[leg] = running.weights[leg];
    o.toDestination = running.toDestination ? 1 : 0;
    return o;
}

void OlcOptions::Apply(platform::SettingsStore& store, core::SharedValue<nav::OlcSettings>& olc,
                       nav::OlcState& worker) const {
    const nav::OlcSettings running = olc.Get();
    nav::OlcWeights all = running.weights;
    // Compared as booleans, so any nonzero page value matches a set flag.
    bool changed = (toDestination != 0) != running.toDestination;
    for (std::size_t leg = 0; leg < weights.size(); ++leg) {
        changed = changed || all[leg] != weights[leg];
        all[leg] = weights[leg];
    }
    constexpr char kOlc[] = "Settings\\OLC";
    store.WriteSignedInt(kOlc, "toDestination", toDestination);
    for (std::size_t leg = 0; leg < all.size(); ++leg) {
        // Keys are 1-based: leg1w, leg2w, and so on.
        const std::string name = "leg" + std::to_string(leg + 1) + "w";
        store.WriteSignedInt(kOlc, name, all[leg]);
    }
    // Unchanged values leave the shared settings and the optimiser untouched.
    if (!changed) return;
    const nav::OlcSettings applied = nav::MakeOlcSettings(all, toDestination != 0);
    olc.Set(applied);
    nav::ApplyOlcSettings(worker, applied);
}

}  // namespace frame
