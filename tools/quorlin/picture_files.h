#pragma once
// JPEG files of the converter's bitmaps, through libjpeg: writing with a
// chosen quality (the bitmap's blue-green-red pixels handed over as they
// are), and reading into a 24-bit bitmap. libjpeg's errors come back
// through our own error manager: the file is removed and the result is
// false. UI thread (the writer pumps events while it works).

#include <filesystem>

#include "mapdata/dib.h"
#include "tools/quorlin/quorlin_ui.h"

namespace quorlin {

inline constexpr int kMaxJpegSide = 65500;

// Loads a bitmap file as CDib::LoadQuietly does, with the same outcome for
// every file. A file that reads as one piece is read straight into the
// bitmap's rows, without a copy of the whole file first; any other goes
// through LoadQuietly.
bool LoadBitmapQuietly(mapdata::CDib& dib, const std::filesystem::path& path);

// Reads a 1- or 3-component JPEG into a 24-bit bitmap (grey spread to all
// three bytes). False, with the bitmap cleared, for anything else.
bool ReadJpeg(mapdata::CDib& dib, const std::filesystem::path& path);

// Saves by the name's extension through a temporary file: "jpg" as a
// 3-component JPEG of the given quality, "bmp" as a bitmap file, anything
// else "Unknown file format" and nothing written. With `rect`, only that
// rectangle of the bitmap (for a JPEG its left edge moved down to a whole
// byte, its right and bottom cut at the bitmap's edges; the adjusted left
// and bottom written back). The dialog is out of use meanwhile (counted in
// `busy`).
bool SaveBitmapFile(const mapdata::CDib& dib, const std::filesystem::path& path, int quality,
                    platform::PixelRect* rect, QuorlinUi& ui, int& busy);

enum class PictureWrite { kWritten, kFailed, kCancelled };
// What SaveBitmapFile writes for `path`, written into `fd`, a new file the
// caller puts in place; failures are shown as SaveBitmapFile shows them. A
// JPEG's encoding stops once the user cancelled (QuorlinUi::Cancelled).
PictureWrite WriteBitmapTo(int fd, const mapdata::CDib& dib, const std::filesystem::path& path,
                           int quality, platform::PixelRect* rect, QuorlinUi& ui, int& busy);

}  // namespace quorlin
