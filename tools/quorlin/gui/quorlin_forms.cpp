/*
 * Runs three secondary windows. The input form shows either a number edit or degree-minute-second
 * coordinate edits from one resource template. The thresholds dialog edits the stored elevation
 * levels and refuses levels that do not rise. The options sheet is a notebook of an E00 page and a
 * land cover page. Each window validates on OK through UpdateData before it closes; the E00 values
 * are edited on a copy that reaches the caller's options and the store only then, while land cover
 * colours are applied and saved as each is chosen. The Run functions build each window on the
 * stack, return nothing when its resource did not load, and report the result.
 */
#include "tools/quorlin/gui/quorlin_forms.h"

#include <wx/button.h>
#include <wx/colour.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <string>

#include "mapdata/map_palette.h"
#include "platform/gui/colour_dialog.h"
#include "platform/gui/screen_fit.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/utf.h"
#include "tools/quorlin/resources/ids/quorlin.h"

namespace quorlin {
namespace {

namespace gui = platform::gui;
namespace form_ids = xrc::quorlin::input_form_template;
namespace e00_ids = xrc::quorlin::e00_page;
using xrc::quorlin::kE00Page;
using xrc::quorlin::kInputFormTemplate;
using xrc::quorlin::kLandCoverPage;
using xrc::quorlin::kThresholdsTemplate;
using xrc::quorlin::land_cover_page::kFirstSetColour;
using xrc::quorlin::land_cover_page::kFirstSwatch;
using xrc::quorlin::land_cover_page::kLandCoverPage;
using xrc::quorlin::land_cover_page::kLastSetColour;
using xrc::quorlin::land_cover_page::kLastSwatch;
using xrc::quorlin::thresholds_template::kFirstCurrentLevel;
using xrc::quorlin::thresholds_template::kFirstLevel;
using xrc::quorlin::thresholds_template::kThresholdsTemplate;

void Say(wxWindow* parent, const wchar_t* text, const wchar_t* caption, unsigned icon) {
    platform::ShowMessageBox(parent, text, caption, platform::mb::kOk | icon);
}

void ShowOnly(wxWindow& dialog, std::initializer_list<int> ids, bool shown) {
    for (int id : ids) {
        if (wxWindow* w = dialog.FindWindow(id)) w->Show(shown);
    }
}

}  // namespace

// One template holds both sets of controls; the mode decides which set is shown, and Fit then
// sizes the form to the visible ones.
CInputFormDlg::CInputFormDlg(wxWindow* parent, Mode mode, std::string_view prompt) : mode_(mode) {
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kInputFormTemplate));
    if (!loaded_) return;
    SetTitle(mode == kNumber ? "Input number" : "Input Coordinates");
    if (wxWindow* text = FindWindow(form_ids::kPrompt))
        text->SetLabel(wxString::FromUTF8(prompt.data(), prompt.size()));
    const bool coordinateMode = mode == kCoordinates;
    ShowOnly(*this, {form_ids::kNumber}, !coordinateMode);
    ShowOnly(*this,
             {form_ids::kLatDegrees, form_ids::kLatMinutes, form_ids::kLatSeconds, form_ids::kNorth,
              form_ids::kSouth, form_ids::kLonDegrees, form_ids::kLonMinutes, form_ids::kLonSeconds,
              form_ids::kEast, form_ids::kWest},
             coordinateMode);
    // The group boxes go with their controls.
    for (wxWindow* child : GetChildren()) {
        if (child->IsKindOf(wxCLASSINFO(wxStaticBox))) child->Show(coordinateMode);
    }
    // OK is handled here so that a failed validation keeps the form open.
    Bind(wxEVT_BUTTON, &CInputFormDlg::OnOk, this, wxID_OK);
    Fit();
}

void CInputFormDlg::DoDataExchange(gui::CDataExchange* pDX) {
    if (mode_ == kNumber) {
        // The edit is exchanged as a float, so after the exchange `number` holds the float's
        // value, on load as well as on save.
        float value = static_cast<float>(number);
        gui::DDX_TextFloat(pDX, form_ids::kNumber, value);
        number = value;
        return;
    }
    CoordinateForm& f = coordinates;
    gui::DDX_TextDouble(pDX, form_ids::kLatDegrees, f.latDegrees);
    // Only latitude degrees are bounded here; the whole coordinate is checked by
    // CoordinateFormProblem once the exchange succeeds.
    gui::DDV_MinMaxDouble(pDX, f.latDegrees, -90.9999999, 90.9999999);
    gui::DDX_TextDouble(pDX, form_ids::kLatMinutes, f.latMinutes);
    gui::DDX_TextDouble(pDX, form_ids::kLatSeconds, f.latSeconds);
    int south = f.south ? 1 : 0;
    // Radio index 0 is the first button of the group (North, or East below) and 1 is the next one
    // (South, or West).
    gui::DDX_Radio(pDX, form_ids::kNorth, south);
    f.south = south == 1;
    gui::DDX_TextDouble(pDX, form_ids::kLonDegrees, f.lonDegrees);
    gui::DDX_TextDouble(pDX, form_ids::kLonMinutes, f.lonMinutes);
    gui::DDX_TextDouble(pDX, form_ids::kLonSeconds, f.lonSeconds);
    int west = f.east ? 0 : 1;
    gui::DDX_Radio(pDX, form_ids::kEast, west);
    f.east = west == 0;
}

