#include "glide/lifecycle.h"

#include <string>

#include "glide/wind_estimation.h"
#include "glide/wind_history.h"
#include "platform/settings_store.h"
#include "resources/ids/strings_navigation.h"
#include "services/string_resources.h"
#include "texts/display_texts.h"

namespace glide {
namespace {

// The words whose first letters make the destination and glide prefixes.
using ids::kIdsToWord;
using ids::kIdsAtWord;
using ids::kIdsGlideWord;

}  // namespace

void SetWindEstimatorWindow(platform::WindowId window) {
    g_windEstimator.SetNotifyWindow(window);
}

void LoadWindEstimatorSettings() {
    g_windEstimator.LoadSettings(platform::AppSettings());
}

void SaveWindEstimatorSettings() {
    g_windEstimator.StopFits();
    g_windEstimator.SaveSettings(platform::AppSettings());
}

void FreeWindResults() {
    ClearWindHistory();
}

void InitDisplayTexts(texts::DisplayTexts& texts) {
    texts.Reset();
    const std::wstring to = services::LoadResourceString(kIdsToWord);
    texts.ToPrefixText.Overwrite(0, to.substr(0, 2), 2);
    texts.DestinationPrefixText.Overwrite(0, to.substr(0, 2), 2);
    texts.ArrivedPrefixText.Overwrite(0, services::LoadResourceString(kIdsAtWord).substr(0, 2), 2);
    texts.ResetOlcDistanceText();
    const std::wstring glide = services::LoadResourceString(kIdsGlideWord);
    texts.GlidePrefixText.Set(glide.substr(0, 1) + L":");
}

}  // namespace glide
