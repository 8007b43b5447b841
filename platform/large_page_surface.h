#pragma once
// Image surfaces whose pixels lie in 2 MiB pages.
//
// Whole-window images are read and written in passes a few times a
// second, and the thread sleeps between passes. On a virtual machine a
// sleep costs the thread its TLB entries, and a pass over 4 KiB pages then
// spends most of its time walking page tables: each row of an 800-pixel
// image is a page of its own. Pixels in 2 MiB pages (transparent huge
// pages, where the kernel grants them) take one entry for the whole image.

#include <cairo.h>

#include <cstddef>

namespace platform {

// Images of at least this many bytes are worth whole 2 MiB pages.
inline constexpr std::size_t kLargePageImageBytes = std::size_t{256} << 10;

// A width x height ARGB32 surface, cleared to transparent black, whose
// pixels start on a 2 MiB boundary and are offered to the kernel as huge
// pages; the mapping is released with the surface. Null for an image
// smaller than kLargePageImageBytes, and when the mapping or the surface
// cannot be made: the caller then makes an ordinary one.
cairo_surface_t* CreateLargePageSurface(int width, int height);

}  // namespace platform
