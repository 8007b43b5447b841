/*
 * Lets the shapefile library read through a FileWindow. Each open file is a heap OpenFile holding
 * the window and a position, and the library sees it only as an opaque SAFile handle. Seek and
 * Tell just set or report that position. Read copies bytes from the window at the position and
 * moves it on by what it got. Write and Flush do nothing, and Close frees the OpenFile, so each
 * handle the library opens must be closed once.
 */
#include "tools/brisvel/shapefile_hooks.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

#include "tools/brisvel/file_window.h"

namespace brisvel {
namespace {

// The state behind one handle. Seek does not check position against the window's size.
struct OpenFile {
    explicit OpenFile(const char* path) : window(path) {}
    FileWindow window;
    SAOffset position = 0;
};

OpenFile* Of(SAFile file) {
    return reinterpret_cast<OpenFile*>(file);
}

// The library is C: nothing may be thrown through it.
SAFile Open(const char* path, const char* access) {
    // Any mode with w, a or + is refused before the file is touched: "rb" passes, "r+b" does not.
    if (std::string_view(access).find_first_of("wa+") != std::string_view::npos) return nullptr;
    try {
        auto file = std::make_unique<OpenFile>(path);
        if (file->window.Error()) return nullptr;
        // The library owns the OpenFile from here on, and Close deletes it.
        return reinterpret_cast<SAFile>(file.release());
    } catch (const std::exception&) {
        return nullptr;
    }
}

SAOffset Read(void* out, SAOffset size, SAOffset count, SAFile handle) {
    OpenFile& file = *Of(handle);
    // Returning early here also keeps the division by size below from dividing by zero.
    if (size == 0 || count == 0) return 0;
    try {
        const std::size_t got =
            file.window.Read(file.position, static_cast<char*>(out), size * count);
        file.position += got;
        // Only whole items count, as with fread. If 10 items of 12 bytes yield 100 bytes, this
        // returns 8, yet the position moves by all 100.
        return got / size;
    } catch (const std::exception&) {
        return 0;
    }
}

SAOffset Write(void*, SAOffset, SAOffset, SAFile) {
    return 0;
}

SAOffset Seek(SAFile handle, SAOffset offset, int whence) {
    OpenFile& file = *Of(handle);
    switch (whence) {
        case SEEK_SET:
            file.position = offset;
            return 0;
        case SEEK_CUR:
            file.position += offset;
            return 0;
        case SEEK_END:
            // The offset counts from the window's size: -4 on a 100-byte file sets the position to
            // 96.
            file.position = file.window.Size() + offset;
            return 0;
        default:
            return static_cast<SAOffset>(-1);
    }
}

SAOffset Tell(SAFile handle) {
    return Of(handle)->position;
}

int Flush(SAFile) {
    return 0;
}

int Close(SAFile handle) {
    delete Of(handle);
    return 0;
}

}  // namespace

SAHooks WindowedReadHooks() {
    SAHooks hooks;
    // The defaults go in first, so any hook not replaced below keeps the library's own.
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = Open;
    hooks.FRead = Read;
    hooks.FWrite = Write;
    hooks.FSeek = Seek;
    hooks.FTell = Tell;
    hooks.FFlush = Flush;
    hooks.FClose = Close;
    return hooks;
}

}  // namespace brisvel
