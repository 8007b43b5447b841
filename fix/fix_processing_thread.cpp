#include "fix/fix_processing_thread.h"

#include <optional>
#include <utility>

#include "fix/fix_view.h"
#include "fix/position_texts.h"
#include "fix/waypoint_queue_texts.h"
#include "gps/nav_fix.h"
#include "gps/settings_values.h"
#include "platform/ui_post.h"
#include "platform/worker_thread.h"

namespace fix {
namespace {

platform::WorkerThread g_fixThread;

void RunFixProcessing(const std::stop_token& stop, const core::SettingsValues& coreSettings) {
    const std::stop_callback wake(stop, [] { gps::DataAvailableEvent.Set(); });
    FixProcessor processor(FixThreadMailbox(), gps::ProgramNavBoard(), coreSettings);
    while (!stop.stop_requested()) {
        gps::DataAvailableEvent.Wait();
        if (stop.stop_requested()) break;
        // What one fix tells the windows reaches them in one go.
        const platform::ScopedPostBatch batch;
        processor.Pass(stop);
    }
    FlushProcessTimeStatistics();
}

}  // namespace

FixMailbox& FixThreadMailbox() {
    static FixMailbox mailbox;
    return mailbox;
}

void FixProcessor::Pass(const std::stop_token& stop) {
    const FixPassSettings settings{.fix = gps::g_fixSettings.Get(),
                                   .windMethod = gps::g_windSettings.Get().method,
                                   .circling = core::g_circlingSettings.Get(),
                                   .navigation = core::g_navigationSettings.Get(),
                                   .altitudes = coreSettings_.altitudeWarnings.Get(),
                                   .mapRotation = coreSettings_.mapRotation.Get(),
                                   .trackCache = coreSettings_.trackCache.Get(),
                                   .position = coreSettings_.position.Get()};
    std::uint32_t requests = 0;
    std::optional<CommittedFix> committed;
    {
        const platform::CriticalSectionLock lock(gps::FixLock);
        requests = std::exchange(gps::g_nPendingData, 0);
        committed = mailbox_.Take(settings.windMethod);
    }
    if (requests != 0)
        UpdateWaypointQueueTexts(static_cast<int>(requests) - 1, TakeFixView(), route_);
    if (!committed) return;
    Publication published =
        publisher_.Publish(committed->fix, committed->instruments, committed->flight, settings);
    if (stop.stop_requested()) return;
    publisher_.WriteTexts(published.mask, *published.snapshot, committed->fix,
                          committed->instruments, settings);
    if (stop.stop_requested()) return;
    UpdatePositionTexts({published.mask, committed->fix.sourceMask}, std::move(published.snapshot),
                        gps::g_bReplayRunning.load(), settings, route_);
}

bool StartFixProcessing(const core::SettingsValues& coreSettings) {
    return g_fixThread.Start(
        [&coreSettings](const std::stop_token& stop) { RunFixProcessing(stop, coreSettings); });
}

bool StopFixProcessing(std::uint32_t timeoutMs) {
    return g_fixThread.Stop(timeoutMs);
}

bool FixProcessingRunning() {
    return g_fixThread.Running();
}

}  // namespace fix
