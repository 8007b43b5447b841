/*
 * Builds a file error box's text by appending the path and, only when `error` is set, the system's
 * reason to the message.
 */
#include "tools/quorlin/file_error_text.h"

#include "platform/sys_error.h"
#include "platform/utf.h"

namespace quorlin {

std::string FileErrorText(std::string_view text, const std::filesystem::path& file,
                          const std::error_code& error) {
    std::string out(text);
    out.append("\n\n").append(file.string());
    if (error)
        out.append("\n  ").append(platform::ToUtf8(platform::SystemErrorText(error.value())));
    return out;
}

}  // namespace quorlin
