/*
 * Runs the main dialog over QuorlinModel, which is built with this dialog as its QuorlinUi. The
 * window is loaded from the resource, and button, check box, text, menu, timer and paint events
 * are routed to the model. Afterwards UpdateControls pushes the model's state, texts and control
 * layout back into the window. DoDataExchange moves the editable values both ways, and commands
 * that need them call ReadControls first, so a value out of range stops the command. While the
 * model is busy, EnableDialog takes every control but Exit out of use, Progress and Pump keep the
 * window alive, and RequestClose turns closing into a cancel request that Cancelled reports.
 */
#include "tools/quorlin/gui/quorlin_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colour.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <memory>
#include <string>

#include "mapdata/map_palette.h"
#include "platform/gui/colour_dialog.h"
#include "platform/gui/file_dialog.h"
#include "platform/gui/screen_fit.h"
#include "platform/gui/termination_watch.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/utf.h"
#include "tools/quorlin/gui/quorlin_forms.h"
#include "tools/quorlin/resources/ids/quorlin.h"

namespace quorlin {
namespace {

namespace gui = platform::gui;
using xrc::quorlin::kAboutTemplate;
using xrc::quorlin::main_dialog::kBorderColour;
using xrc::quorlin::main_dialog::kCentrePixel;
using xrc::quorlin::main_dialog::kChangeColours;
using xrc::quorlin::main_dialog::kChangeLevels;
using xrc::quorlin::main_dialog::kColumns;
using xrc::quorlin::main_dialog::kConvert;
using xrc::quorlin::main_dialog::kCornerContinuous;
using xrc::quorlin::main_dialog::kCreate;
using xrc::quorlin::main_dialog::kDeleteBitmaps;
using xrc::quorlin::main_dialog::kDrawBorders;
using xrc::quorlin::main_dialog::kEastText;
using xrc::quorlin::main_dialog::kElevationStrip;
using xrc::quorlin::main_dialog::kExit;
using xrc::quorlin::main_dialog::kExtract;
using xrc::quorlin::main_dialog::kFillClosed;
using xrc::quorlin::main_dialog::kFirstLevelText;
using xrc::quorlin::main_dialog::kGetDataFile;
using xrc::quorlin::main_dialog::kHighest;
using xrc::quorlin::main_dialog::kHighestLabel;
using xrc::quorlin::main_dialog::kInputName;
using xrc::quorlin::main_dialog::kInsert;
using xrc::quorlin::main_dialog::kLineStrip;
using xrc::quorlin::main_dialog::kLineTolerance;
using xrc::quorlin::main_dialog::kLowest;
using xrc::quorlin::main_dialog::kLowestLabel;
using xrc::quorlin::main_dialog::kMainDialog;
using xrc::quorlin::main_dialog::kMapColourSwatch;
using xrc::quorlin::main_dialog::kMenuButton;
using xrc::quorlin::main_dialog::kNorthText;
using xrc::quorlin::main_dialog::kOutputName;
using xrc::quorlin::main_dialog::kProgress;
using xrc::quorlin::main_dialog::kRemoveLonLat;
using xrc::quorlin::main_dialog::kReplacement;
using xrc::quorlin::main_dialog::kReplaceMissing;
using xrc::quorlin::main_dialog::kRows;
using xrc::quorlin::main_dialog::kSetMapColour;
using xrc::quorlin::main_dialog::kSetOutputBounds;
using xrc::quorlin::main_dialog::kSetOutputFile;
using xrc::quorlin::main_dialog::kSimplify;
using xrc::quorlin::main_dialog::kSouthText;
using xrc::quorlin::main_dialog::kThreshold;
using xrc::quorlin::main_dialog::kThresholdEdit;
using xrc::quorlin::main_dialog::kUpDownFiles;
using xrc::quorlin::main_dialog::kWestText;
// kMenuButton opens the menu of the same number; its items:
using xrc::quorlin::menu_button::kAboutCommand;
using xrc::quorlin::menu_button::kOptionsCommand;

// Progress shows a text at once only if at least this long has passed since the last one;
// otherwise a one-shot timer of this length shows the latest text when it fires.
constexpr std::chrono::milliseconds kProgressInterval{40};
// Pump lets events through at most once in this interval, however often the model calls it.
constexpr std::chrono::milliseconds kPumpInterval{10};

// "Text|*.a; *.b|...||" as the file dialogs take it.
wxString WxFilter(std::string filter) {
    // Trailing bars are dropped and "; " becomes ";", so "Grids|*.bin; *.dem||" becomes
    // "Grids|*.bin;*.dem"; other spaces stay as they are.
    while (!filter.empty() && filter.back() == '|')
        filter.pop_back();
    std::string out;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        if (filter[i] == ';' && i + 1 < filter.size() && filter[i + 1] == ' ') {
            out += ';';
            ++i;
        } else {
            out += filter[i];
        }
    }
    return wxString::FromUTF8(out);
}

// Takes pointer and length, so a string_view that is not null-terminated converts correctly.
wxString Text(std::string_view text) {
    return wxString::FromUTF8(text.data(), text.size());
}

// Bridges a bool to the int-based DDX_Check: on load it writes 0 or 1 to the box, and on save any
// nonzero check reads back as true.
void DDX_Bool(gui::CDataExchange* pDX, int id, bool& value) {
    int checked = value ? 1 : 0;
    gui::DDX_Check(pDX, id, checked);
    value = checked != 0;
}

}  // namespace

