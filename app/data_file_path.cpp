#include "app/data_file_path.h"

#include <fcntl.h>

#include <array>
#include <filesystem>

#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/utf.h"

namespace app {
namespace {

// The file as it is on disk, when it opens for reading.
std::optional<std::filesystem::path> OpenableFile(const std::wstring& candidate) {
    const std::filesystem::path path = platform::ResolveDataFilePath(platform::ToUtf8(candidate));
    // A folder, a device or a pipe is no data file (and is not waited for).
    if (!platform::OpenRegularFile(path, O_RDONLY)) return std::nullopt;
    return path;
}

}  // namespace

std::optional<std::wstring> ResolveDataFilePath(std::wstring_view documentsFolder,
                                                std::wstring_view name) {
    const std::wstring documents(documentsFolder);
    const std::array<std::wstring, 3> candidates{documents + L"KOR_VAN WinCE/" + std::wstring(name),
                                                 documents + std::wstring(name),
                                                 std::wstring(name)};
    for (const std::wstring& candidate : candidates) {
        if (const auto path = OpenableFile(candidate)) return platform::FromUtf8(path->string());
    }
    return std::nullopt;
}

}  // namespace app
