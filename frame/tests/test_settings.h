#pragma once
// Settings a test owns and hands the frame, its options sheet and pages, as
// the program hands its own.

#include "frame/frame_settings.h"
#include "nav/settings_values.h"

namespace frame {

struct TestSettings {
    nav::SettingsValues nav;

    FrameSettings Frame() { return {nav}; }
};

}  // namespace frame
