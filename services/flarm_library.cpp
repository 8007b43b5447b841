/*
 * Holds the FLARM object pointer and passes sentences to the library. A call does nothing unless
 * FLARM is present and the entry point is bound.
 */
#include "services/flarm_library.h"

std::atomic<CFLARMobject*> g_pFlarmObject{nullptr};

namespace services {

void FlarmLibrary::Transfer(int type, const char* text, float trueCourse,
                            float windCorrectionAngle) const {
    if (!FlarmPresent() || entryPoints.transferData == nullptr) return;
    // The object argument is passed as null.
    entryPoints.transferData(type, text, trueCourse, windCorrectionAngle, nullptr);
}

}  // namespace services
