#pragma once
// Zeroed working memory for a large picture, offered to the kernel as
// 2 MiB pages. A picture's working copies are written once through and
// read a few times; on a virtual machine the first touch of every 4 KiB
// page costs more than the writing itself, and a 2 MiB page is touched
// first once for 512 of them. Where the kernel grants no large pages the
// memory works as well in small ones. Any thread; one owner.

#include <cstddef>
#include <cstdint>

namespace quorlin {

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

  private:
    void Release();

    void* mapping_ = nullptr;
    std::size_t length_ = 0;
    std::uint8_t* data_ = nullptr;
};

}  // namespace quorlin
