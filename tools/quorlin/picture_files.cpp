/*
 * Reads and writes the converter's pictures: JPEG through libjpeg, bitmap files through CDib's own
 * stream reading and writing. SaveBitmapFile picks the format by extension, opens a
 * platform::FileReplacement and hands its descriptor to WriteBitmapTo. WriteBitmapTo either
 * streams the bitmap through an FdStreamBuf or calls WriteJpegTo, which encodes the JPEG in memory
 * (EncodePicture) and then writes the bytes at offset 0. Only a kWritten result is committed.
 * libjpeg errors longjmp back into EncodePicture, so the encoder's inputs live in a plain
 * EncodeRequest. Writing failures are shown where they are found, apart from an empty bitmap or
 * rectangle, which returns kFailed silently.
 */
#include "tools/quorlin/picture_files.h"

#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "mapdata/jpeg_error_jump.h"
#include "mapdata/picture_dib.h"
#include "platform/message_box.h"
#include "platform/whole_file.h"
#include "tools/quorlin/fd_stream.h"
#include "tools/quorlin/file_error_text.h"
#include "tools/quorlin/grid_record.h"
#include "tools/quorlin/positioned_io.h"

namespace quorlin {
namespace {

// What the encoder needs, kept apart from objects with destructors so that
// a jump back from libjpeg skips none.
struct EncodeRequest {
    const mapdata::CDib* dib = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
    int quality = 100;
    // Filled by RowOf only for bitmaps that are not 24-bit; it points into a vector owned by
    // WriteJpegTo that outlives the encoding.
    std::uint8_t* row = nullptr;  // 3 x width bytes
    QuorlinUi* ui = nullptr;
    // jpeg_mem_dest stores the buffer and its length here; WriteJpegTo frees out whether or not
    // the encoding finished.
    unsigned char* out = nullptr;  // malloc'ed by libjpeg
    unsigned long size = 0;
    // Set only on a user cancel, so WriteJpegTo can tell a cancel from an encoding error.
    bool cancelled = false;
};

// One picture row in blue, green, red order.
const std::uint8_t* RowOf(const EncodeRequest& r, int scanline) {
    const mapdata::CDib& dib = *r.dib;
    const int y = scanline + r.top;
    // A 24-bit row is already in the blue-green-red order JCS_EXT_BGR expects, so it is handed
    // over in place from the rectangle's left edge.
    if (dib.Header().bitCount == 24) return dib.GetPixelAddress(r.left, y, false);
    // Other depths go pixel by pixel through their colour into the scratch row, which each
    // scanline overwrites.
    for (int x = 0; x < r.width; ++x) {
        const mapdata::RgbQuad c = dib.GetPixelColour(r.left + x, y);
        r.row[3 * x] = c.blue;
        r.row[3 * x + 1] = c.green;
        r.row[3 * x + 2] = c.red;
    }
    return r.row;
}

// Ends an encoding cut short. The memory destination replaces its buffer
// as it grows and tells where the current one is only at its end: told
// first, so that the caller frees the current buffer and not one already
// freed.
void AbandonEncoding(jpeg_compress_struct& info) {
    if (info.dest != nullptr) info.dest->term_destination(&info);
    jpeg_destroy_compress(&info);
}

// False on a libjpeg error or a cancel. Nothing with a destructor may live in this frame, since
// the longjmp would skip it.
bool EncodePicture(EncodeRequest* r) {
    jpeg_compress_struct info{};
    mapdata::JpegErrorJump errors{};
    info.err = mapdata::JpegErrorsThatJump(errors);
    // Non-zero when libjpeg reported an error through the jumping error manager; any buffer it had
    // is left in r->out for the caller to free.
    if (setjmp(errors.jump)) {
        AbandonEncoding(info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &r->out, &r->size);
    info.image_width = static_cast<JDIMENSION>(r->width);
    info.image_height = static_cast<JDIMENSION>(r->height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, r->quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Events are pumped about every 6000 pixels. A 1000-pixel row gives 6000/1000+1 = 7, so every
    // seventh row is pumped; a row 6000 pixels or wider gives 1, so every row is pumped.
    const int pumpEvery = 6000 / r->width + 1;
    for (int s = 0; s < r->height; ++s) {
        if (s % pumpEvery == 0) {
            r->ui->Pump();
            if (r->ui->Cancelled()) {
                r->cancelled = true;
                AbandonEncoding(info);
                return false;
            }
        }
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(RowOf(*r, s))};
        // A null row takes the same jump path as a libjpeg error.
        if (rows[0] == nullptr) mapdata::JumpOnJpegError(reinterpret_cast<j_common_ptr>(&info));
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

constexpr char kCannotWrite[] = "Cannot open file to write";
constexpr char kBitmapNotWritten[] = "File failed to write";
constexpr char kUnknownFormat[] = "Unknown file format";

// Encodes the JPEG and writes it into `fd`.
PictureWrite WriteJpegTo(int fd, const mapdata::CDib& dib, const std::filesystem::path& path, int quality,
                         platform::PixelRect* rect, QuorlinUi& ui, int& busy) {
    const auto size = dib.GetSize();
    if (dib.Empty() || size.width <= 0 || size.height <= 0) return PictureWrite::kFailed;
    EncodeRequest r;
    r.dib = &dib;
    // Quality out of libjpeg's 0 to 100 is pulled in, so 120 encodes as 100.
    r.quality = std::clamp(quality, 0, 100);
    r.width = size.width;
    r.height = size.height;
    if (rect) {
        const int bits = dib.Header().bitCount;
        // Below 8 bits per pixel, the left edge moves down to the first pixel of its byte. With 1
        // bit, left 13 gives 13*1/8*8/1 = 8; with 4 bits, left 5 gives 5*4/8*8/4 = 4.
        rect->left = bits >= 8 ? std::max(rect->left, 0) : std::max(rect->left, 0) * bits / 8 * 8 / bits;
        rect->top = std::max(rect->top, 0);
        // A rectangle starting at or beyond the bitmap fails without a message; a negative left or
        // top has already become 0.
        if (rect->left >= size.width || rect->top >= size.height) return PictureWrite::kFailed;
        r.left = rect->left;
        r.top = rect->top;
        // The right edge is cut at the bitmap but not written back; the bottom is.
        r.width = std::min(rect->right, size.width) - rect->left;
        rect->bottom = std::min(rect->bottom, size.height);
        r.height = rect->bottom - rect->top;
        if (r.width <= 0 || r.height <= 0) return PictureWrite::kFailed;
    }
    if (r.width > kMaxJpegSide || r.height > kMaxJpegSide) {
        ui.Message("Error creating bitmap\n\n    Probably out of memory", Icon::kStop);
        return PictureWrite::kFailed;
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(r.width) * 3);
    r.row = row.data();
    r.ui = &ui;
    bool encoded = false;
    {
        BusyScope scope(ui, busy);
        encoded = EncodePicture(&r);
    }
    // The bytes are copied out so that the libjpeg buffer can be freed before any return; after a
    // failure, nothing is copied.
    const std::string bytes(reinterpret_cast<const char*>(r.out), encoded ? r.size : 0);
    std::free(r.out);
    if (r.cancelled) return PictureWrite::kCancelled;
    if (!encoded) {
        ui.Message("Error creating bitmap\n\n    Probably out of memory", Icon::kStop);
        return PictureWrite::kFailed;
    }
    if (!WriteAt(fd, bytes.data(), bytes.size(), 0)) {
        ui.Message(FileErrorText(kCannotWrite, path, LastIoError()), Icon::kStop);
        return PictureWrite::kFailed;
    }
    return PictureWrite::kWritten;
}

}  // namespace

// The streaming read is tried first. A file that is not regular, is too large, cannot be opened or
// fails to read is left to LoadQuietly.
bool LoadBitmapQuietly(mapdata::CDib& dib, const std::filesystem::path& path) {
    // ReadStream takes only what LoadQuietly takes too, and the same way,
    // when the file is regular and within the bitmap's own size limit.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && std::filesystem::is_regular_file(path, error) &&
        size <= mapdata::kMaxImageBytes) {
        std::ifstream in(path, std::ios::binary);
        const bool read = in && dib.ReadStream(in);
        // The message boxes collected by the stream reading are taken and discarded, not shown.
        static_cast<void>(dib.TakeBoxes());
        if (read) return true;
    }
    return dib.LoadQuietly(path);
}

bool ReadJpeg(mapdata::CDib& dib, const std::filesystem::path& path) {
    dib.Clear();
    mapdata::CCeDib picture;
    if (!picture.ReadJpegSection(path, mapdata::DisplayDevice{}, false)) return false;
    const mapdata::CDib& read = picture.Dib();
    if (read.Header().bitCount == 24) {
        dib = read;
        return true;
    }
    // Grey pictures come as an 8-bit ramp: spread each value to three bytes.
    const auto size = read.GetSize();
    if (!dib.CreateEmpty(false, size.width, size.height, 24, nullptr)) return false;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const mapdata::RgbQuad c = read.GetPixelColour(x, y);
            std::uint8_t* p = dib.GetPixelAddress(x, y, false);
            p[0] = c.blue, p[1] = c.green, p[2] = c.red;
        }
    }
    return true;
}

PictureWrite WriteBitmapTo(int fd, const mapdata::CDib& dib, const std::filesystem::path& path,
                           int quality, platform::PixelRect* rect, QuorlinUi& ui, int& busy) {
    const std::string extension = Lower(FileExtension(path));
    if (extension == "jpg") return WriteJpegTo(fd, dib, path, quality, rect, ui, busy);
    if (extension != "bmp") {
        ui.Message(kUnknownFormat, Icon::kStop);
        return PictureWrite::kFailed;
    }
    FdStreamBuf buffer(fd);
    std::ostream out(&buffer);
    // The flush pushes bytes still held by FdStreamBuf to the descriptor; a failure there counts
    // as a failed write.
    if ((rect ? dib.WritePart(out, *rect) : dib.WriteStream(out)) && out.flush())
        return PictureWrite::kWritten;
    platform::ShowMessageBoxes(dib.TakeBoxes());
    // FdStreamBuf's own error comes first, since errno may no longer belong to the failed write.
    ui.Message(FileErrorText(kBitmapNotWritten, path, buffer.Error() ? buffer.Error() : LastIoError()),
               Icon::kStop);
    return PictureWrite::kFailed;
}

bool SaveBitmapFile(const mapdata::CDib& dib, const std::filesystem::path& path, int quality,
                    platform::PixelRect* rect, QuorlinUi& ui, int& busy) {
    const std::string extension = Lower(FileExtension(path));
    if (extension != "jpg" && extension != "bmp") {
        ui.Message(kUnknownFormat, Icon::kStop);
        return false;
    }
    const char* const notWritten = extension == "jpg" ? kCannotWrite : kBitmapNotWritten;
    platform::FileReplacement file(path);
    if (file.Fd() < 0) {
        ui.Message(FileErrorText(notWritten, path, file.Error()), Icon::kStop);
        return false;
    }
    // WriteBitmapTo already showed any failure and a cancel shows none, so nothing is shown here
    // and nothing is committed.
    if (WriteBitmapTo(file.Fd(), dib, path, quality, rect, ui, busy) != PictureWrite::kWritten)
        return false;
    if (const std::error_code error = file.Commit()) {
        ui.Message(FileErrorText(notWritten, path, error), Icon::kStop);
        return false;
    }
    return true;
}

}  // namespace quorlin