void CInputFormDlg::ShowValues() {
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
}

bool CInputFormDlg::Accept() {
    // First each field must read and meet its range; then, in coordinate mode, the coordinate as a
    // whole must pass.
    if (!gui::UpdateData(*this, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); })) return false;
    if (mode_ != kCoordinates) return true;
    if (const std::string problem = CoordinateFormProblem(coordinates); !problem.empty()) {
        Say(this, platform::FromUtf8(problem).c_str(), L"", platform::mb::kIconExclamation);
        return false;
    }
    return true;
}

void CInputFormDlg::OnOk(wxCommandEvent&) {
    if (Accept()) EndModal(wxID_OK);
}

std::optional<double> RunNumberForm(wxWindow* parent, std::string_view prompt, double initial) {
    CInputFormDlg form(parent, CInputFormDlg::kNumber, prompt);
    if (!form.Loaded()) return std::nullopt;
    // Values are set before ShowValues so the form opens with them; cancelling or a failed load
    // gives nothing.
    form.number = initial;
    form.ShowValues();
    if (platform::gui::ShowModalOnScreen(form) != wxID_OK) return std::nullopt;
    return form.number;
}

std::optional<core::GeoPoint> RunCoordinateForm(wxWindow* parent, std::string_view prompt,
                                                core::GeoPoint initial) {
    CInputFormDlg form(parent, CInputFormDlg::kCoordinates, prompt);
    if (!form.Loaded()) return std::nullopt;
    // The point is split into form fields for editing and joined back only after OK.
    form.coordinates = SplitCoordinates(initial);
    form.ShowValues();
    if (platform::gui::ShowModalOnScreen(form) != wxID_OK) return std::nullopt;
    return JoinCoordinates(form.coordinates);
}

CThresholdsDlg::CThresholdsDlg(wxWindow* parent, platform::SettingsStore& store)
    : levels(LoadThresholds(store, kDefaultThresholds)), store_(store) {
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kThresholdsTemplate));
    if (!loaded_) return;
    for (int i = 0; i < kLevelCount; ++i) {
        if (wxWindow* current = FindWindow(kFirstCurrentLevel + i)) {
            current->SetLabel(platform::FormatC("%d", levels[static_cast<std::size_t>(i)]));
        }
    }
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
    Bind(wxEVT_BUTTON, &CThresholdsDlg::OnOk, this, wxID_OK);
}

void CThresholdsDlg::DoDataExchange(gui::CDataExchange* pDX) {
    for (int i = 0; i < kLevelCount; ++i) {
        int& level = levels[static_cast<std::size_t>(i)];
        gui::DDX_TextInt(pDX, kFirstLevel + i, level);
        gui::DDV_MinMaxInt(pDX, level, 1, 20000);
        // Each level must be strictly above the one before, so 100 then 100 fails while 100 then
        // 200 passes. The Failed check means a single bad exchange shows a single message.
        if (pDX->m_bSaveAndValidate && !pDX->Failed() && i > 0 && level <= levels[static_cast<std::size_t>(i - 1)]) {
            Say(this, L"Thresholds have to change monotonically", L"Elevation error", platform::mb::kIconHand);
            pDX->Fail();
        }
    }
}

bool CThresholdsDlg::Accept() {
    if (!gui::UpdateData(*this, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); })) return false;
    // The levels are saved only after every one validated; RunThresholdsDialog returns true only
    // when OK closed the dialog.
    SaveThresholds(store_, levels);
    return true;
}

void CThresholdsDlg::OnOk(wxCommandEvent&) {
    if (Accept()) EndModal(wxID_OK);
}

bool RunThresholdsDialog(wxWindow* parent, platform::SettingsStore& store) {
    CThresholdsDlg dialog(parent, store);
    return dialog.Loaded() && platform::gui::ShowModalOnScreen(dialog) == wxID_OK;
}

COptionsSheet::COptionsSheet(wxWindow* parent, platform::SettingsStore& store, QuorlinOptions& options)
    : wxDialog(parent, wxID_ANY, "Program Options"), store_(store), options_(options), e00_(options.e00) {
    notebook_ = new wxNotebook(this, wxID_ANY);
    e00Page_ = wxXmlResource::Get()->LoadPanel(notebook_, std::to_string(kE00Page));
    landPage_ = wxXmlResource::Get()->LoadPanel(notebook_, std::to_string(kLandCoverPage));
    // Both pages must load, or the sheet is not shown.
    loaded_ = e00Page_ != nullptr && landPage_ != nullptr;
    if (!loaded_) return;
    notebook_->AddPage(e00Page_, "E00 Options");
    notebook_->AddPage(landPage_, "Land Cover");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook_, 1, wxEXPAND | wxALL, 4);
    // The sheet has no Apply button.
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 4);
    SetSizerAndFit(sizer);
    // The E00 controls live on their page, so the exchange runs on it and not on the sheet.
    gui::UpdateData(*e00Page_, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
    Bind(wxEVT_BUTTON, &COptionsSheet::OnOk, this, wxID_OK);
    e00Page_->Bind(wxEVT_BUTTON, &COptionsSheet::OnReset, this, e00_ids::kResetE00);
    // One handler serves every Set Colour button between the first and last ids.
    landPage_->Bind(wxEVT_BUTTON, &COptionsSheet::OnSetColour, this, kFirstSetColour,
                    kLastSetColour);
    ShowSwatches();
}

