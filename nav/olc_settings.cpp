/*
 * Reads the leg weights from the settings store, one per leg over the defaults, then forces leg 1
 * to weigh 100 and derives the leg count and trail spacing from the weights.
 */
#include "nav/olc_settings.h"

#include <cstddef>
#include <string>

#include "platform/settings_store.h"

namespace nav {
namespace {

constexpr std::string_view kOlcSection = "Settings\\OLC";
constexpr int kFewLegs = 4;
constexpr float kSpacingKm = 1.0F;
constexpr float kWideSpacingKm = 2.0F;

}  // namespace

int OlcLegCount(const OlcWeights& weights) {
    int count = 1;
    // The count stops at the first zero from leg 2 on: weights {100, 80, 0, 60, ...} give 2, and
    // leg 1 always counts.
    while (count < kMaxOlcLegs && weights[static_cast<std::size_t>(count)] != 0)
        ++count;
    return count;
}

float OlcMinSpacing(int legCount) {
    return legCount > kFewLegs ? kWideSpacingKm : kSpacingKm;
}

OlcSettings MakeOlcSettings(const OlcWeights& weights, bool toDestination) {
    OlcSettings settings;
    settings.weights = weights;
    settings.weights[0] = kFirstLegWeight;
    settings.toDestination = toDestination;
    settings.minSpacing = OlcMinSpacing(settings.LegCount());
    return settings;
}

OlcSettings LoadOlcSettings(const platform::SettingsStore& store) {
    OlcWeights weights = OlcSettings{}.weights;
    const OlcWeights defaults = weights;
    for (std::size_t leg = 1; leg < weights.size(); ++leg) {
        // Index 1 reads "leg2w": the names count legs from one.
        const std::string name = "leg" + std::to_string(leg + 1) + "w";
        weights[leg] = store.GetSignedInt(kOlcSection, name, defaults[leg]);
    }
    return MakeOlcSettings(weights, store.GetInt(kOlcSection, "toDestination", 0) != 0);
}

}  // namespace nav
