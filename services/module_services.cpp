/*
 * Finds the program's folder and the documents folder as wide strings ending in '/', loads
 * libraries from beside the program, and formats versions as major.minor.build.revision, the
 * program's own version coming from build-time macros.
 */
#include "services/module_services.h"

#include "core/settings_values.h"
#include "platform/paths.h"
#include "platform/utf.h"

// The build defines the program's version (the project version and its
// revision number).
#if !defined(KV_VERSION_MAJOR) || !defined(KV_VERSION_MINOR) || !defined(KV_VERSION_BUILD) || \
    !defined(KV_VERSION_REVISION)
#error \
    "KV_VERSION_MAJOR, KV_VERSION_MINOR, KV_VERSION_BUILD and KV_VERSION_REVISION must be defined"
#endif

namespace services {

namespace {

std::wstring WithTrailingSlash(std::wstring folder) {
    // Only '/' counts as an ending, so a folder ending in a backslash still gets '/' added.
    if (!folder.ends_with(L'/')) folder += L'/';
    return folder;
}

std::wstring VersionText(const platform::ModuleVersion& version) {
    return std::to_wstring(version.major) + L'.' + std::to_wstring(version.minor) + L'.' +
           std::to_wstring(version.build) + L'.' + std::to_wstring(version.revision);
}

}  // namespace

std::wstring GetExeFolder() {
    const auto folder = platform::ExecutableFolder();
    // An empty folder stays empty instead of becoming "/".
    return folder.empty() ? std::wstring() : WithTrailingSlash(platform::FromUtf8(folder.string()));
}

platform::DynamicLibrary LoadLibraryBesideExe(std::wstring_view fileName) {
    return platform::DynamicLibrary::OpenBesideExecutable(platform::ToUtf8(fileName));
}

std::wstring InitDocumentsFolder(const StringTable& strings,
                                 const std::filesystem::path& documents) {
    if (!documents.empty()) return WithTrailingSlash(platform::FromUtf8(documents.string()));
    // An empty text would turn every document name into a name relative to
    // the working folder: keep the built-in folder instead.
    if (const std::wstring fromTable = strings.Text(kIdsDocumentsFolder); !fromTable.empty()) {
        return WithTrailingSlash(platform::NormalisePath(fromTable));
    }
    // The built-in folder is returned as it is, without the normalising and trailing '/' that the
    // other two sources get.
    return std::wstring(core::kBuiltInDocumentsFolder);
}

std::optional<platform::ModuleVersion> GetModuleFileVersion(
    const platform::DynamicLibrary& module) {
    return module.Version();
}

std::wstring GetModuleVersionText(const platform::DynamicLibrary& module) {
    const auto version = GetModuleFileVersion(module);
    // A library without a version gives an empty text rather than zeros, so callers can tell the
    // two cases apart.
    return version ? VersionText(*version) : std::wstring();
}

platform::ModuleVersion GetProgramVersion() {
    return {KV_VERSION_MAJOR, KV_VERSION_MINOR, KV_VERSION_BUILD, KV_VERSION_REVISION};
}

std::wstring GetProgramVersionText() {
    return VersionText(GetProgramVersion());
}

}  // namespace services