void COptionsSheet::SelectPage(int page) { notebook_->SetSelection(static_cast<std::size_t>(page)); }

void COptionsSheet::DoDataExchange(gui::CDataExchange* pDX) {
    E00Options& e = e00_;
    gui::DDX_TextInt(pDX, e00_ids::kIslandsColour, e.islandsColor);
    gui::DDV_MinMaxInt(pDX, e.islandsColor, 1, 16);
    gui::DDX_TextInt(pDX, e00_ids::kLakesColour, e.lakesColor);
    gui::DDV_MinMaxInt(pDX, e.lakesColor, 1, 16);
    gui::DDX_TextInt(pDX, e00_ids::kOtherLakesColour, e.otherLakesColor);
    gui::DDV_MinMaxInt(pDX, e.otherLakesColor, 1, 16);
    gui::DDX_TextInt(pDX, e00_ids::kRiversColour, e.riversColor);
    gui::DDX_TextInt(pDX, e00_ids::kBoundaryPolygon, e.bndPoly);
    gui::DDX_TextInt(pDX, e00_ids::kBoundaryPolygonType, e.bndPolyType);
    gui::DDX_TextFloat(pDX, e00_ids::kBoundaryValue, e.bndVal);
    gui::DDX_TextInt(pDX, e00_ids::kLonLatLineType, e.lonLatLineType);
    gui::DDX_TextFloat(pDX, e00_ids::kLonLatLineValue, e.lonLatLineValue);
    // Quad sizes 1..4 map to radio buttons 0..3, and out-of-range values are clamped: a quadSize
    // of 7 selects button 3 and is saved back as 4.
    int quad = std::clamp(e.quadSize - 1, 0, 3);
    gui::DDX_Radio(pDX, e00_ids::kQuadSize, quad);
    e.quadSize = quad + 1;
}

bool COptionsSheet::Accept() {
    if (!gui::UpdateData(*e00Page_, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); })) return false;
    // The copy reaches the caller and the store only after it validated.
    options_.e00 = e00_;
    SaveE00Options(store_, e00_);
    return true;
}

void COptionsSheet::OnOk(wxCommandEvent&) {
    if (Accept()) EndModal(wxID_OK);
}

void COptionsSheet::OnReset(wxCommandEvent&) {
    // Defaults go into the copy and the page only; they are committed by OK.
    e00_ = ResetE00Options();
    gui::UpdateData(*e00Page_, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
}

void COptionsSheet::SetLandCover(int index, std::uint32_t colorref) {
    // Applied and saved at once, so Cancel does not undo a chosen land cover colour.
    options_.landCovers[static_cast<std::size_t>(index)] = colorref;
    SaveLandCover(store_, index, colorref);
    ShowSwatches();
}

void COptionsSheet::OnSetColour(wxCommandEvent& event) {
    // The button's offset from the first id is the land cover index, and swatch i shows the same
    // index.
    const int index = event.GetId() - kFirstSetColour;
    const mapdata::Rgb now = mapdata::RgbFromColorref(options_.landCovers[static_cast<std::size_t>(index)]);
    const auto c = platform::gui::ChooseColour(this, wxColour(now.red, now.green, now.blue), "Land cover colour");
    // Cancelling the colour chooser leaves the colour unchanged.
    if (c) SetLandCover(index, mapdata::ColorrefFromRgb({c->Red(), c->Green(), c->Blue()}));
}

void COptionsSheet::ShowSwatches() {
    for (int i = 0; i <= kLastSwatch - kFirstSwatch; ++i) {
        wxWindow* swatch = landPage_->FindWindow(kFirstSwatch + i);
        // A missing swatch is skipped, and the rest are still painted.
        if (swatch == nullptr) continue;
        const mapdata::Rgb c = mapdata::RgbFromColorref(options_.landCovers[static_cast<std::size_t>(i)]);
        swatch->SetBackgroundColour(wxColour(c.red, c.green, c.blue));
        swatch->Refresh();
    }
}

void ShowProgramOptions(wxWindow* parent, platform::SettingsStore& store, QuorlinOptions& options) {
    COptionsSheet sheet(parent, store, options);
    if (sheet.Loaded()) platform::gui::ShowModalOnScreen(sheet);
}

}  // namespace quorlin
