/*
 * Maps anonymous memory one 2 MiB page larger than the rounded request, hands out the first 2 MiB
 * boundary inside it, and unmaps the whole mapping when the owner is destroyed or moved over.
 */
#include "platform/large_page_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <limits>
#include <new>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

}  // namespace

LargePageBuffer::LargePageBuffer(std::size_t bytes) {
    if (bytes == 0) return;
    // One large page more than asked, so that the memory can start on a
    // large page's boundary; a fresh anonymous mapping reads as zeros.
    if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kLargePage) throw std::bad_alloc();
    // A request of 3 MiB rounds to 4 MiB, and 6 MiB are mapped.
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    length_ = rounded + kLargePage;
    mapping_ = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapping_);
    // Rounds the start up to the next multiple of 2 MiB; the extra page keeps the rounded size
    // inside the mapping.
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
    data_ = reinterpret_cast<std::uint8_t*>(aligned);
    size_ = rounded;
    ::madvise(data_, rounded, MADV_HUGEPAGE);  // advice only
}

LargePageBuffer::~LargePageBuffer() {
    Release();
}

LargePageBuffer::LargePageBuffer(LargePageBuffer&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

LargePageBuffer& LargePageBuffer::operator=(LargePageBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        mapping_ = std::exchange(other.mapping_, nullptr);
        length_ = std::exchange(other.length_, 0);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void LargePageBuffer::Release() {
    // Unmaps from the mapping's own start and length, not from Data().
    if (mapping_) ::munmap(mapping_, length_);
}

}  // namespace platform
