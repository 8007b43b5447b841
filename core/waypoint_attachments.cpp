/*
 * Turns a waypoint's attachment name into a file path and empties its attachments; AttachmentPath
 * joins folder and name, then resolves the UTF-8 form.
 */
#include "core/waypoint_attachments.h"

#include "platform/paths.h"
#include "platform/utf.h"

namespace core {
namespace {

bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace

void WaypointAttachments::Clear() {
    sound.clear();
    image.clear();
    comment.clear();
    commentLineOffset = 0;
}

std::filesystem::path AttachmentPath(std::wstring_view folder, std::wstring_view name) {
    std::wstring path;
    if (!name.empty() && (name.front() == L'\\' || name.front() == L'/')) {
        // Example: \C:\a.wav has a letter at 1 and ':' at 2, so it becomes C:\a.wav, while
        // \snd\a.wav stays whole.
        const bool drive = name.size() >= 3 && IsDriveLetter(name[1]) && name[2] == L':';
        path.assign(drive ? name.substr(1) : name);
    } else {
        path = folder;
        path += name;
    }
    return platform::ResolveDataFilePath(platform::ToUtf8(path));
}

}  // namespace core
