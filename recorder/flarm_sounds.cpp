/*
 * Hands the FLARM library its sound folder, copied first because a string_view need not be
 * null-terminated.
 */
#include "recorder/flarm_sounds.h"

#include <string>

#include "services/flarm_library.h"

namespace recorder {

void SetSoundPaths(const services::FlarmLibrary& flarm, std::wstring_view folder) {
    if (!FlarmPresent() || flarm.entryPoints.setSoundPaths == nullptr) return;
    const std::wstring terminated(folder);
    flarm.entryPoints.setSoundPaths(terminated.c_str());
}

}  // namespace recorder
