#pragma once
// The climb of the thermals flown, averaged with exponentially falling
// weights; the average becomes the automatic MacCready value.

#include <atomic>

#include "gps/nav_fix.h"
#include "texts/display_texts.h"

namespace glide {

// Guarded by the display texts' lock where they change together.
inline std::atomic<float> ThermalAverage{0.0F};  // knots
inline std::atomic<float> ThermalWeight{0.0F};
// The climb of the thermal just flown (set by the fix processing), knots.
inline std::atomic<float> LastThermalClimb{0.0F};
// The average, not below 0: the automatic MacCready value, knots.
inline std::atomic<float> AutoMacCready{0.0F};

// How much of the previous average each new thermal keeps, from
// "averageNthermals": 0 for 1 thermal (or fewer), else exp(-1 / (N - 1)).
float ThermalAverageDecay(int averageNthermals);

// End of a thermal: folds LastThermalClimb into the average (the earlier
// thermals keep ThermalAverageDecay(averageNthermals) of their weight), sets
// AutoMacCready and, with autoSetMacCready (the circling settings'
// "autoSetMacCready"), the MacCready value in use with its text and the
// speed to fly (with the air data of `fix`, the published snapshot, and
// the wind allowed for with windCorrection), in `texts`.
// ThermalClimbText shows the average. Returns the average.
float CommitThermalClimb(texts::DisplayTexts& texts, int averageNthermals, bool autoSetMacCready,
                         const gps::NavSnapshot& fix, bool windCorrection);

}  // namespace glide
