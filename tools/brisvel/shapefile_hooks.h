#pragma once
// The shapefile library's file hooks for reading through a FileWindow:
// its seek before every record and every table row becomes a position,
// and its reads come from the window, not one system call each. Files are
// opened for reading only (a request to write is refused) and must be
// regular files.

#include <shapefil.h>

namespace brisvel {

SAHooks WindowedReadHooks();

}  // namespace brisvel
