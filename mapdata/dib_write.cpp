// Writing bitmaps (whole, in part, by extension, packed), our own RLE8
// encoder, and drawing a bitmap onto a canvas.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>

#include "mapdata/dib.h"
#include "mapdata/dib_bytes.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/whole_file.h"

namespace mapdata {

namespace {

// Writes the 40-byte info header field by field in file order, little-endian; the signed width,
// height and resolutions go out as their 32-bit two's-complement patterns, so a negative
// (top-down) height is kept.
void AppendInfoHeader(std::string& out, const BitmapInfoHeader& h) {
    AppendLe32(out, h.size);
    AppendLe32(out, static_cast<std::uint32_t>(h.width));
    AppendLe32(out, static_cast<std::uint32_t>(h.height));
    AppendLe16(out, h.planes);
    AppendLe16(out, h.bitCount);
    AppendLe32(out, h.compression);
    AppendLe32(out, h.sizeImage);
    AppendLe32(out, static_cast<std::uint32_t>(h.xPelsPerMeter));
    AppendLe32(out, static_cast<std::uint32_t>(h.yPelsPerMeter));
    AppendLe32(out, h.clrUsed);
    AppendLe32(out, h.clrImportant);
}

// Builds the 14-byte file header: the signature, the given file size, four zero reserved bytes,
// then the pixel-data offset, which is 54 header bytes plus four bytes per entry, e.g. 256 colours
// give 1078 and three masks give 66.
void AppendFileHeader(std::string& out, std::uint32_t fileSize, std::uint32_t entries) {
    out += "BM";
    AppendLe32(out, fileSize);
    AppendLe32(out, 0);
    AppendLe32(out, 4 * entries + 54);
}

// Writes every byte, then reports whether the stream is still good afterwards.
bool Write(std::ostream& out, const std::string& bytes) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// The header, then masks or colour table: what the stream writers put after
// the file header (masks count as three colour entries).
static std::string InfoAndEntries(const BitmapInfoHeader& header,
                                  const std::vector<RgbQuad>& colours,
                                  const std::array<std::uint32_t, 3>& masks) {
    std::string out;
    AppendInfoHeader(out, header);
    // With bitfields compression only the three masks are written and the colour table is skipped,
    // even if one is held.
    if (header.compression == kBiBitfields) {
        for (std::uint32_t m : masks) AppendLe32(out, m);
    } else {
        // Each colour table entry is stored as blue, green, red, reserved.
        for (const RgbQuad& c : colours) {
            out.push_back(static_cast<char>(c.blue));
            out.push_back(static_cast<char>(c.green));
            out.push_back(static_cast<char>(c.red));
            out.push_back(static_cast<char>(c.reserved));
        }
    }
    return out;
}

// Gives the entry count for the pixel-data offset; it must match what InfoAndEntries writes: three
// for masks, otherwise the colour table size.
static std::uint32_t Entries(const BitmapInfoHeader& header, std::size_t colours) {
    return header.compression == kBiBitfields ? 3u : static_cast<std::uint32_t>(colours);
}

// Writes the file header with its size field left at 0, then the info header, the entries and the
// held pixel bytes unchanged; an empty bitmap writes nothing.
bool CDib::WriteStream(std::ostream& out) const {
    if (Empty()) return false;
    std::string bytes;
    AppendFileHeader(bytes, 0, Entries(header_, colours_.size()));
    bytes += InfoAndEntries(header_, colours_, masks_);
    // The rows go out from where they are, not through a copy of the file.
    if (!Write(out, bytes) ||
        !out.write(reinterpret_cast<const char*>(bits_.data()), static_cast<std::streamsize>(bits_.size()))) {
        Say(L"write error");
        return false;
    }
    return true;
}

// The packed form is the file layout without its 14-byte file header: the info header, then the
// entries, then the pixel bits.
std::vector<std::uint8_t> CDib::Packed() const {
    if (Empty()) return {};
    std::string bytes = InfoAndEntries(header_, colours_, masks_);
    bytes.append(reinterpret_cast<const char*>(bits_.data()), bits_.size());
    return {bytes.begin(), bytes.end()};
}

// Refuses run-length images, and rectangles whose top-left corner lies outside the image; the
// right and bottom edges are clipped to the image instead.
bool CDib::WritePart(std::ostream& out, const platform::PixelRect& rect) const {
    const int width = header_.width;
    const int height = std::abs(header_.height);
    if (Empty() || bits_.empty() || header_.compression == kBiRle8 ||
        header_.compression == kBiRle4 || rect.left < 0 || rect.top < 0 || rect.left >= width ||
        rect.top >= height)
        return false;
    const int bitCount = header_.bitCount;
    // The left edge is rounded down to a whole byte so rows can be copied bytewise: at 4 bits per
    // pixel, left 5 gives leftByte 2 and left 4, so the part starts one pixel earlier and is one
    // pixel wider.
    const int leftByte = rect.left * bitCount / 8;
    const int left = leftByte * 8 / bitCount;
    const int right = std::min(rect.right, width);
    const int bottom = std::min(rect.bottom, height);
    if (right <= left || bottom <= rect.top) return false;
    const int partWidth = right - left;
    const int partHeight = bottom - rect.top;
    const int partRow = GetRowBytes(partWidth);
    // Never copies past the end of a source row; whatever partRow needs beyond that is filled with
    // zero bytes below.
    const int copied = std::min(partRow, rowSize_ - leftByte);

    // The part keeps the source header except its size fields; its height is positive (bottom-up),
    // so rows go out from bottom - 1 up to rect.top.
    BitmapInfoHeader header = header_;
    header.width = partWidth;
    header.height = partHeight;
    header.sizeImage = static_cast<std::uint32_t>(partRow * partHeight);
    std::string bytes;
    AppendFileHeader(bytes, 0, Entries(header_, colours_.size()));
    bytes += InfoAndEntries(header, colours_, masks_);
    for (int y = bottom - 1; y >= rect.top; --y) {
        const std::uint8_t* row = GetPixelAddress(0, y, false) + leftByte;
        bytes.append(reinterpret_cast<const char*>(row), static_cast<std::size_t>(copied));
        bytes.append(static_cast<std::size_t>(partRow - copied), '\0');
    }
    return Write(out, bytes);
}

// Picks the writer by the lower-cased extension: "jpg" fails without a message, and anything but
// "bmp" reports an unknown format; a null rect writes the whole bitmap.
bool CDib::SaveToFile(const std::filesystem::path& path, int, const platform::PixelRect* rect) const {
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "jpg") return false;  // JPEG writing belongs to the converters
    if (extension != "bmp") {
        Say(L"Unknown file format");
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Say(path.wstring() + L"\nFile did not open for writing");
        return false;
    }
    const bool written = rect ? WritePart(out, *rect) : WriteStream(out);
    // Closing flushes the file, so a late write failure still shows in the stream state checked
    // next.
    out.close();
    if (!written || !out) {
        Say(L"File failed to write");
        return false;
    }
    return true;
}

// Opening for both reading and writing fails on a missing or read-only file; the whole file is
// then read into memory and the bytes after the 14-byte file header go to AttachMemory, with
// mapped_ set only when that succeeds.
bool CDib::OpenMapped(const std::filesystem::path& path, bool) {
    Clear();
    std::string bytes;
    std::fstream probe(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!probe) {
        Say(L"Cannot create file  for memory mapping\nFile may be marked read-only");
        return false;
    }
    probe.close();
    if (platform::ReadWholeFile(path, bytes, kMaxImageBytes + 64 * 1024) || bytes.empty()) {
        Say(L"Empty bitmap file");
        return false;
    }
    // A file starting with the JPEG marker FF D8 is rejected without a message; any other file
    // shorter than 14 bytes or not starting with "BM" reports an invalid bitmap.
    if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') {
        const bool jpeg = static_cast<std::uint8_t>(bytes[0]) == 0xFF && bytes.size() > 1 &&
                          static_cast<std::uint8_t>(bytes[1]) == 0xD8;
        if (!jpeg) Say(L"Invalid bitmap file");
        return false;
    }
    if (!AttachMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 14, bytes.size() - 14))
        return false;
    mapped_ = true;
    return true;
}

