/*
 * Makes a cairo image surface over a LargePageBuffer and ties the buffer's life to the surface
 * through the surface's user data.
 */
#include "platform/large_page_surface.h"

#include <memory>
#include <new>

#include "platform/large_page_buffer.h"

namespace platform {

namespace {

// Only its address matters: it names the pixels' slot in the surface's user data.
const cairo_user_data_key_t kPixelsKey{};

void ReleasePixels(void* data) {
    delete static_cast<LargePageBuffer*>(data);
}

}  // namespace

cairo_surface_t* CreateLargePageSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0) return nullptr;
    const auto bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    // Below the threshold, null tells the caller to make an ordinary surface.
    if (bytes < kLargePageImageBytes) return nullptr;
    // Fresh pixels read as zeros, which is transparent black.
    std::unique_ptr<LargePageBuffer> pixels;
    try {
        pixels = std::make_unique<LargePageBuffer>(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        pixels->Data(), CAIRO_FORMAT_ARGB32, width, height, stride);
    // On either failure the unique_ptr still owns the buffer and frees it on return.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kPixelsKey, pixels.get(), ReleasePixels) !=
            CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Ownership passes only after the surface has accepted the release callback.
    pixels.release();  // the surface's now: freed with it
    return surface;
}

}  // namespace platform
