// Brisvel: turns the shapes of ESRI shapefiles into a map for the flight
// computer. The program is its main window; it ends when the window closes.
#include <filesystem>

#include "platform/gui/converter_app.h"
#include "tools/brisvel/gui/brisvel_frame.h"
#include "tools/brisvel/symbol_list.h"

namespace brisvel {

class BrisvelApp final : public platform::gui::ConverterApp {
  public:
    BrisvelApp()
        : ConverterApp({"Brisvel", L"Brisvel", MainWindow::kFrame, &ResourceXrc, &ResourceString,
                        &ResourceImage}) {}

  private:
    bool Start() override {
        auto* frame = new brisvel::CBrisvelMainFrame(
            Settings(), brisvel::ReadSymbolList(std::filesystem::current_path()));
        if (!frame->Loaded()) {
            frame->Destroy();
            return false;
        }
        frame->Show();
        return true;
    }
};

}  // namespace brisvel

wxIMPLEMENT_APP(brisvel::BrisvelApp);