// Writes a complete file with its real size: with 256 colours and an imageSize_ of 10000 bytes the
// size field is 10000 + 1024 + 54 = 11078.
bool CDib::SaveMapped(const std::filesystem::path& path) {
    if (Empty()) return false;
    const std::uint32_t entries = Entries(header_, colours_.size());
    std::string bytes;
    AppendFileHeader(bytes, imageSize_ + 4 * entries + 54, entries);
    bytes += InfoAndEntries(header_, colours_, masks_);
    bytes.append(reinterpret_cast<const char*>(bits_.data()), bits_.size());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || !Write(out, bytes)) {
        Say(L"Cannot create file  for memory mapping\nFile may be marked read-only");
        return false;
    }
    mapped_ = true;
    return true;
}

namespace {

// Our RLE8 encoder: runs of 2 or more equal bytes become (count, value);
// other bytes go out as absolute runs of 3 to 255 (padded to even length)
// or as runs of one; each row ends with (0, 0) and the image with (0, 1).
void EncodeRow(const std::uint8_t* row, int width, std::vector<std::uint8_t>& out) {
    int x = 0;
    while (x < width) {
        // A count is one byte, so runs stop at 255.
        int run = 1;
        while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
        if (run >= 2) {
            out.push_back(static_cast<std::uint8_t>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        // The literal grows while the next byte differs from the one after it, so it stops just
        // before a pair that can start a run: for 1 2 3 3 it takes 1 2, written as (1,1)(1,2), and
        // then 3 3 becomes (2,3).
        int literal = 1;
        while (x + literal < width && literal < 255 &&
               (x + literal + 1 >= width || row[x + literal] != row[x + literal + 1]))
            ++literal;
        // In RLE8 absolute mode a count below 3 would be read as an escape (end of line, end of
        // bitmap, delta), so one or two bytes are written as runs of one.
        if (literal < 3) {
            for (int i = 0; i < literal; ++i) {
                out.push_back(1);
                out.push_back(row[x + i]);
            }
        } else {
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(literal));
            out.insert(out.end(), row + x, row + x + literal);
            // Absolute runs must end on a 16-bit boundary.
            if (literal % 2) out.push_back(0);
        }
        x += literal;
    }
    out.push_back(0);
    out.push_back(0);
}

}  // namespace

// Only 8-bit bitmaps are handled: true encodes an uncompressed one into RLE8, with each row read
// at the rowSize_ stride and only width bytes encoded; false decodes RLE8 again; any other case
// returns false unchanged.
bool CDib::Compress(bool compress) {
    if (Empty() || header_.bitCount != 8) return false;
    if (compress) {
        if (header_.compression != kBiRgb) return false;
        std::vector<std::uint8_t> out;
        const int rows = std::abs(header_.height);
        for (int r = 0; r < rows; ++r)
            EncodeRow(bits_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(rowSize_),
                      header_.width, out);
        // Only the final row's closing (0, 0) becomes (0, 1).
        out.back() = 1;  // the last end of row becomes the end of the image
        bits_ = std::move(out);
        header_.compression = kBiRle8;
        // The held image size and the header's size both become the encoded length.
        imageSize_ = header_.sizeImage = static_cast<std::uint32_t>(bits_.size());
        return true;
    }
    if (header_.compression != kBiRle8) return false;
    // The encoded bytes are moved into a local, so the pointer passed stays valid whatever
    // ReadRLE8Section does with bits_.
    const std::vector<std::uint8_t> packed = std::move(bits_);
    return ReadRLE8Section(packed.data(), packed.size());
}

// Converts an uncompressed bitmap to an opaque image; run-length or empty bitmaps give an empty
// image.
platform::Image CDib::ToImage() const {
    if (Empty() || bits_.empty() || header_.compression == kBiRle8 ||
        header_.compression == kBiRle4)
        return {};
    const int width = header_.width;
    const int height = std::abs(header_.height);
    platform::Image image(width, height);
    if (image.Empty()) return image;
    const int bitCount = header_.bitCount;
    // Scales a masked field to 0-255: for mask 0x7C00 the shift is 10 and top is 31, so a field of
    // 31 gives 255 and 16 gives 131.
    auto channel = [](std::uint32_t value, std::uint32_t mask) -> std::uint8_t {
        if (mask == 0) return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0) ++shift;
        const std::uint32_t top = mask >> shift;
        return static_cast<std::uint8_t>(((value & mask) >> shift) * 255 / top);
    };
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = image.Row(y);
        const std::uint8_t* row = GetPixelAddress(0, y, false);
        if (row == nullptr) continue;
        for (int x = 0; x < width; ++x) {
            RgbQuad c{};
            if (bitCount <= 8) {
                // Pixels of 8 bits or fewer are packed high bits first: at 4 bits, x = 3 reads
                // byte 1 with shift 0, the low nibble.
                const int shift = 8 - bitCount - (x * bitCount) % 8;
                const unsigned index =
                    (row[x * bitCount / 8] >> shift) & ((1u << bitCount) - 1);
                // An index beyond the colour table leaves the zero-initialised colour, black.
                if (index < colours_.size()) c = colours_[index];
            } else if (header_.compression == kBiBitfields) {
                const std::uint8_t* p = row + x * bitCount / 8;
                // 16-bit pixels read two bytes; every other bitfield depth reads four.
                const std::uint32_t v = bitCount == 16 ? ReadLe16(p) : ReadLe32(p);
                c = {channel(v, masks_[2]), channel(v, masks_[1]), channel(v, masks_[0]), 0};
            } else {
                c = GetPixelColour(x, y);
            }
            // With alpha 255, premultiplying leaves the colour values unchanged.
            out[x] = platform::PremultipliedArgb(255, c.red, c.green, c.blue);
        }
    }
    image.MarkDirty();
    return image;
}

// Draws the whole bitmap, using the absolute height so top-down bitmaps give a positive source
// height.
bool CDib::StretchTo(platform::Canvas& canvas, int x, int y, int width, int height) const {
    return StretchTo(canvas, x, y, width, height, 0, 0, header_.width, std::abs(header_.height));
}

// Converts the bitmap to an image on every call, then stretches the source rectangle onto the
// destination; bitmaps that convert to an empty image, such as run-length ones, are not drawn and
// return false.
bool CDib::StretchTo(platform::Canvas& canvas, int x, int y, int width, int height, int srcX,
                     int srcY, int srcWidth, int srcHeight) const {
    if (Empty()) return false;
    const platform::Image image = ToImage();
    if (image.Empty()) return false;
    return canvas.StretchBlit({x, y, x + width, y + height}, image,
                              {srcX, srcY, srcX + srcWidth, srcY + srcHeight});
}

}  // namespace mapdata
