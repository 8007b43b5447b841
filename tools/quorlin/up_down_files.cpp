#include "tools/quorlin/up_down_files.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "tools/quorlin/grid_record.h"
#include "tools/quorlin/outline_tracer.h"
#include "tools/quorlin/picture_files.h"

namespace quorlin {
namespace {

constexpr char kNotPalette[] = "Up-Down files need an 8-bit palette bitmap";

// A picture the user keeps is written and traced from memory; one that
// would be deleted again is not written at all. Each file written is added
// to `written`.
void WriteAndTrace(const mapdata::CDib& picture, const std::filesystem::path& stem,
                   const char* kind, const UpDownJob& job, QuorlinUi& ui, int& busy,
                   WrittenFiles& written) {
    const std::filesystem::path bmp = stem.string() + kind + ".bmp";
    const std::filesystem::path plt = stem.string() + kind + ".plt";
    const bool saved = !job.deleteBitmaps && SaveBitmapFile(picture, bmp, 100, nullptr, ui, busy);
    if (saved) written.Add(bmp);
    if (job.deleteBitmaps || saved) {
        const std::string error = TracePicture(picture, plt.string());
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

// Paints one step over `picture`, a picture of the source's shape and
// palette; every byte of its rows is written.
void PaintUpDown(const mapdata::CDib& source, const ThresholdIndices& indices, bool up,
                 mapdata::CDib& picture) {
    const std::uint8_t dark = indices.above, bright = indices.below;
    std::array<std::uint8_t, 256> step{};
    for (int v = 0; v < 256; ++v)
        step[static_cast<std::size_t>(v)] = v == bright || (up && v == dark) ? dark : bright;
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
    if (!filled && !loaded.LoadQuietly(job.base)) return true;
    mapdata::CDib& source = filled ? *filled : loaded;
    if (!PreparePalettePicture(source)) {
        ui.Message(kNotPalette, Icon::kStop);
        return true;
    }
    BusyScope scope(ui, busy);
    if (!filled) FillThresholdBitmap(source, job.cornerContinuous, indices, ui);
    PickThresholdColors(source, indices);
    const std::filesystem::path stem = job.base.parent_path() / FileStem(job.base);
    // One picture serves both steps: the second paints over the first.
    mapdata::CDib picture;
    for (const bool up : {false, true}) {
        ui.Progress(up ? "Generating UP file" : "Generating DOWN file");
        ui.Pump();
        if (ui.Cancelled()) return false;
        if (!up) picture.CopyFrom(source);
        PaintUpDown(source, indices, up, picture);
        WriteAndTrace(picture, stem, up ? "up" : "down", job, ui, busy, written);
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
