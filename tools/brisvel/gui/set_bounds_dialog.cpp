/*
 * Edits a map's four bounds, each as degrees, minutes and a hemisphere choice, with the file's own
 * bound shown as text beside it. The constructor loads the layout from the XRC resources and binds
 * its handlers only if that works. OnInitDialog pushes values_ into the controls and fills in the
 * file-bound labels. OK runs the same DoDataExchange in save mode and closes the dialog only when
 * every field passes.
 */
#include "tools/brisvel/gui/set_bounds_dialog.h"

#include <wx/textentry.h>
#include <wx/xrc/xmlres.h>

#include <string>

#include "tools/brisvel/resources/ids/brisvel.h"

namespace brisvel {
namespace {

namespace gui = platform::gui;
using xrc::brisvel::set_bounds_template::kMaxLatDegrees;
using xrc::brisvel::set_bounds_template::kMaxLatHemisphere;
using xrc::brisvel::set_bounds_template::kMaxLatInFile;
using xrc::brisvel::set_bounds_template::kMaxLatMinutes;
using xrc::brisvel::set_bounds_template::kMaxLonDegrees;
using xrc::brisvel::set_bounds_template::kMaxLonHemisphere;
using xrc::brisvel::set_bounds_template::kMaxLonInFile;
using xrc::brisvel::set_bounds_template::kMaxLonMinutes;
using xrc::brisvel::set_bounds_template::kMinLatDegrees;
using xrc::brisvel::set_bounds_template::kMinLatHemisphere;
using xrc::brisvel::set_bounds_template::kMinLatInFile;
using xrc::brisvel::set_bounds_template::kMinLatMinutes;
using xrc::brisvel::set_bounds_template::kMinLonDegrees;
using xrc::brisvel::set_bounds_template::kMinLonHemisphere;
using xrc::brisvel::set_bounds_template::kMinLonInFile;
using xrc::brisvel::set_bounds_template::kMinLonMinutes;
using xrc::brisvel::set_bounds_template::kSetBoundsTemplate;

// The controls of one bound: degrees, minutes, hemisphere and the text of
// the file's bound.
struct BoundControls {
    // These are the control ids of one bound. maximum is the largest number of degrees it accepts:
    // 90 for latitudes and 180 for longitudes.
    int degrees, minutes, hemisphere, inFile;
    double maximum;
};
constexpr BoundControls kMaxLat{kMaxLatDegrees, kMaxLatMinutes, kMaxLatHemisphere, kMaxLatInFile,
                                90.0};
constexpr BoundControls kMinLat{kMinLatDegrees, kMinLatMinutes, kMinLatHemisphere, kMinLatInFile,
                                90.0};
constexpr BoundControls kMaxLon{kMaxLonDegrees, kMaxLonMinutes, kMaxLonHemisphere, kMaxLonInFile,
                                180.0};
constexpr BoundControls kMinLon{kMinLonDegrees, kMinLonMinutes, kMinLonHemisphere, kMinLonInFile,
                                180.0};

// The minutes shown to a thousandth; left as shown, the bound keeps the
// value behind them.
void ExchangeMinutes(gui::CDataExchange* pDX, int id, double& minutes) {
    // Once an earlier field has failed, the minutes are neither shown nor read.
    if (pDX->Failed()) return;
    const wxString shown = wxString::FromUTF8(MinutesText(minutes));
    auto* entry = dynamic_cast<wxTextEntry*>(pDX->PrepareCtrl(id));
    // A control that is not a text entry is passed over.
    if (entry == nullptr) return;
    // When loading, the rounded text is shown without raising an edit event. When saving, the text
    // is parsed only if the user changed it. For example, 12.34567 minutes is shown to a
    // thousandth, and if that text is left alone the bound keeps 12.34567 on OK.
    if (!pDX->m_bSaveAndValidate) {
        entry->ChangeValue(shown);
    } else if (entry->GetValue() != shown) {
        gui::DDX_TextDouble(pDX, id, minutes);
    }
}

void Exchange(gui::CDataExchange* pDX, const BoundControls& c, BoundEntry& entry) {
    gui::DDX_TextDouble(pDX, c.degrees, entry.degrees);
    // Degrees are checked against 0..maximum. The sign comes from the hemisphere, not from the
    // number.
    gui::DDV_MinMaxDouble(pDX, entry.degrees, 0.0, c.maximum);
    ExchangeMinutes(pDX, c.minutes, entry.minutes);
    // Combo index 1 stands for south or west, and 0 for north or east.
    int hemisphere = entry.southOrWest ? 1 : 0;
    gui::DDX_CBIndex(pDX, c.hemisphere, hemisphere);
    entry.southOrWest = hemisphere == 1;
}

}  // namespace

CSetBoundsDlg::CSetBoundsDlg(wxWindow* parent, const core::GeoBox& bounds,
                             const core::GeoBox& fileBox)
    : values_(SetBoundsValues::From(bounds)), fileBox_(fileBox) {
    // If the template fails to load, loaded_ records it and no handlers are bound, so the dialog
    // has nothing to exchange.
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kSetBoundsTemplate));
    if (!loaded_) return;
    Bind(wxEVT_INIT_DIALOG, &CSetBoundsDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CSetBoundsDlg::OnOk, this, wxID_OK);
}

void CSetBoundsDlg::OnInitDialog(wxInitDialogEvent& /*event*/) {
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
    // The file's bounds are narrowed to float before they are shown. The flag is true for the two
    // latitudes and false for the two longitudes.
    const std::pair<int, std::string> texts[] = {
        {kMaxLat.inFile, BoundText(static_cast<float>(fileBox_.north), true)},
        {kMinLat.inFile, BoundText(static_cast<float>(fileBox_.south), true)},
        {kMaxLon.inFile, BoundText(static_cast<float>(fileBox_.east), false)},
        {kMinLon.inFile, BoundText(static_cast<float>(fileBox_.west), false)},
    };
    for (const auto& [id, text] : texts)
        if (wxWindow* label = FindWindow(id)) label->SetLabel(wxString::FromUTF8(text));
    Fit();
}

void CSetBoundsDlg::DoDataExchange(gui::CDataExchange* pDX) {
    Exchange(pDX, kMaxLat, values_.maxLat);
    Exchange(pDX, kMinLat, values_.minLat);
    Exchange(pDX, kMaxLon, values_.maxLon);
    Exchange(pDX, kMinLon, values_.minLon);
}

bool CSetBoundsDlg::Accept() {
    // Returns false when any field fails to parse or falls outside its range; OnOk then leaves the
    // dialog open.
    return gui::UpdateData(*this, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CSetBoundsDlg::OnOk(wxCommandEvent& /*event*/) {
    if (Accept()) EndModal(wxID_OK);
}

}  // namespace brisvel
