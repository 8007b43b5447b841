#include "gps/fix_input.h"

namespace gps {

FixInput::FixInput() {
    pending.densityBase = 1.0F;
    pending.pressureAltitudeTime = kNoTime;
}

}  // namespace gps
