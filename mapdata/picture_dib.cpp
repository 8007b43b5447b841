// Picture files for the map picture window, JPEG through libjpeg with an
// error manager that returns instead of ending the process.
#include "mapdata/picture_dib.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "mapdata/dib_bytes.h"
#include "mapdata/jpeg_error_jump.h"
#include "platform/message_box.h"
#include "platform/regular_file.h"
#include "platform/whole_file.h"

namespace mapdata {

namespace {

// Closes the stream when the owning unique_ptr leaves scope, on every return path of
// ReadJpegSection.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Decodes `file` into `picture`; false on any error or an unsupported
// picture. Kept apart from C++ objects with destructors so that the jump
// back from libjpeg skips none.
struct DecodeRequest {
    std::FILE* file = nullptr;
    CDib picture;
    // Set by the caller before decoding. converted reports it only on success.
    bool convert = false;    // colour goes onto the halftone palette
    bool converted = false;  // out: it did
};

bool Decode(DecodeRequest* const request) {
    jpeg_decompress_struct info{};
    JpegErrorJump errors{};
    info.err = JpegErrorsThatJump(errors);
    // volatile keeps the value stored before an error visible after the jump back, so the jump
    // branch can free the scanline buffer.
    std::vector<JSAMPLE>* volatile row = nullptr;
    // A non-zero return means libjpeg's error handler jumped back. The decompressor is destroyed
    // and false is returned.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        delete row;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, request->file);
    jpeg_read_header(&info, TRUE);
    const bool grey = info.num_components == 1;
    // Only one component, or three components that are not CMYK or YCCK, are accepted.
    if (!grey && !(info.num_components == 3 && info.jpeg_color_space != JCS_CMYK &&
                   info.jpeg_color_space != JCS_YCCK)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    const auto width = static_cast<int>(info.output_width);
    const auto height = static_cast<int>(info.output_height);
    // The size check always uses a 24-bit row rounded up to 4 bytes: width 10 gives (240+31)/32*4
    // = 32 bytes, which is then multiplied by the height.
    if (info.output_width > kMaxSide || info.output_height > kMaxSide ||
        static_cast<std::uint64_t>((width * 24 + 31) / 32 * 4) * static_cast<unsigned>(height) >
            kMaxImageBytes) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const bool toHalftone = !grey && request->convert;
    // Grey pictures ask for -8, colour asks for 8 when converting to halftone, and 24 otherwise.
    if (!request->picture.CreateEmpty(true, width, height, grey ? -8 : (toHalftone ? 8 : 24), nullptr)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // A one-scanline buffer with 1 byte per pixel for grey or 3 for RGB.
    row = new std::vector<JSAMPLE>(static_cast<std::size_t>(width) * (grey ? 1 : 3));
    for (int y = 0; y < height; ++y) {
        JSAMPROW rows[1] = {row->data()};
        jpeg_read_scanlines(&info, rows, 1);
        std::uint8_t* out = request->picture.GetPixelAddress(0, y, false);
        const JSAMPLE* in = row->data();
        for (int x = 0; x < width; ++x) {
            if (grey) {
                out[x] = in[x];
            } else if (toHalftone) {
                out[x] = static_cast<std::uint8_t>(
                    NearestHalftoneIndex({in[3 * x], in[3 * x + 1], in[3 * x + 2]}));
            } else {
                // A 24-bit bitmap stores blue, green, red, so red and blue are swapped.
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    delete row;
    request->converted = toHalftone;
    return true;
}

}  // namespace

bool CCeDib::ReadJpegSection(const std::filesystem::path& path, const DisplayDevice& device,
                             bool forceConvert) {
    // A file that cannot be opened leaves a box for TakeBoxes. Decoding failures leave none.
    std::unique_ptr<std::FILE, FileCloser> file(platform::OpenRegularStream(path).release());
    if (!file) {
        boxes_.push_back({L"Can't open file '" + path.wstring() + L"'", L"", platform::mb::kOk});
        return false;
    }
    DecodeRequest request;
    request.file = file.get();
    // Any display with 8 bits per pixel or fewer gets halftone colour.
    request.convert = forceConvert || device.bitsPerPixel < 9;
    if (!Decode(&request)) return false;
    // The old picture is replaced only after a successful decode.
    dib_ = std::move(request.picture);
    converted_ = request.converted;
    return true;
}

bool CCeDib::ReadSection(const std::filesystem::path& path, const DisplayDevice& device) {
    std::string start;
    // Any true result from the read, or fewer than 14 bytes, refuses the file. The read is capped
    // at kMaxImageBytes plus 64 KiB.
    if (platform::ReadWholeFile(path, start, kMaxImageBytes + 64 * 1024) || start.size() < 14)
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(start.data());
    // FF D8 is the JPEG start-of-image marker.
    if (bytes[0] == 0xFF && bytes[1] == 0xD8) return ReadJpegSection(path, device, false);
    if (bytes[0] != 'B' || bytes[1] != 'M') return false;
    // Only uncompressed bitmaps (plain or bit-field) are pictures.
    if (start.size() >= 54) {
        // Offset 30 is the compression field of the info header that follows the 14-byte file
        // header. Files shorter than 54 bytes skip this check.
        const std::uint32_t compression = ReadLe32(bytes + 30);
        if (compression != kBiRgb && compression != kBiBitfields) return false;
    }
    CDib picture;
    if (!picture.LoadQuietly(path)) {
        // A bitmap that passed the checks but fails to load leaves a box, and the old picture
        // stays.
        boxes_.push_back({L"ReadSection error", L"", platform::mb::kOk});
        return false;
    }
    dib_ = std::move(picture);
    converted_ = false;
    return true;
}

}  // namespace mapdata
