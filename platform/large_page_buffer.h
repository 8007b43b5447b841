#pragma once
// Zeroed memory that starts on a 2 MiB boundary and is offered to the
// kernel as 2 MiB pages: a large picture's working copies, a whole-window
// image. On a virtual machine the first touch of every 4 KiB page costs
// more than writing it, and a pass over small pages spends its time walking
// page tables; a 2 MiB page is touched first once for 512 of them and takes
// one TLB entry. Where the kernel grants no large pages the memory works as
// well in small ones. Any thread; one owner.

#include <cstddef>
#include <cstdint>

namespace platform {

class LargePageBuffer {
  public:
    // `bytes` zeroed bytes (none for 0); throws std::bad_alloc when the
    // memory cannot be had.
    explicit LargePageBuffer(std::size_t bytes);
    ~LargePageBuffer();
    LargePageBuffer(LargePageBuffer&& other) noexcept;
    LargePageBuffer& operator=(LargePageBuffer&& other) noexcept;
    LargePageBuffer(const LargePageBuffer&) = delete;
    LargePageBuffer& operator=(const LargePageBuffer&) = delete;

    std::uint8_t* Data() const { return data_; }
    // The bytes from Data() on that belong to the buffer: what was asked,
    // rounded up to whole 2 MiB pages.
    std::size_t Size() const { return size_; }

  private:
    void Release();

    void* mapping_ = nullptr;
    std::size_t length_ = 0;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform
