#include "gps/nav_fix.h"

#include <mutex>

namespace gps {
std::shared_ptr<const NavSnapshot> NavBoard::Current() const {
    const std::lock_guard lock(mutex_);
    return snapshot_;
}

std::shared_ptr<const NavSnapshot> NavBoard::Publish(NavSnapshot snapshot) {
    const auto made = std::make_shared<const NavSnapshot>(std::move(snapshot));
    std::shared_ptr<const NavSnapshot> next = made;
    {
        const std::lock_guard lock(mutex_);
        snapshot_.swap(next);
    }
    // The snapshot replaced goes with `next`, outside the lock, unless a
    // reader still holds it.
    return made;
}

}  // namespace gps
