#pragma once
// The settings the main frame, its dialogs and its option pages read and
// edit. The program owns them (app::ProgramSettings) and hands the frame
// these references when it creates it; the frame passes each page the
// values it edits. A test owns a set of its own and hands it the same way.
// Beside the settings it names the program's task state (the task list, the
// edited and the flown task), which the task dialogs, the position page and
// the frame's task commands read and change, and the string table the
// frame, its dialogs and its pages take their texts from.
//
// UI thread only, apart from the values' own SharedValue reads.

#include "core/settings_values.h"
#include "frame/settings_values.h"
#include "glide/settings_values.h"
#include "gps/settings_values.h"
#include "map/settings_values.h"
#include "nav/settings_values.h"
#include "nav/task_state.h"
#include "recorder/settings_values.h"
#include "services/string_table.h"

namespace frame {

struct FrameSettings {
    core::SettingsValues& core;
    SettingsValues& frame;
    glide::SettingsValues& glide;
    gps::SettingsValues& gps;
    map::SettingsValues& map;
    nav::SettingsValues& nav;
    recorder::SettingsValues& recorder;
    nav::TaskState& tasks;
    const services::StringTable& strings;
};

}  // namespace frame
