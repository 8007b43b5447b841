/*
 * Reads a waypoint file's records into a name-sorted entry list and a vector of map elements,
 * gathers the reports for the pilot, then swaps both into the store under its list lock.
 * LoadWaypoints does this on the calling thread. WaypointLoader does it on a worker thread with a
 * file object of its own, publishes only when no stop was asked for, and then posts the result to
 * a window.
 */
#include "nav/waypoint_loader.h"

#include <new>
#include <utility>
#include <vector>

#include "nav/waypoint_store.h"
#include "platform/thread_priority.h"
#include "platform/ui_post.h"
#include "services/file_reports.h"

namespace nav {
namespace {

// How much nicer than the rest of the program the loader runs, so that the
// map and the fix processing keep their pace while a large file loads.
constexpr int kLoaderNiceness = 5;

// A throwing or null MakeElement gives kElementFailed, and a failed push_back gives
// kElementAppendFailed; the element is made with ElementExtension's values, not the raw ones.
LoadResult AddElement(WaypointMapHook& hook, const CWaypointEntry& entry,
                      WaypointMapElements& elements) {
    std::unique_ptr<WaypointMapElement> element;
    try {
        element = hook.MakeElement(entry.record, ElementExtension(entry.extension));
    } catch (const std::bad_alloc&) {
        return LoadResult::kElementFailed;
    }
    if (!element) return LoadResult::kElementFailed;
    try {
        elements.push_back(std::move(element));
    } catch (const std::bad_alloc&) {
        return LoadResult::kElementAppendFailed;
    }
    return LoadResult::kComplete;
}

// Publishes unless a stop was asked for; the test and the swap are made
// under the lock, so a load that was asked to stop never overwrites what the
// one who stopped it publishes afterwards.
bool PublishLoaded(WaypointStore& store, LoadedWaypoints& loaded, const std::stop_token& stop) {
    // The hook is copied out before listLock is taken, so mapHook's own lock is never held
    // together with listLock.
    const auto hook = store.mapHook.Get();
    const platform::CriticalSectionLock lock(store.listLock);
    if (stop.stop_requested()) return false;
    // Called before the swap, so the map drops its references into the elements that are leaving
    // the store.
    if (hook) hook->ElementsReplaced();
    // Afterwards `loaded` holds what was published before; the caller frees it after the lock is
    // released.
    swap(store.list, loaded.list);
    store.mapElements.swap(loaded.elements);
    store.loaded = 1;
    return true;
}

}  // namespace

LoadResult ReadAllWaypoints(CWaypointFile& file, LoadedWaypoints& loaded,
                            const services::StringTable& strings, WaypointMapHook* hook,
                            std::stop_token stop) {
    WaypointListBuilder builder;
    LoadResult result = LoadResult::kComplete;
    std::uint64_t position = file.DataStart();
    std::size_t records = 0;
    while (!stop.stop_requested()) {
        std::unique_ptr<CWaypointEntry> read;
        try {
            read = std::make_unique<CWaypointEntry>();
        } catch (const std::bad_alloc&) {
            result = LoadResult::kListInsertFailed;
            break;
        }
        // Any status but kRead ends the loop and frees the unused entry; the entries added so far
        // are kept.
        if (file.ReadWaypoint(position, read->record, read->lineOffset, &read->extension) !=
            CWaypointFile::kRead) {
            break;
        }
        // The reference stays valid after the move because the builder owns the same heap object,
        // and a failed Add breaks out before the reference is used.
        const CWaypointEntry& entry = *read;
        if (!builder.Add(std::move(read))) {
            result = LoadResult::kListInsertFailed;
            break;
        }
        ++records;
        if (hook && WantsMapElement(entry.extension)) {
            result = AddElement(*hook, entry, loaded.elements);
            // A failed element ends the read, but the records read so far are still sorted and
            // published.
            if (result != LoadResult::kComplete) break;
        }
    }

    if (stop.stop_requested()) return result;  // nothing of it will be published
    if (auto longLines =
            services::LongLinesBox(strings, file.GetFullPath(), file.LongLinesSkipped()))
        loaded.reports.push_back(std::move(*longLines));
    if (file.EndsInsideCharacter())
        loaded.reports.push_back(services::CutShortBox(strings, file.GetFullPath()));
    // An empty file is a new one; one whose lines are all refused is not a
    // waypoint file, and the pilot would otherwise fly without waypoints
    // unawares.
    if (records == 0 && file.LinesNotRecords() > 0) {
        loaded.reports.push_back(services::NoRecordsBox(strings, file.GetFullPath()));
    } else if (auto left = services::WaypointLinesLeftOutBox(
                   strings, file.GetFullPath(), file.LinesNotRecords(), file.EndsInsideRecord())) {
        // Some records were read: the pilot learns which part was not.
        loaded.reports.push_back(std::move(*left));
    }
    // Sorting happens here; its failure replaces any earlier result with kListInsertFailed and
    // leaves loaded.list as it was.
    auto list = builder.Finish();
    if (!list) return LoadResult::kListInsertFailed;
    loaded.list = std::move(*list);
    return result;
}

void PublishWaypoints(WaypointStore& store, LoadedWaypoints& loaded) {
    // A default std::stop_token can never be stopped, so this always publishes.
    PublishLoaded(store, loaded, {});
}

void ClearPublishedWaypoints(WaypointStore& store) {
    // Declared outside the locked block, so the old list and elements swapped into it are freed
    // after the lock is released.
    LoadedWaypoints empty;
    {
        const auto hook = store.mapHook.Get();
        const platform::CriticalSectionLock lock(store.listLock);
        if (hook) hook->ElementsReplaced();
        swap(store.list, empty.list);
        store.mapElements.swap(empty.elements);
        store.loaded = 0;
    }
}

WaypointLoad LoadWaypoints(WaypointStore& store, CWaypointFile& file) {
    LoadedWaypoints loaded;
    const LoadResult result =
        ReadAllWaypoints(file, loaded, store.strings, store.mapHook.Get().get());
    PublishWaypoints(store, loaded);
    return {result, std::move(loaded.reports)};
}

WaypointLoader::WaypointLoader(WaypointStore& store)
    : store_(store), state_(std::make_shared<State>()) {}

WaypointLoader::~WaypointLoader() {
    Stop(thread_.StopLimit());
}

bool WaypointLoader::Start(std::wstring path, platform::WindowId window) {
    if (!Stop(thread_.StopLimit())) return false;
    // Each load gets a fresh State, held by the thread's own shared_ptr, so the thread never
    // writes into the State of a later Start.
    auto state = std::make_shared<State>();
    state->running = true;
    state_ = state;
    const bool started = thread_.Start(
        [&store = store_, state, path = std::move(path), window](std::stop_token stop) {
            platform::LowerThisThreadPriority(kLoaderNiceness);
            LoadedWaypoints loaded;
            LoadResult result = LoadResult::kFileUnreadable;
            {
                // The loader's file object is destroyed at the end of this block, before anything
                // is published.
                CWaypointFile file(&store.soundFolder, store.position, &store.terrain);
                if (file.OpenWaypoints(path, core::OpenMode::kRead, true)) {
                    result = ReadAllWaypoints(file, loaded, store.strings,
                                              store.mapHook.Get().get(), stop);
                }
            }
            // Also reached when the file could not be opened; an empty list is then published in
            // place of the store's earlier one.
            const bool published = PublishLoaded(store, loaded, stop);
            // Stored before running is cleared with release order, so whoever sees running false
            // in Running() also sees this result.
            state->result = static_cast<int>(result);
            state->running.store(false, std::memory_order_release);
            if (published && window != 0) {
                platform::PostWindowMessage({window, platform::WM_APP_WAYPOINTSLOADED, 0,
                                             static_cast<std::intptr_t>(result),
                                             std::move(loaded.reports)});
            }
        });
    if (!started) state->running = false;
    return started;
}

void WaypointLoader::RequestStop() {
    thread_.RequestStop();
}

bool WaypointLoader::Wait(std::uint32_t timeoutMs) {
    return thread_.JoinFor(timeoutMs);
}

bool WaypointLoader::Stop(std::uint32_t timeoutMs) {
    const bool joined = thread_.Stop(timeoutMs);
    if (!joined) return false;
    state_->running = false;
    return true;
}

bool WaypointLoader::Running() const {
    return state_->running.load(std::memory_order_acquire);
}

LoadResult WaypointLoader::LastResult() const {
    return static_cast<LoadResult>(state_->result.load());
}

}  // namespace nav
