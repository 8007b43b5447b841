#pragma once
// The text of a box about a file that could not be read or written: the
// message, then the file's full name and the system's reason on lines of
// their own, as the flight computer's file error boxes name them.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace quorlin {

// "<text>\n\n<file>\n  <reason>"; the reason is the system's text for the
// error (a pipe or device worded as not being a regular file), left out
// when there is no error to tell.
std::string FileErrorText(std::string_view text, const std::filesystem::path& file,
                          const std::error_code& error);

}  // namespace quorlin
