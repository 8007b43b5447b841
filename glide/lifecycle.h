#pragma once
// What start-up and shut-down call in the glide computer besides the
// settings loader.

#include "core/settings_values.h"
#include "platform/settings_store.h"
#include "platform/window_messages.h"
#include "services/string_table.h"
#include "texts/display_texts.h"

namespace glide {

struct WindState;

// Start-up, before any window or thread: every display text gets its
// default (the contest distance in the distance unit of `units`, the
// prefixes' words from `strings`).
void InitDisplayTexts(texts::DisplayTexts& texts, const core::UnitSettings& units,
                      const services::StringTable& strings);

// The wind estimator of `wind` tells `window` of new estimates; the frame
// sets it when it creates its panes, then has the estimator's settings
// loaded from `store`.
void SetWindEstimatorWindow(WindState& wind, platform::WindowId window);
void LoadWindEstimatorSettings(WindState& wind, platform::SettingsStore& store);
// The frame's close stops and joins the running fits, then stores the
// estimator's settings in `store`.
void SaveWindEstimatorSettings(WindState& wind, platform::SettingsStore& store);

// Exit: empties the wind history.
void FreeWindResults(WindState& wind);

}  // namespace glide
