/*
 * Collects trail points under a mutex, dropping the oldest once kLimit are held, and hands the
 * whole batch over by swapping it out.
 */
#include "fix/trail_mailbox.h"

namespace fix {

void TrailMailbox::Add(const TrailPoint& point) {
    const std::lock_guard lock(mutex_);
    if (points_.size() == kLimit) points_.erase(points_.begin());
    points_.push_back(point);
}

TrailPoints TrailMailbox::Take() {
    TrailPoints taken;
    const std::lock_guard lock(mutex_);
    taken.swap(points_);
    return taken;
}

}  // namespace fix
