/*
 * Runs the overlay file command against an OverlaySite of callbacks and a MapCommandDialogs, so
 * the flow needs no window of its own. The steps run in a fixed order. The display mode goes to 0,
 * the dialogs turn modal, and the open dialog shows with the stored filter index. The outcome is
 * then decided, the settings written and the path stored, and the overlay is reloaded only on a
 * change. Last, modal state ends and finish is called. Any callback left empty is skipped.
 */
#include "map/overlay_command.h"

#include <filesystem>

#include "platform/message_box.h"
#include "resources/ids/strings.h"

namespace map {
namespace {

constexpr int kFilterEntries = 5;

FileDialogRequest OverlayRequest(const std::wstring& current, int filterIndex) {
    FileDialogRequest request;
    request.title = L"Overlay File";
    request.defaultExtension = L"map";
    request.filter = std::wstring(kOverlayFilter);
    request.folder = std::filesystem::path(current).parent_path().wstring();
    // A stored index outside the five filter entries falls back to 1; for example, 7 becomes 1.
    request.filterIndex = filterIndex >= 1 && filterIndex <= kFilterEntries ? filterIndex : 1;
    return request;
}

bool AskRemoveOverlay(const services::StringTable& strings) {
    return platform::ShowMessageBox(nullptr, strings.Text(ids::kIdsRemoveOverlay), L"",
                                    platform::mb::kYesNo | platform::mb::kIconQuestion |
                                        platform::mb::kTopmost) == platform::kIdYes;
}

}  // namespace

OverlayOutcome RunOverlayFileCommand(OverlaySite& site, MapCommandDialogs& dialogs) {
    if (site.displayMode && site.displayMode() != 0 && site.setDisplayMode) site.setDisplayMode(0);
    dialogs.SetModal(true);
    const auto storedIndex = static_cast<int>(site.settings.GetInt("Options\\Maps", "ovlExtIndex", 1));
    const std::optional<FileDialogAnswer> answer =
        dialogs.Open(OverlayRequest(site.currentPath, storedIndex));
    // This default keeps the current path unchanged: a Cancel with no overlay, or a No, ends here.
    OverlayOutcome outcome{site.currentPath, false};
    if (answer) {
        outcome = {answer->path, answer->path != site.currentPath};
        site.settings.WriteSignedInt("Options\\Maps", "ovlExtIndex", answer->filterIndex);
    } else if (!site.currentPath.empty() && AskRemoveOverlay(site.strings)) {
        outcome = {std::wstring(), true};
    }
    // Written even when nothing changed.
    site.settings.WriteString("Settings", "OverlayFile", std::wstring_view(outcome.path));
    if (site.storePath) site.storePath(outcome.path);
    if (outcome.changed && site.reloadOverlay) site.reloadOverlay(outcome.path);
    dialogs.SetModal(false);
    if (site.finish) site.finish();
    return outcome;
}

}  // namespace map
