/*
 * Collects 2 MiB block numbers by shifting addresses, removes duplicates before counting or
 * collapsing, and asks the kernel to collapse each block.
 */
#include "platform/large_pages.h"

#include <sys/mman.h>

#include <algorithm>

namespace platform {
namespace {

#ifdef MADV_COLLAPSE
constexpr int kCollapse = MADV_COLLAPSE;
#else
constexpr int kCollapse = 25;  // the kernel's number for it, where the C library lacks the name
#endif

}  // namespace

void LargePageBlocks::Add(const void* address, std::size_t bytes) {
    if (address == nullptr || bytes == 0) return;
    // A range that starts 10 bytes past 6 MiB and is 2 MiB long covers blocks 3 and 4.
    const auto first = reinterpret_cast<std::uintptr_t>(address) >> kBlockShift;
    const auto last = (reinterpret_cast<std::uintptr_t>(address) + bytes - 1) >> kBlockShift;
    for (std::uintptr_t block = first; block <= last; ++block) {
        // Skips only a repeat of the last block noted; Distinct removes the other duplicates.
        if (blocks_.empty() || blocks_.back() != block) blocks_.push_back(block);
    }
}

void LargePageBlocks::Distinct() {
    std::ranges::sort(blocks_);
    blocks_.erase(std::unique(blocks_.begin(), blocks_.end()), blocks_.end());
}

std::size_t LargePageBlocks::Count() {
    Distinct();
    return blocks_.size();
}

std::size_t LargePageBlocks::Collapse() {
    Distinct();
    std::size_t collapsed = 0;
    for (const std::uintptr_t block : blocks_) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the block's address
        void* const at = reinterpret_cast<void*>(block << kBlockShift);
        // A block counts only when madvise returns 0.
        if (madvise(at, std::size_t{1} << kBlockShift, kCollapse) == 0) ++collapsed;
    }
    // Blocks that failed to collapse are forgotten as well.
    blocks_.clear();
    return collapsed;
}

}  // namespace platform
