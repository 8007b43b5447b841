#pragma once
// The program-wide locks that more than one subsystem takes.
//
// Lock order, where two are held together: TaskLock before the display
// texts' lock (texts::DisplayTexts::lock), and TaskLock before the elevation
// model's own lock.

#include "platform/critical_section.h"

namespace services {

// Guards the destination, the active task point and the current task.
inline platform::CriticalSection TaskLock;

}  // namespace services
