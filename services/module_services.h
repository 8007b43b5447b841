#pragma once
// The program's folder and the libraries loaded from beside it, the user's
// documents folder, and the version texts of the program and its libraries.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dynamic_library.h"
#include "platform/paths.h"
#include "services/string_table.h"

namespace services {

// The string resource that names the documents folder when the system
// cannot tell.
inline constexpr unsigned kIdsDocumentsFolder = 2511;

// The folder of the program file, ending in '/'; empty when it cannot be had.
std::wstring GetExeFolder();

// The library of that file name in the program's folder, else the bare name
// through the normal library search; not open when neither loads.
platform::DynamicLibrary LoadLibraryBesideExe(std::wstring_view fileName);

// The folder where the program keeps the user's files, ending in '/': the
// user's documents folder `documents` when the system names one (not
// empty), else string resource 2511 when `strings` has it, else
// core::kBuiltInDocumentsFolder.
std::wstring InitDocumentsFolder(
    const StringTable& strings,
    const std::filesystem::path& documents = platform::DocumentsFolder());

// The version the library reports; nothing when it reports none.
std::optional<platform::ModuleVersion> GetModuleFileVersion(const platform::DynamicLibrary& module);

// "major.minor.build.revision", or an empty text when the library reports no
// version.
std::wstring GetModuleVersionText(const platform::DynamicLibrary& module);

// The program's own version and its text.
platform::ModuleVersion GetProgramVersion();
std::wstring GetProgramVersionText();

}  // namespace services
