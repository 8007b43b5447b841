/*
 * Converts the eleven cycle flags to and from the stored mask and keeps the shown altitude mode
 * inside the cycle. Apply first puts at least one mode into a copy of the flags through
 * ShowQueueMask and writes them to the cycle settings. Under the same update that sets the
 * cycling, it then moves the display's current mode with NextModeInCycle.
 */
#include "frame/options/show_queue_options.h"

#include <algorithm>

#include "glide/settings_values.h"

namespace frame {

std::uint32_t ShowQueueMask(std::array<int, kAltStringModes>& inCycle) {
    std::uint32_t mask = 0;
    // Each flag shifts the mask left, so the first mode ends in bit 10: mode 2 alone gives 256.
    for (const int flag : inCycle) mask = mask * 2 + (flag != 0 ? 1U : 0U);
    // The empty cycle is also fixed in the caller's array, so Apply puts mode 0 into the cycle
    // settings as well as writing the mask 1024.
    if (mask == 0) {
        inCycle[0] = 1;
        mask = 1U << (kAltStringModes - 1);
    }
    return mask;
}

int NextModeInCycle(const std::array<int, kAltStringModes>& inCycle, int current) {
    if (current >= 0 && current < kAltStringModes && inCycle[static_cast<std::size_t>(current)] != 0) {
        return current;
    }
    int mode = current;
    for (int step = 0; step < kAltStringModes; ++step) {
        // A current mode out of range restarts at 0. From 9, with modes 0 and 3 in the cycle, 10
        // is skipped and 0 returned.
        mode = mode + 1 >= kAltStringModes || mode < 0 ? 0 : mode + 1;
        if (inCycle[static_cast<std::size_t>(mode)] != 0) return mode;
    }
    return 0;
}

ShowQueueOptions ShowQueueOptions::FromRunning(const platform::SettingsStore& store,
                                               const glide::DisplayTextSettings& display,
                                               const DisplayCycleSettings& cycle) {
    ShowQueueOptions o;
    for (std::size_t i = 0; i < o.inCycle.size(); ++i)
        o.inCycle[i] = cycle.inCycle[i] != 0 ? 1 : 0;
    o.altStringCycling = display.altStringCycling;
    o.resolution = static_cast<int>(store.GetInt("Settings", "Resolution", 1));
    return o;
}

void ShowQueueOptions::Apply(platform::SettingsStore& store,
                             core::SharedValue<glide::DisplayTextSettings>& display,
                             core::SharedValue<DisplayCycleSettings>& cycle) const {
    std::array<int, kAltStringModes> flags = inCycle;
    const std::uint32_t mask = ShowQueueMask(flags);
    cycle.Update(
        [&](DisplayCycleSettings& s) { std::copy(flags.begin(), flags.end(), s.inCycle.begin()); });
    store.WriteInt("Options\\Display", "ShowQueue", mask);

    int current = 0;
    int next = 0;
    display.Update([&](glide::DisplayTextSettings& s) {
        current = s.altString;
        next = NextModeInCycle(flags, current);
        s.altString = next;
        s.altStringCycling = altStringCycling;
    });
    // AltString is rewritten only when the shown mode moved.
    if (next != current) {
        store.WriteSignedInt("Settings", "AltString", next);
    }
    store.WriteSignedInt("Settings", "Resolution", resolution);
    store.WriteSignedInt("Settings", "AltStringCycling", altStringCycling);
}

}  // namespace frame
