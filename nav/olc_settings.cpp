#include "nav/olc_settings.h"

#include <cstddef>
#include <string>

#include "nav/olc_worker.h"
#include "platform/settings_store.h"

namespace nav {
namespace {

constexpr std::string_view kOlcSection = "Settings\\OLC";
constexpr int kFewLegs = 4;
constexpr float kSpacingKm = 1.0F;
constexpr float kWideSpacingKm = 2.0F;

// Publishes the settings with the spacing their weights give. Under OlcLock.
int PublishOlcSettings(OlcSettings settings) {
    const int legCount = settings.LegCount();
    settings.minSpacing = OlcMinSpacing(legCount);
    g_olcSettings.Set(settings);
    return legCount;
}

}  // namespace

int OlcLegCount(const OlcWeights& weights) {
    int count = 1;
    while (count < kMaxOlcLegs && weights[static_cast<std::size_t>(count)] != 0)
        ++count;
    return count;
}

float OlcMinSpacing(int legCount) {
    return legCount > kFewLegs ? kWideSpacingKm : kSpacingKm;
}

void LoadOlcSettings(const platform::SettingsStore& store) {
    OlcSettings settings;
    const OlcWeights defaults = settings.weights;
    for (std::size_t leg = 1; leg < settings.weights.size(); ++leg) {
        const std::string name = "leg" + std::to_string(leg + 1) + "w";
        settings.weights[leg] = store.GetSignedInt(kOlcSection, name, defaults[leg]);
    }
    settings.toDestination = store.GetInt(kOlcSection, "toDestination", 0) != 0;

    const platform::CriticalSectionLock lock(OlcLock);
    PublishOlcSettings(settings);
}

void ApplyOlcSettings(const OlcWeights& weights, bool toDestination) {
    OlcSettings settings;
    settings.weights = weights;
    settings.weights[0] = kFirstLegWeight;
    settings.toDestination = toDestination;

    const platform::CriticalSectionLock lock(OlcLock);
    const int legCount = PublishOlcSettings(settings);
    if (!g_olcControl) return;
    OlcControlBlock& block = *g_olcControl;
    {
        const platform::CriticalSectionLock blockLock(block.lock);
        block.legCount = legCount;
        block.toDestination = toDestination;
        ++block.settingsChanges;
    }
    block.wake.notify_all();
}

}  // namespace nav
