/*
 * Moves the polar page's values between the running polar record and the store. FromRunning
 * converts the record to display units: the weight factor squared, the averaging time in seconds,
 * bugs and ballast in per cent. Apply compares each field with a fresh FromRunning of the record,
 * so a field still equal to it keeps the unrounded running value. It then fits the named file,
 * changes the record in one Change call, rescales it, writes the store and recomputes the speed to
 * fly.
 */
#include "frame/options/polar_options.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/rounding.h"
#include "core/settings_values.h"
#include "glide/polar.h"
#include "glide/polar_file.h"
#include "glide/settings_values.h"
#include "glide/speed_to_fly_text.h"
#include "gps/nav_fix.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "resources/ids/strings_files.h"
#include "resources/ids/strings_options.h"

namespace frame {
namespace {

constexpr char kPolars[] = "Settings\\Polars";
using ids::kIdsNoPolarFile;
using ids::kIdsNoPolarFileCaption;

constexpr unsigned kBoxStyle = platform::mb::kOk | platform::mb::kIconExclamation | platform::mb::kTopmost;

bool FileExists(const std::wstring& name) {
    std::error_code error;
    // False for an empty name, a missing path or one that is not a regular file; the error_code
    // overload reports a failure there instead of throwing.
    return !name.empty() && std::filesystem::is_regular_file(std::filesystem::path(name), error);
}

}  // namespace

PolarOptions PolarOptions::FromRunning(const glide::PolarRecord& polar) {
    const glide::PolarSettings s = polar.Settings();
    PolarOptions o;
    o.fileName = s.fileName;
    // The polar file counts as chosen only when a file name is set.
    o.usePolar = s.inUse.usePolar && !s.fileName.empty() ? 1 : 0;
    o.glideRatio = s.inUse.glideRatio;
    // The record keeps the square root of the weight ratio, so 1.1 is shown as 1.21.
    o.weightFactor = core::RoundToStep(s.weightFactor * s.weightFactor, 0.01F);
    o.averageSeconds = static_cast<int>(std::lround(s.varioAverageTime * 3600.0F));
    o.useBallastSetting = s.useBallastSetting;
    o.bugsPercent = static_cast<int>(std::lround(glide::BugsPercent(s.bugsFactor)));
    o.ballastPercent = std::round(s.ballastRatio * 100.0F);
    return o;
}

void PolarOptions::Apply(platform::SettingsStore& store, ViewLink& views, glide::PolarRecord& polar,
                         bool windCorrection, bool constantGlideSpeed,
                         const core::UnitSettings& units,
                         const services::StringTable& strings) const {
    const PolarOptions shown = FromRunning(polar);
    const glide::PolarSettings running = polar.Settings();

    int selected = usePolar;
    std::wstring name = fileName;
    // A missing file clears the name and falls back to the glide ratio. The box appears only when
    // the polar was chosen.
    if (!FileExists(name)) {
        if (selected != 0) {
            platform::ShowMessageBox(nullptr, strings.Text(kIdsNoPolarFile),
                                     strings.Text(kIdsNoPolarFileCaption), kBoxStyle);
        }
        selected = 0;
        name.clear();
    }
    // Every apply fits again: the file may have been edited since.
    glide::PolarFitResult fit = glide::FitPolar(polar, name);
    if (fit.problem) platform::ShowMessageBox(*fit.problem);
    const bool fitted = fit.fit.has_value();
    if (!fitted && selected != 0) platform::ShowMessageBox(glide::PolarFitFailedBox(strings, name));
    // The polar is used only when it was chosen and the fit gave a result.
    const bool inUse = fitted && selected != 0;

    const float ballast = ballastPercent != shown.ballastPercent ? ballastPercent / 100.0F : running.ballastRatio;
    const float averageHours = averageSeconds != shown.averageSeconds ? static_cast<float>(averageSeconds) / 3600.0F
                                                                      : running.varioAverageTime;
    const float bugs = bugsPercent != shown.bugsPercent ? glide::BugsFactorFromPercent(static_cast<float>(bugsPercent))
                                                        : running.bugsFactor;
    const float ratio = glideRatio != shown.glideRatio ? glideRatio : running.inUse.glideRatio;
    float weight = running.weightFactor;
    const bool instrumentBallast =
        useBallastSetting != 0 && views.PublishedFix()->ballastFromInstrument;
    // With ballast taken from the instrument the typed weight is ignored; otherwise 1.21 goes back
    // as its root, 1.1.
    if (!instrumentBallast && weightFactor != shown.weightFactor) weight = std::sqrt(weightFactor);

    polar.Change([&](glide::PolarSettings& s) {
        s.fileName = name;
        s.inUse.usePolar = inUse;
        s.useBallastSetting = useBallastSetting;
        s.ballastRatio = ballast;
        s.varioAverageTime = averageHours;
        s.bugsFactor = bugs;
        s.inUse.glideRatio = ratio;
        s.weightFactor = weight;
    });
    polar.ScalePolar();

    store.WriteSignedInt("Settings\\Vario", "AvgTime",
                         static_cast<int>(averageHours * 3600.0F + 0.5F));
    store.WriteString(kPolars, "Filename", name);
    // The store takes the ballast in whole per cent and the weight as its square with two
    // decimals, as the page shows it; bugs are not written.
    store.WriteSignedInt(kPolars, "BallastRatio", static_cast<int>(ballast * 100.0F + 0.5F));
    store.WriteInt(kPolars, "UsePolar", inUse ? 1U : 0U);
    store.WriteSignedInt(kPolars, "UseBallastSetting", useBallastSetting);
    store.WriteString(kPolars, "GlideRatio", platform::FormatC("%2.1f", static_cast<double>(ratio)));
    store.WriteString(kPolars, "WeightFactor", platform::FormatC("%3.2f", static_cast<double>(weight * weight)));

    // An indicator of 5 is left as it is. Otherwise it becomes 7 when the polar is not in use, 8
    // with a constant glide speed, else 6.
    if (views.GlideModeIndicator() != 5) {
        views.SetGlideModeIndicator(!inUse ? 7 : (constantGlideSpeed ? 8 : 6));
    }
    glide::SpeedToFlyText(views.Texts(), views.Glide(), views.Glide().macCready,
                          *views.PublishedFix(), windCorrection, units);
}

int StepBugs(int percent, int steps) {
    // For example, 75 up two steps gives 85, kept at 80; 5 down three steps gives -10, kept at 0.
    return std::clamp(percent + 5 * steps, 0, 80);
}

}  // namespace frame
