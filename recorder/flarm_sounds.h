#pragma once
// The FLARM library's sounds.

#include <string_view>

#include "services/flarm_library.h"

namespace recorder {

// Tells the FLARM library where its sound files are (a folder ending in
// '/'); nothing while FLARM support is off.
void SetSoundPaths(const services::FlarmLibrary& flarm, std::wstring_view folder);

}  // namespace recorder
