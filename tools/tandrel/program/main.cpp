// Tandrel: turns the DAFIF airspace files into an airspace map for the
// flight computer. The program is its main dialog; it ends when the dialog
// closes.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gui/converter_app.h"
#include "platform/gui/file_dialog.h"
#include "platform/paths.h"
#include "platform/utf.h"
#include "services/module_services.h"
#include "tools/tandrel/gui/tandrel_dialog.h"

namespace tandrel {

class TandrelApp final : public platform::gui::ConverterApp {
  public:
    TandrelApp()
        : ConverterApp({"Tandrel", L"Tandrel", MainWindow::kModalDialog, &ResourceXrc,
                        &ResourceString, &ResourceImage}) {}

    int OnRun() override {
        const std::string version = platform::ToUtf8(services::GetProgramVersionText());
        tandrel::CTandrelDlg dialog(nullptr, Settings(), platform::ExecutableFolder() / "DAFIF",
                                    version);
        const auto chooser = [&dialog]() -> std::optional<std::filesystem::path> {
            return platform::gui::ShowFolderDialog(&dialog, "Folder of the DAFIF files",
                                                   platform::ExecutableFolder());
        };
        if (dialog.Loaded() && dialog.OpenDafifFiles(chooser)) dialog.DoModal();
        return 0;
    }
};

}  // namespace tandrel

wxIMPLEMENT_APP(tandrel::TandrelApp);
