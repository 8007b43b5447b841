#pragma once
// What a converter's window test stands on: the converter's resources
// installed (the bundle linked into the test program), a scratch folder
// with the settings store in it, and message boxes recorded, not shown.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "platform/gui/bundle_entry_points.h"
#include "platform/gui/resource_bundle.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "testing/scratch_folder.h"

namespace test_support {

class ToolWindowTest : public ::testing::Test {
  protected:
    // `scratchPrefix` names the scratch folder (see ScratchFolder).
    explicit ToolWindowTest(std::string_view scratchPrefix)
        : scratch_(scratchPrefix),
          resources_(std::make_shared<const platform::gui::ResourceBundle>(
              &ResourceXrc, &ResourceString, &ResourceImage)),
          store_(scratch_ / "settings") {}

    ScratchFolder scratch_;
    platform::gui::ResourceBundleInstallation resources_;
    platform::SettingsStore store_;
    platform::ScopedRecordingSink boxes_;
};

}  // namespace test_support
