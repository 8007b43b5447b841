#pragma once
// The "down" and "up" outline files of a thresholded picture: the low areas
// enclosed by high ground, and the high ground with those areas included,
// each written as a two-colour bitmap with a one-pixel background frame and
// traced into a ".plt" file beside it. UI thread.

#include <cstddef>
#include <filesystem>
#include <string>

#include "mapdata/dib.h"
#include "tools/quorlin/quorlin_ui.h"
#include "tools/quorlin/threshold_fill.h"
#include "tools/quorlin/written_files.h"

namespace quorlin {

struct UpDownJob {
    std::filesystem::path base;  // "dem_0150.bmp" gives "dem_0150down.bmp", ...
    bool deleteBitmaps = true;
    bool cornerContinuous = true;
};

// The two-colour picture of one step: DARK where `source` is BRIGHT (down)
// or is BRIGHT or DARK (up), BRIGHT elsewhere, and BRIGHT on the frame.
mapdata::CDib UpDownPicture(const mapdata::CDib& source, const ThresholdIndices& indices, bool up);

// With `filled`, works on that already filled picture in place; without,
// loads the base path's bitmap (ending in silence when it does not load)
// and fills it. Pictures that are not 8-bit palette pictures are refused
// with a message before any pixel is touched. Tracer failures are shown and
// the next file follows. Every file written is added to `written`. Once
// the user cancelled (QuorlinUi::Cancelled) it stops and false comes back;
// removing what was written is then the caller's.
bool GenerateUpDownFiles(const UpDownJob& job, mapdata::CDib* filled, ThresholdIndices& indices,
                         QuorlinUi& ui, int& busy, WrittenFiles& written);

// GenerateUpDownFiles on its own: a cancelled run removes the files it
// wrote and says so.
void ConvertUpDownFiles(const UpDownJob& job, ThresholdIndices& indices, QuorlinUi& ui, int& busy);

}  // namespace quorlin
