/*
 * Keeps the installed elevation model and its source path behind one mutex. Set replaces both
 * under that lock, so Current and Source never see a half-done install.
 */
#include "core/elevation_model.h"

#include <utility>

namespace core {

std::shared_ptr<const ElevationModel> ElevationModelSlot::Current() const {
    std::lock_guard lock(mutex_);
    return model_;
}

void ElevationModelSlot::Set(std::shared_ptr<const ElevationModel> model,
                             std::filesystem::path source) {
    std::lock_guard lock(mutex_);
    model_ = std::move(model);
    source_ = std::move(source);
}

std::filesystem::path ElevationModelSlot::Source() const {
    std::lock_guard lock(mutex_);
    return source_;
}

}  // namespace core
