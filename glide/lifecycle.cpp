/*
 * Start-up and shut-down hooks. The wind hooks pass straight through to the estimator and the
 * history held in the wind state, and InitDisplayTexts resets every display text before building
 * the prefixes from localized words.
 */
#include "glide/lifecycle.h"

#include <string>

#include "glide/wind_state.h"
#include "platform/settings_store.h"
#include "resources/ids/strings_navigation.h"
#include "services/string_table.h"
#include "texts/display_texts.h"

namespace glide {
namespace {

// The words whose first letters make the destination and glide prefixes.
using ids::kIdsToWord;
using ids::kIdsAtWord;
using ids::kIdsGlideWord;

}  // namespace

void SetWindEstimatorWindow(WindState& wind, platform::WindowId window) {
    wind.estimator.SetNotifyWindow(window);
}

void LoadWindEstimatorSettings(WindState& wind, platform::SettingsStore& store) {
    wind.estimator.LoadSettings(store);
}

void SaveWindEstimatorSettings(WindState& wind, platform::SettingsStore& store) {
    wind.estimator.StopFits();
    wind.estimator.SaveSettings(store);
}

void FreeWindResults(WindState& wind) {
    ClearWindHistory(wind);
}

void InitDisplayTexts(texts::DisplayTexts& texts, const core::UnitSettings& units,
                      const services::StringTable& strings) {
    texts.Reset();
    const std::wstring to = strings.Text(kIdsToWord);
    // Both destination prefixes take the first two characters of the localized "to" word, or fewer
    // if it is shorter.
    texts.ToPrefixText.Overwrite(0, to.substr(0, 2), 2);
    texts.DestinationPrefixText.Overwrite(0, to.substr(0, 2), 2);
    texts.ArrivedPrefixText.Overwrite(0, strings.Text(kIdsAtWord).substr(0, 2), 2);
    texts.ResetOlcDistanceText(units);
    const std::wstring glide = strings.Text(kIdsGlideWord);
    // The glide prefix is one letter and a colon: a word "Glide" gives "G:".
    texts.GlidePrefixText.Set(glide.substr(0, 1) + L":");
}

}  // namespace glide
