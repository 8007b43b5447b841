#pragma once
// Memory that is read over and over in scattered places (the elements of a
// large map, which every frame visits in list order) backed by the large
// pages of the blocks it lies in, so that each read does not first wait
// for the page tables of a small page of its own; on a virtual machine a
// walk of them costs more than the read.
//
// LargePageBlocks notes the 2 MiB blocks that hold what it is given, and
// Collapse() asks the kernel to back each of them with one large page now.
// Nothing in memory changes: a block the kernel cannot or will not collapse
// (not wholly mapped, no large page free, a kernel without the call) stays
// as it was. Any thread; one object per caller.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class LargePageBlocks {
  public:
    static constexpr int kBlockShift = 21;  // 2 MiB

    // Notes the blocks of [address, address + bytes); nothing for no bytes.
    void Add(const void* address, std::size_t bytes);
    // The distinct blocks noted so far.
    std::size_t Count();
    // Collapses each block noted and forgets them; the number the kernel
    // collapsed (or found collapsed already).
    std::size_t Collapse();

  private:
    void Distinct();
    std::vector<std::uintptr_t> blocks_;
};

}  // namespace platform
