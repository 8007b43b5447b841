#include "tools/quorlin/up_down_files.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "tools/quorlin/grid_record.h"
#include "tools/quorlin/outline_finder.h"
#include "tools/quorlin/outline_tracer.h"
#include "tools/quorlin/picture_files.h"

namespace quorlin {
namespace {

constexpr char kNotPalette[] = "Up-Down files need an 8-bit palette bitmap";

// What a step makes of each index: DARK where the source is BRIGHT (down)
// or is BRIGHT or DARK (up), BRIGHT elsewhere.
std::array<std::uint8_t, 256> StepTable(const ThresholdIndices& indices, bool up) {
    const std::uint8_t dark = indices.above, bright = indices.below;
    std::array<std::uint8_t, 256> step{};
    for (int v = 0; v < 256; ++v)
        step[static_cast<std::size_t>(v)] = v == bright || (up && v == dark) ? dark : bright;
    return step;
}

// Paints one step over `picture`, a picture of the source's shape and
// palette; every byte of its rows is written.
void PaintUpDown(const mapdata::CDib& source, const ThresholdIndices& indices, bool up,
                 mapdata::CDib& picture) {
    const std::uint8_t bright = indices.below;
    const std::array<std::uint8_t, 256> step = StepTable(indices, up);
    const std::uint8_t* in = source.Bits();
    std::uint8_t* out = picture.Bits();
    const std::size_t bytes = static_cast<std::size_t>(source.RowSize()) * static_cast<std::size_t>(source.GetSize().height);
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = step[in[i]];
    const auto size = picture.GetSize();
    for (int y = 0; y < size.height; ++y) {
        std::uint8_t* row = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.RowSize());
        if (y < 1 || y > size.height - 2) {
            std::fill(row, row + picture.RowSize(), bright);
        } else {
            row[0] = bright;
            row[size.width - 1] = bright;
        }
    }
}

// The same step painted straight into the form the tracer walks, framed by
// an index neither DARK nor BRIGHT. A comparison rather than a table look-up
// per pixel lets the compiler paint many pixels at once.
void PaintUpDown(const IndexRows& source, const ThresholdIndices& indices, bool up,
                 FramedIndices& picture) {
    const std::uint8_t dark = indices.above, bright = indices.below;
    const std::uint8_t alsoDark = up ? dark : bright;  // what turns DARK besides BRIGHT
    const int width = source.width, height = source.height;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.Row(y);
        if (y < 1 || y > height - 2) {
            std::fill_n(row, width, bright);
            continue;
        }
        const std::uint8_t* in = source.top + y * source.stride;
        for (int x = 0; x < width; ++x)
            row[x] = in[x] == bright || in[x] == alsoDark ? dark : bright;
        row[0] = bright;
        row[width - 1] = bright;
    }
    std::uint8_t outside = 0;
    while (outside == dark || outside == bright)
        ++outside;
    picture.Frame(outside);
}

// A picture the user keeps is written and traced; one that would be
// deleted again is not written at all. The trace is taken from `framed`,
// the same step as `picture`. Each file written is added to `written`.
void WriteAndTrace(const mapdata::CDib& picture, const FramedIndices& framed,
                   const std::filesystem::path& stem, const char* kind, const UpDownJob& job,
                   QuorlinUi& ui, int& busy, WrittenFiles& written) {
    const std::filesystem::path bmp = stem.string() + kind + ".bmp";
    const std::filesystem::path plt = stem.string() + kind + ".plt";
    const bool saved = !job.deleteBitmaps && SaveBitmapFile(picture, bmp, 100, nullptr, ui, busy);
    if (saved) written.Add(bmp);
    if (job.deleteBitmaps || saved) {
        const std::string error = TracePicture(framed, plt.string());
        if (error.empty()) {
            written.Add(plt);
        } else {
            ui.Message(error, Icon::kStop);
        }
    }
    if (job.deleteBitmaps) {
        std::error_code ignored;
        std::filesystem::remove(bmp, ignored);
    }
}

}  // namespace

mapdata::CDib UpDownPicture(const mapdata::CDib& source, const ThresholdIndices& indices, bool up) {
    mapdata::CDib picture;
    picture.CopyFrom(source);
    PaintUpDown(source, indices, up, picture);
    return picture;
}

bool GenerateUpDownFiles(const UpDownJob& job, mapdata::CDib* filled, ThresholdIndices& indices,
                         QuorlinUi& ui, int& busy, WrittenFiles& written) {
    mapdata::CDib loaded;
    if (!filled && !LoadBitmapQuietly(loaded, job.base)) return true;
    mapdata::CDib& source = filled ? *filled : loaded;
    if (!PreparePalettePicture(source)) {
        ui.Message(kNotPalette, Icon::kStop);
        return true;
    }
    BusyScope scope(ui, busy);
    if (!filled) FillThresholdBitmap(source, job.cornerContinuous, indices, ui);
    PickThresholdColors(source, indices);
    const std::filesystem::path stem = job.base.parent_path() / FileStem(job.base);
    // One picture serves both steps: the second paints over the first. The
    // bitmap is made only when it is kept.
    const IndexRows rows = RowsOf(source);
    FramedIndices framed(rows.width, rows.height);
    mapdata::CDib picture;
    for (const bool up : {false, true}) {
        ui.Progress(up ? "Generating UP file" : "Generating DOWN file");
        ui.Pump();
        if (ui.Cancelled()) return false;
        PaintUpDown(rows, indices, up, framed);
        if (!job.deleteBitmaps) {
            if (!up) picture.CopyFrom(source);
            PaintUpDown(source, indices, up, picture);
        }
        WriteAndTrace(picture, framed, stem, up ? "up" : "down", job, ui, busy, written);
    }
    if (ui.Cancelled()) return false;
    ui.Progress("");
    return true;
}

void ConvertUpDownFiles(const UpDownJob& job, ThresholdIndices& indices, QuorlinUi& ui, int& busy) {
    WrittenFiles written;
    if (!GenerateUpDownFiles(job, nullptr, indices, ui, busy, written))
        ui.Progress(CancelledText(written.RemoveAll()));
}

}  // namespace quorlin