// `model_` is declared after `store_`, so the store is already bound when the model receives it
// together with this dialog as its UI.
CQuorlinDlg::CQuorlinDlg(wxWindow* parent, platform::SettingsStore& store)
    : store_(store), model_(store, *this) {
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kMainDialog));
    // Without the resource no handler is bound, and DoModal returns -1 instead of showing an empty
    // window.
    if (!loaded_) return;
    Bind(wxEVT_INIT_DIALOG, &CQuorlinDlg::OnInitDialog, this);
    Bind(wxEVT_CLOSE_WINDOW, &CQuorlinDlg::OnClose, this);
    Bind(wxEVT_BUTTON, &CQuorlinDlg::OnButton, this);
    Bind(wxEVT_CHECKBOX, &CQuorlinDlg::OnCheck, this);
    Bind(wxEVT_TEXT, &CQuorlinDlg::OnThresholdText, this, kThresholdEdit);
    Bind(wxEVT_MENU, &CQuorlinDlg::OnMenu, this);
    // The timer's events come to this dialog under its own id, so only this binding handles them.
    progressTimer_.SetOwner(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { ShowProgress(); }, progressTimer_.GetId());
    // Each strip's paint event is handled here, and the strip itself arrives as the event object.
    if (wxWindow* strip = FindWindow(kLineStrip))
        strip->Bind(wxEVT_PAINT, &CQuorlinDlg::PaintLineStrip, this);
    if (wxWindow* strip = FindWindow(kElevationStrip))
        strip->Bind(wxEVT_PAINT, &CQuorlinDlg::PaintElevationStrip, this);
    SetEscapeId(kExit);  // Escape is "Exit", refused while busy
    // While an operation runs its controls are out of use: Escape cancels it.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (model_.state.busy && event.GetKeyCode() == WXK_ESCAPE) {
            RequestClose();
            return;
        }
        event.Skip();
    });
}

int CQuorlinDlg::DoModal() {
    return loaded_ ? platform::gui::ShowModalOnScreen(*this) : -1;
}

void CQuorlinDlg::OnInitDialog(wxInitDialogEvent&) {
    // The model initialises first, so the controls' first contents come from its state.
    model_.Initialise();
    UpdateControls();
}

