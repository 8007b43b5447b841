// The map window's part of loading a map: the file dialog, the boxes that
// tell why nothing was loaded, and the wait for the read.
#include "map/map_view_engine.h"

#include <wx/evtloop.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "core/text_file.h"
#include "map/map_document.h"
#include "map/settings_values.h"
#include "mapdata/map_file.h"
#include "platform/gui/file_dialog.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/thread_role.h"
#include "resources/ids/strings_map.h"

namespace map {
namespace {

using ids::kIdsMapCaption;
using ids::kIdsMapHeaderUnreadable;
using ids::kIdsNewMapWithoutFix;

// The file dialog "Map File" over `parent` for the map choice of
// `document` ("extIndex").
std::optional<std::wstring> ChooseMapFileName(wxWindow* parent, MapDocument& document) {
    constexpr char kMaps[] = "Options\\Maps";
    platform::SettingsStore& store = document.Store();
    const int extIndex = static_cast<int>(store.GetInt(kMaps, "extIndex", 1));
    platform::gui::FileDialogRequest dialog;
    dialog.title = "Map File";
    dialog.folder = std::filesystem::path(document.MapFileName()).parent_path();
    dialog.wildcard = wxString(mapdata::kMapFileFilter.data(), mapdata::kMapFileFilter.size());
    // The stored index counts from 1, the dialog's from 0.
    dialog.filterIndex = std::max(extIndex, 1) - 1;
    dialog.mustExist = false;
    const auto answer = platform::gui::ShowFileDialog(parent, dialog);
    if (!answer) return std::nullopt;
    store.WriteInt(kMaps, "extIndex", answer->filterIndex + 1);
    std::wstring path = answer->path.wstring();
    if (std::filesystem::path(path).extension().empty()) path += L".map";
    return path;
}

}  // namespace

int CGPSmapView::LoadMapFile(const std::wstring& fileName, int option) {
    assert(platform::OnUiThread());
    mapdata::CMapFile& mapFile = controller_.MapFile();
    mapdata::MapFileChoice choice;
    choice.haveFix = controller_.HaveFix();
    choice.position = CurrentPosition();
    choice.mapRadius = mapSettings_.map.Get().mapRadius;
    choice.chooser = [this] { return ChooseMapFileName(wxGetTopLevelParent(this), document_); };
    const LoadResult result = document_.LoadMapFile(fileName, option == 1, choice);
    if (auto failed = mapFile.TakeErrorBox()) platform::ShowMessageBox(*failed);
    if (result == LoadResult::kEmptyWithoutFix && option == 0) {
        // A new map is laid out round the aircraft: without a fix the empty
        // file was removed, and the pilot is told why nothing was loaded.
        platform::ShowMessageBox(wxGetTopLevelParent(this), strings_.Text(kIdsNewMapWithoutFix),
                                 strings_.Text(kIdsMapCaption),
                                 platform::mb::kIconHand | platform::mb::kTopmost);
    }
    if (result == LoadResult::kHeaderUnreadable) {
        platform::ShowMessageBox(
            wxGetTopLevelParent(this),
            mapFile.GetFullPath() + L"\n\n" + strings_.Text(kIdsMapHeaderUnreadable),
            strings_.Text(kIdsMapCaption), platform::mb::kIconExclamation | platform::mb::kTopmost);
    }
    return result == LoadResult::kStarted ? 1 : 0;
}

// A file under the default map's name that cannot be read (a pipe or a
// device among the reasons) is left as it is and named once; the next place
// is tried.
void CGPSmapView::TellDefaultMapRefused(const std::filesystem::path& place, int error) {
    if (std::find(defaultMapsRefused_.begin(), defaultMapsRefused_.end(), place) !=
        defaultMapsRefused_.end()) {
        return;
    }
    defaultMapsRefused_.push_back(place);
    platform::ShowMessageBox(core::FileErrorBox(place.wstring(), error), wxGetTopLevelParent(this));
}

void CGPSmapView::WaitForMapReady(bool waitForElements, bool waitForDrawing) {
    const auto busy = [&] {
        return (waitForElements && !document_.ReadFinished()) ||
               (waitForDrawing && !engine_->render.Finished());
    };
    while (busy()) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_UI);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace map
