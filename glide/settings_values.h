#pragma once
// Settings of the glide computer and the position page, grouped by subject,
// and the run-time state that goes with them. Each settings struct holds the
// built-in defaults as member initialisers; the settings loader fills it
// from the store and the option pages replace it whole or through Update.
// The fix-processing thread, the reach worker and the position page read
// them while the user interface rewrites them, so each is published as one
// core::SharedValue: a reader takes one copy per pass and never mixes two
// writes.

#include <array>
#include <atomic>

#include "core/settings_values.h"
#include "core/shared_value.h"

namespace glide {

// The glide calculation ("Settings", "Options\Miscellaneous").
struct GlideSettings {
    int useDemInfo = 1;                    // "useDEMinfo"
    int useConstantGlideSpeed = 0;         // "useConstantGlideSpeed"
    int useMcrForAlt = 0;                  // "useMCRforAlt"
    int showAltitudeDifference = 0;        // "ShowAltitudeDifference"
    int showAltitudeDifferenceInGoto = 0;  // "ShowAltitudeDifferenceInGOTO"
    float autodetectRadius = 0.5F;         // "AutodetectRadius" (stored x100), km
    float altTeCompFactor = 0.0F;          // "altTEcompFactor"
    float macCreadyManualDefault = 1.0F;   // "macReadyManualDef", knots
    float patternAltitude = 1000.0F;       // "PatternAltitude", feet
    float groundClearAltitude = 500.0F;    // "GroundClearAltitude", feet
};
inline core::SharedValue<GlideSettings> g_glideSettings;

// The thermal average ("Options\Thermals", "Settings\Vario").
struct ThermalSettings {
    // "averageNthermals", at least 1; the average's decay derives from it
    // (ThermalAverageDecay, glide/thermal_average.h).
    int averageNthermals = 3;
    int initCirclesMacCready = 3;  // "initCirclesMacCready"
    int showAverage = 0;           // "showAverage"
};

// The reachable outline ("Options\Maps"; the outline reads them when it is
// created, the worker once per pass).
struct ReachableOutlineSettings {
    int useDefaultMc = 1;            // "ReachableUseDefaultMC"
    float defaultMc = 0.0F;          // "ReachableDefaultMC" (thousandths), knots
    int numberPointsOnOutline = 48;  // "numberPointsOnOutline", at least 48
};

// The position page and the texts it shows ("Options\Fonts",
// "Options\Miscellaneous", "Settings").
struct DisplayTextSettings {
    // "goLeft" / "goRight": the letters after a bearing relative to the
    // track, toward the left and the right; 16-bit character codes.
    char16_t goLeft = u'L';
    char16_t goRight = u'R';
    int baseSize = 20;          // "baseSize": font height
    int baseListSize = 16;      // "baseListSize"
    int showWhileCircling = 0;  // "ShowWhileCircling"
    int altString = 0;          // "AltString"
    int altStringCycling = 0;   // "AltStringCycling"
    int lonLatString = 0;       // "LonLatString"
    int varioString = 0;        // "VarioString"
    // "ShowMCRwhileCircling": while circling in a drift estimate, the glide
    // display switches to the MacCready mode.
    int showMcrWhileCircling = 0;
};

// glide's settings as the program owns them (app::ProgramSettings): the
// loader fills them, the option pages rewrite them, and each worker or
// window is handed those it reads.
struct SettingsValues {
    core::SharedValue<ReachableOutlineSettings> reachableOutline;
    core::SharedValue<DisplayTextSettings> displayText;
    core::SharedValue<ThermalSettings> thermal;
};

// --- Run-time state, not stored settings.

// The three labels of the position texts: ids::kIdsTaskLabel, kIdsLegLabel
// and kIdsRestLabel in that order.
inline std::array<core::SharedText, 3> g_positionTextLabels;

// The longest run of the position texts (ms) measured so far in this run.
inline std::atomic<int> g_processTimeMax{0};

}  // namespace glide
