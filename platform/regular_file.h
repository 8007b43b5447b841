#pragma once
// Opening a file that must be a regular file. A FIFO without a writer would
// block the open, a device such as /dev/zero reads without end and a folder
// holds no text: each is refused before any byte is read. The open itself
// never waits: it is made non-blocking and the descriptor is put back to
// blocking once fstat has shown a regular file.

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/unique_fd.h"

namespace platform {

// The errno-style number of a file that exists but is a device, a pipe or a
// socket where a regular file is needed (SystemErrorText words it).
inline constexpr int kNotRegularFile = 0x4E52;  // outside the system's numbers

// Opens `path` with `flags` (O_CLOEXEC is added). Fails with errno set:
// EISDIR for a folder, kNotRegularFile for any other file that is not
// regular, or the system's error.
UniqueFd OpenRegularFile(const std::filesystem::path& path, int flags, mode_t mode = 0666);

struct RegularStreamCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueStream = std::unique_ptr<std::FILE, RegularStreamCloser>;

// OpenRegularFile for reading, as a C stream; null with errno set.
UniqueStream OpenRegularStream(const std::filesystem::path& path);

}  // namespace platform
