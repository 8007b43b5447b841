#pragma once
// Whether the outside programs a test drives are installed: each is looked
// up in the PATH's folders without being run. Running one to see (xdotool,
// say) can fail for other reasons, a display it cannot reach among them,
// and such a failure must not pass for a missing program and skip the test.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

namespace test_support {

inline bool OnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        if (::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

inline bool Installed(std::initializer_list<std::string_view> programs) {
    for (const std::string_view program : programs) {
        if (!OnPath(program)) return false;
    }
    return true;
}

}  // namespace test_support
