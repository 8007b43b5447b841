/*
 * Builds a converter's shared setup around wxApp: the constructor routes assertions to a log,
 * OnInit installs the message box sink, the termination watch, the settings store and the resource
 * bundle before calling Start, and OnExit removes the watch, the resources and the sink before
 * wx's own exit.
 */
#include "platform/gui/converter_app.h"

#include <wx/window.h>

#include "platform/gui/assert_handler.h"
#include "platform/gui/message_box_sink.h"
#include "platform/gui/resource_bundle.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"

namespace platform::gui {

ConverterApp::ConverterApp(const Identity& identity) : identity_(identity) {
    InstallAssertionLogger(identity_.name);
}

ConverterApp::~ConverterApp() = default;

bool ConverterApp::OnInit() {
    SetAppName(identity_.name);
    SetDefaultCaption(identity_.caption);
    SetMessageBoxSink(std::make_shared<WxMessageBoxSink>());
    std::function<void()> close;
    if (identity_.mainWindow == MainWindow::kFrame) {
        // Only a frame program gets a close action; a modal-dialog program hands the watch an
        // empty function.
        close = [this] {
            if (wxWindow* window = GetTopWindow()) window->Close();
        };
    }
    termination_ = std::make_unique<TerminationWatch>(std::move(close));
    settings_ = std::make_unique<SettingsStore>(SettingsStore::DefaultPath(identity_.name));
    resources_ = std::make_unique<ResourceBundleInstallation>(
        std::make_shared<const ResourceBundle>(identity_.xrc, identity_.string, identity_.image));
    // Start runs only once the XRC resources have loaded.
    return resources_->XrcLoaded() && Start();
}

int ConverterApp::OnExit() {
    termination_.reset();
    resources_.reset();
    SetMessageBoxSink(nullptr);
    return wxApp::OnExit();
}

}  // namespace platform::gui
