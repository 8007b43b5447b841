#pragma once
// The application object of a map converter. Each converter's main derives
// it, names itself and starts its own main window; the rest is the same for
// all: termination signals blocked before the toolkit starts and taken on
// the UI thread once it runs, assertions logged rather than shown, message
// boxes through wx under the program's caption, the program's settings
// store, and the resources linked into the program installed as the bundle.

#include <wx/app.h>

#include <memory>

#include "platform/gui/bundle_entry_points.h"
#include "platform/gui/termination_watch.h"

namespace platform {
class SettingsStore;
}

namespace platform::gui {

class ResourceBundleInstallation;

class ConverterApp : private TerminationSignalsBlocked, public wxApp {
  public:
    enum class MainWindow {
        // Shown modally by the program's OnRun; a termination signal cancels
        // it and every dialog over it, which ends the program.
        kModalDialog,
        // Shown by Start; a termination signal closes it as its close
        // command does, once the dialogs over it have ended.
        kFrame,
    };

    struct Identity {
        const char* name;        // the settings file's and the assertion log's
        const wchar_t* caption;  // the caption of message boxes
        MainWindow mainWindow;
        // The resources linked into the program.
        ResourceXrcFunction xrc;
        ResourceStringFunction string;
        ResourceImageFunction image;
    };

    ~ConverterApp() override;

    // Sets up all but the main window, then Start; false ends the program.
    bool OnInit() final;
    int OnExit() final;

  protected:
    // Before the toolkit starts, so none of its assertions opens a box.
    explicit ConverterApp(const Identity& identity);

    // The program's own start, once its settings and resources are in
    // place; false ends the program.
    virtual bool Start() { return true; }
    // The program's settings; valid from Start until OnExit returns.
    SettingsStore& Settings() { return *settings_; }

  private:
    Identity identity_;
    std::unique_ptr<TerminationWatch> termination_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<ResourceBundleInstallation> resources_;
};

}  // namespace platform::gui
