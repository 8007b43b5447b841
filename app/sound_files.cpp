#include "app/sound_files.h"

#include <string>

#include "app/data_file_path.h"
#include "app/settings_rules.h"

namespace app {
namespace {

std::wstring Resolved(std::wstring_view name) {
    return ResolveDataFilePath(name).value_or(std::wstring{});
}

}  // namespace

core::SoundFiles ResolveSoundFiles() {
    core::SoundFiles sounds;
    sounds.at = Resolved(L"korvn!at.wav");
    sounds.to = Resolved(L"korvn!to.wav");
    sounds.lt = Resolved(L"korvn!lt.wav");
    sounds.sl = Resolved(L"korvn!sl.wav");
    sounds.fs = Resolved(L"korvn!fs.wav");
    sounds.flarm = Resolved(L"fl00#!b.wav");
    sounds.gw = Resolved(L"korvn!gw.wav");
    sounds.flarmFolder = FolderOf(sounds.flarm);
    core::g_soundFolder.Set(FolderOf(sounds.lt));
    return sounds;
}

}  // namespace app
