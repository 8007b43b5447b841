/*
 * Builds the program's small modal dialogs from XRC resources: the about box, the help page, the
 * map export options and the declaration confirmation. Each dialog class loads its layout in its
 * constructor, records in loaded_ whether that worked, and binds its handlers only after a
 * successful load. A free function builds each dialog, runs it modally and turns the outcome into
 * its return value. The export dialog moves values between its controls and MapExportValues
 * through a DDX-style exchange. The confirmation dialog remembers its first size and answers later
 * resizes through DeclareConfirmResize.
 */
#include "frame/small_dialogs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <string>
#include <utility>

#include "frame/dialog_controls.h"
#include "platform/gui/ddx.h"
#include "platform/gui/screen_fit.h"
#include "platform/settings_store.h"
#include "resources/ids/about_box.h"
#include "resources/ids/frame_dialogs.h"
#include "resources/ids/help_dialog.h"
#include "resources/ids/strings.h"
#include "services/module_services.h"

namespace frame {
namespace {

namespace gui = platform::gui;

const wxSize kHelpPageSize(760, 440);
using xrc::frame_dialogs::kConfirmDeclare;
using xrc::frame_dialogs::kConfirmTemplate;
using xrc::frame_dialogs::kExportEightBits;
using xrc::frame_dialogs::kExportScale;
using xrc::frame_dialogs::kMapExportTemplate;
using xrc::about_box::kAboutClose;
using xrc::about_box::kAboutLandscape;
using xrc::about_box::kAboutLogger;
using xrc::about_box::kAboutMaker;
using xrc::about_box::kAboutPortrait;
using xrc::about_box::kAboutTitle;
using xrc::about_box::kAboutWhat;
using xrc::help_dialog::kHelpPage;
// Width in pixels that the about box's description line is wrapped to.
constexpr int kAboutTextWidth = 320;
using ids::kIdsAboutWhat;
using ids::kIdsAboutMaker;
using ids::kIdsAboutTitle;

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent, services::StringTable strings, int loggerType, bool portrait)
    : strings_(std::move(strings)), loggerType_(loggerType) {
    // The flag picks the portrait or landscape layout; the resource name is its id written in
    // decimal.
    loaded_ = wxXmlResource::Get()->LoadDialog(
        this, parent, std::to_string(portrait ? kAboutPortrait : kAboutLandscape));
    if (loaded_) Bind(wxEVT_INIT_DIALOG, &CAboutDlg::OnInitDialog, this);
    if (loaded_) Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, kAboutClose);
}

void CAboutDlg::OnInitDialog(wxInitDialogEvent& /*event*/) {
    // The title is the string table's title plus the program version, passed through
    // PatchAboutTitle.
    const std::wstring title =
        strings_.Text(kIdsAboutTitle) + L" " + services::GetProgramVersionText();
    SetControlText(*this, kAboutTitle, PatchAboutTitle(title));
    // The logger line is set only when LoggerTypeName knows the type; otherwise the layout's own
    // text stays.
    if (const auto name = LoggerTypeName(loggerType_)) SetControlText(*this, kAboutLogger, *name);
    SetControlText(*this, kAboutWhat, strings_.Text(kIdsAboutWhat));
    SetControlText(*this, kAboutMaker, strings_.Text(kIdsAboutMaker));
    // The texts replace the layout's own: the box grows to hold them, the
    // long line broken where a narrow screen needs it.
    if (auto* what = dynamic_cast<wxStaticText*>(FindWindow(kAboutWhat)))
        what->Wrap(kAboutTextWidth);
    // Size hints are recomputed after the texts change, then the box is fitted to the screen and
    // Close takes the focus.
    if (GetSizer() != nullptr) GetSizer()->SetSizeHints(this);
    gui::FitOnScreen(*this);
    FocusControl(*this, kAboutClose);
}

void ShowAboutBox(wxWindow* parent, const services::StringTable& strings, int loggerType,
                  bool portrait) {
    CAboutDlg dialog(parent, strings, loggerType, portrait);
    dialog.DoModal();
}

bool ShowHelpPage(wxWindow* parent) {
    wxDialog dialog;
    // When the resource fails to load, nothing is shown and the result is false.
    if (!wxXmlResource::Get()->LoadDialog(&dialog, parent, std::to_string(kHelpPage))) return false;
    // The page's sizer asks next to nothing for its text: without a size
    // the window shrank to its OK button. It takes the size it was written
    // for, as far as the screen allows.
    dialog.SetSize(kHelpPageSize);
    gui::ShowModalOnScreen(dialog);
    return true;
}

