#include "tools/quorlin/outline_finder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace quorlin {
namespace {

// Directions in picture terms (row downward): east, south, west, north.
enum Direction : int { kEast = 0, kSouth = 1, kWest = 2, kNorth = 3 };
constexpr int kDx[4] = {1, 0, -1, 0};
constexpr int kDy[4] = {0, 1, 0, -1};

constexpr std::uint8_t kTopUsed = 1;
constexpr std::uint8_t kBottomUsed = 2;

// Walks a picture's cells inside a one-cell frame of a value no pixel has:
// an index the picture does not use when there is one (Value = uint8_t),
// else 0x100 (Value = uint16_t). The cells stay the caller's.
template <typename Value>
class Finder {
  public:
    Finder(const Value* cells, int width, int height)
        : width_(width),
          height_(height),
          stride_(width + 2),
          colours_(cells),
          marks_((static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) + 3) / 4) {}

    std::vector<PixelOutline> Run() {
        std::vector<PixelOutline> found;
        for (int r = 0; r < height_; ++r) {
            for (int c = NextChange(r, 0); c < width_; c = NextChange(r, c + 1)) {
                const std::uint16_t colour = colours_[Cell(c, r)];
                const std::uint16_t above = colours_[Cell(c, r - 1)];
                if (!Marked(c, r, kTopUsed)) found.push_back(Trace(c, r, kSouth, colour, false));
                if (r > 0 && !Marked(c, r - 1, kBottomUsed))
                    found.push_back(Trace(c, r, kEast, above, true));
            }
        }
        return found;
    }

  private:
    std::size_t Cell(int c, int r) const {
        return static_cast<std::size_t>(r + 1) * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(c + 1);
    }
    // Two marks a pixel, four pixels a byte.
    std::size_t MarkIndex(int c, int r) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(c);
    }
    bool Marked(int c, int r, std::uint8_t mark) const {
        const std::size_t i = MarkIndex(c, r);
        return (marks_.Data()[i / 4] >> (i % 4 * 2) & mark) != 0;
    }
    void SetMark(int c, int r, std::uint8_t mark) {
        const std::size_t i = MarkIndex(c, r);
        std::uint8_t& marks = marks_.Data()[i / 4];
        marks = static_cast<std::uint8_t>(marks | mark << (i % 4 * 2));
    }
    bool In(int c, int r, std::uint16_t colour) const { return colours_[Cell(c, r)] == colour; }

    // The first column from `c` on whose pixel differs from the one above,
    // or the width; long equal stretches are passed eight bytes at a time.
    int NextChange(int r, int c) const {
        const Value* row = &colours_[Cell(0, r)];
        const Value* above = &colours_[Cell(0, r - 1)];
        constexpr int kStep = static_cast<int>(8 / sizeof(Value));
        for (; c + kStep <= width_; c += kStep) {
            std::uint64_t a = 0, b = 0;
            std::memcpy(&a, row + c, 8);
            std::memcpy(&b, above + c, 8);
            if (a != b) break;
        }
        while (c < width_ && row[c] == above[c])
            ++c;
        return c;
    }

    // The pixels left and right of the unit edge leaving corner (x, y) in
    // direction d, for a walk that keeps its region on the left.
    bool Follows(int x, int y, int d, std::uint16_t colour) const {
        switch (d) {
            case kSouth: return In(x, y, colour) && !In(x - 1, y, colour);
            case kEast: return In(x, y - 1, colour) && !In(x, y, colour);
            case kNorth: return In(x - 1, y - 1, colour) && !In(x, y - 1, colour);
            default: return In(x - 1, y, colour) && !In(x - 1, y - 1, colour);
        }
    }

    void MarkEdge(int x, int y, int d) {
        if (d == kEast) SetMark(x, y - 1, kBottomUsed);
        if (d == kWest) SetMark(x - 1, y, kTopUsed);
    }

    PixelOutline Trace(int x0, int y0, int d0, std::uint16_t colour, bool inner) {
        PixelOutline outline;
        outline.clockwise = inner;
        outline.colour = static_cast<std::uint8_t>(colour);
        int x = x0, y = y0, d = d0;
        do {
            outline.points.push_back({x, height_ - y});
            MarkEdge(x, y, d);
            x += kDx[d];
            y += kDy[d];
            // A left turn first keeps the region's diagonal neighbours apart.
            const int left = (d + 3) % 4, right = (d + 1) % 4;
            if (Follows(x, y, left, colour)) {
                d = left;
            } else if (!Follows(x, y, d, colour)) {
                d = right;
            }
        } while (x != x0 || y != y0 || d != d0);
        return outline;
    }

    int width_, height_, stride_;
    const Value* colours_;
    platform::LargePageBuffer marks_;  // zeroed
};

