#pragma once
// The start-up settings loader.

#include "app/program_settings.h"
#include "fix/process_time.h"
#include "glide/glide_state.h"
#include "nav/destination_queue.h"
#include "platform/settings_store.h"
#include "recorder/engine_noise_sensor.h"
#include "services/flight_log.h"
#include "services/string_table.h"
#include "texts/display_texts.h"

namespace app {

// The program's engine-noise sensor and the level it measures into.
struct EngineNoiseParts {
    recorder::CEngineNoiseSensor& sensor;
    services::EngineNoiseLevel& level;
};

// Reads the start-up settings from store into the settings values of every
// subsystem (those the program owns into `settings`), in a fixed order
// (several values default to or derive from values read before them), and
// runs the subsystems' start-up steps that need those values on the way:
// map module, fonts, track cache, polar, compass and wind settings, sound
// files (the FLARM library is told its folder by start-up), position-text
// labels. Writes back what the first run settles ("UseGPSvariation",
// "Variation") and restarts the "Performance" maximum. Finally starts the
// engine-noise sensor `engineNoise.sensor`, notifying mainWindow and
// measuring into `engineNoise.level` (the flight log's), when "ENLset.txt"
// is in the documents folder; the recorder settings' engine-noise
// declaration then says whether it runs.
//
// Runs on the user-interface thread once the port reader and the
// fix-processing thread run; no value read can make it fail or hang.
// The position lines, the destination separator and the contest distance
// of `texts` follow what was read. `destination` (the task state's) starts
// at the built-in position, and its queue takes the queue settings read.
// The MacCready value in use of `glide` starts at the manual default read,
// its polar is loaded and scaled, and the circle counter of its drift
// starts at -1 - "InitCircles". The "Performance" maximum restarts from the
// longest run `processTime` (the fix thread's) has measured.
void LoadSettings(platform::SettingsStore& store, ProgramSettings& settings,
                  const services::StringTable& strings, texts::DisplayTexts& texts,
                  nav::DestinationState& destination, glide::GlideState& glide,
                  const fix::ProcessTimeStatistics& processTime, EngineNoiseParts engineNoise,
                  void* mainWindow);

}  // namespace app
