#pragma once
// The pixel-outline finder: every 4-connected region of one colour of an
// 8-bit palette picture (colours compared by index) is outlined, the
// background included.
//
// Rows are scanned from the top, each from the left. At a pixel whose top
// edge borders another colour (or the picture's edge) and is not yet part of
// an outline, the outer outline of its region is traced, counterclockwise,
// starting at the pixel's top-left corner and running down its left edge.
// Then, when the pixel above has an unused bottom outline edge, the inner
// outline of that pixel's region is traced, clockwise, starting at the
// edge's left end and running along it. Both are listed in the order found.
//
// Points are pixel corners: x = corner column, y = height - corner row; one
// point per unit edge, corners included; the start point is not repeated.
// The first outline is therefore the frame (0, 0) to (width, height).
//
// Pixels of one colour that touch only at a corner belong to different
// regions: each outline turns at such a corner so that it never crosses to
// the diagonal pixel. An outline thus never visits a corner twice on its own
// side, and the union of the regions is the same as with corner joining;
// only the number of outlines differs.
//
// Pure; any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mapdata/dib.h"
#include "platform/large_page_buffer.h"

namespace quorlin {

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelOutline {
    std::vector<PixelPoint> points;
    bool clockwise = false;  // an inner outline
    std::uint8_t colour = 0;
    bool open = false;  // never set by the finder: every outline is a ring
};

// A picture as palette indices, row 0 at the top.
struct IndexPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width x height, row after row
    std::uint8_t At(int column, int row) const {
        return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(column)];
    }
};

// The rows of an 8-bit picture where they lie: row r (0 at the top) starts
// at top + r * stride.
struct IndexRows {
    int width = 0;
    int height = 0;
    const std::uint8_t* top = nullptr;
    std::ptrdiff_t stride = 0;
};

// A picture's indices inside a one-cell frame of an index no pixel has, the
// form the finder walks (no step needs a bounds check). A picture painted
// straight into it is traced without a copy.
class FramedIndices {
  public:
    // The cells start at 0: every row and the frame are the caller's.
    FramedIndices(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row r of the picture (0 at the top): Width() cells.
    std::uint8_t* Row(int r) { return cells_.Data() + Cell(0, r); }
    const std::uint8_t* Row(int r) const { return cells_.Data() + Cell(0, r); }
    // Writes `outside`, an index no pixel may have, all round the picture.
    void Frame(std::uint8_t outside);
    // The framed cells, (width + 2) x (height + 2), the frame's top row first.
    const std::uint8_t* Cells() const { return cells_.Data(); }

  private:
    std::size_t Cell(int c, int r) const {
        return static_cast<std::size_t>(r + 1) * static_cast<std::size_t>(width_ + 2) +
               static_cast<std::size_t>(c + 1);
    }
    int width_, height_;
    platform::LargePageBuffer cells_;
};

// The indices of an 8-bit bitmap; nothing (empty picture) for other depths.
IndexPicture IndicesOf(const mapdata::CDib& dib);

// The rows of an 8-bit bitmap in place, without a copy; nothing (width 0)
// for other depths and for pictures whose rows are not all there.
IndexRows RowsOf(const mapdata::CDib& dib);

std::vector<PixelOutline> FindOutlines(const IndexPicture& picture);
std::vector<PixelOutline> FindOutlines(const IndexRows& rows);
// A framed picture whose frame has been written.
std::vector<PixelOutline> FindOutlines(const FramedIndices& picture);

}  // namespace quorlin
