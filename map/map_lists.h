#pragma once
// The map's five element lists and their lock (MapLists::MapLock, a
// MapListLock), which guards them.
//
// general: polylines, labels, symbols and everything not below; zones: the
// airspace zones, each source zone followed by its enlarged copy when there
// is one (the only list the alarm thread reads); symbols17 and symbols27:
// the type-17 and type-27 layers; overlay: every element of the overlay
// file.
//
// The read thread takes the lock only while splicing, the render thread for
// its element pass, the UI thread for every walk. Elements are deleted,
// simplified or re-linked only on the UI thread with the drawing threads
// and the read joined (and the alarm thread for zones), under the lock.

#include <cstdint>
#include <mutex>

#include "mapdata/cull_index.h"
#include "mapdata/map_read_context.h"

namespace map {

// MapListLock. Whoever holds it may change the lists or their elements, so
// every release counts as a change; the render's element pass, which only
// reads, holds it through a DrawingHold and counts none.
class MapListLock {
  public:
    void lock() { mutex_.lock(); }
    void unlock() {
        ++changes_;
        mutex_.unlock();
    }
    bool try_lock() { return mutex_.try_lock(); }
    // The changes so far; read while holding the lock.
    std::uint64_t Changes() const { return changes_; }

    class DrawingHold {
      public:
        explicit DrawingHold(MapListLock& lock) : hold_(lock.mutex_) {}

      private:
        std::lock_guard<std::mutex> hold_;
    };

  private:
    std::mutex mutex_;
    std::uint64_t changes_ = 0;
};

struct MapLists {
    mapdata::ElementList general;
    mapdata::ElementList zones;
    mapdata::ElementList symbols17;
    mapdata::ElementList overlay;
    mapdata::ElementList symbols27;
    MapListLock MapLock;
    // The render's cull index of each list, under the lock, rebuilt by the
    // render when its list changed.
    struct CullIndices {
        mapdata::CullIndex general, zones, symbols17, overlay, symbols27;
    } cull;
    // Zone serials: 1 at the start of every read; the read and
    // BuildEnlargedZones number zone pairs from it (UI thread after a read).
    std::int32_t zoneCounter = 1;
};

// Moves every element of from to the end of to.
void AppendElements(mapdata::ElementList& to, mapdata::ElementList& from);

}  // namespace map