void CQuorlinDlg::DoDataExchange(gui::CDataExchange* pDX) {
    QuorlinState& s = model_.state;
    // Rows and columns are read back only while their edits are enabled. When disabled, they are
    // still written on load but never read, so the values a header supplied are not replaced by
    // the edits' text.
    if (FindWindow(kRows) && FindWindow(kRows)->IsEnabled()) {
        gui::DDX_TextULong(pDX, kRows, s.grid.rows);
        gui::DDX_TextULong(pDX, kColumns, s.grid.columns);
    } else if (!pDX->m_bSaveAndValidate) {
        gui::DDX_TextULong(pDX, kRows, s.grid.rows);
        gui::DDX_TextULong(pDX, kColumns, s.grid.columns);
    }
    DDX_Bool(pDX, kThreshold, s.thresholdOn);
    DDX_Bool(pDX, kDrawBorders, s.drawBorders);
    gui::DDX_TextInt(pDX, kBorderColour, s.borderColourIndex);
    // Each DDV range (border colour 1..16, tolerance 0.01..100, replacement -100..30000) fails the
    // exchange when violated, so ReadControls returns false and the command does not run.
    gui::DDV_MinMaxInt(pDX, s.borderColourIndex, 1, 16);
    DDX_Bool(pDX, kCornerContinuous, s.cornerContinuous);
    DDX_Bool(pDX, kFillClosed, s.fillClosed);
    DDX_Bool(pDX, kSimplify, s.simplify);
    gui::DDX_TextFloat(pDX, kLineTolerance, s.lineTolerance);
    gui::DDV_MinMaxFloat(pDX, s.lineTolerance, 0.01f, 100.0f);
    gui::DDX_TextShort(pDX, kReplacement, s.options.replaceMissingValue);
    gui::DDV_MinMaxShort(pDX, s.options.replaceMissingValue, -100, 30000);
    DDX_Bool(pDX, kDeleteBitmaps, s.deleteBitmaps);
    DDX_Bool(pDX, kRemoveLonLat, s.removeLonLat);
    DDX_Bool(pDX, kReplaceMissing, s.options.replaceMissing);
    DDX_Bool(pDX, kCentrePixel, s.centrePixel);
}

