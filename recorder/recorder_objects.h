#pragma once
// What the program owns of the recorder (app::ProgramState) and hands to
// the main window's log and replay commands, the port reader's services,
// the settings loader and the map's links: the IGC header texts, the
// windows' hooks for opening a log, the logger and sensor-box libraries,
// the engine-noise sensor and the replay. A test owns a set of
// its own and hands it the same way.
//
// What a running replay or sensor was given must outlive the set: the
// owner declares it after the fix path, the texts, the flight log and the
// settings, so that its destructor stops and joins them before those go.

#include <utility>

#include "recorder/engine_noise_sensor.h"
#include "recorder/flight_log_file.h"
#include "recorder/igc_header.h"
#include "recorder/logger_library.h"
#include "recorder/replay.h"
#include "services/string_table.h"

namespace recorder {

struct RecorderObjects {
    RecorderObjects() = default;
    // The loggers' reports and declarations take their texts from `strings`.
    explicit RecorderObjects(services::StringTable strings) : loggers(std::move(strings)) {}
    RecorderObjects(const RecorderObjects&) = delete;
    RecorderObjects& operator=(const RecorderObjects&) = delete;

    // Read from the settings by the main window, set by the header dialog,
    // handed to the logger with a declaration.
    IgcHeaderTexts igcHeaderTexts;
    // The save dialog (the frame's) and the map's paint mode (the map's
    // links) that opening a log goes through.
    LogWindowHooks logHooks;
    LoggerLibraries loggers;
    // Started by the settings loader when "ENLset.txt" is there; closed by
    // the main window's close.
    CEngineNoiseSensor engineNoise;
    // Last: stopped and joined first.
    Replay replay;
};

}  // namespace recorder
