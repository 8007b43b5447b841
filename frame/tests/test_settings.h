#pragma once
// Settings a test owns and hands the frame, its options sheet and pages, as
// the program hands its own.

#include "core/settings_values.h"
#include "frame/frame_settings.h"
#include "frame/settings_values.h"
#include "glide/settings_values.h"
#include "gps/settings_values.h"
#include "map/settings_values.h"
#include "nav/settings_values.h"
#include "platform/gui/resource_bundle.h"
#include "recorder/settings_values.h"
#include "services/string_table.h"

namespace frame {

struct TestSettings {
    core::SettingsValues core;
    SettingsValues frame;
    glide::SettingsValues glide;
    gps::SettingsValues gps;
    map::SettingsValues map;
    nav::SettingsValues nav;
    recorder::SettingsValues recorder;
    // The task state the frame's windows are handed with the settings.
    nav::TaskState tasks;
    // The texts the frame's windows are handed: the installed bundle's, as
    // the program's (empty while a test installs none), unless a test gives
    // its own.
    services::StringTable strings{&platform::gui::BundleString};

    FrameSettings Frame() { return {core, frame, glide, gps, map, nav, recorder, tasks, strings}; }
};

}  // namespace frame
