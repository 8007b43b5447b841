/*
 * Holds the installed map point file behind a mutex; Get returns a shared copy that outlives a
 * later Set.
 */
#include "nav/map_point_file.h"

#include <utility>

namespace nav {

void MapPointFileSlot::Set(std::shared_ptr<MapPointFile> file) {
    const std::lock_guard lock(mutex_);
    file_ = std::move(file);
}

std::shared_ptr<MapPointFile> MapPointFileSlot::Get() const {
    const std::lock_guard lock(mutex_);
    return file_;
}

}  // namespace nav
