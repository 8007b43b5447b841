#pragma once
// The map's text map file as the new-waypoint dialog writes points into it.
// The map installs its implementation in the navigation's slot for it
// (NavObjects::mapPointFile); without one no map file is writable. The
// file's calls: UI thread.

#include <memory>
#include <mutex>
#include <string_view>

#include "core/waypoint_record.h"

namespace nav {

class MapPointFile {
  public:
    virtual ~MapPointFile() = default;
    // A map file is open and may be written.
    virtual bool Writable() const = 0;
    // Appends the text at the file's end and flushes it; false on failure.
    virtual bool Append(std::wstring_view text) = 0;
    // The number of map symbols (the highest symbol code).
    virtual int SymbolCount() const = 0;
    // Shows the new point on the map (codes 1 and up, and -5).
    virtual void MakeElement(const core::WaypointRecord& record, int code, int pen) = 0;
};

// Where the map installs its file when its window is made and takes it away
// when the window goes. Any thread; its own lock, a leaf.
class MapPointFileSlot {
  public:
    void Set(std::shared_ptr<MapPointFile> file);
    // The installed file; null when none is.
    std::shared_ptr<MapPointFile> Get() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<MapPointFile> file_;
};

}  // namespace nav
