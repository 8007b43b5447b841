/*
 * Opens the pilot's waypoint file into a WaypointStore and fills the store's list from it. The
 * chooser is asked outside the store's lock. The background loader is stopped before the file is
 * reopened. The path is stored in fileName and the settings even when the open fails. The
 * published list is cleared only after the file has opened, and is then filled either by the
 * loader or inline.
 */
#include "nav/waypoint_file_open.h"

#include <utility>

#include "nav/waypoint_loader.h"
#include "nav/waypoint_store.h"
#include "platform/settings_store.h"

namespace nav {
namespace {

// Asks the store's chooser, called outside its lock (it shows a dialog).
std::optional<std::wstring> Choose(const WaypointStore& store, bool openMode,
                                   const std::wstring& current) {
    const WaypointFileChooser chooser = store.fileChooser.Get();
    if (!chooser) return std::nullopt;
    return chooser(openMode, current);
}

}  // namespace

WaypointFileOpen OpenWaypointFile(WaypointStore& store, std::wstring& path, bool openMode,
                                  bool noDialog, bool useThread) {
    CWaypointFile& file = store.file;
    if (!noDialog) {
        const auto chosen = Choose(store, openMode, store.fileName.Get());
        // Cancelled: chosen stays 0, and open reports the file as it already was, since nothing
        // was touched.
        if (!chosen) return {0, file.IsOpen()};
        path = *chosen;
    }
    // Stopped before the reopen, so that a list the loader finishes later cannot replace the one
    // read from the new file.
    store.loader.Stop(platform::WorkerThread::kDefaultStopLimitMs);

    const bool opened = file.OpenWaypoints(path);
    store.fileName.Set(path);
    store.settings.WriteString("Settings", "WaypointFile", std::wstring_view(path));
    WaypointFileOpen result{1, opened};
    if (!opened) {
        if (auto box = file.TakeErrorBox()) result.reports.push_back(std::move(*box));
        return result;
    }

    ClearPublishedWaypoints(store);
    if (useThread) {
        store.loader.Start(file.GetFullPath());
    } else {
        result.reports = LoadWaypoints(store, file).reports;
    }
    return result;
}

WaypointFileOpen EnsureWaypointFileOpen(WaypointStore& store) {
    // While the loader runs, the result keeps its defaults: not open, nothing chosen, no reports.
    if (store.loader.Running()) return {};
    WaypointFileOpen result;
    if (!store.file.IsOpen()) {
        std::wstring path = store.fileName.Get();
        result = OpenWaypointFile(store, path, true, false, false);
    }
    result.open = store.file.IsOpen();
    return result;
}

void CloseWaypoints(WaypointStore& store, std::uint32_t timeoutMs) {
    store.loader.Stop(timeoutMs);
    store.file.Close();
    ClearPublishedWaypoints(store);
}

}  // namespace nav
