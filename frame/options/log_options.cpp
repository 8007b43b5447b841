/*
 * Converts the logging settings between the running values and the page's display units, and
 * writes edits back to the shared settings, the raw capture and the settings store.
 */
#include "frame/options/log_options.h"

#include <cmath>
#include <cstdint>

#include "core/settings_values.h"
#include "gps/raw_capture.h"
#include "nav/destination_queue.h"
#include "nav/settings_values.h"
#include "platform/numbers.h"
#include "recorder/settings_values.h"

namespace frame {
namespace {

constexpr char kLogSection[] = "Options\\Logging";

}  // namespace

LogOptions LogOptions::FromRunning(const FrameSettings& settings, const gps::RawCapture& capture) {
    const core::LogSettings log = settings.core.log.Get();
    LogOptions o;
    o.logFormat = log.format;
    o.logSpeedTrack = log.speedTrack;
    o.logInterval = log.interval;
    o.rawCapture = capture.On() ? 1 : 0;
    o.saveDroppedWpts = nav::QueueSettings(settings.tasks.destination).saveDroppedWpts;
    // The running interval is in hours and is shown in seconds rounded to a tenth, e.g. 2/3600
    // hours gives 20 + 0.51, floored to 20, divided to 2.0 seconds.
    o.screenUpdates = std::floor(log.screenUpdates * 36000.0F + 0.51F) / 10.0F;
    o.diskWarning = settings.recorder.recorder.Get().diskWarning;
    return o;
}

void LogOptions::Apply(platform::SettingsStore& store, const FrameSettings& settings,
                       gps::RawCapture& capture) const {
    // A page that was never shown keeps the running interval unrounded.
    const bool screenUpdatesChanged = screenUpdates != FromRunning(settings, capture).screenUpdates;
    settings.recorder.recorder.Update(
        [this](recorder::RecorderSettings& recorder) { recorder.diskWarning = diskWarning; });
    nav::UpdateQueueSettings(
        settings.tasks.destination,
        [this](nav::DestinationQueueSettings& queue) { queue.saveDroppedWpts = saveDroppedWpts; });
    settings.core.log.Update([this, screenUpdatesChanged](core::LogSettings& log) {
        // Seconds go back to hours with 0.05 taken off first, e.g. 2.0 seconds becomes 1.95/3600.
        if (screenUpdatesChanged) log.screenUpdates = (screenUpdates - 0.05F) / 3600.0F;
        log.format = logFormat;
        log.speedTrack = logSpeedTrack;
        log.interval = logInterval;
        log.dataOn = 1;
    });
    const bool captureOn = rawCapture != 0;
    // OpenRawDataLog is called with the documents folder only when SetOn's result differs from the
    // requested state.
    if (capture.SetOn(captureOn) != captureOn)
        capture.OpenRawDataLog(settings.core.documentsFolder.Get());

    // The screen update interval goes to "Settings" as seconds with one decimal, while the other
    // keys go to the logging section.
    store.WriteString("Settings", "ScreenUpdates",
                      platform::FormatC("%.1f", static_cast<double>(screenUpdates)));
    store.WriteSignedInt(kLogSection, "DiskWarning", diskWarning);
    store.WriteSignedInt(kLogSection, "SaveDroppedWpts", saveDroppedWpts);
    store.WriteSignedInt(kLogSection, "LogFormat", logFormat);
    store.WriteSignedInt(kLogSection, "LogSpeedTrack", logSpeedTrack);
    store.WriteSignedInt(kLogSection, "LogInterval", logInterval);
    store.WriteSignedInt(kLogSection, "LogDataOn", 1);
}

}  // namespace frame
