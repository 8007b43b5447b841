#pragma once
// Settings of the main window's keys ("Options\KeyMap", "Settings"). The
// initial values are the built-in defaults. The turn letters ("goLeft",
// "goRight") are glide::DisplayTextSettings, with the texts that show them.

#include <atomic>

namespace frame {

inline std::atomic<int> g_enableHardwareKeys{1};  // "EnableHardwareKeys"
inline std::atomic<int> g_arrowKeysToDest{0};     // "ArrowKeysToDest"

// "DoubleClick" (Options\Miscellaneous): the position view acts on a double
// click instead of a single one.
inline std::atomic<int> g_doubleClick{0};

}  // namespace frame