bool CQuorlinDlg::ReadControls() {
    return gui::UpdateData(*this, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CQuorlinDlg::UpdateControls() {
    // Filling the controls can raise text and check events; OnCheck and OnThresholdText ignore
    // them while this flag is set.
    exchanging_ = true;
    const QuorlinState& s = model_.state;
    const auto label = [this](int id, std::string_view text) {
        if (wxWindow* w = FindWindow(id)) w->SetLabel(Text(text));
    };
    label(kInputName, s.inputPath.string());
    label(kOutputName, s.outputPath.string());
    label(kNorthText, s.texts.north);
    label(kWestText, s.texts.west);
    label(kEastText, s.texts.east);
    label(kSouthText, s.texts.south);
    label(kHighest, s.texts.highest);
    label(kLowest, s.texts.lowest);
    // The strip's texts after its first ("0"): six levels, then every other
    // one of the higher levels.
    const Thresholds& t = s.options.thresholds;
    // Ids +1..+6 get t[0]..t[5] and ids +7..+10 get t[7], t[9], t[11], t[13]; for example i = 3
    // gives id +10 with t[13].
    for (int i = 0; i <= 5; ++i)
        label(kFirstLevelText + 1 + i, platform::FormatC("%d", t[static_cast<std::size_t>(i)]));
    for (int i = 0; i < 4; ++i)
        label(kFirstLevelText + 7 + i,
              platform::FormatC("%d", t[static_cast<std::size_t>(7 + 2 * i)]));
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kThresholdEdit))) {
        // Rewritten only when different, so typing in the edit is not reset; ChangeValue also
        // raises no text event.
        if (edit->GetValue().ToStdString() != s.thresholdText)
            edit->ChangeValue(Text(s.thresholdText));
    }
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });

    // The layout is applied after the exchange; a non-empty label in it replaces the control's
    // text.
    const ControlLayout layout = model_.Layout();
    for (const auto& [id, state] : layout.controls) {
        wxWindow* w = FindWindow(id);
        if (w == nullptr) continue;
        w->Show(state.shown);
        w->Enable(state.enabled);
        if (!state.label.empty()) w->SetLabel(Text(state.label));
    }
    // The names of the elevation texts go with them.
    for (const auto& [name, text] :
         {std::pair{kHighestLabel, kHighest}, std::pair{kLowestLabel, kLowest}}) {
        if (wxWindow* w = FindWindow(name)) w->Show(layout[text].shown);
    }
    // Runs after the layout loop, so this enabled state overrides the layout's for the two edits,
    // and it decides whether DoDataExchange reads them back next time.
    if (wxWindow* rows = FindWindow(kRows)) rows->Enable(s.rowColumnEditsEnabled);
    if (wxWindow* columns = FindWindow(kColumns)) columns->Enable(s.rowColumnEditsEnabled);
    // When the layout forces a check value, both the box and the state take it, so a later
    // read-back agrees with the model.
    if (layout.fillCheck) {
        dynamic_cast<wxCheckBox*>(FindWindow(kFillClosed))->SetValue(*layout.fillCheck);
        model_.state.fillClosed = *layout.fillCheck;
    }
    if (layout.bordersCheck) {
        dynamic_cast<wxCheckBox*>(FindWindow(kDrawBorders))->SetValue(*layout.bordersCheck);
        model_.state.drawBorders = *layout.bordersCheck;
    }
    // PaintElevationStrip reads this flag; the Refresh below repaints the strip with the new
    // setting.
    model_.state.showElevationStrip = layout.elevationStrip;
    if (wxWindow* swatch = FindWindow(kMapColourSwatch)) {
        swatch->SetBackgroundColour(wxColour(s.mapColour.red, s.mapColour.green, s.mapColour.blue));
        swatch->Refresh();
    }
    if (wxWindow* strip = FindWindow(kElevationStrip)) strip->Refresh();
    // Controls were shown or hidden above, so the sizers lay the dialog out again.
    Layout();
    exchanging_ = false;
}

void CQuorlinDlg::ChooseInput(const std::filesystem::path& path) {
    if (model_.state.busy) return;
    model_.LoadInput(path);
    UpdateControls();
}

void CQuorlinDlg::ChooseOutput(const std::filesystem::path& path) {
    if (model_.state.busy) return;
    model_.state.outputPath = path;
    UpdateControls();
}

void CQuorlinDlg::Convert() {
    // A validation failure leaves the model untouched; Convert updates the controls itself, which
    // is why OnButton returns straight after it.
    if (model_.state.busy || !ReadControls()) return;
    model_.OnConvert();
    UpdateControls();
}

bool CQuorlinDlg::RequestClose() {
    // The first refusal during an operation sets `cancelled_` and shows "Cancelling..."; repeated
    // requests only return false until the operation ends.
    if (!model_.CanClose()) {
        if (!cancelled_) {
            cancelled_ = true;
            Progress("Cancelling...");
        }
        return false;
    }
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
    return true;
}

void CQuorlinDlg::OnClose(wxCloseEvent& event) {
    // A close that cannot be vetoed is left to go ahead.
    if (!RequestClose() && event.CanVeto()) event.Veto();
}