CMapExportDlg::CMapExportDlg(wxWindow* parent, MapExportValues values) : values_(values) {
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kMapExportTemplate));
    if (!loaded_) return;
    Bind(wxEVT_INIT_DIALOG, &CMapExportDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CMapExportDlg::OnOK, this, wxID_OK);
}

namespace {

void ExchangeExport(gui::CDataExchange* pDX, MapExportValues& values) {
    // The exchange keeps the scale within 1 to 50.
    gui::DDX_TextInRange(pDX, kExportScale, values.scale, 1.0F, 50.0F);
    gui::DDX_Check(pDX, kExportEightBits, values.eightBits);
}

}  // namespace

void CMapExportDlg::OnInitDialog(wxInitDialogEvent& /*event*/) {
    // With false, the values go into the controls.
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { ExchangeExport(pDX, values_); });
}

void CMapExportDlg::OnOK(wxCommandEvent& /*event*/) {
    // With true, the controls are read into values_; if that fails the dialog stays open.
    if (!gui::UpdateData(*this, true,
                         [this](gui::CDataExchange* pDX) { ExchangeExport(pDX, values_); })) {
        return;
    }
    EndDialog(wxID_OK);
}

std::optional<MapExportValues> RunMapExportDialog(wxWindow* parent,
                                                  platform::SettingsStore& store) {
    // The dialog starts from the last stored values. Only OK stores and returns the edited values;
    // otherwise it returns nullopt and stores nothing.
    CMapExportDlg dialog(parent, LoadMapExportValues(store));
    if (dialog.DoModal() != wxID_OK) return std::nullopt;
    StoreMapExportValues(store, dialog.Values());
    return dialog.Values();
}

CDeclareConfirmDlg::CDeclareConfirmDlg(wxWindow* parent) {
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kConfirmTemplate));
    if (!loaded_) return;
    Bind(wxEVT_INIT_DIALOG, &CDeclareConfirmDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CDeclareConfirmDlg::OnDeclare, this, kConfirmDeclare);
    Bind(wxEVT_BUTTON, &CDeclareConfirmDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CHAR_HOOK, &CDeclareConfirmDlg::OnCharHook, this);
    Bind(wxEVT_SIZE, &CDeclareConfirmDlg::OnSize, this);
    // Return declares, as the default button.
    SetAffirmativeId(kConfirmDeclare);
}

void CDeclareConfirmDlg::OnInitDialog(wxInitDialogEvent& event) {
    // The first size is kept for OnSize, and Skip lets the default initialisation run.
    initial_ = GetRect();
    event.Skip();
}

void CDeclareConfirmDlg::OnDeclare(wxCommandEvent& /*event*/) {
    // Result 2 means declare and 1 means cancel; ConfirmDeclaration tests for 2.
    m_nResult = 2;
    EndDialog(wxID_OK);
}

void CDeclareConfirmDlg::OnCancel(wxCommandEvent& /*event*/) {
    m_nResult = 1;
    EndDialog(wxID_CANCEL);
}

// Return declares, unless a button has the focus: then it presses that one.
void CDeclareConfirmDlg::OnCharHook(wxKeyEvent& event) {
    const bool enter = event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
    // When no button has the focus, Enter presses the default button; if that fails, the key is
    // passed on.
    if (enter && dynamic_cast<wxButton*>(wxWindow::FindFocus()) == nullptr &&
        PressDefaultButton(*this))
        return;
    event.Skip();
}

void CDeclareConfirmDlg::OnSize(wxSizeEvent& event) {
    event.Skip();
    // Resizes before initialisation, while the remembered rectangle is still empty, get only the
    // default handling.
    if (initial_.IsEmpty()) return;
    const wxSize now = event.GetSize();
    // Comparing the first and current sizes picks one of three responses: do nothing, restore the
    // first size and bring the dialog to the front centred, or only centre it.
    switch (DeclareConfirmResize({initial_.width, initial_.height}, {now.x, now.y})) {
        case ConfirmResize::kDefault:
            break;
        case ConfirmResize::kRestoreInitial:
            SetSize(initial_.GetSize());
            Raise();
            Centre();
            break;
        case ConfirmResize::kCentre:
            Centre();
            break;
    }
}

bool ConfirmDeclaration(wxWindow* parent) {
    CDeclareConfirmDlg dialog(parent);
    // Enter cannot close it, so one run gives the answer.
    dialog.DoModal();
    // True only when Declare set the result to 2.
    return dialog.m_nResult == 2;
}

}  // namespace frame
