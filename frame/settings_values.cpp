/*
 * Reads MainFrameSettings from the store's "Settings" section; a missing disk-space size keeps its
 * built-in default, and a missing header file gives an empty name.
 */
#include "frame/settings_values.h"

#include "platform/settings_store.h"

namespace frame {

MainFrameSettings ReadMainFrameSettings(const platform::SettingsStore& store) {
    const MainFrameSettings defaults;
    MainFrameSettings s;
    s.diskSpaceWarningSize =
        store.GetSignedInt("Settings", "diskSpaceWarningSize", defaults.diskSpaceWarningSize);
    s.demHeaderFile = store.GetString("Settings", "DEMheaderFile", std::wstring_view());
    return s;
}

}  // namespace frame
