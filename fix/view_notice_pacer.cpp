/*
 * Offer merges each new notice into any held one, then either gives it or holds it. TakeDue
 * releases the held notice once DueIn reaches zero. Give clears the hold and records the time, so
 * the caller offers each pass's notice and polls TakeDue while DueIn reports one held.
 */
#include "fix/view_notice_pacer.h"

#include <algorithm>
#include <bit>

#include "platform/ui_post.h"
#include "platform/window_messages.h"

namespace fix {

std::optional<ViewNotice> ViewNoticePacer::Offer(const ViewNotice& notice, Ms now) {
    if (notice.Empty()) return std::nullopt;
    ViewNotice merged = notice;
    if (held_) {
        merged.mapFix |= held_->mapFix;
        // The held course survives only when this notice has none, so the newer course wins.
        if (!merged.straightCourse) merged.straightCourse = held_->straightCourse;
        merged.repaintPage |= held_->repaintPage;
    }
    // With an interval of 250 ms and the last notice given at 1000, an offer at 1200 is held and
    // one at 1250 is given.
    if (!lastGiven_ || now - *lastGiven_ >= intervalMs_) return Give(merged, now);
    held_ = merged;
    return std::nullopt;
}

std::optional<ViewNotice> ViewNoticePacer::TakeDue(Ms now) {
    const std::optional<Ms> wait = DueIn(now);
    if (!wait || *wait > 0) return std::nullopt;
    return Give(*held_, now);
}

std::optional<ViewNoticePacer::Ms> ViewNoticePacer::DueIn(Ms now) const {
    if (!held_) return std::nullopt;
    const Ms due = lastGiven_.value_or(now) + intervalMs_;
    return std::max<Ms>(0, due - now);
}

std::optional<ViewNotice> ViewNoticePacer::Give(ViewNotice notice, Ms now) {
    held_.reset();
    lastGiven_ = now;
    return notice;
}

void GiveViewNotice(const ViewNotice& notice, DisplayLinks& links) {
    if (notice.mapFix)
        platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_USER_MAPNEWFIX);
    if (notice.straightCourse) {
        // The float's bits are sent unchanged in the message's integer parameter.
        const auto course = std::bit_cast<std::uint32_t>(*notice.straightCourse);
        platform::PostWindowMessage(platform::kPosViewWindow, platform::WM_USER_MAPNEWFIX, 0,
                                    static_cast<std::intptr_t>(course));
    }
    if (notice.repaintPage) links.InvalidatePositionPage();
}

}  // namespace fix
