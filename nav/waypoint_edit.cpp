/*
 * Adds, deletes and edits single waypoints in an open waypoint file while keeping the store's
 * sorted list and map elements in step. Each change writes the file first, then takes the list
 * lock to change the list, so a reader holding the lock sees the list from before or after the
 * change. A new record is appended and read back, so the list holds what the file yields on its
 * next load. An edit appends the new record before deleting the old one, and removes the appended
 * line again if that delete fails.
 */
#include "nav/waypoint_edit.h"

#include <memory>
#include <new>
#include <utility>

#include "nav/waypoint_list.h"
#include "nav/waypoint_loader.h"
#include "nav/waypoint_map_elements.h"
#include "nav/waypoint_store.h"

namespace nav {
namespace {

// Each public call below checks this first and returns nullopt or false without touching the file
// when no file is open or a load is running.
bool Usable(const WaypointStore& store) {
    return store.file.IsOpen() && !store.loader.Running();
}

// Appends the record and reads it back from its new line. Null when the
// write failed or the line does not read back as a record (it is then
// commented out), so that the file reads as before.
std::unique_ptr<CWaypointEntry> AppendAndReadBack(CWaypointFile& file,
                                                  const core::WaypointRecord& record,
                                                  bool shownInMetres,
                                                  const core::MapExtension* extension) {
    const auto offset = file.AppendWaypoint(record, shownInMetres, extension);
    if (!offset) return nullptr;
    auto entry = std::make_unique<CWaypointEntry>();
    std::uint64_t position = *offset;
    const bool readBack = file.ReadWaypoint(position, entry->record, entry->lineOffset,
                                            &entry->extension) == CWaypointFile::kRead;
    // The read must start exactly at the appended offset; anything else means the line did not
    // parse as its own record, and the ';' comments it out.
    if (readBack && entry->lineOffset == *offset) return entry;
    file.PutCharAt(*offset, ';');
    return nullptr;
}

// The map element of a new entry, when it asks for one and the map makes it.
std::unique_ptr<WaypointMapElement> ElementFor(const WaypointStore& store,
                                               const CWaypointEntry& entry) {
    // Null when no hook is installed or the extension asks for no element; a bad_alloc also gives
    // null, so the waypoint is still listed without its symbol.
    const auto hook = store.mapHook.Get();
    if (!hook || !WantsMapElement(entry.extension)) return nullptr;
    try {
        return hook->MakeElement(entry.record, ElementExtension(entry.extension));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void PublishElement(WaypointStore& store, std::unique_ptr<WaypointMapElement> element) {
    if (!element) return;
    try {
        store.mapElements.push_back(std::move(element));
    } catch (const std::bad_alloc&) {
        // The waypoint is listed; only its map symbol is missing.
    }
}

}  // namespace

std::optional<int> AddWaypoint(WaypointStore& store, const core::WaypointRecord& record,
                               bool shownInMetres, const core::MapExtension* extension) {
    if (!Usable(store)) return std::nullopt;
    CWaypointFile& file = store.file;
    auto entry = AppendAndReadBack(file, record, shownInMetres, extension);
    if (!entry) return std::nullopt;
    const std::uint64_t line = entry->lineOffset;
    const core::WaypointRecord written = entry->record;
    // The element is made before the list lock is taken, so the hook runs outside it.
    auto element = ElementFor(store, *entry);

    const platform::CriticalSectionLock lock(store.listLock);
    const int index = store.list.Insert(std::move(entry));
    // A failed insert deletes the appended line again, so file and list agree.
    if (index < 0) {
        file.DeleteWaypoint(line, written);
        return std::nullopt;
    }
    PublishElement(store, std::move(element));
    return index;
}

bool DeleteWaypointEntry(WaypointStore& store, int index) {
    if (!Usable(store)) return false;
    CWaypointFile& file = store.file;
    // Declared before the lock, so the removed entry is destroyed only after the lock is released.
    std::unique_ptr<CWaypointEntry> removed;
    const platform::CriticalSectionLock lock(store.listLock);
    const CWaypointEntry* entry = store.list.At(index);
    if (entry == nullptr || !file.DeleteWaypoint(entry->lineOffset, entry->record)) return false;
    removed = store.list.Remove(index);
    return true;
}

std::optional<int> EditWaypoint(WaypointStore& store, int index, const core::WaypointRecord& record,
                                bool shownInMetres, const core::MapExtension* extension) {
    if (!Usable(store)) return std::nullopt;
    CWaypointFile& file = store.file;
    // Line and record are copied under the lock, because the entry may change once it is released.
    std::uint64_t oldLine = 0;
    core::WaypointRecord old;
    {
        const platform::CriticalSectionLock lock(store.listLock);
        const CWaypointEntry* entry = store.list.At(index);
        if (entry == nullptr) return std::nullopt;
        oldLine = entry->lineOffset;
        old = entry->record;
    }

    auto entry = AppendAndReadBack(file, record, shownInMetres, extension);
    if (!entry) return std::nullopt;
    // Without this rollback the file would hold both the old and the new record.
    if (!file.DeleteWaypoint(oldLine, old)) {
        file.DeleteWaypoint(entry->lineOffset, entry->record);
        return std::nullopt;
    }
    auto element = ElementFor(store, *entry);

    std::unique_ptr<CWaypointEntry> removed;
    const platform::CriticalSectionLock lock(store.listLock);
    removed = store.list.Remove(index);
    // The list just shrank, so the insertion needs no room and cannot fail.
    const int newIndex = store.list.Insert(std::move(entry));
    PublishElement(store, std::move(element));
    return newIndex;
}

}  // namespace nav
