/*
 * Exports the loaded map as a binary map file or as a bitmap, each after a save dialog shown with
 * the modal-dialog flag raised. The binary export builds the file from four of the window's
 * element lists under MapLock and writes it after the lock is released. When the target is the
 * loaded map's own file, the map object gets its earth and UTM settings again and is reopened. The
 * bitmap export scales the window's view by the chosen factor and hands the job to
 * ExportMapBitmap. Both stop the drawing threads, when that hook is set, before touching the
 * lists.
 */
#include "map/map_export_command.h"

#include <filesystem>
#include <mutex>
#include <string>

#include "map/map_export.h"
#include "mapdata/binary_map.h"
#include "platform/message_box.h"
#include "platform/sys_error.h"
#include "platform/whole_file.h"

namespace map {
namespace {

// A file dialog's answer with the modal-dialog flag raised around it.
std::optional<FileDialogAnswer> AskSavePath(MapCommandDialogs& dialogs, const FileDialogRequest& request) {
    dialogs.SetModal(true);
    std::optional<FileDialogAnswer> answer = dialogs.Save(request);
    dialogs.SetModal(false);
    return answer;
}

FileDialogRequest SaveRequest(const std::wstring& mapPath, std::wstring title, std::wstring_view filter,
                              std::wstring_view extension) {
    FileDialogRequest request;
    request.title = std::move(title);
    // The default extension drops the leading dot, so ".gpm" gives "gpm"; the proposed file name
    // keeps the map's name with its extension swapped for the whole ".gpm" or ".bmp".
    request.defaultExtension = std::wstring(extension.substr(1));
    request.filter = std::wstring(filter);
    request.folder = std::filesystem::path(mapPath).parent_path().wstring();
    request.fileName = ReplaceExtension(mapPath, extension);
    return request;
}

void ReportFileError(const std::filesystem::path& file, std::error_code error) {
    // The path stands on its own line, with the system's text for the error code indented below
    // it.
    const std::wstring text = file.wstring() + L"\r\n  " + platform::SystemErrorText(error.value());
    platform::ShowMessageBox(nullptr, text, L"File Error", platform::mb::kIconHand | platform::mb::kTopmost);
}

// The window's lists as a binary map, replacing whatever is at path.
std::error_code WriteLists(MapExportSite& site, const std::filesystem::path& path) {
    std::string bytes;
    {
        const std::lock_guard lock(site.lists.MapLock);
        // Built under MapLock so no list changes mid-build; the overlay list is not included, and
        // the disk write runs after the lock is released so it does not hold up the other threads.
        bytes = mapdata::BuildBinaryMap(
            {site.lists.general, site.lists.zones, site.lists.symbols17, site.lists.symbols27},
            site.mapFile.HeaderText());
    }
    return platform::ReplaceWholeFile(path, bytes);
}

}  // namespace

void RunExportBinaryMap(MapExportSite& site, MapCommandDialogs& dialogs) {
    if (!site.mapReady) return;
    const std::wstring loaded = site.mapFile.GetFullPath();
    const FileDialogRequest request = SaveRequest(loaded, L"Binary Map File", kBinaryMapFilter, L".gpm");
    // The loop exists only to ask again: a kAskAgain classification reopens the dialog with the
    // same request, and a cancel or any other outcome returns.
    for (;;) {
        const std::optional<FileDialogAnswer> answer = AskSavePath(dialogs, request);
        if (!answer) return;
        const std::filesystem::path chosen(answer->path);
        const BinaryTarget target = ClassifyBinaryTarget(chosen, loaded, site.mapFile.IsBinary());
        if (target == BinaryTarget::kAskAgain) continue;
        if (site.stopDrawing) site.stopDrawing();
        if (target == BinaryTarget::kRewriteLoaded) {
            // The map's own file is replaced whole: its object must read
            // the new one before anything appends to it.
            const std::error_code error = WriteLists(site, loaded);
            if (error) ReportFileError(loaded, error);
            // The earth model and UTM parameters are set even after a failed write. Reopen is
            // tried only after a successful write, and if it fails the map's own error box is
            // shown first, if there is one, then a generic I/O error.
            site.mapFile.SetEarthModel(site.view.Earth());
            site.mapFile.SetUtmParameters(site.view.Utm());
            if (!error && !site.mapFile.Reopen()) {
                if (auto failed = site.mapFile.TakeErrorBox()) platform::ShowMessageBox(*failed);
                ReportFileError(loaded, std::make_error_code(std::errc::io_error));
            }
            return;
        }
        if (const std::error_code error = WriteLists(site, chosen)) ReportFileError(chosen, error);
        return;
    }
}

void RunExportBitmap(MapExportSite& site, MapCommandDialogs& dialogs) {
    if (!site.mapReady) return;
    const std::wstring loaded = site.mapFile.GetFullPath();
    const std::optional<FileDialogAnswer> answer =
        AskSavePath(dialogs, SaveRequest(loaded, L"Export Map File", kBitmapFilter, L".bmp"));
    if (!answer) return;
    dialogs.SetModal(true);
    const std::optional<ExportOptions> options = dialogs.AskExportOptions();
    dialogs.SetModal(false);
    if (!options) return;

    ExportJob job;
    job.draw = site.drawBase;
    // The transform and the bitmap size both come from the view scaled by the chosen factor. The
    // client height is set to the bitmap's height so the drawing fits the bitmap, not the window.
    job.draw.state = ExportTransform(site.view, options->scale);
    job.size = ExportBitmapSize(site.view.drawRect, options->scale);
    job.draw.clientHeight = job.size.height;
    job.bitCount = ExportBitCount(dialogs.DisplayDepth(), options->eightBit);
    if (site.stopDrawing) site.stopDrawing();
    const ExportResult result = ExportMapBitmap(site.lists, job, std::filesystem::path(answer->path));
    // Only a refusal or a failed write shows a message; every other status ends silently.
    if (result.status == ExportStatus::kRefused || result.status == ExportStatus::kWriteFailed) {
        platform::ShowMessageBox(nullptr, result.message, L"Export Map File",
                                 platform::mb::kIconExclamation | platform::mb::kTopmost);
    }
}

}  // namespace map
