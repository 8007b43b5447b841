#pragma once
// What start-up and shut-down call in the glide computer besides the
// settings loader.

#include "core/settings_values.h"
#include "platform/window_messages.h"
#include "texts/display_texts.h"

namespace glide {

// Start-up, before any window or thread: every display text gets its
// default (the contest distance in the distance unit of `units`), and the
// modem-line event labels are read.
void InitDisplayTexts(texts::DisplayTexts& texts, const core::UnitSettings& units);

// The wind estimator tells `window` of new estimates; the frame sets it
// when it creates its panes, then has the estimator's settings loaded.
void SetWindEstimatorWindow(platform::WindowId window);
void LoadWindEstimatorSettings();
// The frame's close stops and joins the running fits, then stores the
// estimator's settings.
void SaveWindEstimatorSettings();

// Exit: empties the wind history.
void FreeWindResults();

}  // namespace glide
