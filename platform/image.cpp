/*
 * Owns a cairo ARGB32 image surface as a movable value whose pixels are read and written directly
 * as 32-bit premultiplied words. Row and pixel access flush the surface first, and SetPixel and
 * MarkDirty tell cairo afterwards about writes it did not make, so direct pixel work and cairo
 * drawing see each other's changes. A size that is not positive, or a surface that fails, leaves
 * the image empty with zero size; FromPng decodes PNG bytes held in memory into one.
 */
#include "platform/image.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/large_page_surface.h"

namespace platform {

namespace {

// Whole-window images in 2 MiB pages where the kernel has them, smaller
// ones as cairo makes them.
cairo_surface_t* NewSurface(int width, int height) {
    // A null result means no large-page surface was made, and an ordinary cairo surface is used
    // instead.
    if (cairo_surface_t* surface = CreateLargePageSurface(width, height)) return surface;
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

}  // namespace

Image::Image(int width, int height) {
    if (width <= 0 || height <= 0) return;
    cairo_surface_t* surface = NewSurface(width, height);
    // cairo reports failure with an error surface rather than null; it still has to be destroyed,
    // and the image stays empty.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    // New surfaces of both kinds are cleared to transparent black.
    surface_ = surface;
    width_ = width;
    height_ = height;
    // The stride is cairo's and may exceed width times 4 bytes; RowAt and Clone step by it.
    stride_ = cairo_image_surface_get_stride(surface);
}

Image::~Image() {
    Reset();
}

Image::Image(Image&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      stride_(std::exchange(other.stride_, 0)) {}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        Reset();
        surface_ = std::exchange(other.surface_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        stride_ = std::exchange(other.stride_, 0);
    }
    return *this;
}

void Image::Reset() noexcept {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    width_ = height_ = stride_ = 0;
}

// Flushes so pending cairo drawing is in memory, copies stride times height bytes, then marks the
// copy dirty because its memory changed outside cairo; an empty source gives an empty copy.
Image Image::Clone() const {
    Image copy(width_, height_);
    if (copy.Empty()) return copy;
    cairo_surface_flush(surface_);
    std::memcpy(copy.Data(), Data(), static_cast<std::size_t>(stride_) * height_);
    copy.MarkDirty();
    return copy;
}

namespace {

struct PngReader {
    std::span<const unsigned char> rest;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    // Asking for more than remains fails the decode instead of reading past the span.
    if (length > reader->rest.size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->rest.data(), length);
    reader->rest = reader->rest.subspan(length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Image Image::FromPng(std::span<const unsigned char> png) {
    PngReader reader{png};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    Image image;
    if (cairo_surface_status(decoded) == CAIRO_STATUS_SUCCESS) {
        // Whatever format cairo chose (opaque PNGs come as RGB24), the image
        // is ARGB32.
        image = Image(cairo_image_surface_get_width(decoded),
                      cairo_image_surface_get_height(decoded));
        if (!image.Empty()) {
            cairo_t* cr = cairo_create(image.surface_);
            cairo_set_source_surface(cr, decoded, 0, 0);
            // SOURCE copies the decoded pixels, alpha included, instead of blending them over the
            // new image.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_flush(image.surface_);
        }
    }
    cairo_surface_destroy(decoded);
    return image;
}

unsigned char* Image::Data() const {
    return cairo_image_surface_get_data(surface_);
}

// The row offset is computed in ptrdiff_t so y times stride cannot overflow int on tall images.
std::uint32_t* Image::RowAt(int y) const {
    assert(!Empty() && y >= 0 && y < height_);
    cairo_surface_flush(surface_);
    // Rows of an ARGB32 surface are 4-byte aligned: the stride is a multiple of 4.
    return static_cast<std::uint32_t*>(
        static_cast<void*>(Data() + static_cast<std::ptrdiff_t>(y) * stride_));
}

std::uint32_t* Image::Row(int y) {
    return RowAt(y);
}

const std::uint32_t* Image::Row(int y) const {
    return RowAt(y);
}

void Image::MarkDirty() {
    if (surface_ != nullptr) cairo_surface_mark_dirty(surface_);
}

std::uint32_t Image::Pixel(int x, int y) const {
    assert(x >= 0 && x < width_);
    return RowAt(y)[x];
}

void Image::SetPixel(int x, int y, std::uint32_t argb) {
    assert(x >= 0 && x < width_);
    RowAt(y)[x] = argb;
    cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
}

// Scales each colour by alpha/255, rounded to nearest by the +127: alpha 128 with red 255 gives
// (32640 + 127) / 255 = 128, so alpha 128, red 255, green 0, blue 0 packs to 0x80800000; alpha 255
// leaves colours unchanged and alpha 0 makes them 0.
std::uint32_t PremultipliedArgb(std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                                std::uint8_t blue) {
    const auto scale = [alpha](std::uint8_t c) -> std::uint32_t {
        return (static_cast<std::uint32_t>(c) * alpha + 127) / 255;
    };
    return static_cast<std::uint32_t>(alpha) << 24 | scale(red) << 16 | scale(green) << 8 |
           scale(blue);
}

}  // namespace platform
