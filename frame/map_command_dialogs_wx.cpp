/*
 * Implements the map file commands' dialogs on top of the main window. Save and Open both go
 * through Ask, which hands the request to the frame's test hook when one is set and otherwise
 * shows a wx file dialog. Ask also converts the filter text and the filter index between the map's
 * form and the form wx uses. The export options come from the export dialog run against the
 * frame's settings store, and SetModal passes the open flag on to the frame's commands.
 */
#include "frame/map_command_dialogs_wx.h"

#include <wx/gdicmn.h>

#include <filesystem>
#include <utility>

#include "frame/frame_commands.h"
#include "frame/main_frame.h"
#include "frame/small_dialogs.h"
#include "platform/gui/file_dialog.h"

namespace frame {

// Trailing bars are cut one at a time while two end the text, then one more goes. For example,
// "Maps|*.map||" becomes "Maps|*.map|" after the loop, then "Maps|*.map".
std::wstring WxFileFilter(std::wstring_view filter) {
    while (filter.ends_with(L"||")) filter.remove_suffix(1);
    if (filter.ends_with(L'|')) filter.remove_suffix(1);
    return std::wstring(filter);
}

// hook_ points at the frame's own member, so a hook set later is still seen. Commands() is read
// once here, though, so a frame without commands yet leaves SetModal doing nothing.
WxMapCommandDialogs::WxMapCommandDialogs(CMainFrame* frame)
    : parent_(frame),
      commands_(frame != nullptr ? frame->Commands() : nullptr),
      hook_(frame != nullptr ? &frame->FileDialogHook() : nullptr),
      store_(frame != nullptr ? &frame->Store() : nullptr) {}

std::optional<map::FileDialogAnswer> WxMapCommandDialogs::Save(const map::FileDialogRequest& request) {
    return Ask(true, request);
}

std::optional<map::FileDialogAnswer> WxMapCommandDialogs::Open(const map::FileDialogRequest& request) {
    return Ask(false, request);
}

std::optional<map::FileDialogAnswer> WxMapCommandDialogs::Ask(bool save,
                                                              const map::FileDialogRequest& request) {
    // A set hook answers in place of the dialog, its nullopt meaning Cancel; an empty function
    // falls through to the real dialog.
    if (hook_ != nullptr && *hook_) return (*hook_)(save, request);
    platform::gui::FileDialogRequest dialog;
    dialog.title = request.title;
    dialog.folder = request.folder;
    dialog.name = request.fileName;
    dialog.wildcard = WxFileFilter(request.filter);
    // The request's filter index counts from 1 and the wx dialog's from 0. Request index 2 selects
    // wx entry 1, and a chosen wx entry 0 comes back as 1.
    dialog.filterIndex = request.filterIndex - 1;
    dialog.save = save;
    dialog.mustExist = false;
    dialog.defaultExtension = request.defaultExtension;
    const auto answer = platform::gui::ShowFileDialog(parent_, dialog);
    if (!answer) return std::nullopt;
    return map::FileDialogAnswer{answer->path.wstring(), answer->filterIndex + 1};
}

std::optional<map::ExportOptions> WxMapCommandDialogs::AskExportOptions() {
    // Without a frame there is no store, so no export options are asked.
    if (store_ == nullptr) return std::nullopt;
    const std::optional<MapExportValues> values = RunMapExportDialog(parent_, *store_);
    if (!values) return std::nullopt;
    return map::ExportOptions{values->scale, values->eightBits != 0};
}

void WxMapCommandDialogs::SetModal(bool open) {
    if (commands_ != nullptr) commands_->SetModal(open ? 1 : 0);
}

int WxMapCommandDialogs::DisplayDepth() const { return wxDisplayDepth(); }

}  // namespace frame
