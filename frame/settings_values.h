#pragma once
// Settings of the main window, grouped by subject. Each struct holds the
// built-in defaults as member initialisers; the settings loader (or the
// window that owns them) fills it from the store and the option pages write
// it back through Update. They are read on the user-interface thread only,
// and published as core::SharedValue like the other subjects' settings so a
// reader always takes one whole copy.
//
// The turn letters ("goLeft", "goRight") are glide::DisplayTextSettings,
// with the texts that show them.

#include <array>
#include <string>

#include "core/shared_value.h"

namespace platform {
class SettingsStore;
}

namespace frame {

// How keys and taps act ("Options\KeyMap", "Settings",
// "Options\Miscellaneous").
struct InputSettings {
    int enableHardwareKeys = 1;  // "EnableHardwareKeys"
    int arrowKeysToDest = 0;     // "ArrowKeysToDest"
    // "DoubleClick": the position view acts on a double click instead of a
    // single one.
    int doubleClick = 0;
};

// Turnpoint auto-detection ("Settings"). Nothing at start reads it and
// nothing changes it: the glide settings write it back as it is.
struct AutodetectSettings {
    int autodetect = 0;  // "Autodetect"
};

// Which cycling values the position page's cycling field steps through
// (0..10; the rest are spare): all on by default; start-up reads
// "ShowQueue" ("Options\Display") and the display-cycle page rewrites it.
struct DisplayCycleSettings {
    std::array<int, 16> inCycle{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// frame's settings as the program owns them (app::ProgramSettings): the
// loader fills them, the option pages rewrite them, and the windows that
// read them are handed them when they are made.
struct SettingsValues {
    core::SharedValue<InputSettings> input;
    core::SharedValue<AutodetectSettings> autodetect;
    core::SharedValue<DisplayCycleSettings> displayCycle;
};

// What the main window reads from the store when it is created ("Settings").
// The window keeps its copy; nothing else reads these.
struct MainFrameSettings {
    int diskSpaceWarningSize = 1000;  // "diskSpaceWarningSize": the flight log warns below it
    std::wstring demHeaderFile;       // "DEMheaderFile": the elevation model's header file
};
MainFrameSettings ReadMainFrameSettings(const platform::SettingsStore& store);

}  // namespace frame
