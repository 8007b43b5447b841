/*
 * Finds the program file and the home, configuration and documents folders from the environment,
 * the password database and user-dirs.dirs. It also turns names written with '\' and in any case
 * into existing paths, looking up each missing component in its folder.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/whole_file.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Only A to Z are folded; other bytes, including those of UTF-8 letters, must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

bool Exists(const fs::path& path) {
    std::error_code error;
    // Uses symlink_status so that a dangling link still counts as existing.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset.
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The quoted value of a user-dirs.dirs line, "$HOME/..." or "/...", with the
// home folder put in; nothing for any other form.
std::optional<fs::path> ParseUserDirValue(std::string_view text, const fs::path& home) {
    if (text.empty() || text.front() != '"') return std::nullopt;
    std::string value;
    bool closed = false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            closed = true;
            break;
        }
        // A backslash makes the next character part of the value as it stands, a quote included.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value += text[i];
    }
    if (!closed) return std::nullopt;
    constexpr std::string_view kHome = "$HOME";
    if (value.starts_with(kHome)) {
        const std::string_view rest = std::string_view(value).substr(kHome.size());
        // $HOMEfoo is rejected: after $HOME only a slash or the end may follow.
        if (!rest.empty() && rest.front() != '/') return std::nullopt;
        // $HOME/Documents leaves /Documents, whose relative part gives home/Documents; $HOME or
        // $HOME/ gives home itself.
        const fs::path below = fs::path(rest).relative_path();
        return below.empty() ? home : home / below;
    }
    if (value.starts_with('/')) return fs::path(value);
    return std::nullopt;
}

// user-dirs.dirs holds a few lines; anything larger is no such file.
constexpr std::size_t kMaxUserDirsBytes = 1 << 16;

// XDG_DOCUMENTS_DIR as the text of user-dirs.dirs sets it (the last
// assignment counts).
std::optional<fs::path> UserDocumentsDir(std::string_view text, const fs::path& home) {
    constexpr std::string_view kName = "XDG_DOCUMENTS_DIR";
    std::optional<fs::path> found;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view rest = text.substr(0, end);
        // Drops the line and its newline; the last line may have none.
        text.remove_prefix(std::min(end + 1, text.size()));
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        if (!rest.starts_with(kName)) continue;
        rest.remove_prefix(kName.size());
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        if (!rest.starts_with('=')) continue;
        rest.remove_prefix(1);
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        // A later valid assignment replaces an earlier one; an invalid one leaves the earlier one
        // in place.
        if (auto value = ParseUserDirValue(rest, home)) found = std::move(value);
    }
    return found;
}

}  // namespace

fs::path ExecutablePath() {
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path;
}

fs::path ExecutableFolder() {
    return ExecutablePath().parent_path();
}

fs::path HomeFolder() {
    if (const char* home = Environment("HOME")) return home;
    // getpwuid_r writes the entry's strings into this buffer.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr) {
        return result->pw_dir;
    }
    return {};
}

fs::path ConfigFolder() {
    const char* configHome = Environment("XDG_CONFIG_HOME");
    if (configHome != nullptr && fs::path(configHome).is_absolute()) return configHome;
    const fs::path home = HomeFolder();
    // With no home the answer is /.config.
    return (home.empty() ? fs::path("/") : home) / ".config";
}

DocumentsFolderFound LocateDocumentsFolder() {
    DocumentsFolderFound found;
    found.userDirs = ConfigFolder() / "user-dirs.dirs";
    const fs::path home = HomeFolder();
    std::string text;
    found.error = ReadWholeFile(found.userDirs, text, kMaxUserDirsBytes);
    // A missing file, or a non-folder on its path, is the normal case of no file.
    if (found.error == std::errc::no_such_file_or_directory ||
        found.error == std::errc::not_a_directory) {
        found.error.clear();  // no such file: nothing to tell
    }
    if (!found.error) {
        // A file without a usable assignment falls through to the default, like a missing one.
        if (auto configured = UserDocumentsDir(text, home)) {
            found.folder = std::move(*configured);
            return found;
        }
    }
    std::error_code error;
    if (fs::path documents = home / "Documents";
        !home.empty() && fs::is_directory(documents, error)) {
        found.folder = std::move(documents);
    } else {
        // Home itself, which may be empty when no home was found.
        found.folder = home;
    }
    return found;
}

fs::path DocumentsFolder() {
    return LocateDocumentsFolder().folder;
}

std::string NormalisePath(std::string_view path) {
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::wstring NormalisePath(std::wstring_view path) {
    std::wstring result(path);
    std::replace(result.begin(), result.end(), L'\\', L'/');
    return result;
}

fs::path FindCaseInsensitive(const fs::path& folder, std::string_view name) {
    // A name with a slash is not a single entry, so nothing matches.
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    if (fs::path exact = folder / name; Exists(exact)) return exact;
    std::error_code error;
    std::optional<std::string> best;
    // A read error ends the scan; entries seen so far still count.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        // Keeping the smallest name makes the choice independent of directory order.
        if (EqualIgnoringAsciiCase(entry, name) && (!best || entry < *best))
            best = std::move(entry);
    }
    return best ? folder / *best : fs::path();
}

fs::path ResolveDataFilePath(std::string_view path) {
    const fs::path written = NormalisePath(path);
    fs::path resolved = written.root_path();
    for (const fs::path& component : written.relative_path()) {
        const std::string name = component.string();
        fs::path next = resolved / component;
        // Empty, dot and dot-dot components, and those that exist as written, are kept unchanged.
        if (name.empty() || name == "." || name == ".." || Exists(next)) {
            resolved = std::move(next);
            continue;
        }
        // For a relative path with nothing resolved yet, the current folder is searched.
        const fs::path found =
            FindCaseInsensitive(resolved.empty() ? fs::path(".") : resolved, name);
        // Any component that cannot be found gives up on the whole path.
        if (found.empty()) return written;
        // Appending only the found name keeps the result relative when the input was.
        resolved /= found.filename();
    }
    return resolved;
}

}  // namespace platform
