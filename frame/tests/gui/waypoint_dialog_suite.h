#pragma once
// What the tests over the waypoint and task dialogs share: the built bundle
// installed for each test with the UI bridge, message boxes recorded, the
// bundle's strings, an in-memory settings store, chosen units, the fix and
// navigation objects, and a waypoint file in a scratch folder; all of it
// undone after the test.

#include <filesystem>
#include <memory>
#include <string>

#include "core/settings_values.h"
#include "frame/tests/gui/dialog_test_support.h"
#include "frame/tests/test_objects.h"
#include "frame/tests/test_settings.h"
#include "nav/waypoint_file_open.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/ui_bridge.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/utf.h"
#include "testing/scratch_folder.h"

namespace frame::testing {

class WaypointDialogSuite : public ::testing::Test {
  protected:
    explicit WaypointDialogSuite(const char* folder) : folder_(folder) {}

    // The bundle's strings, a fresh in-memory settings store, and `units`
    // in the settings the dialogs are handed.
    void Install(const core::UnitSettings& units) {
        ASSERT_TRUE(installation_.XrcLoaded());
        store_ = std::make_unique<platform::SettingsStore>(std::filesystem::path());
        settings_.core.units.Set(units);
    }
    // `text` written as the file `name` of the scratch folder (path_) and
    // opened as the waypoint file.
    void OpenWaypoints(const char* name, const std::string& text) {
        path_ = folder_.Write(name, text);
        std::wstring path = platform::FromUtf8(path_.string());  // the opener may rewrite it
        ASSERT_EQ(nav::OpenWaypointFile(Waypoints(), path, true, true, false).chosen, 1);
    }
    nav::WaypointStore& Waypoints() { return objects_.nav.waypoints; }
    void TearDown() override { nav::CloseWaypoints(Waypoints(), 1000); }
    std::unique_ptr<platform::SettingsStore> store_ =
        std::make_unique<platform::SettingsStore>(std::filesystem::path());
    platform::SettingsStore& Store() { return *store_; }

    std::shared_ptr<const platform::gui::ResourceBundle> bundle_ = OpenBuiltBundle();
    platform::gui::ResourceBundleInstallation installation_{bundle_};
    TestSettings settings_;  // what the dialogs are handed
    TestObjects objects_{settings_.core, settings_.glide,
                         settings_.tasks};  // the waypoints and the fixes they read
    platform::gui::ScopedUiBridge bridge_;
    platform::ScopedRecordingSink boxes_;
    test_support::ScratchFolder folder_;
    std::filesystem::path path_;  // the waypoint file
};

}  // namespace frame::testing
