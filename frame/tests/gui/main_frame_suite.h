#pragma once
// What the tests over the whole main window share: the built bundle for the
// suite, the frame opened at a screen size, and after each test the frame
// destroyed and the stop flag lowered. The frame
// is handed the suite's settings store: an in-memory one unless a test
// makes another before it opens the frame.

#include <chrono>
#include <filesystem>
#include <memory>

#include "frame/main_frame.h"
#include "frame/tests/gui/dialog_test_support.h"
#include "frame/tests/test_objects.h"
#include "frame/tests/test_settings.h"
#include "map/map_document.h"
#include "platform/gui/event_pump.h"
#include "platform/settings_store.h"
#include "platform/ui_post.h"
#include "texts/display_texts.h"

namespace frame::testing {

class MainFrameSuite : public BundleSuite {
  protected:
    TestSettings settings_;
    TestObjects objects_{settings_.core, settings_.glide, settings_.tasks};
    std::unique_ptr<platform::SettingsStore> store_ =
        std::make_unique<platform::SettingsStore>(std::filesystem::path());

    platform::SettingsStore& Store() { return *store_; }

    void TearDown() override {
        using namespace std::chrono_literals;
        if (frame_ != nullptr) frame_->Destroy();
        platform::gui::ProcessEventsFor(50ms);
        mapDocument_.reset();
        platform::SetProgramStopping(false);
    }

    // The frame laid out for `screen`, shown, and its first events handled.
    CMainFrame& Open(ScreenSize screen) {
        using namespace std::chrono_literals;
        frame_ = new CMainFrame(*store_, settings_.Frame(), objects_.Frame(),
                                objects_.MapPane(Document(), settings_.Frame()), objects_.port,
                                objects_.recorder, Document());
        EXPECT_TRUE(frame_->LoadFrame(screen));
        frame_->Show();
        platform::gui::ProcessEventsFor(200ms);
        return *frame_;
    }

    // The map the frame's map window shows, over the test's store; made
    // when first asked for.
    map::MapDocument& Document() {
        if (!mapDocument_) {
            mapDocument_ = std::make_unique<map::MapDocument>(
                Store(), settings_.core, settings_.map, objects_.fixes.board,
                objects_.fixes.pass, settings_.tasks.destination, objects_.nav.waypoints,
                settings_.strings);
        }
        return *mapDocument_;
    }

    std::unique_ptr<map::MapDocument> mapDocument_;
    CMainFrame* frame_ = nullptr;  // owned by wx
};

}  // namespace frame::testing
