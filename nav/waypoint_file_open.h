#pragma once
// Opening the pilot's waypoint file: choosing it, opening it for reading and
// writing, remembering it in the settings and loading its records into the
// waypoint list, inline or in the background.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_values.h"
#include "nav/waypoint_file.h"
#include "platform/message_box.h"

namespace nav {

struct WaypointStore;

// Asks the pilot for a waypoint file: an open dialog in open mode (with a
// create prompt), a save dialog otherwise (no overwrite prompt), starting at
// `current` and its folder, with the texts below. The chosen path, or nothing
// when cancelled. The user interface installs it in the store
// (WaypointStore::fileChooser); without one every choice is cancelled.
inline constexpr const wchar_t* kWaypointDialogTitle = L"Turnpoint Data";
inline constexpr const wchar_t* kWaypointDefaultExtension = L"dta";
inline constexpr const wchar_t* kWaypointOpenFilter =
    L"Waypoints (*.dta,*.tab)|*.tab;*.dta|All Files (*.*)|*.*||";
inline constexpr const wchar_t* kWaypointSaveFilter =
    L"Waypoints (*.dta)|*.dta|Waypoints (*.tab)|*.tab||";
using WaypointFileChooser =
    std::function<std::optional<std::wstring>(bool openMode, const std::wstring& current)>;

// Opens a waypoint file into the store's file: unless noDialog, the store's
// chooser picks the path first (0 when cancelled). The store's running background
// load is stopped. The file is opened for reading and writing, created when
// missing; the name is stored in the store's fileName and "WaypointFile".
// When it opened, the store's list is emptied and filled from the file: by
// its background loader with useThread (which reports to the main window),
// else at once.
// `chosen` is 1 whenever a path was chosen, also when the file could not
// be opened (the list is then untouched); `reports` holds the boxes the
// caller shows: the file's error box when it did not open, else what an
// inline load found.
struct WaypointFileOpen {
    int chosen = 0;
    bool open = false;  // the file is open for use
    std::vector<platform::MessageBoxRequest> reports = {};
};
[[nodiscard]] WaypointFileOpen OpenWaypointFile(WaypointStore& store, std::wstring& path,
                                                bool openMode, bool noDialog, bool useThread);

// Whether the store's file is open for use (`open`): false while the
// background loader runs; when it is not open, it is opened from the
// store's fileName (with the chooser, inline) first, and `reports` says
// what that found.
[[nodiscard]] WaypointFileOpen EnsureWaypointFileOpen(WaypointStore& store);

// Shut-down: stops the store's background loader (waiting up to
// timeoutMs), closes its waypoint file and frees its list and map elements.
void CloseWaypoints(WaypointStore& store, std::uint32_t timeoutMs);

}  // namespace nav
