/*
 * Gives the pending fix its load values and moves a geoid separation received from a GGA into the
 * log settings.
 */
#include "gps/fix_input.h"

#include <utility>

namespace gps {

FixInput::FixInput() {
    PendingFix.densityBase = 1.0F;
    PendingFix.pressureAltitudeTime = kNoTime;
}

void StoreReceivedGeoid(FixInput& input, core::SharedValue<core::LogSettings>& log) {
    // std::exchange reads and clears the flag in one step, so each received separation is stored
    // only once.
    if (!std::exchange(input.parser.geoidToStore, false)) return;
    const float separation = input.PendingFix.geoidSeparation;
    log.Update([separation](core::LogSettings& s) { s.geoidSeparation = separation; });
}

}  // namespace gps