void CQuorlinDlg::OnButton(wxCommandEvent& event) {
    QuorlinModel& m = model_;
    // While busy, only Exit, which reads "Cancel" then, does anything.
    if (m.state.busy) {
        if (event.GetId() == kExit) RequestClose();  // "Cancel" while an operation runs
        return;
    }
    switch (event.GetId()) {
        case kGetDataFile:
            m.OnGetDataFile();
            break;
        case kSetOutputFile:
            m.OnSetOutputFile();
            break;
        case kConvert:
            return Convert();
        case kChangeColours:
            m.OnChangeColors();
            break;
        case kSetMapColour:
            m.OnSetMapColor();
            break;
        case kChangeLevels:
            m.OnChangeLevels();
            break;
        // Extract, Create and Insert use the edited values, so the controls are read back first
        // and a failed validation skips the command.
        case kExtract:
            if (ReadControls()) m.OnExtract();
            break;
        case kCreate:
            if (ReadControls()) m.OnCreateEmptyGrid();
            break;
        case kInsert:
            if (ReadControls()) m.OnInsert();
            break;
        case kSetOutputBounds:
            m.SetOutputBounds();
            break;
        case kUpDownFiles:
            m.OnGenerateUpDown();
            break;
        case kExit:
        case wxID_CANCEL:
            RequestClose();
            return;
        // The popup runs modally, so the menu is deleted only after a choice has been dispatched
        // to OnMenu.
        case kMenuButton: {
            const std::unique_ptr<wxMenu> menu(
                wxXmlResource::Get()->LoadMenu(std::to_string(kMenuButton)));
            if (menu) PopupMenu(menu.get());
            return;
        }
        case wxID_OK:
            return;  // Enter never closes the dialog
        default:
            event.Skip();
            return;
    }
    // Reached only by commands that broke out of the switch, so their changes appear in the
    // window.
    UpdateControls();
}

void CQuorlinDlg::OnCheck(wxCommandEvent& event) {
    // Only these four boxes act at once; the others reach the state when the controls are next
    // read back.
    if (exchanging_ || model_.state.busy) return;
    QuorlinState& s = model_.state;
    const bool on = event.IsChecked();
    switch (event.GetId()) {
        case kThreshold:
            model_.OnThresholdCheck(on);
            break;
        case kCornerContinuous:
            s.cornerContinuous = on;
            break;
        case kDeleteBitmaps:
            s.deleteBitmaps = on;
            break;
        case kFillClosed:
            s.fillClosed = on;
            break;
        default:
            return;
    }
    UpdateControls();
}

void CQuorlinDlg::OnThresholdText(wxCommandEvent& event) {
    if (exchanging_ || model_.state.busy) return;
    // Each keystroke goes to the model, and the comparison in UpdateControls keeps the edit's own
    // text from being rewritten.
    model_.OnThresholdChange(event.GetString().ToStdString());
    UpdateControls();
}

void CQuorlinDlg::OnMenu(wxCommandEvent& event) {
    if (event.GetId() == kAboutCommand)
        ShowAboutBox(this);
    else if (event.GetId() == kOptionsCommand)
        ShowOptionsSheet();
    else
        event.Skip();
}

void CQuorlinDlg::ShowOptionsSheet() {
    ShowProgramOptions(this, store_, model_.state.options);
}

// The cells of a strip: side by side, centred, one pixel inside its frame.
static void PaintCells(wxWindow& strip, int count, const std::function<wxColour(int)>& colour) {
    wxPaintDC dc(&strip);
    const wxSize size = strip.GetClientSize();
    // Each cell takes an equal share of the width less the frame, and the remainder is split at
    // both ends. For example, width 100 and 16 cells give w = 98 / 16 = 6 and a first x of (100 -
    // 96) / 2 = 2.
    const int w = (size.x - 2) / count;
    int x = (size.x - count * w) / 2;
    for (int i = 0; i < count; ++i, x += w) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colour(i)));
        dc.DrawRectangle(x, 1, w, size.y - 2);
    }
}

void CQuorlinDlg::PaintLineStrip(wxPaintEvent& event) {
    // The event object is the strip bound in the constructor.
    auto* strip = dynamic_cast<wxWindow*>(event.GetEventObject());
    PaintCells(*strip, 16, [](int i) {
        const mapdata::Rgb c = mapdata::kMapPalette[static_cast<std::size_t>(i)];
        return wxColour(c.red, c.green, c.blue);
    });
}

void CQuorlinDlg::PaintElevationStrip(wxPaintEvent& event) {
    auto* strip = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!model_.state.showElevationStrip) {
        // wxWidgets requires a paint handler to create a wxPaintDC even when it draws nothing.
        wxPaintDC dc(strip);
        return;
    }
    PaintCells(*strip, kLevelCount, [this](int i) {
        const Bgr c = model_.state.options.colours[static_cast<std::size_t>(i)];
        return wxColour(c.red, c.green, c.blue);
    });
}

