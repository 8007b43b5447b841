#pragma once
// The climb of the thermals flown, averaged with exponentially falling
// weights; the average becomes the automatic MacCready value.

#include <atomic>

#include "core/settings_values.h"
#include "gps/nav_fix.h"
#include "texts/display_texts.h"

namespace glide {

struct GlideState;

struct ThermalAverages {
    // Guarded by the display texts' lock where they change together.
    std::atomic<float> ThermalAverage{0.0F};  // knots
    std::atomic<float> ThermalWeight{0.0F};
    // The climb of the thermal just flown (set by the fix processing), knots.
    std::atomic<float> LastThermalClimb{0.0F};
    // The average, not below 0: the automatic MacCready value, knots.
    std::atomic<float> AutoMacCready{0.0F};
};

// How much of the previous average each new thermal keeps, from
// "averageNthermals": 0 for 1 thermal (or fewer), else exp(-1 / (N - 1)).
float ThermalAverageDecay(int averageNthermals);

// End of a thermal: folds glide.thermals.LastThermalClimb into the average (the
// earlier thermals keep ThermalAverageDecay(averageNthermals) of their
// weight), sets the automatic MacCready value and, with autoSetMacCready (the circling settings'
// "autoSetMacCready"), the MacCready value in use with its text and the
// speed to fly (with the air data of `fix`, the published snapshot, and
// the wind allowed for with windCorrection), in `texts`, each in `units`.
// ThermalClimbText shows the average. Returns the average.
float CommitThermalClimb(texts::DisplayTexts& texts, GlideState& glide, int averageNthermals,
                         bool autoSetMacCready, const gps::NavSnapshot& fix, bool windCorrection,
                         const core::UnitSettings& units);

}  // namespace glide
