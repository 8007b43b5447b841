#pragma once
// The polar options page's values ("Settings\Polars", "Settings\Vario") in
// display units: the polar file or a fixed glide ratio, the glider's weight
// and ballast, the bugs (not stored) and the vario's averaging time.
// Applying fits the polar file again and rescales the polar in use. Without
// wx; UI thread only.

#include <string>

#include "frame/options/view_link.h"
#include "platform/settings_store.h"
#include "services/string_table.h"

namespace frame {

struct PolarOptions {
    int usePolar = 0;            // radio index: 0 the glide ratio, 1 the polar file
    std::wstring fileName;
    float glideRatio = 20.0F;    // 0.1..100
    float weightFactor = 1.0F;   // the weight ratio W^2, 0.5..3
    int averageSeconds = 20;     // 1..600
    int useBallastSetting = 0;
    int bugsPercent = 0;         // 0..80; B = 1 / (1 - per cent / 100)
    float ballastPercent = 20.0F;  // 0..200

    // The values of `polar`.
    static PolarOptions FromRunning(const glide::PolarRecord& polar);

    // Fits, scales and stores into `polar` (the program's).
    // Tells the pilot (a box) when the chosen polar cannot be used; fields
    // left as shown keep their unrounded running values.
    // The speed to fly of `views` is recomputed allowing for the wind with
    // windCorrection (the navigation settings' "WindCorrection") and shown
    // in `units`; the glide-mode picture shows constantGlideSpeed
    // ("useConstantGlideSpeed"). The boxes take their texts from `strings`.
    void Apply(platform::SettingsStore& store, ViewLink& views, glide::PolarRecord& polar,
               bool windCorrection, bool constantGlideSpeed, const core::UnitSettings& units,
               const services::StringTable& strings) const;
};

// The bugs field's spin: 5 per step, kept within 0..80.
int StepBugs(int percent, int steps);

}  // namespace frame