// QuorlinUi.

void CQuorlinDlg::Message(std::string_view text, Icon icon, std::string_view caption) {
    // kStop maps to the hand icon and kExclamation to the exclamation icon; any other value gets
    // the information icon.
    const unsigned style = icon == Icon::kStop          ? platform::mb::kIconHand
                           : icon == Icon::kExclamation ? platform::mb::kIconExclamation
                                                        : platform::mb::kIconInformation;
    platform::ShowMessageBox(this, platform::FromUtf8(text), platform::FromUtf8(caption),
                             platform::mb::kOk | style | platform::mb::kTopmost);
}

bool CQuorlinDlg::Ask(std::string_view text, std::string_view title) {
    // True only for Yes; closing the box counts as No.
    return platform::ShowMessageBox(this, platform::FromUtf8(text), platform::FromUtf8(title),
                                    platform::mb::kYesNo | platform::mb::kIconExclamation |
                                        platform::mb::kTopmost) == platform::kIdYes;
}

void CQuorlinDlg::Progress(std::string_view text) {
    // The text is always stored, so a pending timer shows the latest one. Texts at 0, 10 and 20 ms
    // are handled like this: the first is shown, the second starts a 40 ms timer, the third is
    // only stored, and the timer shows the third at about 50 ms.
    progressText_ = Text(text);
    // An empty text is shown at once, so the line clears without delay.
    if (text.empty() || std::chrono::steady_clock::now() - progressShown_ >= kProgressInterval)
        return ShowProgress();
    if (!progressTimer_.IsRunning())
        progressTimer_.StartOnce(static_cast<int>(kProgressInterval.count()));
}

void CQuorlinDlg::ShowProgress() {
    // Stopped so a pending timer does not show the same text again.
    progressTimer_.Stop();
    progressShown_ = std::chrono::steady_clock::now();
    if (wxWindow* line = FindWindow(kProgress)) {
        line->SetLabel(progressText_);
        line->Refresh();
        // Paints now, because the UI thread stays inside the operation and would not paint
        // otherwise.
        line->Update();
    }
}

void CQuorlinDlg::Pump() {
    // A conversion pumps once per ring, tens of thousands of times: events
    // are let through at most every 10 ms, often enough for the window.
    const auto now = std::chrono::steady_clock::now();
    if (now - pumped_ < kPumpInterval) return;
    pumped_ = now;
    // Yield(true) does nothing when a yield is already running.
    if (wxTheApp) wxTheApp->Yield(true);
}

void CQuorlinDlg::DisableAllBut(wxWindow& parent, const wxWindow* kept) {
    for (wxWindow* child : parent.GetChildren()) {
        // Controls already out of use are skipped, so enabling them afterwards does not bring back
        // ones that were disabled before.
        if (child == kept || child->IsTopLevel() || !child->IsEnabled()) continue;
        // A window holding `kept` must stay in use or `kept` would go with it, so its other
        // children are disabled instead.
        if (kept != nullptr && child->IsDescendant(const_cast<wxWindow*>(kept))) {
            DisableAllBut(*child, kept);
            continue;
        }
        disabled_.push_back(child);
        child->Disable();
    }
}

bool CQuorlinDlg::Cancelled() {
    // A termination request counts as a cancel too.
    return cancelled_ || platform::gui::TerminationWatch::Requested();
}

