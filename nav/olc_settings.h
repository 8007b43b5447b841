#pragma once
// The settings of the free-distance (contest) optimiser: the weight of each
// leg in per cent ("Settings\OLC" "leg2w".."leg8w"; leg 1 always weighs 100),
// whether the flight closes at the destination rather than at the current
// position ("toDestination"), and what follows from the weights: the number
// of legs searched and the spacing that thins the trail.
//
// The legs end at the first zero weight: later weights do not count even
// when they are set. Searching more legs costs more, so with five or more
// legs the trail keeps a point only every 2 km instead of every 1 km.

#include <array>

namespace platform {
class SettingsStore;
}

namespace nav {

inline constexpr int kMaxOlcLegs = 8;
inline constexpr int kFirstLegWeight = 100;

// Leg weights in per cent, leg 1 first.
using OlcWeights = std::array<int, kMaxOlcLegs>;

// The number of legs the weights give: 1 plus the weights from leg 2 on that
// are non-zero before the first zero.
int OlcLegCount(const OlcWeights& weights);

// The trail spacing (km) for a leg count: 2 from five legs on, else 1.
float OlcMinSpacing(int legCount);

struct OlcSettings {
    // "leg2w".."leg8w"; the first is always 100.
    OlcWeights weights{100, 100, 100, 100, 0, 0, 0, 0};
    // "toDestination": the flight closes at the destination when one is set.
    bool toDestination = false;
    // The least distance (km) between two kept trail points, set from the
    // weights when they are loaded or applied; below 0 (until then) every
    // fix is kept.
    float minSpacing = -1.0F;

    int LegCount() const { return OlcLegCount(weights); }
};

// The settings "Settings\OLC" holds, with the spacing their weights give.
OlcSettings LoadOlcSettings(const platform::SettingsStore& store);

// The settings of these weights (the first is taken as 100) and closing
// choice, with the spacing the weights give.
OlcSettings MakeOlcSettings(const OlcWeights& weights, bool toDestination);

}  // namespace nav
