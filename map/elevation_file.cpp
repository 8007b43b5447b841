/*
 * Loads the elevation model from a header file into the shared slot and carries out the DEM file
 * command. DemFileDialogFor prepares the dialog from the current header. ApplyDemFileChoice loads
 * the chosen header, saves its name, reports failures in message boxes and asks for a redraw.
 */
#include "map/elevation_file.h"

#include <memory>

#include "core/elevation_model.h"
#include "mapdata/elevation_model.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/utf.h"
#include "resources/ids/strings.h"

namespace map {
namespace {

using ids::kIdsElevationCaption;
using ids::kIdsElevationHeaderUnreadable;
using ids::kIdsElevationDataUnmappable;

void ShowElevationBox(const services::StringTable& strings, unsigned textId) {
    // The box has no parent window, a hand icon and topmost placement, and its texts are looked up
    // by id.
    platform::ShowMessageBox(nullptr, strings.Text(textId), strings.Text(kIdsElevationCaption),
                             platform::mb::kIconHand | platform::mb::kTopmost);
}

}  // namespace

ElevationLoad LoadElevationModel(std::wstring_view headerFile, core::ElevationModelSlot& slot) {
    mapdata::CElevationModel model;
    // An empty header name leaves kNoFile and an unloaded model.
    ElevationLoad result = ElevationLoad::kNoFile;
    if (!headerFile.empty()) {
        const std::filesystem::path path(platform::ToUtf8(headerFile));
        if (!model.ParseHeader(path)) {
            result = ElevationLoad::kHeaderUnreadable;
        } else {
            result = model.MapDataFile() ? ElevationLoad::kLoaded : ElevationLoad::kDataUnmappable;
        }
    }
    // Reached on every outcome, so a failed or empty load still replaces the slot's previous model
    // with this one.
    slot.Set(model.View(), model.HeaderPath());
    return result;
}

DemFileDialog DemFileDialogFor(const std::filesystem::path& currentHeader) {
    DemFileDialog dialog;
    dialog.title = L"DEM Data info";
    dialog.wildcard = L"Header file (*.hdr)|*.hdr|All Files (*.*)|*.*";
    dialog.defaultExtension = L"hdr";
    const std::wstring path = currentHeader.wstring();
    // Only forward slashes split the path. With no slash, or one only at position 0, the whole
    // path becomes the file name, so "/a.hdr" gets no folder.
    const std::size_t slash = path.rfind(L'/');
    if (slash != std::wstring::npos && slash > 0) {
        dialog.folder = path.substr(0, slash);
        dialog.fileName = path.substr(slash + 1);
    } else {
        dialog.fileName = path;
    }
    return dialog;
}

ElevationLoad ApplyDemFileChoice(platform::SettingsStore& store,
                                 const services::StringTable& strings,
                                 const std::optional<std::wstring>& chosen,
                                 core::ElevationModelSlot& slot,
                                 const std::function<void()>& redraw) {
    ElevationLoad result = ElevationLoad::kNoFile;
    if (chosen) {
        result = LoadElevationModel(*chosen, slot);
        if (result == ElevationLoad::kLoaded || result == ElevationLoad::kDataUnmappable) {
            // Saved only for a header that parsed, whether or not its grid then mapped.
            store.WriteString("Settings", "DEMheaderFile", std::wstring_view(*chosen));
        }
        if (result == ElevationLoad::kHeaderUnreadable) {
            ShowElevationBox(strings, kIdsElevationHeaderUnreadable);
        } else if (result == ElevationLoad::kDataUnmappable) {
            ShowElevationBox(strings, kIdsElevationDataUnmappable);
        }
    }
    // Runs on Cancel and after failed loads as well.
    if (redraw) redraw();
    return result;
}

}  // namespace map
