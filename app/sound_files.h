#pragma once
// The built-in sound files and the folders derived from where they are.

#include <string_view>

#include "core/settings_values.h"

namespace app {

// Looks up each built-in sound file (ResolveDataFilePath, from the documents
// folder `documentsFolder`) and gives its path
// (empty when it is found nowhere) and the FLARM sound folder (that of
// "fl00#!b.wav"). The folder of per-waypoint and per-task sounds is that of
// "korvn!lt.wav" (core::SettingsValues::soundFolder).
core::SoundFiles ResolveSoundFiles(std::wstring_view documentsFolder);

}  // namespace app
