/*
 * Implements the locked polar record, the bugs conversions and the start-up load.
 * LoadPolarSettings reads the stored file name and options and fits the file through FitPolar. It
 * then sets the use flag, ballast, weight factor, glide ratio and vario averaging time and
 * rescales, all in one locked change, so no reader sees new factors with an old scaling. Message
 * boxes are collected in order and returned to the caller rather than shown.
 */
#include "glide/polar.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glide/polar_file.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "resources/ids/strings_files.h"
#include "services/string_table.h"

namespace glide {
namespace {

constexpr const char* kPolars = "Settings\\Polars";
constexpr const char* kVario = "Settings\\Vario";
// The start-up message around the polar file's name.
using ids::kIdsPolarFitFailedBefore;
using ids::kIdsPolarFitFailedAfter;

// Runs inside Change, under the lock. Example: a weight ratio of 1.21 gives W = 1.1, so with B = 1
// a becomes 1.1 a0, c becomes c0 / 1.1 and a minimum speed of 43 becomes 47.3. Bugs of 20 per cent
// give B = 1.25, which multiplies a, b, c and the minimum sink by 1.25. valid, usePolar and
// glideRatio are left as they were.
void ScaleSettings(PolarSettings& s) {
    const float w = s.weightFactor;
    const float b = s.bugsFactor;
    GlidePolar& polar = s.inUse;
    polar.a = s.a0 * w * b;
    polar.b = s.b0 * b;
    polar.c = s.c0 / w * b;
    polar.minimumSpeed = s.minimumSpeedBase * w;
    polar.minimumSpeedSink = s.minimumSpeedSinkBase * w * b;
    polar.bestGlideSpeed = s.bestGlideSpeedBase * w;
}

int ReadPolarInt(const platform::SettingsStore& store, std::string_view section,
                 std::string_view name, int defaultValue) {
    return store.GetSignedInt(section, name, defaultValue);
}

// A number stored as text ("%f"); nothing when it does not read as one.
std::optional<float> ReadNumberText(const platform::SettingsStore& store, std::string_view name,
                                    std::wstring_view defaultText) {
    const std::wstring text = store.GetString(kPolars, name, defaultText);
    const auto value = platform::ScanFloat(text);
    if (!value) return std::nullopt;
    return value->value;
}

// "WeightFactor" is the weight ratio; W is its square root. A ratio that is
// not a positive number counts as 1.
float ReadWeightFactor(const platform::SettingsStore& store) {
    const float ratio = ReadNumberText(store, "WeightFactor", L"1").value_or(1.0F);
    // Zero, negative, infinite or not-a-number ratios fall back to 1; a ratio of 1.44 gives W =
    // 1.2.
    return ratio > 0.0F && std::isfinite(ratio) ? std::sqrt(ratio) : 1.0F;
}

}  // namespace

platform::MessageBoxRequest PolarFitFailedBox(const services::StringTable& strings,
                                              std::wstring_view fileName) {
    std::wstring text = strings.Text(kIdsPolarFitFailedBefore);
    text += fileName;
    text += strings.Text(kIdsPolarFitFailedAfter);
    return {std::move(text), L"", platform::mb::kTopmost | platform::mb::kIconExclamation};
}

GlidePolar PolarRecord::InUse() const {
    const platform::CriticalSectionLock lock(lock_);
    return settings_.inUse;
}

PolarSettings PolarRecord::Settings() const {
    const platform::CriticalSectionLock lock(lock_);
    return settings_;
}

void PolarRecord::Change(const std::function<void(PolarSettings&)>& change) {
    const platform::CriticalSectionLock lock(lock_);
    change(settings_);
}

void PolarRecord::SetWeightFactor(float weightFactor) {
    Change([weightFactor](PolarSettings& s) { s.weightFactor = weightFactor; });
}

void PolarRecord::SetBugsFactor(float bugsFactor) {
    Change([bugsFactor](PolarSettings& s) { s.bugsFactor = bugsFactor; });
}

void PolarRecord::ScalePolar() {
    Change(ScaleSettings);
}

// The clamp keeps the divisor at least 0.01, so B lies between 1 and 100; 20 per cent gives 1.25.
float BugsFactorFromPercent(float percent) {
    return 1.0F / (1.0F - std::clamp(percent, 0.0F, 99.0F) / 100.0F);
}

// The inverse of the function above: 1.25 gives 20, and a factor below 1, or not a number, reads
// as 0.
float BugsPercent(float bugsFactor) {
    return bugsFactor >= 1.0F ? 100.0F - 100.0F / bugsFactor : 0.0F;
}

std::vector<platform::MessageBoxRequest> LoadPolarSettings(PolarRecord& polar,
                                                           platform::SettingsStore& store,
                                                           const services::StringTable& strings) {
    std::vector<platform::MessageBoxRequest> boxes;
    // Keys absent from the store default to what the record holds now.
    const PolarSettings held = polar.Settings();
    const int useBallastSetting =
        ReadPolarInt(store, kPolars, "UseBallastSetting", held.useBallastSetting);
    const std::wstring fileName = store.GetString(kPolars, "Filename", L"");
    bool usePolar = ReadPolarInt(store, kPolars, "UsePolar", 0) != 0;
    polar.Change([&](PolarSettings& s) {
        s.useBallastSetting = useBallastSetting;
        s.fileName = fileName;
    });

    // With no file name the polar is marked invalid and switched off, and no fit is tried.
    if (fileName.empty()) {
        usePolar = false;
        polar.Change([](PolarSettings& s) { s.inUse.valid = false; });
    } else if (PolarFitResult result = FitPolar(polar, fileName); !result.fit) {
        if (result.problem) boxes.push_back(std::move(*result.problem));
        if (usePolar) {
            boxes.push_back(PolarFitFailedBox(strings, fileName));
            usePolar = false;
            store.WriteInt(kPolars, "UsePolar", 0);
        }
    }

    // Ballast is stored as a whole per cent, so the held 0.2 defaults to 20.
    const int ballastPercent = ReadPolarInt(
        store, kPolars, "BallastRatio", static_cast<int>(std::lround(held.ballastRatio * 100.0F)));
    const float weightFactor = ReadWeightFactor(store);
    // A glide ratio of 0 or below would divide every altitude by it.
    float glideRatio = ReadNumberText(store, "GlideRatio", L"20").value_or(20.0F);
    if (!(glideRatio > 0.0F)) glideRatio = 20.0F;
    // The time is stored in seconds and held in hours: 20 s becomes 20 / 3600.
    const int averageSeconds = ReadPolarInt(
        store, kVario, "AvgTime", static_cast<int>(std::lround(held.varioAverageTime * 3600.0F)));
    polar.Change([&](PolarSettings& s) {
        s.inUse.usePolar = usePolar;
        s.ballastRatio = static_cast<float>(ballastPercent) / 100.0F;
        s.weightFactor = weightFactor;
        s.inUse.glideRatio = glideRatio;
        s.varioAverageTime = static_cast<float>(averageSeconds) / 3600.0F;
        ScaleSettings(s);
    });
    return boxes;
}

}  // namespace glide
