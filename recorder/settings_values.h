#pragma once
// Settings of the flight recorder and replay ("Options\Logging",
// "Options\Miscellaneous") and the engine-noise sensor's state as the log
// declares it. The shared logging values (format,
// interval, FXA, geoid) are core::LogSettings (core/settings_values.h). The member
// initialisers are the built-in defaults; a reader takes one copy per pass.

#include <atomic>

#include "core/shared_value.h"

namespace recorder {

struct RecorderSettings {
    int diskWarning = 1000;      // "DiskWarning", KB free below which a new log warns
    int fileReplayInterval = 4;  // "FileReplayInterval", seconds between replayed fixes
};

// What a log header says of the engine-noise sensor: whether it runs (the
// settings loader sets it from the sensor's start) and the two
// configuration numbers its L record shows, the settle value n and the
// two-stage flag (the sensor fills them in).
struct EngineNoiseDeclaration {
    bool on = false;
    int settleValue = 0;
    int twoStage = 0;
};

// recorder's settings as the program owns them (app::ProgramSettings): the
// loader fills them, the option pages rewrite them, the replay reads them
// while it plays and a new log takes a copy when it opens, as it does of
// the engine-noise declaration.
struct SettingsValues {
    core::SharedValue<RecorderSettings> recorder;
    core::SharedValue<EngineNoiseDeclaration> engineNoise;
};

}  // namespace recorder
