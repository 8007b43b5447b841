#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform {
namespace {

int KindError(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    return S_ISDIR(mode) ? EISDIR : kNotRegularFile;
}

}  // namespace

UniqueFd OpenRegularFile(const std::filesystem::path& path, int flags, mode_t mode) {
    // A FIFO opened for writing without a reader fails rather than waits,
    // with an error that does not say what the file is: it is named first.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0) {
        if (const int error = KindError(before.st_mode)) {
            errno = error;
            return {};
        }
    }
    UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode));
    if (!fd) return {};
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return {};
    // The name may have been replaced between the two looks.
    if (const int error = KindError(info.st_mode)) {
        fd.Reset();
        errno = error;
        return {};
    }
    const int status = ::fcntl(fd.Get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) return {};
    return fd;
}

UniqueStream OpenRegularStream(const std::filesystem::path& path) {
    UniqueFd fd = OpenRegularFile(path, O_RDONLY);
    if (!fd) return nullptr;
    UniqueStream stream(::fdopen(fd.Get(), "rb"));
    if (stream) static_cast<void>(fd.Release());
    return stream;
}

}  // namespace platform
