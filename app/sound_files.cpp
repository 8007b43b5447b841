/*
 * Builds the table of built-in sound file paths by resolving each fixed file name against the
 * documents folder. Any file that is not found gets an empty path.
 */
#include "app/sound_files.h"

#include <string>

#include "app/data_file_path.h"
#include "app/settings_rules.h"

namespace app {

core::SoundFiles ResolveSoundFiles(std::wstring_view documentsFolder) {
    const auto resolved = [documentsFolder](std::wstring_view name) {
        return ResolveDataFilePath(documentsFolder, name).value_or(std::wstring{});
    };
    core::SoundFiles sounds;
    sounds.at = resolved(L"korvn!at.wav");
    sounds.to = resolved(L"korvn!to.wav");
    sounds.lt = resolved(L"korvn!lt.wav");
    sounds.sl = resolved(L"korvn!sl.wav");
    sounds.fs = resolved(L"korvn!fs.wav");
    sounds.flarm = resolved(L"fl00#!b.wav");
    sounds.gw = resolved(L"korvn!gw.wav");
    // A missing FLARM sound file leaves flarmFolder empty as well.
    sounds.flarmFolder = FolderOf(sounds.flarm);
    return sounds;
}

}  // namespace app
