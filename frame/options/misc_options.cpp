/*
 * Moves the first miscellaneous page's values between the running settings, the settings store and
 * the nav board. FromRunning collects them and turns the pattern altitude from feet into whole
 * display units. Apply calls FromRunning again to tell whether the altitude was edited, updates
 * each shared setting, hands a manual variation to the board, and then writes every store key in a
 * fixed order. SplitTimeOffset gives the stored hours and tenths, and both the running offset and
 * the store are built from its result.
 */
#include "frame/options/misc_options.h"

#include <cmath>
#include <cstdint>

#include "core/settings_values.h"
#include "core/units.h"
#include "frame/settings_values.h"
#include "glide/settings_values.h"
#include "gps/settings_values.h"
#include "nav/destination_queue.h"
#include "nav/settings_values.h"
#include "platform/numbers.h"
#include "recorder/settings_values.h"

namespace frame {
namespace {

constexpr char kSection[] = "Options\\Miscellaneous";

}  // namespace

// Rounds to tenths and floors the hours, so tenths are always 0..9: -3.5 gives -35 tenths,
// floor(-3.5) = -4 hours, and -35 + 40 = 5 tenths; 2.26 gives 23 tenths, so 2 hours and 3 tenths.
StoredTimeOffset SplitTimeOffset(float hours) {
    const long tenths = std::lround(static_cast<double>(hours) * 10.0);
    const long whole = static_cast<long>(std::floor(static_cast<double>(tenths) / 10.0));
    return {static_cast<int>(whole), static_cast<int>(tenths - 10 * whole)};
}

MiscOptions MiscOptions::FromRunning(const FrameSettings& settings) {
    MiscOptions o;
    const core::PositionSettings position = settings.core.position.Get();
    const gps::VariationSettings variation = settings.gps.variation.Get();
    o.decimalMinutes = position.decimalMinutes;
    o.useUtm = position.useUtm;
    const gps::FixSettings fix = settings.gps.fix.Get();
    o.timeOffset = fix.timeOffset;
    o.earthRadius = settings.core.earth.Get().radius;
    o.useGpsVariation = variation.useGpsVariation;
    o.variation = variation.variation;
    o.doubleClick = settings.frame.input.Get().doubleClick;
    o.fileReplayInterval = settings.recorder.recorder.Get().fileReplayInterval;
    o.metres = settings.core.units.Get().alt >= 1;
    const float feet = settings.glide.glide.Get().patternAltitude;
    // Adding 0.5 before truncating rounds non-negative heights to the nearest unit; 1000.4 ft
    // shows as 1000.
    o.patternAltitude = o.metres ? static_cast<int>(feet / core::f32::kFeetPerMetre + 0.5F)
                                 : static_cast<int>(feet + 0.5F);
    // The queue's size and order come from the destination task settings through the nav helper.
    const nav::DestinationQueueSettings queue = nav::QueueSettings(settings.tasks.destination);
    o.maxNumDestinations = queue.maxNumDestinations;
    o.queueFifo = queue.queueFifo;
    o.timeInMinutes = fix.timeInMinutes;
    return o;
}

void MiscOptions::Apply(platform::SettingsStore& store, const FrameSettings& settings,
                        gps::NavBoard& board) const {
    // A page that was never shown holds the running height in whole units;
    // it keeps the running value rather than a rounded one.
    const MiscOptions running = FromRunning(settings);
    float feet = settings.glide.glide.Get().patternAltitude;
    // A unit change since the page took its values also converts, using the page's own unit,
    // because the whole number was entered in that unit.
    if (patternAltitude != running.patternAltitude || metres != running.metres) {
        feet = metres ? static_cast<float>(patternAltitude) * core::f32::kFeetPerMetre
                      : static_cast<float>(patternAltitude);
    }
    // The running offset is rebuilt from the split, so it matches what the store reads back: -3.5
    // becomes -4 + 0.5.
    const StoredTimeOffset offset = SplitTimeOffset(timeOffset);

    nav::UpdateQueueSettings(settings.tasks.destination,
                             [this](nav::DestinationQueueSettings& queue) {
                                 queue.queueFifo = queueFifo;
                                 queue.maxNumDestinations = maxNumDestinations;
                             });
    settings.glide.glide.Update([feet](glide::GlideSettings& s) {
        s.patternAltitude = feet;
        // The ground clearance always follows as half the pattern height.
        s.groundClearAltitude = feet / 2.0F;
    });
    settings.recorder.recorder.Update([this](recorder::RecorderSettings& recorder) {
        recorder.fileReplayInterval = fileReplayInterval;
    });
    settings.gps.fix.Update([this, &offset](gps::FixSettings& s) {
        s.timeInMinutes = timeInMinutes;
        s.timeOffset = static_cast<float>(offset.hours) + static_cast<float>(offset.tenths) / 10.0F;
    });
    settings.gps.variation.Set({.variation = variation, .useGpsVariation = useGpsVariation});
    // A manual variation takes effect on the board at once; with GPS variation on, the board is
    // left as it is.
    if (useGpsVariation == 0) board.SetVariation(variation);
    settings.core.earth.Set({earthRadius});
    settings.core.position.Update([this](core::PositionSettings& p) {
        p.useUtm = useUtm;
        p.decimalMinutes = decimalMinutes;
    });
    settings.frame.input.Update([this](InputSettings& input) { input.doubleClick = doubleClick; });

    store.WriteSignedInt(kSection, "timeInMinutes", timeInMinutes);
    store.WriteSignedInt(kSection, "QueueFIFO", queueFifo);
    store.WriteSignedInt(kSection, "MaxNumDestinations", maxNumDestinations);
    // Both heights are rounded to whole feet: a pattern height of 1001 ft stores 1001 and 501.
    store.WriteSignedInt(kSection, "GroundClearAltitude", static_cast<int>(feet / 2.0F + 0.5F));
    store.WriteSignedInt(kSection, "PatternAltitude", static_cast<int>(feet + 0.5F));
    store.WriteSignedInt(kSection, "FileReplayInterval", fileReplayInterval);
    store.WriteSignedInt(kSection, "TimeOffset", offset.hours);
    store.WriteSignedInt(kSection, "TimeOffset1", offset.tenths);
    store.WriteSignedInt(kSection, "UseGPSvariation", useGpsVariation);
    store.WriteSignedInt(kSection, "UseUTM", useUtm);
    store.WriteSignedInt(kSection, "DecimalMinutes", decimalMinutes);
    // Variation and earth radius are stored as text with one decimal place.
    store.WriteString(kSection, "Variation", platform::FormatC("%.1lf", variation));
    store.WriteString(kSection, "EarthRadius", platform::FormatC("%.1lf", earthRadius));
    store.WriteSignedInt(kSection, "DoubleClick", doubleClick);
}

}  // namespace frame