// The rows copied into a framed picture; `used` tells which indices occur.
FramedIndices Framed(const IndexRows& rows, std::array<bool, 256>& used) {
    FramedIndices framed(rows.width, rows.height);
    for (int r = 0; r < rows.height; ++r) {
        const std::uint8_t* in = rows.top + r * rows.stride;
        std::uint8_t* out = framed.Row(r);
        for (int c = 0; c < rows.width; ++c) {
            out[c] = in[c];
            used[in[c]] = true;
        }
    }
    return framed;
}

// A picture that uses all 256 indices: widened, its frame beyond a byte.
std::vector<PixelOutline> FindWideOutlines(const FramedIndices& picture) {
    const std::size_t cells = static_cast<std::size_t>(picture.Width() + 2) *
                              static_cast<std::size_t>(picture.Height() + 2);
    const auto wide = std::make_unique_for_overwrite<std::uint16_t[]>(cells);
    std::copy_n(picture.Cells(), cells, wide.get());
    const std::size_t stride = static_cast<std::size_t>(picture.Width()) + 2;
    for (std::size_t i = 0; i < cells; ++i) {
        const std::size_t r = i / stride, c = i % stride;
        if (r == 0 || c == 0 || r == cells / stride - 1 || c == stride - 1) wide[i] = 0x100;
    }
    return Finder<std::uint16_t>(wide.get(), picture.Width(), picture.Height()).Run();
}

}  // namespace

IndexPicture IndicesOf(const mapdata::CDib& dib) {
    IndexPicture picture;
    if (dib.Empty() || dib.Header().bitCount != 8 || !dib.Bits()) return picture;
    const auto size = dib.GetSize();
    if (size.width <= 0 || size.height <= 0) return picture;
    picture.width = size.width;
    picture.height = size.height;
    picture.pixels.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    for (int r = 0; r < size.height; ++r) {
        const std::uint8_t* row = dib.GetPixelAddress(0, r, false);
        if (!row) return {};  // rows missing from a short file
        std::memcpy(picture.pixels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(size.width), row,
                    static_cast<std::size_t>(size.width));
    }
    return picture;
}

IndexRows RowsOf(const mapdata::CDib& dib) {
    if (dib.Empty() || dib.Header().bitCount != 8 || !dib.Bits()) return {};
    const auto size = dib.GetSize();
    if (size.width <= 0 || size.height <= 0) return {};
    // Rows lie at even steps, so the first and the last tell that all are there.
    const std::uint8_t* top = dib.GetPixelAddress(0, 0, false);
    const std::uint8_t* bottom = dib.GetPixelAddress(0, size.height - 1, false);
    if (!top || !bottom) return {};
    const std::ptrdiff_t stride = size.height > 1 ? (bottom - top) / (size.height - 1) : 0;
    return {size.width, size.height, top, stride};
}

std::vector<PixelOutline> FindOutlines(const IndexPicture& picture) {
    return FindOutlines(
        IndexRows{picture.width, picture.height, picture.pixels.data(), picture.width});
}

std::vector<PixelOutline> FindOutlines(const IndexRows& rows) {
    if (rows.width <= 0 || rows.height <= 0 || !rows.top) return {};
    std::array<bool, 256> used{};
    FramedIndices framed = Framed(rows, used);
    const auto unused = std::find(used.begin(), used.end(), false);
    if (unused == used.end()) return FindWideOutlines(framed);
    framed.Frame(static_cast<std::uint8_t>(unused - used.begin()));
    return FindOutlines(framed);
}

std::vector<PixelOutline> FindOutlines(const FramedIndices& picture) {
    if (picture.Width() <= 0 || picture.Height() <= 0) return {};
    return Finder<std::uint8_t>(picture.Cells(), picture.Width(), picture.Height()).Run();
}

FramedIndices::FramedIndices(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cells_(static_cast<std::size_t>(width_ + 2) * static_cast<std::size_t>(height_ + 2)) {}

void FramedIndices::Frame(std::uint8_t outside) {
    std::uint8_t* cells = cells_.Data();
    std::fill_n(cells + Cell(-1, -1), width_ + 2, outside);
    std::fill_n(cells + Cell(-1, height_), width_ + 2, outside);
    for (int r = 0; r < height_; ++r) {
        cells[Cell(-1, r)] = outside;
        cells[Cell(width_, r)] = outside;
    }
}

}  // namespace quorlin