void CQuorlinDlg::EnableDialog(bool enable) {
    wxWindow* const exit = FindWindow(kExit);
    if (!enable) {
        // Each operation starts uncancelled, with an empty list of the controls it disables.
        cancelled_ = false;
        disabled_.clear();
        focusBefore_ = FindFocus();
        // Exit stays in use as the operation's Cancel. On a small screen the
        // controls lie in a scrolled pane: the pane stays in use and its
        // controls are taken out, and it shows Cancel and the progress line.
        if (exit != nullptr) exit->SetLabel("Cancel");
        DisableAllBut(*this, exit);
        if (wxWindow* line = FindWindow(kProgress)) platform::gui::ScrollIntoView(*line);
        if (exit != nullptr) {
            platform::gui::ScrollIntoView(*exit);
            // The control that started the operation is out of use now and
            // the keyboard would go nowhere: Cancel takes it, so that Escape
            // (and Space or Enter on Cancel) reaches the dialog.
            exit->SetFocus();
        }
        return;
    }
    if (exit != nullptr) exit->SetLabel("Exit");
    // Only the recorded controls come back, so controls that were disabled before the operation
    // stay disabled.
    for (wxWindow* child : disabled_)
        child->Enable();
    // The keyboard goes back where it was (no control is made or destroyed
    // while an operation runs).
    if (focusBefore_ != nullptr && IsDescendant(focusBefore_)) focusBefore_->SetFocus();
    focusBefore_ = nullptr;
    disabled_.clear();
}

std::optional<ChosenFile> CQuorlinDlg::ChooseOpenFile(const FileChoice& choice) {
    platform::gui::FileDialogRequest dialog;
    dialog.title = "Select a file";
    dialog.name = choice.initial;
    dialog.wildcard = WxFilter(choice.filter);
    // The model counts filters from 1 and the dialog from 0: filterIndex 2 shows filter 1, and an
    // answer of 0 returns 1. Zero or less opens on the first filter.
    dialog.filterIndex = std::max(choice.filterIndex - 1, 0);
    const auto answer = platform::gui::ShowFileDialog(this, dialog);
    if (!answer) return std::nullopt;
    return ChosenFile{answer->path, answer->filterIndex + 1};
}

std::optional<ChosenFile> CQuorlinDlg::ChooseSaveFile(const FileChoice& choice) {
    platform::gui::FileDialogRequest dialog;
    dialog.title = "Select a file";
    dialog.name = choice.initial;
    dialog.wildcard = WxFilter(choice.filter);
    dialog.filterIndex = std::max(choice.filterIndex - 1, 0);
    dialog.save = true;
    const auto answer = platform::gui::ShowFileDialog(this, dialog);
    if (!answer) return std::nullopt;
    std::filesystem::path path = answer->path;
    // The default extension is appended only when the name has no '.' at all, so "map" gains it
    // and "map.v1" is kept as typed.
    if (path.filename().string().find('.') == std::string::npos) path += choice.defaultExtension;
    return ChosenFile{path, answer->filterIndex + 1};
}

std::optional<Bgr> CQuorlinDlg::ChooseColour() {
    // The last chosen colour is offered again, and black is offered the first time.
    const wxColour initial =
        lastColour_ ? wxColour(lastColour_->red, lastColour_->green, lastColour_->blue) : *wxBLACK;
    const auto c = platform::gui::ChooseColour(this, initial, "Map colour");
    if (!c) return std::nullopt;
    // Bgr takes its parts in blue, green, red order.
    lastColour_ = Bgr{c->Blue(), c->Green(), c->Red()};
    return lastColour_;
}

std::optional<double> CQuorlinDlg::InputNumber(std::string_view prompt, double initial) {
    return RunNumberForm(this, prompt, initial);
}

std::optional<core::GeoPoint> CQuorlinDlg::InputCoordinates(std::string_view prompt,
                                                            core::GeoPoint initial) {
    return RunCoordinateForm(this, prompt, initial);
}

bool CQuorlinDlg::EditThresholds() {
    return RunThresholdsDialog(this, store_);
}

void ShowAboutBox(wxWindow* parent) {
    wxDialog about;
    // If the template does not load, nothing is shown.
    if (!wxXmlResource::Get()->LoadDialog(&about, parent, std::to_string(kAboutTemplate))) return;
    platform::gui::ShowModalOnScreen(about);
}

}  // namespace quorlin
