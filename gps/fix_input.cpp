#include "gps/fix_input.h"

namespace gps {

FixInput::FixInput(platform::CriticalSection* fixLock) {
    pending.lock = fixLock;
    pending.densityBase = 1.0F;
    pending.pressureAltitudeTime = kNoTime;
}

}  // namespace gps
