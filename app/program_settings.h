#pragma once
// The program's settings: one owner for every folder's settings values.
// Start-up builds it before anything that reads settings, the loader fills
// it from the store, and each part of the program is handed the values it
// reads: a worker at its start and when the options are applied, a window
// in its constructor, a per-pass function as a copy from its caller. It
// lives as long as the program (ProgramState) and outlives every window
// and worker it is handed to.

#include "core/settings_values.h"
#include "fix/fix_processing_thread.h"
#include "frame/frame_settings.h"
#include "frame/settings_values.h"
#include "glide/settings_values.h"
#include "gps/settings_values.h"
#include "map/settings_values.h"
#include "nav/settings_values.h"
#include "recorder/settings_values.h"
#include "services/string_table.h"

namespace app {

struct ProgramSettings {
    core::SettingsValues core;
    frame::SettingsValues frame;
    glide::SettingsValues glide;
    gps::SettingsValues gps;
    map::SettingsValues map;
    nav::SettingsValues nav;
    recorder::SettingsValues recorder;

    // What the main frame, its dialogs and its option pages edit.
    // The frame's settings, handed with the program's task state and
    // string table.
    frame::FrameSettings Frame(nav::TaskState& tasks, const services::StringTable& strings) {
        return {core, frame, glide, gps, map, nav, recorder, tasks, strings};
    }
    // What the fix-processing thread reads.
    fix::FixThreadSettings FixThread() const { return {nav, gps, core, glide}; }
};

}  // namespace app
