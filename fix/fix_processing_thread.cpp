/*
 * Runs the fix-processing loop on a worker thread. The loop waits on the mailbox's event, or for a
 * limited time when a held position notice is due. On each wake it runs one pass inside a UI post
 * batch. A pass takes a fresh copy of the settings, then the requests and the committed fix
 * together. It rebuilds the waypoint-queue texts for any requests, then publishes the fix, writes
 * the texts and updates the position texts. The pass role is held from before the processor is
 * built until after the process-time statistics are flushed.
 */
#include "fix/fix_processing_thread.h"

#include <cassert>
#include <optional>
#include <utility>

#include "fix/fix_view.h"
#include "fix/position_texts.h"
#include "fix/view_notice_pacer.h"
#include "fix/waypoint_queue_texts.h"
#include "gps/nav_fix.h"
#include "gps/settings_values.h"
#include "platform/clock.h"
#include "platform/ui_post.h"

namespace fix {
namespace {

void RunFixProcessing(const std::stop_token& stop, FixMailbox& mailbox, gps::NavBoard& board,
                      texts::DisplayTexts& texts, nav::TaskState& tasks, glide::GlideState& glide,
                      const FixThreadSettings& settings, nav::OlcState& olc, PassState& pass) {
    // A stop request sets the mailbox event, so a thread blocked in either wait returns and sees
    // the stop.
    const std::stop_callback wake(stop, [&mailbox] { mailbox.Wake(); });
    pass.role.Take();
    FixProcessor processor(mailbox, board, texts, tasks, glide, settings, olc, pass);
    while (!stop.stop_requested()) {
        // A held position notice is given when its interval has passed.
        if (const auto wait = pass.viewNotices.DueIn(platform::SteadyMilliseconds())) {
            // The timeout is the time left until the held notice is due, so the notice is given
            // even without new work.
            mailbox.WorkPending(static_cast<std::uint32_t>(*wait));
        } else {
            mailbox.WaitForWork();
        }
        // The stop is checked again after the wake, because the stop callback's own wake must not
        // run a pass.
        if (stop.stop_requested()) break;
        // What one fix tells the windows reaches them in one go.
        const platform::ScopedPostBatch batch;
        processor.Pass(stop);
        // The due notice is given after the pass, within the same batch, using the links current
        // at that moment.
        if (const auto due = pass.viewNotices.TakeDue(platform::SteadyMilliseconds()))
            GiveViewNotice(*due, *pass.links.Current());
    }
    FlushProcessTimeStatistics(pass);
    pass.role.Give();
}

}  // namespace

FixPassSettings FixThreadSettings::Take() const {
    // Units are read once, so the task's navigation settings and the units field agree within a
    // pass.
    const core::UnitSettings units = core.units.Get();
    return {.fix = gps.fix.Get(),
            .windMethod = gps.wind.Get().method,
            .circling = core.circling.Get(),
            .navigation = core.navigation.Get(),
            .display = glide.displayText.Get(),
            .glide = glide.glide.Get(),
            .altitudes = core.altitudeWarnings.Get(),
            .mapRotation = core.mapRotation.Get(),
            .trackCache = core.trackCache.Get(),
            .position = core.position.Get(),
            .task = nav::MakeNavigationSettings(nav.task.Get(), nav.taskLimits.Get(), units),
            .variation = gps.variation.Get(),
            .earth = core.earth.Get(),
            .sounds = core.sounds.Get(),
            .team = nav.team.Get(),
            .units = units};
}
void FixProcessor::Pass(const std::stop_token& stop) {
    assert(pass_.role.Held());
    FixPassSettings settings = settings_.Take();
    settings.variationInUse = publisher_.Board().Variation();
    auto [requests, committed] = mailbox_.TakeWork(settings.windMethod);
    // The OR of (reason + 1) is turned back by subtracting 1. A single reason 2 gives 3 - 1 = 2,
    // but reasons 0 and 2 together give 3, which is also passed as 2.
    if (requests != 0)
        UpdateWaypointQueueTexts(texts_, static_cast<int>(requests) - 1,
                                 TakeFixView(publisher_.Board()), tasks_, route_, glide_,
                                 QueueTextSettingsOf(settings), pass_);
    // A wake with requests only, or with nothing new, publishes nothing.
    if (!committed) return;
    Publication published =
        publisher_.Publish(committed->fix, committed->instruments, committed->flight, settings);
    // The stop is checked between stages, so a stop request ends the pass early without writing
    // the remaining texts.
    if (stop.stop_requested()) return;
    settings.variationInUse = publisher_.Board().Variation();
    publisher_.WriteTexts(published.mask, *published.snapshot, committed->fix,
                          committed->instruments, settings);
    if (stop.stop_requested()) return;
    // Both the published mask and the committed source mask are passed, and the snapshot is moved
    // in because nothing after this reads it.
    UpdatePositionTexts(texts_, {published.mask, committed->fix.sourceMask},
                        std::move(published.snapshot), pass_.ReplayRunning(), settings, tasks_,
                        route_, glide_, olc_, pass_);
}

bool FixThread::Start(FixMailbox& mailbox, gps::NavBoard& board, texts::DisplayTexts& texts,
                      nav::TaskState& tasks, glide::GlideState& glide,
                      const FixThreadSettings& settings, nav::OlcState& olc, PassState& pass) {
    // The settings are captured by copy and everything else by reference, so those objects must
    // outlive the thread until Stop returns.
    return worker_.Start([&mailbox, &board, &texts, &tasks, &glide, settings, &olc,
                          &pass](const std::stop_token& stop) {
        RunFixProcessing(stop, mailbox, board, texts, tasks, glide, settings, olc, pass);
    });
}

// This forwards the timed stop to the worker and returns its result.
bool FixThread::Stop(std::uint32_t timeoutMs) {
    return worker_.Stop(timeoutMs);
}

bool FixThread::Running() const {
    return worker_.Running();
}

}  // namespace fix
