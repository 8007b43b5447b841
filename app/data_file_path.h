#pragma once
// Where the program finds the data files it ships with (sounds and the like).

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The first of documentsFolder (ending in '/') + "KOR_VAN WinCE/" + name,
// documentsFolder + name, and name itself (from the working folder) that opens for reading;
// each is also found when only the case of its letters differs. Nothing when
// none opens.
std::optional<std::wstring> ResolveDataFilePath(std::wstring_view documentsFolder,
                                                std::wstring_view name);

}  // namespace app
