#pragma once
// Quorlin's main dialog (102, "Morvist"): a thin window over QuorlinModel.
// It exchanges the model's state with its controls, applies the control
// layout of the input type, paints the two colour strips, and serves the
// model's questions, choosers and progress line with real windows. While an
// operation runs every command returns at once and closing is refused; the
// Exit button reads "Cancel" then and, like Escape and the close box,
// cancels the operation.
// UI thread only.

#include <wx/dialog.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/gui/ddx.h"
#include "platform/settings_store.h"
#include "tools/quorlin/quorlin_model.h"

class wxPaintEvent;

namespace quorlin {

class CQuorlinDlg : public wxDialog, private QuorlinUi {
  public:
    CQuorlinDlg(wxWindow* parent, platform::SettingsStore& store);

    bool Loaded() const { return loaded_; }
    int DoModal();
    QuorlinModel& Model() { return model_; }

    // What the file dialogs of Get Data File and Set Output File set; tests
    // call them instead of the file dialogs.
    void ChooseInput(const std::filesystem::path& path);
    void ChooseOutput(const std::filesystem::path& path);
    // Convert as the button does: the controls read back first.
    void Convert();
    // The close box, Escape and Exit; false while an operation runs, which
    // the close box and Escape then cancel.
    bool RequestClose();
    // Pushes the model's state into the controls and lays them out.
    void UpdateControls();

  private:
    // QuorlinUi.
    void Message(std::string_view text, Icon icon, std::string_view caption) override;
    bool Ask(std::string_view text, std::string_view title) override;
    void Progress(std::string_view text) override;
    void Pump() override;
    void EnableDialog(bool enable) override;
    std::optional<ChosenFile> ChooseOpenFile(const FileChoice& choice) override;
    std::optional<ChosenFile> ChooseSaveFile(const FileChoice& choice) override;
    std::optional<Bgr> ChooseColour() override;
    std::optional<double> InputNumber(std::string_view prompt, double initial) override;
    std::optional<core::GeoPoint> InputCoordinates(std::string_view prompt,
                                                   core::GeoPoint initial) override;
    bool EditThresholds() override;
    bool Cancelled() override;

    void OnInitDialog(wxInitDialogEvent& event);
    void DoDataExchange(platform::gui::CDataExchange* pDX);
    bool ReadControls();
    void OnClose(wxCloseEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnThresholdText(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
    void PaintLineStrip(wxPaintEvent& event);
    void PaintElevationStrip(wxPaintEvent& event);
    void ShowOptionsSheet();
    // Puts the last progress text into the progress line and redraws it.
    void ShowProgress();
    // Takes the children of `parent` out of use, all but `kept` (and the
    // windows holding it, whose other children go instead).
    void DisableAllBut(wxWindow& parent, const wxWindow* kept);

    platform::SettingsStore& store_;
    QuorlinModel model_;
    bool loaded_ = false;
    bool exchanging_ = false;
    std::vector<wxWindow*> disabled_;  // the controls an operation took out of use
    wxWindow* focusBefore_ = nullptr;  // the keyboard's control when it began
    std::optional<Bgr> lastColour_;
    // Progress texts that come faster than one per 40 ms (one per ring of a
    // large layer) are shown at that rate; the last one always is.
    wxString progressText_;
    std::chrono::steady_clock::time_point progressShown_{};
    wxTimer progressTimer_;
    std::chrono::steady_clock::time_point pumped_{};
    bool cancelled_ = false;  // the running operation was cancelled
};

// The About box (100).
void ShowAboutBox(wxWindow* parent);

}  // namespace quorlin
