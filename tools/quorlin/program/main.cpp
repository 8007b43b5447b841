// Quorlin: converts elevation grids, ASCII grids, traced outlines and chart
// layers into the flight computer's pictures, grids and maps. The program
// is its main dialog; it ends when the dialog closes.
#include "platform/gui/converter_app.h"
#include "tools/quorlin/gui/quorlin_dialog.h"

namespace quorlin {

class QuorlinApp final : public platform::gui::ConverterApp {
  public:
    // The settings keep the program's own name; the windows say "Morvist".
    QuorlinApp()
        : ConverterApp({"Quorlin", L"Morvist", MainWindow::kModalDialog, &ResourceXrc,
                        &ResourceString, &ResourceImage}) {}

    int OnRun() override {
        quorlin::CQuorlinDlg dialog(nullptr, Settings());
        dialog.DoModal();
        return 0;
    }
};

}  // namespace quorlin

wxIMPLEMENT_APP(quorlin::QuorlinApp);
