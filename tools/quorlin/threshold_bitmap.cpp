/*
 * Turns a raw grid of 16-bit elevation samples into an 8-bit picture that marks each sample above,
 * below or missing against a threshold, then fills the picture and makes the up and down outline
 * files from it. ConvertGridToThresholdBitmap checks the file size against the header, and
 * PaintThreshold reads bands of rows at their offsets and paints them. The picture is saved unless
 * it would be deleted, then filled and passed to GenerateUpDownFiles. Each file written is
 * recorded, so a cancel, checked after every step, removes them all and reports the count on the
 * progress line.
 */
#include "tools/quorlin/threshold_bitmap.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <system_error>

#include "platform/numbers.h"
#include "platform/regular_file.h"
#include "tools/quorlin/file_error_text.h"
#include "tools/quorlin/grid_files.h"
#include "tools/quorlin/picture_files.h"
#include "tools/quorlin/positioned_io.h"
#include "tools/quorlin/up_down_files.h"
#include "tools/quorlin/written_files.h"

namespace quorlin {

namespace {

// About how many bytes of rows are read at a time.
constexpr std::size_t kBandBytes = std::size_t{1} << 20;

// Paints one grid row of `width` samples into a picture row.
void PaintThresholdRow(const std::uint8_t* in, int width, int high, std::int16_t missing,
                       float threshold, const ThresholdIndices& indices, std::uint8_t* p) {
    for (int c = 0; c < width; ++c, in += 2) {
        // `high` picks which byte of the pair is the high one: for little-endian data it is 1, so
        // the bytes 0x2C 0x01 give 0x012C = 300.
        const auto v = static_cast<std::int16_t>(in[high] << 8 | in[1 - high]);
        p[c] = static_cast<float>(v) > threshold ? indices.above : indices.below;
        // Missing is tested last, so it overrides the threshold result even when the missing value
        // is above the threshold.
        if (v == missing) p[c] = indices.missing;
    }
}

}  // namespace

std::optional<mapdata::CDib> PaintThreshold(int fd, const ElevationGridHeader& g, float threshold,
                                            ThresholdIndices& indices, QuorlinUi& ui,
                                            std::error_code& readError) {
    // Oversized sides give no picture, which the caller reports as a bitmap creation error; this
    // check also keeps the int casts below in range.
    if (g.columns > static_cast<std::uint32_t>(mapdata::kMaxSide) ||
        g.rows > static_cast<std::uint32_t>(mapdata::kMaxSide)) {
        return std::nullopt;
    }
    mapdata::CDib dib;
    const int width = static_cast<int>(g.columns), height = static_cast<int>(g.rows);
    if (!dib.CreateEmpty(false, width, height, 8, nullptr)) return std::nullopt;
    PickThresholdColors(dib, indices);
    const std::size_t rowBytes = std::size_t{2} * g.columns;
    // Rows per band are 1 MiB divided by the row size, at least 1; for example, 12 columns make
    // 24-byte rows, so 43690 rows per band, and the buffer is capped at the height.
    const int band = static_cast<int>(std::max<std::size_t>(kBandBytes / rowBytes, 1));
    const auto samples = std::make_unique_for_overwrite<std::uint8_t[]>(
        rowBytes * static_cast<std::size_t>(std::min(band, height)));
    ui.Progress("converting row 0");
    const int high = g.littleEndian ? 1 : 0;
    for (int r = 0; r < height; ++r) {
        if (r % 10 == 0) ui.Progress(platform::FormatC("converting row %d", r));
        ui.Pump();
        // The partly painted picture is returned, and the caller checks Cancelled before looking
        // at errors.
        if (ui.Cancelled()) return dib;  // part-painted; the caller stops
        // A band is read at each multiple of `band`; the last one is shorter when the height is
        // not a multiple.
        if (r % band == 0) {
            const std::size_t rows = static_cast<std::size_t>(std::min(band, height - r));
            if (!ReadAt(fd, samples.get(), rows * rowBytes,
                        static_cast<std::uint64_t>(r) * rowBytes)) {
                readError = LastIoError();
                return std::nullopt;
            }
        }
        PaintThresholdRow(samples.get() + static_cast<std::size_t>(r % band) * rowBytes, width, high,
                 g.missing, threshold, indices, dib.GetPixelAddress(0, r, false));
    }
    return dib;
}

void ConvertGridToThresholdBitmap(const ThresholdJob& job, ThresholdIndices& indices, QuorlinUi& ui, int& busy) {
    const ElevationGridHeader& g = job.grid;
    const auto openError = [&](const std::error_code& error) {
        ui.Message(FileErrorText("Error opening Data file", job.input, error), Icon::kStop);
    };
    // The samples are read as they are painted, never held whole.
    const platform::UniqueFd fd = platform::OpenRegularFile(job.input, O_RDONLY);
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) return openError(LastIoError());
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxReadBytes)
        return openError(std::make_error_code(std::errc::file_too_large));
    // An empty grid, or a file whose size is not GridBytes, is refused before any work, so every
    // later read lies inside the file.
    if (g.rows == 0 || g.columns == 0 ||
        static_cast<std::uint64_t>(info.st_size) != g.GridBytes()) {
        return ui.Message("File length does not match specified size", Icon::kStop);
    }
    BusyScope scope(ui, busy);
    WrittenFiles written;
    // Each check that finds a cancel removes every file recorded so far and shows the removal text
    // as the last progress line.
    const auto cancelled = [&] {
        if (!ui.Cancelled()) return false;
        ui.Progress(CancelledText(written.RemoveAll()));
        return true;
    };
    std::error_code readError;
    std::optional<mapdata::CDib> dib =
        PaintThreshold(fd.Get(), g, job.threshold, indices, ui, readError);
    if (cancelled()) return;
    if (readError) {
        ui.Progress("");
        return openError(readError);
    }
    if (!dib) {
        ui.Progress("");
        return ui.Message("Error creating bitmap\n\n    Probably out of memory", Icon::kStop);
    }
    // A picture that would be deleted again is never written.
    if (!job.deleteBitmaps) {
        ui.Progress("Writing Bitmap File");
        const bool saved = SaveBitmapFile(*dib, job.output, 100, nullptr, ui, busy);
        ui.Progress("");
        if (saved) written.Add(job.output);
        // A failed save ends the conversion and adds no box here.
        if (cancelled() || !saved) return;
    }
    FillThresholdBitmap(*dib, job.cornerContinuous, indices, ui);
    if (cancelled()) return;
    // The outlines are traced from the filled picture in memory; after a failure, cancelled()
    // still runs, so a cancel removes what was written.
    if (!GenerateUpDownFiles({job.output, job.deleteBitmaps, job.cornerContinuous}, &*dib, indices,
                             ui, busy, written)) {
        cancelled();
        return;
    }
    // Any file at job.output is removed, and removal errors are ignored.
    if (job.deleteBitmaps) {
        std::error_code ignored;
        std::filesystem::remove(job.output, ignored);
    }
}

}  // namespace quorlin
