/*
 * Plays the destination sounds through the sound queue and swaps the installed display link under
 * a mutex. Readers get a shared pointer that keeps their link alive after a swap.
 */
#include "fix/display_links.h"

#include <utility>

#include "services/sound_queue.h"

namespace fix {
namespace {

constexpr std::uint32_t kSoundWaitMs = 3000;

}  // namespace

void DisplayLinks::PlaySound(std::wstring_view file) {
    if (file.empty() || sounds_ == nullptr) return;
    sounds_->PlaySoundAsync(file, services::SND_FILENAME, &sounds_->SoundLock(), kSoundWaitMs);
}

std::shared_ptr<DisplayLinks> DisplayLinkSlot::Set(std::shared_ptr<DisplayLinks> links) {
    // A null link installs a fresh built-in one, so Current never hands out an empty pointer.
    if (!links) links = std::make_shared<DisplayLinks>(sounds_);
    const std::lock_guard lock(lock_);
    return std::exchange(links_, std::move(links));
}

std::shared_ptr<DisplayLinks> DisplayLinkSlot::Current() const {
    const std::lock_guard lock(lock_);
    return links_;
}

}  // namespace fix
