#include "platform/large_page_surface.h"

#include <sys/mman.h>

#include <cstdint>
#include <limits>

#include "platform/large_pages.h"

namespace platform {

namespace {

constexpr std::size_t kLargePage = std::size_t{1} << LargePageBlocks::kBlockShift;

struct Mapping {
    void* start;
    std::size_t length;
};

const cairo_user_data_key_t kMappingKey{};

void Unmap(void* data) {
    const auto* mapping = static_cast<const Mapping*>(data);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

// `length` bytes (a multiple of kLargePage) starting on a kLargePage
// boundary: a mapping one page longer, its unaligned ends given back.
void* MapAligned(std::size_t length) {
    void* raw = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (address + kLargePage - 1) & ~(kLargePage - 1);
    const std::size_t head = aligned - address;
    if (head != 0) munmap(raw, head);
    if (head != kLargePage) munmap(reinterpret_cast<void*>(aligned + length), kLargePage - head);
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

cairo_surface_t* CreateLargePageSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0) return nullptr;
    const auto bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    if (bytes < kLargePageImageBytes) return nullptr;
    if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kLargePage) return nullptr;
    const std::size_t length = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* pixels = MapAligned(length);
    if (pixels == nullptr) return nullptr;
    // Only advice: where the kernel keeps no huge pages the image works as
    // well in small ones. A fresh anonymous mapping reads as zeros, which is
    // transparent black.
    madvise(pixels, length, MADV_HUGEPAGE);
    auto* mapping = new Mapping{pixels, length};
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kMappingKey, mapping, Unmap) !=
            CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        Unmap(mapping);
        return nullptr;
    }
    return surface;
}

}  // namespace platform
